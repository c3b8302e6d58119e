#pragma once

#include "core/platform/ffmpeg_binary_locator.h"
#include "data/platform/process_runner.h"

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

    // Cached after the first answer. Fails only with ProcessException (cancelled) after cancel();
    // a trial that cannot start or runs past its time limit counts as an encoder that does not work.
    virtual QFuture<QString> detectVideoEncoder();
    // Ends the trial that is running; nothing is cached then. Returns at once.
    virtual void cancel();

    static QStringList candidates();

protected:
    // Fails with ProcessException (cancelled) when cancel() ends the trial.
    virtual QFuture<bool> canActuallyEncode(const QString &encoder);

private:
    // Runs the trial of candidate index and, when it fails, of the next one.
    void tryCandidate(qsizetype index, const std::shared_ptr<QPromise<QString>> &promise);

    const FFmpegBinaryLocator &m_locator;
    ProcessRunner m_trials;
    std::optional<QString> m_cached;
};
