#pragma once

#include "core/platform/ffmpeg_binary_locator.h"
#include "data/platform/process_runner.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

// Stills of a source, taken with the encoder and handed back as PNG bytes, for the placement
// preview: one at a tenth of its duration, taken once per file, and others at the times the
// user scrubs to, kept for the last few places.
class FramePreviewProvider : public QObject {
    Q_OBJECT
public:
    explicit FramePreviewProvider(const FFmpegBinaryLocator &locator, QObject *parent = nullptr);
    ~FramePreviewProvider() override;

    // PNG bytes of a frame that fits inside maxSide x maxSide. Fails with std::runtime_error
    // when no frame can be taken. A second request for the same file returns the same result.
    QFuture<QByteArray> still(const QString &path, std::chrono::microseconds duration, int maxSide = 640);

    // PNG bytes of the frame at a time, rounded to kStillStep so that a drag across the same
    // half second takes one still. The last kTimedStills of them are kept; a time past the end
    // gives the first frame, as still() does.
    QFuture<QByteArray> stillAt(const QString &path, std::chrono::microseconds at, int maxSide = 640);
    static std::chrono::microseconds roundedTime(std::chrono::microseconds at);

    static constexpr std::chrono::microseconds kStillStep{500'000};
    static constexpr qsizetype kTimedStills = 24;

    static QStringList arguments(const QString &path, std::chrono::microseconds at, int maxSide);

private:
    void take(const QString &path, std::chrono::microseconds at, int maxSide, bool retryFromStart,
              std::shared_ptr<QPromise<QByteArray>> promise);

    const FFmpegBinaryLocator &m_locator;
    // Ends a still that nobody waits for any more when the provider goes.
    ProcessRunner m_stills;
    QHash<QString, QFuture<QByteArray>> m_cache;
    QHash<QString, QFuture<QByteArray>> m_timedCache;
    // The timed stills' keys, oldest first, so the cache keeps only the newest.
    QStringList m_timedOrder;
};
