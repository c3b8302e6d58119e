#pragma once

#include "domain/models/caption_config.h"
#include "domain/models/captions.h"
#include "domain/models/media_file.h"

#include <QFuture>

// Reads the captions a job burns in: a subtitle file, or a text subtitle track of the source.
// The future fails with CaptionException when they cannot be used (the message says why), and
// with ProcessException when a track's read cannot start, stops making progress or is cancelled.
class CaptionReading {
public:
    virtual ~CaptionReading() = default;

    virtual QFuture<Captions> captions(const MediaFile &media, const CaptionConfig &config) = 0;
    // Ends every read that is running; their futures fail with ProcessException (cancelled).
    virtual void cancel() = 0;
};
