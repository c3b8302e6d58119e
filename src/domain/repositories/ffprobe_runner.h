#pragma once

#include <QFuture>
#include <QString>

class FFprobeRunner {
public:
    virtual ~FFprobeRunner() = default;

    // The probe's JSON report for the media file. Fails with FFprobeException when the probe
    // exits non-zero, and with ProcessException when it cannot be started, runs past its time
    // limit or is cancelled.
    virtual QFuture<QString> probeJson(const QString &path) = 0;
    // Ends every probe that is running; their futures fail with ProcessException (cancelled).
    virtual void cancel() = 0;
};
