#include "data/probe/mp4_keyframe_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <limits>

using std::chrono::microseconds;

namespace {

// Reads big-endian fields from a box body; once a read runs past the end, ok stays false.
struct Fields {
    QByteArrayView data;
    qsizetype at = 0;
    bool ok = true;

    bool has(qsizetype n) const { return ok && n >= 0 && data.size() - at >= n; }
    // For a table: its claimed entries times their size, in 64 bits so that no claim can wrap.
    bool hasBytes(quint64 n) const { return ok && quint64(data.size() - at) >= n; }
    quint32 u32()
    {
        if (!has(4)) return fail();
        const quint32 v = qFromBigEndian<quint32>(data.data() + at);
        at += 4;
        return v;
    }
    quint64 u64()
    {
        const quint64 high = u32();
        return (high << 32) | u32();
    }
    void skip(qsizetype n)
    {
        if (!has(n)) {
            fail();
            return;
        }
        at += n;
    }
    quint32 fail()
    {
        ok = false;
        at = data.size();
        return 0;
    }
};

struct Box {
    QByteArrayView type;
    QByteArrayView body;
};

// The boxes one after another inside a body; broken when their sizes do not add up.
struct BoxWalk {
    QByteArrayView data;
    qsizetype at = 0;
    bool broken = false;

    bool next(Box &box)
    {
        if (broken || at == data.size()) return false;
        Fields f{data, at};
        quint64 size = f.u32();
        const QByteArrayView type = f.has(4) ? data.sliced(f.at, 4) : QByteArrayView();
        f.skip(4);
        if (size == 1)
            size = f.u64();
        else if (size == 0)
            size = quint64(data.size() - at);
        const qsizetype header = f.at - at;
        // Compared before any cast: a 64-bit size past the parent's end is broken, not a huge slice.
        if (!f.ok || size < quint64(header) || size > quint64(data.size() - at)) {
            broken = true;
            return false;
        }
        box = {type, data.sliced(at + header, qsizetype(size) - header)};
        at += qsizetype(size);
        return true;
    }
};

struct Track {
    QByteArray handler;
    quint32 timescale = 0;
    // Sample tables: runs of (count, value).
    QList<std::pair<quint32, qint64>> durations;
    QList<std::pair<quint32, qint64>> offsets;
    std::optional<QList<quint32>> syncSamples;
    qint64 sampleCount = -1;
    // The size of every sample when the size box gives one for all instead of a table; 0 with a table.
    quint32 sampleSize = 0;
    // The table of sizes (within the movie box's bytes) and the bits of each entry.
    QByteArrayView sizeTable;
    int sizeBits = 32;
    // The edit list: the empty time before the one edit, where the edit starts in the media and how long it lasts.
    bool edited = false;
    quint64 emptyBefore = 0;
    qint64 mediaTime = 0;
    quint64 editDuration = 0;
    // Anything the reader does not follow for sure.
    bool unusual = false;
    // A track inside this one: the probe program makes a stream of it too, video perhaps.
    bool holdsTrack = false;
};

bool isType(QByteArrayView type, const char *name)
{
    return type == QByteArrayView(name, 4);
}

// The timescale in a movie or media header (mvhd, mdhd): after the version and the two times whose
// width the version gives. None when the header is too short.
std::optional<quint32> headerTimescale(QByteArrayView body)
{
    Fields f{body};
    const bool wide = (f.u32() >> 24) == 1;
    f.skip(wide ? 16 : 8);
    const quint32 timescale = f.u32();
    if (!f.ok) return std::nullopt;
    return timescale;
}

void readEdits(QByteArrayView body, Track &track)
{
    Fields f{body};
    const quint32 versionFlags = f.u32();
    const bool wide = (versionFlags >> 24) == 1;
    const quint32 count = f.u32();
    if (!f.hasBytes(quint64(count) * (wide ? 20 : 12))) {
        track.unusual = true;
        return;
    }
    bool editSeen = false;
    for (quint32 i = 0; i < count; ++i) {
        const quint64 duration = wide ? f.u64() : f.u32();
        const qint64 mediaTime = wide ? qint64(f.u64()) : qint64(qint32(f.u32()));
        const quint32 rate = f.u32();
        if (mediaTime == -1 && !editSeen) {
            if (duration > std::numeric_limits<quint64>::max() - track.emptyBefore) {
                track.unusual = true;
                return;
            }
            track.emptyBefore += duration;
            continue;
        }
        // One plain edit at normal speed; a second one (or a pause, or a changed rate) is not followed.
        if (editSeen || mediaTime < 0 || rate != 0x00010000) {
            track.unusual = true;
            return;
        }
        editSeen = true;
        track.mediaTime = mediaTime;
        track.editDuration = duration;
    }
    if (!editSeen) track.unusual = true;
    track.edited = true;
}

void readRuns(QByteArrayView body, QList<std::pair<quint32, qint64>> &runs, bool signedValues, Track &track)
{
    Fields f{body};
    f.u32();
    const quint32 count = f.u32();
    if (!f.hasBytes(quint64(count) * 8)) {
        track.unusual = true;
        return;
    }
    runs.reserve(runs.size() + count);
    for (quint32 i = 0; i < count; ++i) {
        const quint32 n = f.u32();
        const quint32 raw = f.u32();
        // Durations past 2^31 are negative to the probe program as well: not followed.
        if (!signedValues && raw > quint32(std::numeric_limits<qint32>::max())) track.unusual = true;
        runs.append({n, signedValues ? qint64(qint32(raw)) : qint64(raw)});
    }
}

void readSampleTable(QByteArrayView body, Track &track)
{
    BoxWalk walk{body};
    Box box;
    while (walk.next(box)) {
        if (isType(box.type, "stts")) {
            readRuns(box.body, track.durations, false, track);
        } else if (isType(box.type, "ctts")) {
            readRuns(box.body, track.offsets, true, track);
        } else if (isType(box.type, "stss")) {
            Fields f{box.body};
            f.u32();
            const quint32 count = f.u32();
            if (count == 0 || !f.hasBytes(quint64(count) * 4)) {
                track.unusual = true;
                continue;
            }
            QList<quint32> sync;
            sync.reserve(count);
            for (quint32 i = 0; i < count; ++i) {
                const quint32 n = f.u32();
                // The probe program only follows a list in rising order.
                if (!sync.isEmpty() && n <= sync.last()) track.unusual = true;
                sync.append(n);
            }
            track.syncSamples = sync;
        } else if (isType(box.type, "stsz")) {
            Fields f{box.body};
            f.u32();
            track.sampleSize = f.u32();
            track.sampleCount = f.u32();
            // A table of sizes holds one entry per sample; one size for all is checked against the file later.
            if (!f.ok || (track.sampleSize == 0 && !f.hasBytes(quint64(track.sampleCount) * 4))) track.unusual = true;
            if (!track.unusual) {
                track.sizeTable = box.body.sliced(f.at);
                track.sizeBits = 32;
            }
        } else if (isType(box.type, "stz2")) {
            Fields f{box.body};
            f.u32();
            const quint32 bits = f.u32() & 0xff;
            track.sampleSize = 0;
            track.sampleCount = f.u32();
            if (!f.ok || (bits != 4 && bits != 8 && bits != 16) ||
                !f.hasBytes((quint64(track.sampleCount) * bits + 7) / 8))
                track.unusual = true;
            if (!track.unusual) {
                track.sizeTable = box.body.sliced(f.at);
                track.sizeBits = int(bits);
            }
        } else if (isType(box.type, "sbgp")) {
            // Random-access sample groups add key frames that the sync table does not list.
            Fields f{box.body};
            f.u32();
            const quint32 grouping = f.u32();
            if (!f.ok || grouping == 0x72617020 /* 'rap ' */ || grouping == 0x73796e63 /* 'sync' */)
                track.unusual = true;
        }
    }
    if (walk.broken) track.unusual = true;
}

Track readTrack(QByteArrayView body)
{
    Track track;
    BoxWalk walk{body};
    Box box;
    while (walk.next(box)) {
        if (isType(box.type, "edts")) {
            BoxWalk edits{box.body};
            Box edit;
            while (edits.next(edit)) {
                if (isType(edit.type, "elst")) readEdits(edit.body, track);
            }
            if (edits.broken) track.unusual = true;
        } else if (isType(box.type, "mdia")) {
            BoxWalk media{box.body};
            Box part;
            while (media.next(part)) {
                if (isType(part.type, "mdhd")) {
                    const std::optional<quint32> timescale = headerTimescale(part.body);
                    track.timescale = timescale.value_or(0);
                    if (!timescale) track.unusual = true;
                } else if (isType(part.type, "hdlr")) {
                    Fields f{part.body};
                    f.skip(8);
                    if (f.has(4)) track.handler = part.body.sliced(f.at, 4).toByteArray();
                } else if (isType(part.type, "minf")) {
                    BoxWalk info{part.body};
                    Box table;
                    while (info.next(table)) {
                        if (isType(table.type, "stbl")) readSampleTable(table.body, track);
                    }
                    if (info.broken) track.unusual = true;
                }
            }
            if (media.broken) track.unusual = true;
        } else if (isType(box.type, "trak")) {
            track.holdsTrack = true;
        }
    }
    if (walk.broken) track.unusual = true;
    return track;
}

// value × mul / div in whole numbers, cut down or rounded to nearest (halves up, as the probe program prints
// times); none when the result does not fit. Whole numbers, because a lying table can ask for more than a
// floating-point value converts back from.
std::optional<qint64> rescale(quint64 value, quint32 mul, quint32 div, bool nearest)
{
    if (div == 0) return std::nullopt;
    constexpr quint64 max = std::numeric_limits<qint64>::max();
    const quint64 whole = value / div;
    if (mul != 0 && whole > max / mul) return std::nullopt;
    // Below 2^64: the remainder is below div.
    const quint64 rest = (value % div) * mul;
    const quint64 part = rest / div + (nearest && (rest % div) * 2 >= div ? 1 : 0);
    if (part > max - whole * mul) return std::nullopt;
    return qint64(whole * mul + part);
}

// Ticks of a track's clock to whole microseconds, rounded to nearest as the probe program prints them.
std::optional<qint64> toMicroseconds(qint64 ticks, quint32 timescale)
{
    if (ticks < 0) return std::nullopt;
    return rescale(quint64(ticks), 1000000, timescale, true);
}

// Samples in decode order over which neither the decode step nor the composition offset changes:
// the i-th (from 0) is shown at start + i × step.
struct Stretch {
    quint64 count = 0;
    qint64 start = 0;
    qint64 step = 0;
};

// The samples' presentation times (in ticks) as stretches, or none when the tables disagree on how many
// samples there are. The sums are checked on the tables' own entries, which their boxes hold, before anything
// is built: nothing here is kept or walked per sample, so a lying count costs no memory.
std::optional<QList<Stretch>> timeline(const Track &track)
{
    if (track.sampleCount <= 0) return std::nullopt;
    const auto total = [](const QList<std::pair<quint32, qint64>> &runs) {
        quint64 sum = 0;
        for (const auto &run : runs)
            sum += run.first;
        return sum;
    };
    if (total(track.durations) != quint64(track.sampleCount)) return std::nullopt;
    if (!track.offsets.isEmpty() && total(track.offsets) != quint64(track.sampleCount)) return std::nullopt;

    // With at most 2^32 - 1 samples of at most 2^31 - 1 ticks, no time below reaches 2^63.
    QList<Stretch> stretches;
    stretches.reserve(track.durations.size() + track.offsets.size());
    qint64 dts = 0;
    qsizetype nextOffset = 0;
    quint64 offsetLeft = 0;
    qint64 offset = 0;
    for (const auto &[count, duration] : track.durations) {
        if (duration < 0) return std::nullopt;
        quint64 left = count;
        while (left > 0) {
            quint64 n = left;
            if (!track.offsets.isEmpty()) {
                while (offsetLeft == 0 && nextOffset < track.offsets.size()) {
                    offsetLeft = track.offsets.at(nextOffset).first;
                    offset = track.offsets.at(nextOffset).second;
                    ++nextOffset;
                }
                if (offsetLeft == 0) return std::nullopt;
                n = std::min(n, offsetLeft);
                offsetLeft -= n;
            }
            stretches.append({n, dts + offset, duration});
            dts += qint64(n) * duration;
            left -= n;
        }
    }
    return stretches;
}

// The earliest time at or after `from` and before `to`, if a sample has one.
std::optional<qint64> earliestWithin(const QList<Stretch> &stretches, qint64 from, qint64 to)
{
    std::optional<qint64> earliest;
    for (const Stretch &s : stretches) {
        qint64 t = s.start;
        if (t < from) {
            if (s.step == 0) continue;
            // Unsigned: the gap may pass 2^63 when the edit starts late; the wrap-around gives it exactly.
            const quint64 steps = (quint64(from) - quint64(t) + quint64(s.step) - 1) / quint64(s.step);
            if (steps >= s.count) continue;
            t += qint64(steps) * s.step;
        }
        if (t < to && (!earliest || t < *earliest)) earliest = t;
    }
    return earliest;
}

// Where a track starts on the file's clock, in microseconds; none when unsure.
std::optional<qint64> trackStart(const Track &track, quint32 movieTimescale)
{
    if (track.sampleCount == 0) return std::numeric_limits<qint64>::max(); // no packets, no start
    if (track.unusual || track.timescale == 0) return std::nullopt;
    const std::optional<QList<Stretch>> times = timeline(track);
    if (!times) return std::nullopt;
    const qint64 first = times->first().start;
    if (!track.edited) return toMicroseconds(first, track.timescale);
    // The edit starts in the first sample (an encoder's priming, trimmed) or on it.
    if (first > track.mediaTime) return std::nullopt;
    return rescale(track.emptyBefore, 1000000, movieTimescale, true);
}

// Whether a track's samples, when the size box gives one size for all and so no table vouches for their
// number, fit in the file.
bool fitsInFile(const Track &track, qint64 fileSize)
{
    return track.sampleSize == 0 || track.sampleCount <= 0 ||
           quint64(track.sampleCount) * track.sampleSize <= quint64(fileSize);
}

// The movie's tracks and its own timescale; none when the layout is not one read by hand.
std::optional<QList<Track>> readTracks(const QByteArray &movie, qint64 fileSize, quint32 &movieTimescale)
{
    QList<Track> tracks;
    BoxWalk walk{movie};
    Box box;
    while (walk.next(box)) {
        if (isType(box.type, "mvhd")) {
            movieTimescale = headerTimescale(box.body).value_or(0);
        } else if (isType(box.type, "trak")) {
            tracks.append(readTrack(box.body));
            if (tracks.last().holdsTrack) return std::nullopt;
            if (!fitsInFile(tracks.last(), fileSize)) tracks.last().unusual = true;
        } else if (isType(box.type, "mvex") || isType(box.type, "cmov")) {
            // Fragments keep their samples elsewhere; a compressed header is not read by hand.
            return std::nullopt;
        } else if ((isType(box.type, "udta") || isType(box.type, "meta")) && box.body.indexOf("covr") >= 0) {
            // Cover art becomes a picture stream of its own that can come first.
            return std::nullopt;
        }
    }
    if (walk.broken || tracks.isEmpty()) return std::nullopt;
    return tracks;
}

// Key frame times on the video's own clock, in ticks, in decode order: the sync table's samples, or
// every sample without one (their number is vouched for by a size table or the file's size).
std::optional<QList<qint64>> keyTicks(const Track &video, const QList<Stretch> &stretches)
{
    QList<qint64> keys;
    if (video.syncSamples) {
        const QList<quint32> &sync = *video.syncSamples;
        if (sync.first() == 0 || qint64(sync.last()) > video.sampleCount) return std::nullopt;
        keys.reserve(sync.size());
        qsizetype s = 0;
        quint64 before = 0; // samples in the stretches before s
        for (const quint32 n : sync) {
            while (n - 1 >= before + stretches.at(s).count)
                before += stretches.at(s++).count;
            keys.append(stretches.at(s).start + qint64(n - 1 - before) * stretches.at(s).step);
        }
    } else {
        keys.reserve(video.sampleCount);
        for (const Stretch &s : stretches)
            for (quint64 i = 0; i < s.count; ++i)
                keys.append(s.start + qint64(i) * s.step);
    }
    return keys;
}

// Moves the key frames onto the shown timeline and gives the video's start on its own clock: with
// one plain edit the picture at the edit's start shows at zero. None when the edit is not plain.
std::optional<qint64> applyEdit(const Track &video, const QList<Stretch> &stretches, quint32 movieTimescale,
                                QList<qint64> &keys)
{
    if (!video.edited) {
        const auto negative = [](const Stretch &s) { return s.start < 0; };
        if (std::any_of(stretches.cbegin(), stretches.cend(), negative)) return std::nullopt;
        return stretches.first().start;
    }
    if (video.emptyBefore != 0 || video.editDuration == 0 || movieTimescale == 0) return std::nullopt;
    const std::optional<qint64> editLength = rescale(video.editDuration, video.timescale, movieTimescale, false);
    if (!editLength || *editLength > std::numeric_limits<qint64>::max() - video.mediaTime) return std::nullopt;
    const qint64 editEnd = video.mediaTime + *editLength;
    const std::optional<qint64> first = earliestWithin(stretches, video.mediaTime, editEnd);
    if (!first) return std::nullopt;
    bool keyBeforeEdit = false;
    for (qint64 &t : keys) {
        // A key frame past the end of the edit is still listed by the probe program.
        if (t >= editEnd) return std::nullopt;
        keyBeforeEdit = keyBeforeEdit || t <= video.mediaTime;
        // The picture at the edit's start shows at zero; a key frame before it too (it is decoded, not shown).
        t = std::max<qint64>(0, t - *first);
    }
    if (!keyBeforeEdit) return std::nullopt;
    return 0;
}

// The key frames in microseconds from the file's start, sorted, each once.
std::optional<QList<microseconds>> fromFileStart(const QList<qint64> &keys, quint32 timescale, qint64 origin)
{
    QList<qint64> relative;
    relative.reserve(keys.size());
    for (const qint64 key : keys) {
        const std::optional<qint64> us = toMicroseconds(key, timescale);
        if (!us) return std::nullopt;
        relative.append(std::max<qint64>(0, *us - origin));
    }
    std::sort(relative.begin(), relative.end());
    relative.erase(std::unique(relative.begin(), relative.end()), relative.end());
    QList<microseconds> result;
    result.reserve(relative.size());
    for (const qint64 us : std::as_const(relative))
        result.append(microseconds(us));
    return result;
}

// A sample's size in bytes: the one size for all, or its entry in the table (whose length was
// checked against the sample count when it was read).
quint32 sampleBytes(const Track &track, quint64 i)
{
    if (track.sampleSize != 0) return track.sampleSize;
    const char *table = track.sizeTable.data();
    switch (track.sizeBits) {
    case 32: return qFromBigEndian<quint32>(table + 4 * i);
    case 16: return qFromBigEndian<quint16>(table + 2 * i);
    case 8: return quint8(table[i]);
    default: break;
    }
    const quint8 pair = quint8(table[i / 2]);
    return i % 2 == 0 ? quint32(pair >> 4) : quint32(pair & 0x0f);
}

// Where a track's first sample lies on the file's clock, and how far its clock is moved there (in
// its ticks): an edit shows the media time it starts at after its empty time.
struct Placement {
    qint64 shiftTicks = 0;
    qint64 emptyMicroseconds = 0;
};

std::optional<Placement> placementOf(const Track &track, quint32 movieTimescale)
{
    if (!track.edited) return Placement{};
    const std::optional<qint64> empty = rescale(track.emptyBefore, 1000000, movieTimescale, true);
    if (!empty) return std::nullopt;
    return Placement{track.mediaTime, *empty};
}

} // namespace

bool Mp4KeyframeReader::handles(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"mp4" || suffix == u"mov" || suffix == u"m4v";
}

std::optional<QByteArray> Mp4KeyframeReader::movieBox(const QString &path, qint64 *fileSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    *fileSize = file.size();
    qint64 at = 0;
    // Top-level boxes are walked by their headers only; the media data is skipped, never read.
    while (at + 8 <= *fileSize) {
        if (!file.seek(at)) return std::nullopt;
        const QByteArray header = file.read(16);
        if (header.size() < 8) return std::nullopt;
        Fields f{header};
        quint64 size = f.u32();
        const QByteArray type = header.mid(4, 4);
        qint64 headerSize = 8;
        if (size == 1) {
            if (header.size() < 16) return std::nullopt;
            f.skip(4);
            size = f.u64();
            headerSize = 16;
        } else if (size == 0) {
            size = quint64(*fileSize - at);
        }
        if (size < quint64(headerSize) || size > quint64(*fileSize - at)) return std::nullopt;
        if (type == "moof") return std::nullopt;
        if (type == "moov") {
            const qint64 bodySize = qint64(size) - headerSize;
            if (bodySize > maxMovieBoxBytes || !file.seek(at + headerSize)) return std::nullopt;
            QByteArray body = file.read(bodySize);
            if (body.size() != bodySize) return std::nullopt;
            return body;
        }
        at += qint64(size);
    }
    return std::nullopt;
}

std::optional<QList<microseconds>> Mp4KeyframeReader::read(const QString &path)
{
    qint64 fileSize = 0;
    const std::optional<QByteArray> movie = movieBox(path, &fileSize);
    if (!movie) return std::nullopt;
    return readMovie(*movie, fileSize);
}

std::optional<PacketSizes> Mp4KeyframeReader::readPacketSizes(const QString &path)
{
    qint64 fileSize = 0;
    const std::optional<QByteArray> movie = movieBox(path, &fileSize);
    if (!movie) return std::nullopt;
    return packetSizesOf(*movie, fileSize);
}

std::optional<PacketSizes> Mp4KeyframeReader::packetSizesOf(const QByteArray &movie, qint64 fileSize)
{
    quint32 movieTimescale = 0;
    const std::optional<QList<Track>> tracks = readTracks(movie, fileSize, movieTimescale);
    if (!tracks) return std::nullopt;
    // Every packet is listed: a count past this is not a file to list by hand.
    constexpr quint64 kMostPackets = 5'000'000;
    quint64 packets = 0;
    for (const Track &track : *tracks) {
        if (track.sampleCount <= 0) continue;
        if (track.unusual || track.timescale == 0) return std::nullopt;
        packets += quint64(track.sampleCount);
    }
    if (packets > kMostPackets) return std::nullopt;

    // Each packet at its presentation time on the file's clock, as the probe program lists it.
    QList<PacketSizes::Packet> all;
    all.reserve(qsizetype(packets));
    std::optional<qint64> origin;
    for (const Track &track : *tracks) {
        if (track.sampleCount <= 0) continue;
        const std::optional<QList<Stretch>> stretches = timeline(track);
        const std::optional<Placement> placement = placementOf(track, movieTimescale);
        if (!stretches || !placement) return std::nullopt;
        if (track.edited && !stretches->isEmpty()) {
            // An edit that starts past the first sample (a copy cut inside a group of pictures): the
            // probe program leaves out samples before it by rules not followed here.
            qint64 earliest = stretches->first().start;
            for (const Stretch &stretch : *stretches)
                earliest = std::min(earliest, stretch.start);
            if (track.mediaTime > earliest + stretches->first().step) return std::nullopt;
        }
        quint64 i = 0;
        std::optional<qint64> first;
        for (const Stretch &stretch : *stretches) {
            for (quint64 k = 0; k < stretch.count; ++k, ++i) {
                const qint64 ticks = stretch.start + qint64(k) * stretch.step - placement->shiftTicks;
                const std::optional<qint64> us = toMicroseconds(std::abs(ticks), track.timescale);
                if (!us) return std::nullopt;
                const qint64 at = (ticks < 0 ? -*us : *us) + placement->emptyMicroseconds;
                all.append({microseconds(at), qint64(sampleBytes(track, i))});
                first = std::min(first.value_or(at), at);
            }
        }
        // The file starts where its earliest track's first shown sample is.
        const qint64 start = track.edited ? placement->emptyMicroseconds : first.value_or(0);
        origin = std::min(origin.value_or(start), start);
    }
    // Sizes that add up to more than the file holds are not the file's.
    quint64 total = 0;
    for (PacketSizes::Packet &packet : all) {
        packet.time = microseconds(std::max<qint64>(0, packet.time.count() - origin.value_or(0)));
        total += quint64(packet.bytes);
    }
    if (total > quint64(fileSize)) return std::nullopt;
    return PacketSizes(std::move(all));
}

std::optional<QList<microseconds>> Mp4KeyframeReader::readMovie(const QByteArray &movie, qint64 fileSize)
{
    quint32 movieTimescale = 0;
    const std::optional<QList<Track>> tracks = readTracks(movie, fileSize, movieTimescale);
    if (!tracks) return std::nullopt;

    const auto video = std::find_if(tracks->cbegin(), tracks->cend(), [](const Track &t) { return t.handler == "vide"; });
    if (video == tracks->cend()) return QList<microseconds>{};
    if (video->unusual || video->timescale == 0 || video->sampleCount <= 0) return std::nullopt;
    const std::optional<QList<Stretch>> stretches = timeline(*video);
    if (!stretches) return std::nullopt;

    std::optional<QList<qint64>> keys = keyTicks(*video, *stretches);
    if (!keys) return std::nullopt;
    const std::optional<qint64> videoStart = applyEdit(*video, *stretches, movieTimescale, *keys);
    if (!videoStart) return std::nullopt;

    // The file starts where its earliest track starts.
    std::optional<qint64> origin = toMicroseconds(*videoStart, video->timescale);
    if (!origin) return std::nullopt;
    for (const Track &track : *tracks) {
        if (&track == &*video) continue;
        const std::optional<qint64> start = trackStart(track, movieTimescale);
        if (!start) return std::nullopt;
        origin = std::min(*origin, *start);
    }
    return fromFileStart(*keys, video->timescale, *origin);
}
