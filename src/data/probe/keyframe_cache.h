#pragma once

#include "core/shared_reads.h"
#include "domain/repositories/keyframe_probe.h"

#include <QObject>

// Remembers the key frames and packet sizes read for each source, so that the split screen, the dry run and the
// job itself read them once.
class KeyframeCache : public QObject, public KeyframeProbe {
    Q_OBJECT
public:
    explicit KeyframeCache(KeyframeProbe &reader, QObject *parent = nullptr);

    QFuture<QList<std::chrono::microseconds>> keyframeTimes(const QString &path) override;
    QFuture<PacketSizes> packetSizes(const QString &path) override;
    // Ends the reads that are running; what was read before stays known.
    void cancel() override;

private:
    KeyframeProbe &m_reader;
    SharedReads<QList<std::chrono::microseconds>> m_reads;
    SharedReads<PacketSizes> m_sizeReads;
};
