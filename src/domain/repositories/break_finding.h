#pragma once

#include "domain/models/media_file.h"
#include "domain/models/natural_breaks.h"

#include <QFuture>

// Finds where a person would cut a file. The future's progress value runs from 0 to 100. It
// fails with AnalysisException when the file's sound or picture cannot be read, and with
// ProcessException when a read cannot start, stops making progress or is cancelled.
class BreakFinding {
public:
    virtual ~BreakFinding() = default;

    virtual QFuture<NaturalBreaks> naturalBreaks(const MediaFile &media, BreakKinds kinds) = 0;
    // Ends every read that is running; their futures fail with ProcessException (cancelled).
    virtual void cancel() = 0;
};
