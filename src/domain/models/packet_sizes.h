#pragma once

#include <QList>

#include <chrono>

// How many bytes a source's packets hold over time, every stream together: what a stream copy of a
// stretch of it writes, before its container's own bytes. Times are measured from the start of the
// file, like the key frames.
class PacketSizes {
public:
    PacketSizes() = default;
    // One entry per packet, in any order.
    struct Packet {
        std::chrono::microseconds time{0};
        qint64 bytes = 0;
    };
    explicit PacketSizes(QList<Packet> packets);

    bool isEmpty() const { return m_times.isEmpty(); }
    qsizetype packetCount() const { return m_times.size(); }
    // The packets whose time lies in [from, to).
    qint64 bytesIn(std::chrono::microseconds from, std::chrono::microseconds to) const;
    qint64 packetsIn(std::chrono::microseconds from, std::chrono::microseconds to) const;
    // Every packet's time, ascending: where a copy without key frames can cut.
    const QList<std::chrono::microseconds> &times() const { return m_times; }
    qint64 totalBytes() const { return m_bytesBefore.isEmpty() ? 0 : m_bytesBefore.last(); }

private:
    qsizetype indexOf(std::chrono::microseconds at) const;

    QList<std::chrono::microseconds> m_times;
    // The bytes of the packets before each index; one more entry than there are packets.
    QList<qint64> m_bytesBefore;
};
