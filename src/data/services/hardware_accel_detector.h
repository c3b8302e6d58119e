#pragma once

#include "core/platform/ffmpeg_binary_locator.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Chooses the H.264 encoder once: the first hardware encoder whose trial encode succeeds, else libx264.
class HardwareAccelDetector : public QObject {
    Q_OBJECT
public:
    explicit HardwareAccelDetector(const FFmpegBinaryLocator &locator, QObject *parent = nullptr);

    // Never fails; cached after the first answer.
    virtual QFuture<QString> detectVideoEncoder();

    static QStringList candidates();

protected:
    virtual QFuture<bool> canActuallyEncode(const QString &encoder);

private:
    // Runs the trial of candidate index and, when it fails, of the next one.
    void tryCandidate(qsizetype index, const std::shared_ptr<QPromise<QString>> &promise);

    const FFmpegBinaryLocator &m_locator;
    std::optional<QString> m_cached;
};
