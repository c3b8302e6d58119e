/*
 * Connects to the stream before starting it, so that values reported during start() itself are
 * recorded too.
 */
#include "support/job_stream_recorder.h"

JobStreamRecorder::JobStreamRecorder(JobStream *stream, bool start) : m_stream(stream)
{
    connect(stream, &JobStream::update, this, [this](const ProcessingJob &job) {
        updates.append(job);
        if (onUpdate) onUpdate(job);
    });
    connect(stream, &JobStream::finished, this, [this] { ++finishedCount; });
    if (start) stream->start();
}
