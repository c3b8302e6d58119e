#include "data/probe/keyframe_cache.h"

using std::chrono::microseconds;

KeyframeCache::KeyframeCache(KeyframeProbe &reader, QObject *parent) : QObject(parent), m_reader(reader) {}

QFuture<QList<microseconds>> KeyframeCache::keyframeTimes(const QString &path)
{
    return m_reads.get(path, QString(), this, [this, &path] { return m_reader.keyframeTimes(path); });
}

void KeyframeCache::cancel()
{
    m_reads.forgetRunning();
    m_reader.cancel();
}
