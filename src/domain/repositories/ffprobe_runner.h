#pragma once

#include <QFuture>
#include <QString>

class FFprobeRunner {
public:
    virtual ~FFprobeRunner() = default;

    // The probe's JSON report for the media file. Fails with FFprobeException when the probe
    // exits non-zero, and with std::runtime_error when it cannot be started.
    virtual QFuture<QString> probeJson(const QString &path) = 0;
};
