#pragma once

#include "data/run/job_stream.h"

// A job stream whose values and end the test gives by hand.
class ManualJobStream : public JobStream {
    Q_OBJECT
public:
    using JobStream::JobStream;

    void push(const ProcessingJob &job) { report(job); }
    void finish() { end(); }
    int stopRequests = 0;

protected:
    void begin() override {}
    void stopRequested() override { ++stopRequests; }
};
