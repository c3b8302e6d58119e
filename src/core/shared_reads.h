#pragma once

#include "core/await_future.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>

// Reads of a file's facts kept by the file and what was asked of it, so that the screens, the
// dry run and the job read a file once. A file counts as the same while its size and modification
// time stay; a read still running is shared by everyone who asks meanwhile; failed and cancelled
// reads are not kept, so the next ask tries again.
template <typename T> class SharedReads {
public:
    // The known or running read of this file for this question, or the one read() starts. The
    // context outlives the reads it watches.
    template <typename Read> QFuture<T> get(const QString &path, const QString &question, QObject *context, Read read)
    {
        const Stamp stamp = stampOf(path);
        // A file that cannot be looked at is read every time: its reader says why it fails.
        if (stamp.size < 0) return read();
        const QString key = QFileInfo(path).absoluteFilePath() + QLatin1Char('\n') + question;
        if (const auto known = m_read.constFind(key); known != m_read.cend() && known->stamp == stamp)
            return known->future;
        if (const auto running = m_pending.constFind(key); running != m_pending.cend() && running->stamp == stamp)
            return running->future;

        const QFuture<T> future = read();
        const quint64 serial = ++m_serial;
        m_pending.insert(key, {stamp, future, serial});
        awaitFuture(future, context, [this, key, stamp, future, serial](FutureOutcome<T> outcome) {
            const auto running = m_pending.constFind(key);
            if (running != m_pending.cend() && running->serial == serial) m_pending.erase(running);
            if (outcome.value) m_read.insert(key, {stamp, future, serial});
        });
        return future;
    }

    // Forgets the running reads at once, so that an ask right after a cancel starts afresh; what
    // was read before stays known.
    void forgetRunning() { m_pending.clear(); }

private:
    struct Stamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp &) const = default;
    };
    struct Entry {
        Stamp stamp;
        QFuture<T> future;
        quint64 serial = 0;
    };

    static Stamp stampOf(const QString &path)
    {
        const QFileInfo info(path);
        if (!info.isFile()) return {};
        return {info.size(), info.lastModified()};
    }

    QHash<QString, Entry> m_read;
    QHash<QString, Entry> m_pending;
    quint64 m_serial = 0;
};
