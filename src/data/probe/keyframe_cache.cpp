#include "data/probe/keyframe_cache.h"

#include "core/await_future.h"

#include <QFileInfo>

using std::chrono::microseconds;

KeyframeCache::KeyframeCache(KeyframeProbe &reader, QObject *parent) : QObject(parent), m_reader(reader) {}

KeyframeCache::Stamp KeyframeCache::stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile()) return {};
    return {info.size(), info.lastModified()};
}

QFuture<QList<microseconds>> KeyframeCache::keyframeTimes(const QString &path)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    const Stamp stamp = stampOf(path);
    // A file that cannot be looked at is read every time: its reader says why it fails.
    if (stamp.size < 0) return m_reader.keyframeTimes(path);

    if (const auto known = m_read.constFind(key); known != m_read.cend() && known->stamp == stamp) return known->times;
    if (const auto running = m_pending.constFind(key); running != m_pending.cend() && running->stamp == stamp)
        return running->times;

    const QFuture<QList<microseconds>> times = m_reader.keyframeTimes(path);
    const quint64 serial = ++m_serial;
    m_pending.insert(key, {stamp, times, serial});
    awaitFuture(times, this, [this, key, stamp, times, serial](FutureOutcome<QList<microseconds>> outcome) {
        const auto running = m_pending.constFind(key);
        if (running != m_pending.cend() && running->serial == serial) m_pending.erase(running);
        // Failures and cancelled reads are not kept: the next ask tries again.
        if (outcome.value) m_read.insert(key, {stamp, times, serial});
    });
    return times;
}

void KeyframeCache::cancel()
{
    // Forgotten at once, so that an ask right after the cancel starts a fresh read.
    m_pending.clear();
    m_reader.cancel();
}
