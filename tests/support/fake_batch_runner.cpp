/*
 * Records every batch and hands out a new unparented stream, tracked without owning it.
 */
#include "support/fake_batch_runner.h"

JobStream *FakeBatchRunner::runAll(const QList<ProcessingJob> &jobs)
{
    batches.append(jobs);
    auto *stream = new ManualJobStream();
    streams.append(stream);
    return stream;
}
