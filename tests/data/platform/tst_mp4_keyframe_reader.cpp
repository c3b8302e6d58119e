// Key frames read from an MP4/MOV's sample tables must be exactly those the probe program's
// packet flags give on the same file; where the reader is not sure, it must give no answer.
#include "data/platform/mp4_keyframe_reader.h"
#include "data/platform/native_keyframe_probe.h"
#include "support/test_media.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace std::chrono;

namespace {

// What the probe program says, read the way the application reads it.
QList<microseconds> probedKeyframes(const QString &path)
{
    QString report;
    // A failed run gives an empty list, the same as a file without key frames. A row that expects
    // key frames then fails in the comparison, while the audio-only row can't tell the two apart.
    if (TestMedia::run(TestMedia::ffprobeProgram(), NativeKeyframeProbe::arguments(path), &report) != 0) return {};
    return NativeKeyframeProbe::parseReport(report);
}

// Returns the front half of an ffmpeg command: global options, then inputs. Callers append codec
// options, and matchesTheProbe() adds the output path last, as ffmpeg applies options to the file
// that follows them. The picture runs at 10 frames a second, so 12 s make 120 frames.
QStringList source(double seconds, bool audio)
{
    const QString length = QString::number(seconds);
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"),        QStringLiteral("-y"),
                     QStringLiteral("-f"),           QStringLiteral("lavfi"),
                     QStringLiteral("-i"),           QStringLiteral("testsrc2=size=64x36:rate=10:duration=") + length};
    // The sound is a second lavfi input of the same length, so it stays after the picture's -i.
    if (audio)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=") + length;
    return args;
}

// Puts key frames at a fixed distance: -g and -keyint_min get the same number, and a scene-cut
// threshold of 0 stops x264 from adding more. At 10 frames a second a distance of 10 means one key
// frame each second.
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
    // ReadWrite keeps the contents, so the file can be read whole and then overwritten in place.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = file.readAll();
    // Searches for the size 8 followed by the type `free`, which is the complete empty box.
    const qsizetype free = bytes.indexOf(QByteArray::fromHex("0000000866726565"));
    // From the match on, bytes 0 to 7 are the `free` box, 8 to 11 the size of the next box and 12
    // to 15 its type. Any other layout returns false and leaves the file untouched.
    if (free < 0 || bytes.mid(free + 12, 4) != "mdat") return false;
    // The old size counts an 8-byte header plus the media. The new header takes 16 bytes, so the
    // total grows by 8: a box of 1000 bytes becomes one of 1008.
    const quint64 size = qFromBigEndian<quint32>(bytes.constData() + free + 8) + 8;
    // A 32-bit size of 1 tells a reader that the real size follows the type as a 64-bit number.
    QByteArray header = QByteArray::fromHex("000000016d646174");
    // Appends the size from its highest byte down, as MP4 numbers are big-endian. Eight steps
    // bring the header to 16 bytes.
    for (int shift = 56; shift >= 0; shift -= 8)
        header.append(char((size >> shift) & 0xff));
    // Sixteen bytes replace sixteen, so the absolute chunk offsets in the sample tables still
    // point at the right media.
    bytes.replace(free, 16, header);
    // readAll() left the position at the end, so without the seek the bytes would be appended as a
    // second copy.
    return file.seek(0) && file.write(bytes) == bytes.size();
}

} // namespace

// Two sides of one contract. matchesTheProbe() makes real files with ffmpeg and holds the reader's
// answer against ffprobe's, while brokenFilesGiveNoAnswer() feeds it hand-made bytes that must
// give no answer.
class TestMp4KeyframeReader : public QObject {
    Q_OBJECT
private slots:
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
        const QStringList noEdits{QStringLiteral("-use_editlist"), QStringLiteral("0")};
        // Twelve rows: three containers, with and without B-frames, and two key frame distances.
        // B-frames matter because frames are then stored in another order than they are shown, so
        // a time has to include the composition offset.
        for (const char *ext : {"mp4", "mov", "m4v"}) {
            for (const int bframes : {0, 3}) {
                for (const int every : {10, 100}) {
                    // Dividing by the 10 frames a second turns the distance into seconds for the
                    // row's name. At a distance of 100 frames the 12 s source has key frames at 0
                    // and 10 s only.
                    QTest::addRow("%s, %s, key frame every %ds", ext, bframes ? "B-frames" : "no B-frames", every / 10)
                        << QStringLiteral("src.%1").arg(QLatin1String(ext))
                        << source(12, true) + h264(bframes, every) + aac << QStringList() << QStringLiteral("answers");
                }
            }
        }
        // faststart moves the movie box ahead of the media. The reader has to find it in either
        // place, as the rows above leave it at the end.
        QTest::newRow("mp4, header at the front")
            << QStringLiteral("src.mp4") << source(4, true) + h264(3, 10) + aac + faststart << QStringList()
            << QStringLiteral("answers");
        QTest::newRow("mov, header at the front")
            << QStringLiteral("src.mov") << source(4, true) + h264(3, 10) + aac + faststart << QStringList()
            << QStringLiteral("answers");
        QTest::newRow("mp4, video only") << QStringLiteral("src.mp4") << source(4, false) + h264(3, 10) << QStringList()
                                         << QStringLiteral("answers");
        // Without a video track the right answer is a list with nothing in it, not an absent one.
        // The row says "answers", so std::nullopt would fail.
        QTest::newRow("mp4, audio only: none")
            << QStringLiteral("src.mp4") << source(2, true) + QStringList{QStringLiteral("-vn")} + aac << QStringList()
            << QStringLiteral("answers");
        // Without an edit list nothing in the file cancels the delay that B-frames add to the
        // first frame's time. The reader may decline, but a list that it does return still has to
        // match.
        QTest::newRow("mp4, no edit list, B-frames")
            << QStringLiteral("src.mp4") << source(4, true) + h264(3, 10) + aac + noEdits << QStringList()
            << QStringLiteral("either");
        QTest::newRow("mp4, no edit list, no B-frames")
            << QStringLiteral("src.mp4") << source(4, true) + h264(0, 10) + aac + noEdits << QStringList()
            << QStringLiteral("either");
        // In an MP4 or MOV an absent sync table means that every sample is a key frame, so the
        // reader mustn't take it as "none".
        QTest::newRow("mov, every frame a key frame (no sync table)")
            << QStringLiteral("src.mov")
            << source(2, true) + QStringList{QStringLiteral("-c:v"), QStringLiteral("mjpeg")} + aac << QStringList()
            << QStringLiteral("answers");
        // With key frames a second apart, 1.35 s falls between two of them. A stream copy has to
        // begin at the earlier one, and the edit list then hides the 0.35 s before the cut, which
        // shifts the times of all the key frames.
        const QStringList cut{QStringLiteral("-ss"), QStringLiteral("1.35")};
        QTest::newRow("mp4 cut with -ss: an edit list inside a group of pictures")
            << QStringLiteral("src.mp4") << source(6, true) + h264(3, 10) + aac << cut << QStringLiteral("answers");
        QTest::newRow("mov cut with -ss, key frame every 10s")
            << QStringLiteral("src.mov") << source(12, true) + h264(3, 100) + aac << cut << QStringLiteral("answers");
        QTest::newRow("mp4 cut with -ss, no B-frames")
            << QStringLiteral("src.mp4") << source(6, true) + h264(0, 10) + aac << cut << QStringLiteral("answers");
        // In a fragmented file the movie box's sample tables are empty and the samples are
        // described in later fragments. An empty list would look like an answer, so the reader
        // must return std::nullopt.
        QTest::newRow("fragmented mp4: falls back")
            << QStringLiteral("src.mp4")
            << source(4, true) + h264(3, 10) + aac +
                   QStringList{QStringLiteral("-movflags"), QStringLiteral("frag_keyframe+empty_moov")}
            << QStringList() << QStringLiteral("falls back");
        // "wide" isn't an ffmpeg argument. matchesTheProbe() recognises it and calls
        // widenMediaBox() in place of the copy step.
        QTest::newRow("mp4 whose media box has a 64-bit size")
            << QStringLiteral("src.mp4") << source(4, true) + h264(3, 10) + aac << QStringList{QStringLiteral("wide")}
            << QStringLiteral("answers");
        // -itsoffset applies to the input after it, here the picture, which so starts 0.5 s late.
        // source() has no room for an option before its first input, hence the full list.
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

    // Makes the file, changes it if the row asks for that, then has ffprobe and the reader look at
    // the same path. What the row expects decides whether an answer is required, forbidden or
    // optional.
    void matchesTheProbe()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, args);
        QFETCH(QStringList, copyArgs);
        QFETCH(QString, expect);

        QTemporaryDir dir;
        QString path = dir.filePath(name);
        QString output;
        // The program's own output becomes the failure message, so a missing codec is told apart
        // from a reader fault.
        QVERIFY2(TestMedia::run(TestMedia::ffmpegProgram(), args + QStringList{path}, &output) == 0,
                 qPrintable(output));
        if (!copyArgs.isEmpty() && copyArgs != QStringList{QStringLiteral("wide")}) {
            // ffmpeg can't write to the file that it reads, so the copy gets a new name. The
            // suffix is kept because ffmpeg picks the container from it.
            const QString copy = dir.filePath(QStringLiteral("copy.") + QFileInfo(name).suffix());
            // copyArgs stand before -i, which makes -ss a seek in the input.
            const QStringList copyRun =
                QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                            QStringLiteral("-y")} +
                copyArgs + QStringList{QStringLiteral("-i"), path, QStringLiteral("-c"), QStringLiteral("copy"), copy};
            QVERIFY2(TestMedia::run(TestMedia::ffmpegProgram(), copyRun, &output) == 0, qPrintable(output));
            path = copy;
        }
        // Changes the file in place and before either reading, so both sides see the 64-bit
        // header.
        if (copyArgs == QStringList{QStringLiteral("wide")}) QVERIFY(widenMediaBox(path));

        const QList<microseconds> probed = probedKeyframes(path);
        const std::optional<QList<microseconds>> read = Mp4KeyframeReader::read(path);
        if (expect == u"answers") QVERIFY2(read.has_value(), "the reader fell back on a plain file");
        if (expect == u"falls back") QVERIFY2(!read.has_value(), "the reader answered where it must fall back");
        // Reached without an answer by the "falls back" rows and by "either" rows where the reader
        // declined. There is nothing to compare then.
        if (!read) return;
        // Compared by hand so that a failure prints both lists of times in full, in microseconds.
        if (*read != probed) {
            QStringList a, b;
            for (const microseconds t : *read)
                a << QString::number(t.count());
            for (const microseconds t : probed)
                b << QString::number(t.count());
            QFAIL(qPrintable(QStringLiteral("read %1\nprobe %2").arg(a.join(u' '), b.join(u' '))));
        }
    }

    void brokenFilesGiveNoAnswer_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // Read as a box, the first four letters give a size of well over a billion bytes in a file
        // of 18.
        QTest::newRow("not a box") << QByteArray("not a movie at all");
        // The header claims 0xffff = 65535 bytes, while the file has 8 + 16 = 24.
        QTest::newRow("a box larger than the file") << QByteArray::fromHex("0000ffff6d6f6f76") + QByteArray(16, '\0');
        // The movie box is 16 bytes long, and the box inside it claims 32 where only 8 are left.
        // Each size has to be checked against the enclosing box as well as the file.
        QTest::newRow("a movie box cut short")
            << QByteArray::fromHex("000000106d6f6f76000000206d766864") + QByteArray(4, '\0');
        // The 64-bit size is 4, less than the 16 bytes of the header that holds it. Stepping on by
        // that size would land inside the same header.
        QTest::newRow("a 64-bit size smaller than its header")
            << QByteArray::fromHex("000000016d6f6f760000000000000004");
    }

    void brokenFilesGiveNoAnswer()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.mp4"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing writes out the buffered bytes, so the reader opens the complete file.
        file.close();
        QVERIFY(!Mp4KeyframeReader::read(path).has_value());
    }
};

QTEST_GUILESS_MAIN(TestMp4KeyframeReader)
#include "tst_mp4_keyframe_reader.moc"
