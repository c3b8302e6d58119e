#pragma once

#include "domain/models/clip_spec.h"
#include "domain/models/packet_sizes.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// Where a stream copy must cut so that no clip is larger than a size limit. A copy writes the
// source's packets as they are, so the packets' sizes tell each clip's size before anything is
// written; the container adds its header and index on top.
class SizePlanner {
    Q_DECLARE_TR_FUNCTIONS(SizePlanner)

public:
    SizePlanner() = delete;

    // What a container adds to a copy's packets at most: a few kilobytes of header, and an index
    // entry per packet (measured: MP4's sample tables take about 17 bytes a packet, Matroska's
    // block headers about 11).
    static qint64 overheadBytes(qint64 packets);
    // How large a copy of [from, to) comes out at most.
    static qint64 copyBytes(const PacketSizes &sizes, std::chrono::microseconds from, std::chrono::microseconds to);

    struct SizePlan {
        QList<ClipSpec> clips;
        // The largest stretch between two neighbouring cut points that is over the limit by
        // itself: no copy can keep it within.
        struct Stretch {
            std::chrono::microseconds from{0};
            std::chrono::microseconds to{0};
            qint64 bytes = 0;
        };
        std::optional<Stretch> overLimit;
    };
    // Each clip cut again at the last cut point that keeps it within the limit, clips numbered
    // afresh. cutPoints: the key frames, or every packet's time for a source without a picture.
    // Cut from the start, this gives the fewest clips the cut points allow.
    static SizePlan within(const QList<ClipSpec> &clips, const QList<std::chrono::microseconds> &cutPoints,
                           const PacketSizes &sizes, qint64 limit);
    // What to tell the user when a copy cannot keep to the limit; empty otherwise.
    static QString overLimitNote(const SizePlan &plan, qint64 limit);
    // Why a written clip is not handed over: it came out larger than the limit.
    static QString overLimitReason(qint64 bytes, qint64 limit);
};
