#pragma once

#include "domain/models/media_file.h"

#include <QFuture>
#include <QString>

// What describes a media file for the controller.
class MediaProbing {
public:
    virtual ~MediaProbing() = default;

    // Fails with FFprobeException when the file cannot be described, and with
    // UnsupportedMediaException when it holds no usable length.
    virtual QFuture<MediaFile> analyze(const QString &path) = 0;
    // Ends the probes that are running; their futures fail with ProcessException (cancelled).
    virtual void cancel() = 0;
};
