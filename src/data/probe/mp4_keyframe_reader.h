#pragma once

#include "domain/models/packet_sizes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// Reads the key frame times of an MP4/MOV/M4V file from its sample tables (the `moov` box), without
// touching the media data: the same times the probe program's packet flags give, measured from the
// start of the file. Only the plain layout is read: anything it cannot be sure of (fragments, edit
// lists beyond one plain edit, random-access groups, cover art, odd tables) gives no answer, and
// the caller asks the probe program instead. Tables that disagree with each other, with their boxes or with
// the file's size count as odd too: nothing is allocated or walked by a count a table merely claims.
class Mp4KeyframeReader {
public:
    // More than this in `moov` is not a file to read by hand.
    static constexpr qint64 maxMovieBoxBytes = 256LL * 1024 * 1024;

    static std::optional<QList<std::chrono::microseconds>> read(const QString &path);
    // The same from the bytes of a `moov` box's content (without its own header) and the size of the
    // file it came from, which bounds how many samples its tables can truthfully claim.
    static std::optional<QList<std::chrono::microseconds>> readMovie(const QByteArray &movie, qint64 fileSize);
    // The size and time of every sample of every track, as the probe program's packets give them,
    // from the same tables; none where the key frames would be none, or past 5 million packets
    // (ten hours of video with its sound).
    static std::optional<PacketSizes> readPacketSizes(const QString &path);
    static std::optional<PacketSizes> packetSizesOf(const QByteArray &movie, qint64 fileSize);
    // Whether the reader is worth trying for this file name.
    static bool handles(const QString &path);

private:
    // The `moov` box's content, its media data never read; none for a layout not read by hand.
    static std::optional<QByteArray> movieBox(const QString &path, qint64 *fileSize);
};
