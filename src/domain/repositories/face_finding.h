#pragma once

#include "domain/models/face_track.h"
#include "domain/models/media_file.h"

#include <QFuture>

// Finds where the faces of a source are over time, and where its shots change. The future's
// progress value runs from 0 to 100. It fails with AnalysisException when the picture cannot be
// read, and with ProcessException when the read cannot start, stops making progress or is cancelled.
class FaceFinding {
public:
    virtual ~FaceFinding() = default;

    virtual QFuture<FaceTrack> faces(const MediaFile &media) = 0;
    // Ends every read that is running; their futures fail with ProcessException (cancelled).
    virtual void cancel() = 0;
};
