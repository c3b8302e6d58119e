#include "data/platform/mp4_keyframe_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <limits>

using std::chrono::microseconds;

namespace {

// Reads big-endian fields from a box body; once a read runs past the end, ok stays false.
struct Fields {
    QByteArrayView data;
    qsizetype at = 0;
    bool ok = true;

    bool has(qsizetype n) const { return ok && n >= 0 && data.size() - at >= n; }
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
    quint16 u16()
    {
        if (!has(2)) return fail();
        const quint16 v = qFromBigEndian<quint16>(data.data() + at);
        at += 2;
        return v;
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
    // The edit list: the empty time before the one edit, where the edit starts in the media and how long it lasts.
    bool edited = false;
    quint64 emptyBefore = 0;
    qint64 mediaTime = 0;
    quint64 editDuration = 0;
    // Anything the reader does not follow for sure.
    bool unusual = false;
};

bool isType(QByteArrayView type, const char *name)
{
    return type == QByteArrayView(name, 4);
}

void readEdits(QByteArrayView body, Track &track)
{
    Fields f{body};
    const quint32 versionFlags = f.u32();
    const bool wide = (versionFlags >> 24) == 1;
    const quint32 count = f.u32();
    bool editSeen = false;
    for (quint32 i = 0; i < count && f.ok; ++i) {
        const quint64 duration = wide ? f.u64() : f.u32();
        const qint64 mediaTime = wide ? qint64(f.u64()) : qint64(qint32(f.u32()));
        const quint32 rate = f.u32();
        if (!f.ok) break;
        if (mediaTime == -1 && !editSeen) {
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
    if (!f.ok || !editSeen) track.unusual = true;
    track.edited = true;
}

void readRuns(QByteArrayView body, QList<std::pair<quint32, qint64>> &runs, bool signedValues, Track &track)
{
    Fields f{body};
    f.u32();
    const quint32 count = f.u32();
    if (!f.has(qsizetype(count) * 8)) {
        track.unusual = true;
        return;
    }
    runs.reserve(count);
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
            if (count == 0 || !f.has(qsizetype(count) * 4)) {
                track.unusual = true;
                continue;
            }
            QList<quint32> sync;
            sync.reserve(count);
            for (quint32 i = 0; i < count; ++i)
                sync.append(f.u32());
            track.syncSamples = sync;
        } else if (isType(box.type, "stsz")) {
            Fields f{box.body};
            f.skip(8);
            track.sampleCount = f.u32();
            if (!f.ok) track.unusual = true;
        } else if (isType(box.type, "stz2")) {
            Fields f{box.body};
            f.skip(8);
            track.sampleCount = f.u32();
            if (!f.ok) track.unusual = true;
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
                    Fields f{part.body};
                    const bool wide = (f.u32() >> 24) == 1;
                    f.skip(wide ? 16 : 8);
                    track.timescale = f.u32();
                    if (!f.ok) track.unusual = true;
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
        }
    }
    if (walk.broken) track.unusual = true;
    return track;
}

// Ticks of a track's clock to whole microseconds, rounded to nearest as the probe program prints them.
qint64 toMicroseconds(qint64 ticks, quint32 timescale)
{
    const long double us = static_cast<long double>(ticks) * 1000000.0L / timescale;
    return qint64(us < 0 ? us - 0.5L : us + 0.5L);
}

// Presentation times (in ticks) of the samples in decode order, or none when the tables disagree.
std::optional<QList<qint64>> compositionTimes(const Track &track)
{
    if (track.sampleCount <= 0) return std::nullopt;
    QList<qint64> times;
    times.reserve(track.sampleCount);
    qint64 dts = 0;
    for (const auto &[count, duration] : track.durations) {
        for (quint32 i = 0; i < count; ++i) {
            if (times.size() == track.sampleCount) return std::nullopt;
            times.append(dts);
            dts += duration;
        }
    }
    if (times.size() != track.sampleCount) return std::nullopt;
    if (!track.offsets.isEmpty()) {
        qsizetype at = 0;
        for (const auto &[count, offset] : track.offsets) {
            for (quint32 i = 0; i < count; ++i) {
                if (at == times.size()) return std::nullopt;
                times[at++] += offset;
            }
        }
        if (at != times.size()) return std::nullopt;
    }
    return times;
}

// Where a track starts on the file's clock, in microseconds; none when unsure.
std::optional<qint64> trackStart(const Track &track, quint32 movieTimescale)
{
    if (track.sampleCount == 0) return std::numeric_limits<qint64>::max(); // no packets, no start
    if (track.unusual || track.timescale == 0) return std::nullopt;
    const std::optional<QList<qint64>> times = compositionTimes(track);
    if (!times) return std::nullopt;
    if (!track.edited) {
        if (times->first() < 0) return std::nullopt;
        return toMicroseconds(times->first(), track.timescale);
    }
    // The edit starts in the first sample (an encoder's priming, trimmed) or on it.
    if (movieTimescale == 0 || times->first() > track.mediaTime) return std::nullopt;
    return toMicroseconds(qint64(track.emptyBefore), movieTimescale);
}

} // namespace

bool Mp4KeyframeReader::handles(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"mp4" || suffix == u"mov" || suffix == u"m4v";
}

std::optional<QList<microseconds>> Mp4KeyframeReader::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 fileSize = file.size();
    qint64 at = 0;
    // Top-level boxes are walked by their headers only; the media data is skipped, never read.
    while (at + 8 <= fileSize) {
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
            size = quint64(fileSize - at);
        }
        if (size < quint64(headerSize) || size > quint64(fileSize - at)) return std::nullopt;
        if (type == "moof") return std::nullopt;
        if (type == "moov") {
            const qint64 bodySize = qint64(size) - headerSize;
            if (bodySize > maxMovieBoxBytes || !file.seek(at + headerSize)) return std::nullopt;
            const QByteArray body = file.read(bodySize);
            if (body.size() != bodySize) return std::nullopt;
            return readMovie(body);
        }
        at += qint64(size);
    }
    return std::nullopt;
}

std::optional<QList<microseconds>> Mp4KeyframeReader::readMovie(const QByteArray &movie)
{
    quint32 movieTimescale = 0;
    QList<Track> tracks;
    BoxWalk walk{movie};
    Box box;
    while (walk.next(box)) {
        if (isType(box.type, "mvhd")) {
            Fields f{box.body};
            const bool wide = (f.u32() >> 24) == 1;
            f.skip(wide ? 16 : 8);
            movieTimescale = f.u32();
        } else if (isType(box.type, "trak")) {
            tracks.append(readTrack(box.body));
        } else if (isType(box.type, "mvex") || isType(box.type, "cmov")) {
            // Fragments keep their samples elsewhere; a compressed header is not read by hand.
            return std::nullopt;
        } else if ((isType(box.type, "udta") || isType(box.type, "meta")) && box.body.indexOf("covr") >= 0) {
            // Cover art becomes a picture stream of its own that can come first.
            return std::nullopt;
        }
    }
    if (walk.broken || tracks.isEmpty()) return std::nullopt;

    const auto video = std::find_if(tracks.cbegin(), tracks.cend(), [](const Track &t) { return t.handler == "vide"; });
    if (video == tracks.cend()) return QList<microseconds>{};
    if (video->unusual || video->timescale == 0 || video->sampleCount <= 0) return std::nullopt;
    const std::optional<QList<qint64>> times = compositionTimes(*video);
    if (!times) return std::nullopt;

    QList<quint32> sync;
    if (video->syncSamples) {
        sync = *video->syncSamples;
        for (const quint32 n : std::as_const(sync))
            if (n == 0 || qint64(n) > video->sampleCount) return std::nullopt;
    } else {
        // No sync table: every sample is a key frame.
        sync.reserve(video->sampleCount);
        for (qint64 n = 1; n <= video->sampleCount; ++n)
            sync.append(quint32(n));
    }

    // Key frame times on the video's own clock, in ticks, and where the video starts.
    QList<qint64> keys;
    qint64 videoStart = 0;
    if (video->edited) {
        if (video->emptyBefore != 0 || video->editDuration == 0 || movieTimescale == 0) return std::nullopt;
        const qint64 editEnd = video->mediaTime + qint64(static_cast<long double>(video->editDuration) *
                                                         video->timescale / movieTimescale);
        qint64 first = std::numeric_limits<qint64>::max();
        for (const qint64 t : *times)
            if (t >= video->mediaTime && t < editEnd) first = std::min(first, t);
        if (first == std::numeric_limits<qint64>::max()) return std::nullopt;
        bool keyBeforeEdit = false;
        for (const quint32 n : std::as_const(sync)) {
            const qint64 t = times->at(n - 1);
            // A key frame past the end of the edit is still listed by the probe program.
            if (t >= editEnd) return std::nullopt;
            keyBeforeEdit = keyBeforeEdit || t <= video->mediaTime;
            // The picture at the edit's start shows at zero; a key frame before it too (it is decoded, not shown).
            keys.append(std::max<qint64>(0, t - first));
        }
        if (!keyBeforeEdit) return std::nullopt;
    } else {
        for (const qint64 t : *times)
            if (t < 0) return std::nullopt;
        videoStart = times->first();
        for (const quint32 n : std::as_const(sync))
            keys.append(times->at(n - 1));
    }

    // The file starts where its earliest track starts.
    qint64 origin = toMicroseconds(videoStart, video->timescale);
    for (const Track &track : std::as_const(tracks)) {
        if (&track == &*video) continue;
        const std::optional<qint64> start = trackStart(track, movieTimescale);
        if (!start) return std::nullopt;
        origin = std::min(origin, *start);
    }

    QList<qint64> relative;
    relative.reserve(keys.size());
    for (const qint64 key : std::as_const(keys))
        relative.append(std::max<qint64>(0, toMicroseconds(key, video->timescale) - origin));
    std::sort(relative.begin(), relative.end());
    relative.erase(std::unique(relative.begin(), relative.end()), relative.end());
    QList<microseconds> result;
    result.reserve(relative.size());
    for (const qint64 us : std::as_const(relative))
        result.append(microseconds(us));
    return result;
}
