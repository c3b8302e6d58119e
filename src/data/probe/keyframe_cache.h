#pragma once

#include "domain/repositories/keyframe_probe.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

// Remembers the key frames read for each source, so that the split screen, the dry run and the
// job itself read them once. A source counts as the same while its size and modification time
// stay; a read that is still running is shared by everyone who asks meanwhile.
class KeyframeCache : public QObject, public KeyframeProbe {
    Q_OBJECT
public:
    explicit KeyframeCache(KeyframeProbe &reader, QObject *parent = nullptr);

    QFuture<QList<std::chrono::microseconds>> keyframeTimes(const QString &path) override;
    // Ends the reads that are running; what was read before stays known.
    void cancel() override;

private:
    struct Stamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp &) const = default;
    };
    struct Entry {
        Stamp stamp;
        QFuture<QList<std::chrono::microseconds>> times;
        quint64 serial = 0;
    };

    static Stamp stampOf(const QString &path);

    KeyframeProbe &m_reader;
    QHash<QString, Entry> m_read;
    QHash<QString, Entry> m_pending;
    quint64 m_serial = 0;
};
