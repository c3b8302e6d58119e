/*
 * Passes each request to the reader through a shared store, one for key frames and one for packet
 * sizes.
 */
#include "data/probe/keyframe_cache.h"

using std::chrono::microseconds;

KeyframeCache::KeyframeCache(KeyframeProbe &reader, QObject *parent) : QObject(parent), m_reader(reader) {}

QFuture<QList<microseconds>> KeyframeCache::keyframeTimes(const QString &path)
{
    return m_reads.get(path, QString(), this, [this, &path] { return m_reader.keyframeTimes(path); });
}

QFuture<PacketSizes> KeyframeCache::packetSizes(const QString &path)
{
    return m_sizeReads.get(path, QString(), this, [this, &path] { return m_reader.packetSizes(path); });
}

void KeyframeCache::cancel()
{
    // Running reads are forgotten before the reader is cancelled, so that a new request does not
    // join one about to fail.
    m_reads.forgetRunning();
    m_sizeReads.forgetRunning();
    m_reader.cancel();
}
