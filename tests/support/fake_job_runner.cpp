/*
 * Records every job and hands out a new unparented stream, tracked without owning it.
 */
#include "support/fake_job_runner.h"

JobStream *FakeJobRunner::run(const ProcessingJob &job)
{
    jobs.append(job);
    auto *stream = new ManualJobStream();
    streams.append(stream);
    return stream;
}
