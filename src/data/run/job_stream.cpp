/*
 * Guards a run's life with flags, so that it begins, stops and finishes at most once.
 */
#include "data/run/job_stream.h"

JobStream::JobStream(QObject *parent) : QObject(parent) {}

void JobStream::start()
{
    if (m_started) return;
    m_started = true;
    begin();
}

void JobStream::cancel()
{
    if (m_cancelled || m_ended) return;
    m_cancelled = true;
    if (m_started) stopRequested();
}

void JobStream::report(const ProcessingJob &job)
{
    if (m_ended) return;
    emit update(job);
}

void JobStream::end()
{
    if (m_ended) return;
    // Set before the signal, so a slot calling end() or cancel() changes nothing.
    m_ended = true;
    emit finished();
}
