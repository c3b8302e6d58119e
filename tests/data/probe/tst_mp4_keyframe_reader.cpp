// Key frames read from an MP4/MOV's sample tables must be exactly those the probe program's
// packet flags give on the same file; where the reader is not sure, it must give no answer.
#include "data/probe/mp4_keyframe_reader.h"
#include "data/platform/native_keyframe_probe.h"
#include "support/test_media.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <limits>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

using namespace std::chrono;

namespace {

// What the probe program says, read the way the application reads it.
QList<microseconds> probedKeyframes(const QString &path)
{
    QString report;
    // A run that exits with an error gives an empty list.
    if (TestMedia::run(TestMedia::ffprobeProgram(), NativeKeyframeProbe::arguments(path), &report) != 0) return {};
    return NativeKeyframeProbe::parseReport(report);
}

// Arguments up to the inputs; the caller adds codecs and the output path. The picture runs at 10
// frames a second, so one frame lasts 100 ms and ten frames make a second. The picture is the
// first input and the tone, if asked for, the second.
QStringList source(double seconds, bool audio)
{
    const QString length = QString::number(seconds);
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"),        QStringLiteral("-y"),
                     QStringLiteral("-f"),           QStringLiteral("lavfi"),
                     QStringLiteral("-i"),           QStringLiteral("testsrc2=size=64x36:rate=10:duration=") + length};
    if (audio)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=") + length;
    return args;
}

// Equal largest and smallest key frame distances, with scene cut detection off, put a key frame at
// exactly each `keyframeEvery` frames. With B-frames the samples are stored in another order than
// they are shown, so the file needs composition offsets.
QStringList h264(int bframes, int keyframeEvery)
{
    return {QStringLiteral("-c:v"),         QStringLiteral("libx264"),       QStringLiteral("-preset"),
            QStringLiteral("ultrafast"),    QStringLiteral("-bf"),           QString::number(bframes),
            QStringLiteral("-g"),           QString::number(keyframeEvery),  QStringLiteral("-keyint_min"),
            QString::number(keyframeEvery), QStringLiteral("-sc_threshold"), QStringLiteral("0")};
}

// Turns the 8-byte `free` box the muxer leaves before `mdat` and mdat's own header into one
// 64-bit header, as the muxer does for files past 4 GB; no media data moves.
bool widenMediaBox(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = file.readAll();
    // The pattern is a size of 8 followed by the type `free`: a box that is all header. The 16
    // bytes from here are that box and the header of `mdat`.
    const qsizetype free = bytes.indexOf(QByteArray::fromHex("0000000866726565"));
    if (free < 0 || bytes.mid(free + 12, 4) != "mdat") return false;
    // The old size counts an 8-byte header and the new header has 16 bytes, so the box grows by 8
    // while its data stays the same.
    const quint64 size = qFromBigEndian<quint32>(bytes.constData() + free + 8) + 8;
    // A 32-bit size of 1 means the real size follows the type as 64 bits.
    QByteArray header = QByteArray::fromHex("000000016d646174");
    // Writes the size with its highest byte first, as all numbers in these boxes are stored.
    for (int shift = 56; shift >= 0; shift -= 8)
        header.append(char((size >> shift) & 0xff));
    // Sixteen bytes replace sixteen, so the sample positions recorded elsewhere in the file still
    // point at the right data.
    bytes.replace(free, 16, header);
    // readAll() left the position at the end, so without the seek the bytes would be appended.
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// Boxes for movies built byte by byte: each writes exactly what it is given, so a row can make a
// table claim what its box does not hold.
QByteArray be32(quint32 v)
{
    // The fixed length of four bytes is what lets the builders below lay out fields simply by
    // adding them together.
    QByteArray bytes(4, '\0');
    qToBigEndian(v, bytes.data());
    return bytes;
}

QByteArray be64(quint64 v)
{
    // The high half comes first, which makes the two big-endian words one big-endian 64-bit
    // number.
    return be32(quint32(v >> 32)) + be32(quint32(v));
}

// A box whose size field says `size`, whatever its body holds.
QByteArray boxClaiming(quint32 size, const char *type, const QByteArray &body)
{
    return be32(size) + QByteArray(type, 4) + body;
}

QByteArray box(const char *type, const QByteArray &body)
{
    // The true size: four bytes of size and four of type are counted with the body. An empty body
    // gives a box of 8.
    return boxClaiming(quint32(8 + body.size()), type, body);
}

// The same with a 64-bit size; `size` says how many bytes it claims, header included.
QByteArray wideBoxClaiming(quint64 size, const char *type, const QByteArray &body)
{
    // The 1 in the 32-bit field sends the reader to the 64-bit size after the type, so the header
    // is 16 bytes long.
    return be32(1) + QByteArray(type, 4) + be64(size) + body;
}

QByteArray wideBox(const char *type, const QByteArray &body)
{
    return wideBoxClaiming(quint64(16 + body.size()), type, body);
}

// Version 0, no flags.
QByteArray fullBox(const char *type, const QByteArray &body)
{
    // One 32-bit word holds the version in its top byte and the flags in the other three;
    // editBox() writes this word itself when it needs version 1.
    return box(type, be32(0) + body);
}

// stts or ctts: runs of (samples, ticks); `claimed` is the entry count written, by default the true one.
QByteArray runs(const char *type, const QList<std::pair<quint32, quint32>> &entries,
                std::optional<quint32> claimed = std::nullopt)
{
    // Only the count can be false; the entries below are written as given. With {{4, 100}} and a
    // claim of 2 the box holds one run of eight bytes where its count promises sixteen.
    QByteArray body = be32(claimed.value_or(quint32(entries.size())));
    for (const auto &[count, value] : entries)
        body += be32(count) + be32(value);
    return fullBox(type, body);
}

// Sample numbers here count from 1, so {1, 3} marks the first and the third sample.
QByteArray syncTable(const QList<quint32> &samples, std::optional<quint32> claimed = std::nullopt)
{
    QByteArray body = be32(claimed.value_or(quint32(samples.size())));
    for (const quint32 n : samples)
        body += be32(n);
    return fullBox("stss", body);
}

// A size per sample: claims `count` samples and holds `held` sizes.
QByteArray sizeTable(quint32 count, quint32 held)
{
    // The leading 0 says that sizes differ and a table follows; any other value there would be the
    // one size of all samples, as in oneSize().
    QByteArray body = be32(0) + be32(count);
    for (quint32 i = 0; i < held; ++i)
        body += be32(100);
    return fullBox("stsz", body);
}

QByteArray sizeTable(quint32 count)
{
    return sizeTable(count, count);
}

// The compact size table: `bits` a size, claiming `count` samples, holding `bytes` bytes of sizes.
QByteArray compactSizeTable(quint32 bits, quint32 count, qsizetype bytes)
{
    // The width sits in the low byte of its word, below three reserved bytes. Each filler byte
    // reads as two 4-bit sizes of 1, so no size is zero at any width used here.
    return fullBox("stz2", be32(bits) + be32(count) + QByteArray(bytes, '\x11'));
}

// One size for all `count` samples: no table.
QByteArray oneSize(quint32 size, quint32 count)
{
    // `size` must not be 0, which would announce a table that is not there.
    return fullBox("stsz", be32(size) + be32(count));
}

// The two fields run on different clocks: the duration counts ticks of the movie's timescale, the
// media time ticks of the track's own.
struct Edit {
    quint64 duration;
    qint64 mediaTime; // -1: empty
};

// Version 1 of the table holds 64-bit fields and version 0 holds 32-bit ones, so large durations
// need `wide`. A media time of -1 becomes all one bits at either width.
QByteArray editBox(const QList<Edit> &edits, bool wide, std::optional<quint32> claimed = std::nullopt)
{
    QByteArray body = be32(claimed.value_or(quint32(edits.size())));
    for (const Edit &e : edits) {
        body += wide ? be64(e.duration) + be64(quint64(e.mediaTime))
                     : be32(quint32(e.duration)) + be32(quint32(e.mediaTime));
        // The playing rate as a 16.16 fixed-point number: 1.0, normal speed.
        body += be32(0x00010000);
    }
    return box("edts", box("elst", be32(wide ? 0x01000000 : 0) + body));
}

// A video track's sample tables; the plain ones: four samples of 100 ticks, key frames at the first and third.
struct Tables {
    // Each field is a whole box, so a row can swap or empty one alone. At the default 1000 ticks a
    // second the samples start at 0, 100, 200 and 300 ms, which puts the key frames at 0 and
    // 200000 microseconds. An empty `ctts` or `stss` leaves that box out; `more` adds boxes at the
    // end.
    QByteArray stts = runs("stts", {{4, 100}});
    QByteArray ctts;
    QByteArray stss = syncTable({1, 3});
    QByteArray stsz = sizeTable(4);
    QByteArray more;

    // The boxes go in one after the other with `more` last; with `more` empty, `stsz` ends exactly
    // where the table ends.
    QByteArray stbl() const { return box("stbl", stts + ctts + stss + stsz + more); }
};

// A track's content around its sample table box.
QByteArray trackBody(const QByteArray &stbl, quint32 timescale = 1000, const QByteArray &edts = {},
                     const char *handler = "vide")
{
    // After the version word come creation time, change time, timescale, duration, and one word
    // for language and quality. The duration stays 400 whatever the sample tables say.
    const QByteArray mdhd = fullBox("mdhd", be32(0) + be32(0) + be32(timescale) + be32(400) + be32(0));
    // The 13 zero bytes are twelve reserved ones and the end of an empty name. The handler type is
    // what makes the track picture or sound.
    const QByteArray hdlr = fullBox("hdlr", be32(0) + QByteArray(handler, 4) + QByteArray(13, '\0'));
    return edts + box("mdia", mdhd + hdlr + box("minf", stbl));
}

// Always a video track; soundAfter() calls trackBody() itself to pass another handler.
QByteArray track(const QByteArray &stbl, quint32 timescale = 1000, const QByteArray &edts = {})
{
    return box("trak", trackBody(stbl, timescale, edts));
}

// A file of the given track boxes and `mediaBytes` of media data after the header.
QByteArray movieFile(const QByteArray &tracks, quint32 movieTimescale = 1000, qsizetype mediaBytes = 16)
{
    // The 80 zero bytes fill the rest of the version 0 header, from the playing rate to the next
    // track number.
    const QByteArray mvhd =
        fullBox("mvhd", be32(0) + be32(0) + be32(movieTimescale) + be32(400) + QByteArray(80, '\0'));
    // The header comes before the media data. `mdat` follows `moov` directly, so a track claiming
    // one byte too many reaches out of the movie box, not past the end of the file.
    return box("ftyp", QByteArray("isom") + be32(512) + QByteArray("isomiso2")) + box("moov", mvhd + tracks) +
           box("mdat", QByteArray(mediaBytes, '\0'));
}

QByteArray movieFile(const Tables &tables)
{
    return movieFile(track(tables.stbl()));
}

// A sound track of one 100-tick sample after an empty edit of `emptyTicks` on the movie's clock.
QByteArray soundAfter(const QList<quint64> &emptyTicks)
{
    // Each entry becomes an empty edit of its own, so a list of two tests their sum as well as
    // their values.
    QList<Edit> edits;
    for (const quint64 ticks : emptyTicks)
        edits.append({ticks, -1});
    // The edit that plays the sample itself, from the start of the media.
    edits.append({100, 0});
    const QByteArray stbl = box("stbl", runs("stts", {{1, 100}}) + sizeTable(1));
    // The 64-bit edit list is needed because the delays go up to 2^64 - 1.
    return box("trak", trackBody(stbl, 1000, editBox(edits, true), "soun"));
}

// A video track on a one-tick-a-second clock whose only key frame is `seconds` in.
QByteArray keyFrameAtSecond(quint64 seconds)
{
    // One run entry holds a 32-bit duration, so the way to a late key frame is split into samples
    // of 2^31 - 1 seconds. For 9223372036854 seconds that is 4294 long samples and one of
    // 2077256636; sample 4296 then starts exactly on the wanted second.
    constexpr quint32 longest = std::numeric_limits<qint32>::max();
    const quint32 longRuns = quint32(seconds / longest);
    Tables tables;
    tables.stts = runs("stts", {{longRuns, longest}, {1, quint32(seconds % longest)}, {1, 1}});
    tables.stsz = sizeTable(longRuns + 2);
    // Sample numbers start at 1, so `longRuns + 2` is the last sample, the one after the long ones
    // and the remainder.
    tables.stss = syncTable({longRuns + 2});
    return movieFile(track(tables.stbl(), 1));
}

// The most memory this process has held so far, in KiB; 0 where the system does not say.
qint64 peakMemoryKiB()
{
#ifdef Q_OS_LINUX
    // On Linux this figure is in KiB and is a high-water mark: it does not fall when memory is
    // freed. A caller takes it before and after and looks at the growth.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#else
    // Both of a caller's readings are then 0, so a limit on the growth always holds here.
    return 0;
#endif
}

} // namespace

// Three pairs of rows and test. Files made by the encoder are checked against the probe program,
// movies built byte by byte against key frames worked out by hand, and broken files only for
// giving no answer. In all of them an empty optional means "ask the probe program", while an empty
// list is an answer: no key frames.
class TestMp4KeyframeReader : public QObject {
    Q_OBJECT
private slots:
    // The extension in `name` picks the container the encoder writes. `expect` says whether an
    // answer is required, forbidden or optional.
    void matchesTheProbe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("args");
        // Extra arguments for a second step that copies the first file, e.g. a cut; empty for none.
        QTest::addColumn<QStringList>("copyArgs");
        // "answers" (plain layouts), "falls back" (says nothing), or "either"; an answer always
        // equals the probe program's.
        QTest::addColumn<QString>("expect");

        const QStringList aac{QStringLiteral("-c:a"), QStringLiteral("aac")};
        const QStringList faststart{QStringLiteral("-movflags"), QStringLiteral("+faststart")};
        // Without an edit list the file does not say how to undo the delay that B-frames bring, so
        // the rows using this accept a fallback.
        const QStringList noEdits{QStringLiteral("-use_editlist"), QStringLiteral("0")};
        // Twelve rows: three containers, with and without B-frames, and two key frame distances.
        for (const char *ext : {"mp4", "mov", "m4v"}) {
            for (const int bframes : {0, 3}) {
                for (const int every : {10, 100}) {
                    // At 10 frames a second, 10 frames are 1 s and 100 frames are 10 s. The 12 s
                    // source is long enough for a second key frame at the larger distance.
                    QTest::addRow("%s, %s, key frame every %ds", ext, bframes ? "B-frames" : "no B-frames", every / 10)
                        << QStringLiteral("src.%1").arg(QLatin1String(ext))
                        << source(12, true) + h264(bframes, every) + aac << QStringList() << QStringLiteral("answers");
                }
            }
        }
        // `faststart` puts the movie box before the media data; the reader has to find it in
        // either place.
        QTest::newRow("mp4, header at the front")
            << QStringLiteral("src.mp4") << source(4, true) + h264(3, 10) + aac + faststart << QStringList()
            << QStringLiteral("answers");
        QTest::newRow("mov, header at the front")
            << QStringLiteral("src.mov") << source(4, true) + h264(3, 10) + aac + faststart << QStringList()
            << QStringLiteral("answers");
        QTest::newRow("mp4, video only") << QStringLiteral("src.mp4") << source(4, false) + h264(3, 10) << QStringList()
                                         << QStringLiteral("answers");
        // The source has a picture, but `-vn` drops it. The reader must answer with an empty list
        // here, not fall back.
        QTest::newRow("mp4, audio only: none")
            << QStringLiteral("src.mp4") << source(2, true) + QStringList{QStringLiteral("-vn")} + aac << QStringList()
            << QStringLiteral("answers");
        QTest::newRow("mp4, no edit list, B-frames")
            << QStringLiteral("src.mp4") << source(4, true) + h264(3, 10) + aac + noEdits << QStringList()
            << QStringLiteral("either");
        QTest::newRow("mp4, no edit list, no B-frames")
            << QStringLiteral("src.mp4") << source(4, true) + h264(0, 10) + aac + noEdits << QStringList()
            << QStringLiteral("either");
        // Each frame of this codec stands alone, and a track without a sync table means that every
        // sample is a key frame.
        QTest::newRow("mov, every frame a key frame (no sync table)")
            << QStringLiteral("src.mov")
            << source(2, true) + QStringList{QStringLiteral("-c:v"), QStringLiteral("mjpeg")} + aac << QStringList()
            << QStringLiteral("answers");
        // 1.35 s lies between the key frames at 1 s and 2 s. A copy cannot begin in the middle of
        // a group, so it has to carry earlier frames and leave it to the edit list to hide them.
        const QStringList cut{QStringLiteral("-ss"), QStringLiteral("1.35")};
        QTest::newRow("mp4 cut with -ss: an edit list inside a group of pictures")
            << QStringLiteral("src.mp4") << source(6, true) + h264(3, 10) + aac << cut << QStringLiteral("answers");
        // With a key frame only every 10 s the cut falls into the first group, far from both of
        // its ends.
        QTest::newRow("mov cut with -ss, key frame every 10s")
            << QStringLiteral("src.mov") << source(12, true) + h264(3, 100) + aac << cut << QStringLiteral("answers");
        QTest::newRow("mp4 cut with -ss, no B-frames")
            << QStringLiteral("src.mp4") << source(6, true) + h264(0, 10) + aac << cut << QStringLiteral("answers");
        // In a fragmented file the movie box at the front lists no samples; they are described in
        // the fragments that follow. An answer from the front alone would miss them, so the sizes
        // have to fall back too.
        QTest::newRow("fragmented mp4: falls back")
            << QStringLiteral("src.mp4")
            << source(4, true) + h264(3, 10) + aac +
                   QStringList{QStringLiteral("-movflags"), QStringLiteral("frag_keyframe+empty_moov")}
            << QStringList() << QStringLiteral("falls back");
        // `wide` is not an encoder argument: the test takes it as the sign to rewrite the media
        // box with widenMediaBox().
        QTest::newRow("mp4 whose media box has a 64-bit size")
            << QStringLiteral("src.mp4") << source(4, true) + h264(3, 10) + aac << QStringList{QStringLiteral("wide")}
            << QStringLiteral("answers");
        // The arguments are written out because `-itsoffset` must stand before the input it
        // delays, and source() has no place for it. The picture starts half a second after the
        // tone.
        QTest::newRow("video starting after the sound")
            << QStringLiteral("src.mp4")
            << QStringList{QStringLiteral("-hide_banner"),
                           QStringLiteral("-loglevel"),
                           QStringLiteral("error"),
                           QStringLiteral("-y"),
                           QStringLiteral("-itsoffset"),
                           QStringLiteral("0.5"),
                           QStringLiteral("-f"),
                           QStringLiteral("lavfi"),
                           QStringLiteral("-i"),
                           QStringLiteral("testsrc2=size=64x36:rate=10:duration=3"),
                           QStringLiteral("-f"),
                           QStringLiteral("lavfi"),
                           QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:sample_rate=44100:duration=4")} +
                   h264(3, 10) + aac
            << QStringList() << QStringLiteral("either");
    }

    // Makes the file, changes it if the row asks, then checks packet sizes and key frames
    // separately against the probe program. The two readers may differ in when they fall back, so
    // each has its own conditions.
    void matchesTheProbe()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, args);
        QFETCH(QStringList, copyArgs);
        QFETCH(QString, expect);

        QTemporaryDir dir;
        QString path = dir.filePath(name);
        QString output;
        QVERIFY2(TestMedia::run(TestMedia::ffmpegProgram(), args + QStringList{path}, &output) == 0,
                 qPrintable(output));
        // The marker for the wide box must not reach the encoder as an argument.
        if (!copyArgs.isEmpty() && copyArgs != QStringList{QStringLiteral("wide")}) {
            const QString copy = dir.filePath(QStringLiteral("copy.") + QFileInfo(name).suffix());
            // `copyArgs` stand before `-i`, so `-ss` seeks in the input, and the packets are
            // copied without being encoded again.
            const QStringList copyRun =
                QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                            QStringLiteral("-y")} +
                copyArgs + QStringList{QStringLiteral("-i"), path, QStringLiteral("-c"), QStringLiteral("copy"), copy};
            QVERIFY2(TestMedia::run(TestMedia::ffmpegProgram(), copyRun, &output) == 0, qPrintable(output));
            // From here on both the reader and the probe program see the copy, not the first file.
            path = copy;
        }
        if (copyArgs == QStringList{QStringLiteral("wide")}) QVERIFY(widenMediaBox(path));

        // The packets' sizes from the same tables: every packet the probe program lists, with its
        // size, and in each stretch between two key frames the same bytes.
        // A copy cut inside a group of pictures is left to the probe program.
        const std::optional<PacketSizes> sizes = Mp4KeyframeReader::readPacketSizes(path);
        // For a cut copy the row's "answers" covers the key frames only; the packet sizes may be
        // missing there without failing the test.
        const bool plain = copyArgs.isEmpty() || copyArgs == QStringList{QStringLiteral("wide")};
        if (expect == u"answers" && plain) QVERIFY2(sizes.has_value(), "the sizes fell back on a plain file");
        if (expect == u"falls back") QVERIFY(!sizes.has_value());
        // Whenever sizes are given they must match, also in rows where they were optional.
        if (sizes) {
            QString report;
            QCOMPARE(TestMedia::run(TestMedia::ffprobeProgram(), NativeKeyframeProbe::packetArguments(path), &report), 0);
            const PacketSizes probedSizes = NativeKeyframeProbe::parsePacketReport(report);
            QCOMPARE(sizes->packetCount(), probedSizes.packetCount());
            QCOMPARE(sizes->totalBytes(), probedSizes.totalBytes());
            QCOMPARE(sizes->times(), probedSizes.times());
        }

        const QList<microseconds> probed = probedKeyframes(path);
        const std::optional<QList<microseconds>> read = Mp4KeyframeReader::read(path);
        if (expect == u"answers") QVERIFY2(read.has_value(), "the reader fell back on a plain file");
        if (expect == u"falls back") QVERIFY2(!read.has_value(), "the reader answered where it must fall back");
        // Reached without an answer only in the "either" rows; the checks above have settled the
        // other two cases.
        if (!read) return;
        // Compared by hand so that a failure prints both whole lists in microseconds, which shows
        // at once whether all times are shifted or one is missing.
        if (*read != probed) {
            QStringList a, b;
            for (const microseconds t : *read)
                a << QString::number(t.count());
            for (const microseconds t : probed)
                b << QString::number(t.count());
            QFAIL(qPrintable(QStringLiteral("read %1\nprobe %2").arg(a.join(u' '), b.join(u' '))));
        }
    }

    // Tables that lie about their counts, sizes or times: each file is answered as the plain one
    // or given no answer (the probe program is asked instead), without building anything by a
    // claimed count. The files are a few kilobytes: a reader that believed a count would hold
    // hundreds of megabytes or fail to allocate.
    void tablesThatLie_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("answers");
        // Left empty and not compared in rows that must give no answer.
        QTest::addColumn<QList<qint64>>("keyframes"); // microseconds

        const auto answers = [](const QByteArray &name, const QByteArray &bytes, const QList<qint64> &keyframes) {
            QTest::newRow(name.constData()) << bytes << true << keyframes;
        };
        const auto fallsBack = [](const QByteArray &name, const QByteArray &bytes) {
            QTest::newRow(name.constData()) << bytes << false << QList<qint64>();
        };
        // Starts from the plain tables each time and lets the row change only what it is about, so
        // changes do not carry over between rows.
        const auto with = [](auto change) {
            Tables tables;
            change(tables);
            return movieFile(tables);
        };
        // Big enough to show in the memory check: at four bytes an entry this count would take 400
        // MB.
        static constexpr quint32 hundredMillion = 100'000'000;
        // The largest 32-bit count. Adding to it or multiplying it in 32 bits wraps around, so it
        // also serves the rows about sums.
        static constexpr quint32 most = std::numeric_limits<quint32>::max();
        const QList<qint64> plain{0, 200000};

        answers("plain tables", movieFile(Tables()), plain);

        // Each lie is told with both counts. Where a row changes the size table, the time table is
        // given the same count, so a mere mismatch between the two cannot be the reason for the
        // fallback.
        for (const quint32 count : {hundredMillion, most}) {
            const QByteArray claim = QByteArray::number(count);
            fallsBack("stsz: one size for " + claim + " samples, which the file cannot hold", with([count](Tables &t) {
                          t.stsz = oneSize(1, count);
                          t.stts = runs("stts", {{count, 100}});
                      }));
            fallsBack("stsz: a size table claiming " + claim + " entries, holding 4", with([count](Tables &t) {
                          t.stsz = sizeTable(count, 4);
                          t.stts = runs("stts", {{count, 100}});
                      }));
            // Eight bytes hold four sizes of 16 bits.
            fallsBack("stz2: claiming " + claim + " 16-bit sizes, holding 4", with([count](Tables &t) {
                          t.stsz = compactSizeTable(16, count, 8);
                          t.stts = runs("stts", {{count, 100}});
                      }));
            // Here the run is complete and its box is the right size; only the comparison with the
            // four samples in the size table shows the lie.
            fallsBack("stts: " + claim + " samples where stsz has 4", with([count](Tables &t) {
                          t.stts = runs("stts", {{count, 100}});
                      }));
            fallsBack("stts: claiming " + claim + " runs, holding 1", with([count](Tables &t) {
                          t.stts = runs("stts", {{4, 100}}, count);
                      }));
            // The two real entries are valid, so the reader must compare the count with the length
            // of the box before trusting it.
            fallsBack("stss: claiming " + claim + " entries, holding 2", with([count](Tables &t) {
                          t.stss = syncTable({1, 3}, count);
                      }));
            fallsBack("ctts: " + claim + " samples where stsz has 4", with([count](Tables &t) {
                          t.ctts = runs("ctts", {{count, 0}});
                      }));
            // The run covers all four samples, which leaves the count of runs as the only false
            // figure.
            fallsBack("ctts: claiming " + claim + " runs, holding 1", with([count](Tables &t) {
                          t.ctts = runs("ctts", {{4, 0}}, count);
                      }));
        }

        // With one size for every sample, the samples must fit in the file: at most one per byte.
        const auto everySampleKey = [](quint32 count) {
            // Emptying the sync table makes every sample a key frame, so the answer has one time
            // per sample and shows whether the whole count was used.
            Tables tables;
            tables.stsz = oneSize(1, count);
            tables.stts = runs("stts", {{count, 100}});
            tables.stss.clear();
            return movieFile(track(tables.stbl()), 1000, 1000);
        };
        // The count is stored in a field of fixed width, so the file is the same length for any
        // count and can be measured with 0.
        const quint32 fileSize = quint32(everySampleKey(0).size());
        // Sample `i` starts after `i` times 100 ticks of 1 ms, which is `i` times 100000
        // microseconds.
        QList<qint64> everySample;
        for (quint32 i = 0; i < fileSize; ++i)
            everySample.append(qint64(i) * 100000);
        answers("stsz: one size for as many samples as the file has bytes", everySampleKey(fileSize), everySample);
        fallsBack("stsz: one size for one sample more than the file has bytes", everySampleKey(fileSize + 1));

        // The nearest miss: one entry short, with the time table also claiming 5. The row after it
        // holds all five and must be answered.
        fallsBack("stsz: a size table claiming 5 entries, holding 4", with([](Tables &t) {
                      t.stsz = sizeTable(5, 4);
                      t.stts = runs("stts", {{5, 100}});
                  }));
        // The fifth sample starts at 400 ms and is not a key frame, so the answer stays the plain
        // one.
        answers("stsz: a size table holding all of 5 entries", with([](Tables &t) {
                    t.stsz = sizeTable(5);
                    t.stts = runs("stts", {{5, 100}});
                }),
                plain);
        // Six 4-bit sizes fill 3 bytes; a seventh needs a fourth.
        answers("stz2: six 4-bit sizes in 3 bytes", with([](Tables &t) {
                    t.stsz = compactSizeTable(4, 6, 3);
                    t.stts = runs("stts", {{6, 100}});
                }),
                plain);
        // Seven sizes are 28 bits. Rounded down that is 3 bytes and would seem to fit, so the
        // reader has to round up to 4.
        fallsBack("stz2: seven 4-bit sizes in 3 bytes", with([](Tables &t) {
                      t.stsz = compactSizeTable(4, 7, 3);
                      t.stts = runs("stts", {{7, 100}});
                  }));
        fallsBack("stts: 3 samples where stsz has 4", with([](Tables &t) { t.stts = runs("stts", {{3, 100}}); }));
        fallsBack("stts: 5 samples where stsz has 4", with([](Tables &t) { t.stts = runs("stts", {{5, 100}}); }));
        // 4294967295 + 5 is 2^32 + 4, which becomes 4 when added in 32 bits, just the count in the
        // size table. Only a wider sum sees the difference.
        fallsBack("stts: runs adding up to 2^32 + 4 samples where stsz has 4", with([](Tables &t) {
                      t.stts = runs("stts", {{most, 100}, {5, 100}});
                  }));
        fallsBack("stts: claiming 2 runs, holding 1", with([](Tables &t) { t.stts = runs("stts", {{4, 100}}, 2); }));
        fallsBack("stss: claiming 3 entries, holding 2", with([](Tables &t) { t.stss = syncTable({1, 3}, 3); }));
        // Sample 4 starts after three samples of 100 ticks, at 300 ms. The next row goes one
        // number further, past the end.
        answers("stss: a key frame on the last sample", with([](Tables &t) {
                    t.stss = syncTable({1, 4});
                }),
                {0, 300000});
        fallsBack("stss: a key frame one past the last sample", with([](Tables &t) { t.stss = syncTable({1, 5}); }));
        fallsBack("stss: 5 key frames in 4 samples", with([](Tables &t) { t.stss = syncTable({1, 2, 3, 4, 5}); }));
        // Numbers start at 1, so 0 names no sample; taking 1 away from it without a sign would
        // give a huge index.
        fallsBack("stss: sample 0", with([](Tables &t) { t.stss = syncTable({0, 1}); }));
        // The entries must rise. Both samples exist here, so their order is the only thing wrong.
        fallsBack("stss: out of order", with([](Tables &t) { t.stss = syncTable({3, 1}); }));
        // All samples are moved by the same 200 ticks, and the expected key frames are still 0 and
        // 200000: a shift common to the whole track does not count.
        answers("ctts: covering all 4 samples", with([](Tables &t) { t.ctts = runs("ctts", {{4, 200}}); }), plain);
        fallsBack("ctts: covering 3 of 4 samples", with([](Tables &t) { t.ctts = runs("ctts", {{3, 200}}); }));
        fallsBack("ctts: covering 5 of 4 samples", with([](Tables &t) { t.ctts = runs("ctts", {{5, 200}}); }));
        // The same sum that wraps to 4 as in the time table, here for the offsets.
        fallsBack("ctts: runs adding up to 2^32 + 4 samples", with([](Tables &t) {
                      t.ctts = runs("ctts", {{most, 0}, {5, 0}});
                  }));

        // The largest time that converts to microseconds in 64 bits, and one second past it.
        constexpr quint64 lastSecond = quint64(std::numeric_limits<qint64>::max()) / 1000000;
        // The last second is 9223372036854. Times a million it is just below 2^63; one second more
        // would be 9223372036855000000, which is above it.
        answers("timescale 1: a key frame at the last second that converts", keyFrameAtSecond(lastSecond),
                {qint64(lastSecond) * 1000000});
        fallsBack("timescale 1: a key frame one second later", keyFrameAtSecond(lastSecond + 1));
        // A tick of a clock with 0 ticks a second has no length, and converting it would divide by
        // zero.
        fallsBack("timescale 0", movieFile(track(Tables().stbl(), 0)));
        // The track's clock is fine, but the length of an edit is counted on the movie's clock, so
        // it cannot be converted.
        fallsBack("movie timescale 0 with an edit list",
                  movieFile(track(Tables().stbl(), 1000, editBox({{400, 0}}, false)), 0));
        // The edit starts at 0 and lasts 2^63 - 1 ticks, so its end is the largest signed 64-bit
        // number. Both clocks run at 1000, so converting does not change it.
        answers(
            "an edit whose end is the last tick there is",
            movieFile(track(Tables().stbl(), 1000, editBox({{quint64(std::numeric_limits<qint64>::max()), 0}}, true))),
            plain);
        // 2^63 no longer fits a signed 64-bit number and would turn negative, an edit ending
        // before it starts.
        fallsBack("an edit ending one tick later",
                  movieFile(track(Tables().stbl(), 1000, editBox({{quint64(1) << 63, 0}}, true))));
        // The movie's clock has one tick a second and the track's has 1000, so the length must be
        // multiplied by 1000, far past 64 bits.
        fallsBack("an edit of 2^64 - 1 seconds on a one-tick-a-second movie clock",
                  movieFile(track(Tables().stbl(), 1000, editBox({{~quint64(0), 0}}, true)), 1));
        fallsBack("elst: claiming 2^32 - 1 edits, holding 1",
                  movieFile(track(Tables().stbl(), 1000, editBox({{400, 0}}, false, most))));
        // With a movie timescale of 1 the empty edit counts seconds. The delay belongs to the
        // sound, so the picture's key frames stay where they are.
        answers("sound starting after the last second that converts",
                movieFile(track(Tables().stbl()) + soundAfter({lastSecond}), 1), plain);
        // The sound has no key frames to report, yet a start that cannot be converted must still
        // end in no answer.
        fallsBack("sound starting one second later",
                  movieFile(track(Tables().stbl()) + soundAfter({lastSecond + 1}), 1));
        // 2^64 - 1 plus 2 wraps around to 1 in 64 bits, which would look like a harmless delay of
        // one second.
        fallsBack("sound after empty edits adding up past 2^64 ticks",
                  movieFile(track(Tables().stbl()) + soundAfter({~quint64(0), 2}), 1));

        // The content without a header, so the rows below can put headers of either width and any
        // claimed size around it.
        const QByteArray trak = trackBody(Tables().stbl());
        answers("a track with a 64-bit size", movieFile(wideBox("trak", trak)), plain);
        // mid(8) strips the 32-bit header that Tables::stbl() wrote, leaving the content to be
        // wrapped again.
        answers("a sample table with a 64-bit size",
                movieFile(box("trak", trackBody(wideBox("stbl", Tables().stbl().mid(8))))), plain);
        // The track is the last box in the movie, so the one extra byte belongs to the media box
        // that follows.
        fallsBack("a 64-bit size one byte past the movie",
                  movieFile(wideBoxClaiming(16 + trak.size() + 1, "trak", trak)));
        // Added to the position of the box, a size this large wraps around to a place before it,
        // so the sum alone cannot show that it is too big.
        fallsBack("a 64-bit size of 2^64 - 1", movieFile(wideBoxClaiming(~quint64(0), "trak", trak)));
        // Read as a signed number this size is negative, which a check against an upper limit
        // alone would let through.
        fallsBack("a 64-bit size of 2^63", movieFile(wideBoxClaiming(quint64(1) << 63, "trak", trak)));
        // A box with a 64-bit size has 16 bytes of header, so 15 would end it inside its own
        // header.
        fallsBack("a 64-bit size smaller than its header", movieFile(wideBoxClaiming(15, "trak", trak)));
        fallsBack("a track one byte larger than the movie",
                  movieFile(boxClaiming(quint32(8 + trak.size() + 1), "trak", trak)));
        // The parent ends where the real sample table ends; the claim must be held against that
        // parent, not against the whole file.
        fallsBack("a sample table one byte larger than its parent",
                  movieFile(box("trak", trackBody(boxClaiming(quint32(Tables().stbl().size() + 1), "stbl",
                                                              Tables().stbl().mid(8))))));
        // A header takes 8 bytes. Stepping on by 7 would read the next header from the middle of
        // bytes that are not one.
        fallsBack("a box of 7 bytes in the sample table",
                  with([](Tables &t) { t.more = boxClaiming(7, "free", QByteArray(8, '\0')); }));
        // Size 0 stands for "to the end of what holds it". This works because `stsz` comes last
        // when `more` is empty, and a reader that stepped on by 0 would never finish.
        answers("a last box of size 0 in the sample table: up to the table's end",
                with([](Tables &t) { t.stsz = boxClaiming(0, "stsz", sizeTable(4).mid(8)); }), plain);
        // Each is a bare 8-byte header, the smallest legal box, and all of them have to be stepped
        // over without changing the answer.
        answers("10000 empty boxes in the sample table",
                with([](Tables &t) { t.more = box("free", {}).repeated(10000); }), plain);
        // The first round gives the real track its header and each later one puts another around
        // it, so the movie's only direct child is a track without media of its own. A reader that
        // followed them all would go a thousand levels deep.
        QByteArray nested = trak;
        for (int i = 0; i < 1000; ++i)
            nested = box("trak", nested);
        fallsBack("1000 tracks each inside the last", movieFile(nested));
    }

    // Asks for both the key frames and the packet sizes of the row's bytes. Only the key frames
    // are held to the row's answer; the sizes may be missing, but must fit the file when given.
    void tablesThatLie()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, answers);
        QFETCH(QList<qint64>, keyframes);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("crafted.mp4"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(bytes) == bytes.size());
        // Closing writes out what is still buffered, so the reader opens the complete file.
        file.close();

        // Taken after the file is built and written, so the growth measured below comes from the
        // two reads.
        const qint64 memoryBefore = peakMemoryKiB();
        const std::optional<QList<microseconds>> read = Mp4KeyframeReader::read(path);
        const std::optional<PacketSizes> sizes = Mp4KeyframeReader::readPacketSizes(path);
        // Nothing built by a claimed count: the largest honest answer here is a few kilobytes.
        QVERIFY2(peakMemoryKiB() - memoryBefore < 32 * 1024, "the reader held memory by a count the file lied about");
        // Every packet listed is one the file's bytes can hold.
        if (sizes) QVERIFY(sizes->totalBytes() <= bytes.size());
        QCOMPARE(read.has_value(), answers);
        if (!read) return;
        // The columns hold plain numbers, so the durations are turned into microsecond counts
        // before comparing.
        QList<qint64> times;
        for (const microseconds t : *read)
            times.append(t.count());
        QCOMPARE(times, keyframes);
    }

    // Files that fail at the outermost boxes, before any sample table is reached.
    void brokenFilesGiveNoAnswer_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a box") << QByteArray("not a movie at all");
        // The box claims 65535 bytes in a file of 24.
        QTest::newRow("a box larger than the file") << QByteArray::fromHex("0000ffff6d6f6f76") + QByteArray(16, '\0');
        // The movie box is 16 bytes, filled by its own header and that of a child claiming 32,
        // which therefore runs out of its parent and of the file.
        QTest::newRow("a movie box cut short")
            << QByteArray::fromHex("000000106d6f6f76000000206d766864") + QByteArray(4, '\0');
        // The 64-bit size says 4, less than the 16 bytes its header takes.
        QTest::newRow("a 64-bit size smaller than its header")
            << QByteArray::fromHex("000000016d6f6f760000000000000004");
    }

    // The answer must be an empty optional, not an empty list, which would claim a readable movie
    // without key frames.
    void brokenFilesGiveNoAnswer()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.mp4"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY(!Mp4KeyframeReader::read(path).has_value());
    }
};

QTEST_GUILESS_MAIN(TestMp4KeyframeReader)
#include "tst_mp4_keyframe_reader.moc"
