#pragma once

#include <QFuture>
#include <QString>

class FFprobeRunner {
public:
    virtual ~FFprobeRunner() = default;

    // The probe's JSON report for the media file. Fails with FFprobeException when the probe
    // exits non-zero, and with ProcessException when it cannot be started, stops making progress
    // or is cancelled.
    virtual QFuture<QString> probeJson(const QString &path) = 0;
    // Ends every probe that is running; their futures fail with ProcessException (cancelled).
    virtual void cancel() = 0;

    // The timestamps of the file's last packets, one "pts_time,duration_time" line each (seconds),
    // for files whose header holds no length. Runners that cannot tell answer an empty text.
    virtual QFuture<QString> probeLastPackets(const QString &path);
};

inline QFuture<QString> FFprobeRunner::probeLastPackets(const QString &)
{
    return QtFuture::makeReadyFuture(QString());
}
