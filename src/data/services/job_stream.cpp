/*
 * Hands the stream to its starter at most once; the flag is set before the call, so a nested
 * start() returns.
 */
#include "data/services/job_stream.h"

#include <QMetaMethod>

JobStream::JobStream(Starter starter, QObject *parent) : QObject(parent), m_starter(std::move(starter)) {}

void JobStream::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_starter)
        m_starter(this);
}

bool JobStream::hasListener() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&JobStream::update));
}
