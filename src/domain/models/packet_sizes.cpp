/*
 * Answers how many bytes or packets fall in a time range with two binary searches over sorted
 * times and running totals.
 */
#include "domain/models/packet_sizes.h"

#include <algorithm>

using std::chrono::microseconds;

PacketSizes::PacketSizes(QList<Packet> packets)
{
    std::stable_sort(packets.begin(), packets.end(), [](const Packet &a, const Packet &b) { return a.time < b.time; });
    m_times.reserve(packets.size());
    m_bytesBefore.reserve(packets.size() + 1);
    qint64 total = 0;
    m_bytesBefore.append(0);
    for (const Packet &packet : std::as_const(packets)) {
        m_times.append(packet.time);
        total += std::max<qint64>(0, packet.bytes);
        m_bytesBefore.append(total);
    }
}

qsizetype PacketSizes::indexOf(microseconds at) const
{
    // Index of the first packet at or after the time, or the packet count if none; hence from is
    // inclusive, to exclusive.
    return std::lower_bound(m_times.cbegin(), m_times.cend(), at) - m_times.cbegin();
}

qint64 PacketSizes::bytesIn(microseconds from, microseconds to) const
{
    // A default-constructed object has no leading 0 in m_bytesBefore, so at() would be out of
    // range.
    if (to <= from || isEmpty()) return 0;
    return m_bytesBefore.at(indexOf(to)) - m_bytesBefore.at(indexOf(from));
}

qint64 PacketSizes::packetsIn(microseconds from, microseconds to) const
{
    if (to <= from) return 0;
    return indexOf(to) - indexOf(from);
}
