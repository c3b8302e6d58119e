#pragma once

#include "data/run/job_stream.h"
#include "domain/models/processing_job.h"

// What runs one job: hands out a lazy handle for it. The controller and the batch runner depend
// on this, so a stand-in can take the jobs without an encoder.
class JobRunning {
public:
    virtual ~JobRunning() = default;

    // A lazy stream: nothing runs until the caller starts it. The caller owns the stream.
    virtual JobStream *run(const ProcessingJob &job) = 0;
    // Cancels the active run, if any (the same as cancel() on its stream); returns at once.
    virtual void cancel() = 0;
};
