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

// One still of a source, taken with the encoder at a tenth of its duration and handed
// back as PNG bytes, for the placement preview. Each file is taken once per provider.
class FramePreviewProvider : public QObject {
    Q_OBJECT
public:
    explicit FramePreviewProvider(const FFmpegBinaryLocator &locator, QObject *parent = nullptr);
    ~FramePreviewProvider() override;

    // PNG bytes of a frame that fits inside maxSide x maxSide. Fails with std::runtime_error
    // when no frame can be taken. A second request for the same file returns the same result.
    QFuture<QByteArray> still(const QString &path, std::chrono::microseconds duration, int maxSide = 640);

    static QStringList arguments(const QString &path, std::chrono::microseconds at, int maxSide);

private:
    void take(const QString &path, std::chrono::microseconds at, int maxSide, bool retryFromStart,
              std::shared_ptr<QPromise<QByteArray>> promise);

    const FFmpegBinaryLocator &m_locator;
    // Ends a still that nobody waits for any more when the provider goes.
    ProcessRunner m_stills;
    QHash<QString, QFuture<QByteArray>> m_cache;
};
