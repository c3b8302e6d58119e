// Reading the captions a job burns in: subtitle files up to the largest size taken, text tracks of
// real files written out by the encoder, and the tracks that cannot give captions, each refused
// with a sentence that says why.
#include "core/errors.h"
#include "core/platform/ffmpeg_binary_locator.h"
#include "data/probe/caption_reader.h"
#include "data/probe/ffprobe_service.h"
#include "data/platform/native_ffprobe_runner.h"
#include "support/media_file_builder.h"
#include "support/test_media.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// How a read ended, as plain values a test can compare: either the captions are set or the error
// says why not. A cancelled read has its message in the error as well.
struct Read {
    std::optional<Captions> captions;
    QString error;
    bool cancelled = false;
};

// Waits up to a minute with the event loop running, then takes the result. A failed read throws
// its exception from result(), and this turns it into a message so that a test can check the
// wording.
Read outcomeOf(QFuture<Captions> future)
{
    Read read;
    // Asking an unfinished future for its result would block the thread, so a read that hangs is
    // reported here instead.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 60000)) {
        read.error = QStringLiteral("timed out");
        return read;
    }
    try {
        read.captions = future.result();
    } catch (const CaptionException &e) {
        read.error = e.message();
    } catch (const ProcessException &e) {
        read.error = e.message();
        read.cancelled = e.kind() == ProcessException::Kind::cancelled;
    } catch (const std::exception &e) {
        // Comes after the two expected types; the prefix shows in a failure message that the
        // reader threw something else.
        read.error = QStringLiteral("unexpected: ") + QString::fromUtf8(e.what());
    }
    return read;
}

// Replaces what the file held, so table rows can share a name. A short write counts as failure,
// and the file is closed when the function returns.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

CaptionConfig fromFile(const QString &path)
{
    return CaptionConfig{}.copyWith({.source = CaptionSource::file, .filePath = path});
}

// Tracks are counted from 1 among the subtitle tracks alone, whatever the stream's index in the
// file.
CaptionConfig fromTrack(qint64 track)
{
    return CaptionConfig{}.copyWith({.source = CaptionSource::track, .track = track});
}

} // namespace

// One object serves all the tests, so the folder, the reader and the probe are shared: a file
// written by one test is still there for the next, and the folder goes with the object.
class TestCaptionReader : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_root;
    // Has to be declared before the reader and the runner, and the runner before the probe:
    // members are built in this order, and each of those is handed one built earlier.
    FFmpegBinaryLocator m_locator;
    CaptionReader m_reader{m_locator};
    NativeFFprobeRunner m_ffprobe{m_locator};
    FFprobeService m_probe{m_ffprobe};

    // A timeout or a failed probe gives an empty MediaFile, so the caller has to check for the
    // track it needs.
    MediaFile probed(const QString &path)
    {
        QFuture<MediaFile> future = m_probe.analyze(path);
        if (!QTest::qWaitFor([&] { return future.isFinished(); }, 60000)) return {};
        try {
            return future.result();
        } catch (const std::exception &) {
            return {};
        }
    }

private slots:
    void aFileUpToTheLargestSize_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("taken");
        // Size 0 asks for no padding: the text is written as it is, 39 bytes long.
        QTest::newRow("a small file") << qint64(0) << true;
        QTest::newRow("at the largest size") << CaptionReader::kLargestFile << true;
        // The limit itself is still accepted; a single byte more is refused.
        QTest::newRow("one byte past it") << CaptionReader::kLargestFile + 1 << false;
    }

    void aFileUpToTheLargestSize()
    {
        QFETCH(qint64, size);
        QFETCH(bool, taken);
        QByteArray bytes = "1\n00:00:01,000 --> 00:00:02,000\nHello\n\n";
        // Blank lines after the last cue change nothing but the size.
        if (size > bytes.size()) bytes.append(QByteArray(size - bytes.size(), '\n'));
        const QString path = m_root.filePath(QStringLiteral("sized.srt"));
        QVERIFY(writeFile(path, bytes));
        // The video is only described and need not exist; its 10 s are what the cues are measured
        // against.
        const Read read = outcomeOf(m_reader.captions(MediaFileBuilder(QStringLiteral("/a.mp4")).video().lasting(10s),
                                                     fromFile(path)));
        QCOMPARE(read.captions.has_value(), taken);
        if (taken)
            QCOMPARE(read.captions->cues, (QList<CaptionCue>{{1s, 2s, QStringLiteral("Hello")}}));
        else
            QVERIFY2(read.error.contains(QStringLiteral("too large to be a subtitle file")), qPrintable(read.error));
    }

    void filesThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        // No bytes means the file is never written, which is what makes it missing.
        QTest::newRow("missing") << QStringLiteral("none.srt") << QByteArray() << QStringLiteral("was not found");
        // The cue starts at 11 s and the described video ends at 10 s, so no caption would be left
        // to show.
        QTest::newRow("every cue after the end")
            << QStringLiteral("late.srt") << QByteArray("1\n00:00:11,000 --> 00:00:12,000\nLate\n")
            << QStringLiteral("Every caption starts after the end of this file (00:10)");
        // The length is given because the text contains zero bytes and would otherwise end at the
        // first. Zero bytes are legal in UTF-8, so checking that the bytes decode is not enough to
        // refuse this file.
        QTest::newRow("UTF-16 without its mark")
            << QStringLiteral("utf16.srt") << QByteArray("1\0\n\0", 4) << QStringLiteral("not in UTF-8 or UTF-16");
    }

    void filesThatCannotBeUsed()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        const QString path = m_root.filePath(name);
        if (!bytes.isEmpty()) QVERIFY(writeFile(path, bytes));
        const Read read = outcomeOf(m_reader.captions(MediaFileBuilder(QStringLiteral("/a.mp4")).video().lasting(10s),
                                                     fromFile(path)));
        QVERIFY(!read.captions);
        QVERIFY2(read.error.contains(said), qPrintable(read.error));
    }

    // The encoder writes a text track out as a script: MP4's and Matroska's alike.
    void textTracksOfRealFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("MP4, mov_text") << QStringLiteral("track.mp4");
        QTest::newRow("Matroska, SubRip") << QStringLiteral("track.mkv");
    }

    void textTracksOfRealFiles()
    {
        QFETCH(QString, name);
        const QString path = m_root.filePath(name);
        QVERIFY(TestMedia::generate(path, {.seconds = 2.0, .subtitles = true}));
        const MediaFile media = probed(path);
        // Also catches a failed probe, which has no tracks at all.
        QVERIFY(media.subtitleTrack(1));
        const Read read = outcomeOf(m_reader.captions(media, fromTrack(1)));
        QVERIFY2(read.captions, qPrintable(read.error));
        QCOMPARE(read.captions->cues.size(), 2);
        // On the clips' time line, which starts with the file's first packet: Matroska's sound
        // may start a little before the picture's zero, moving every cue by as much.
        const microseconds shift = read.captions->cues.at(0).start;
        // The first cue is written at zero, so its start is the shift itself. With a shift of 23
        // ms it ends at 923 ms and the second starts at 1023 ms.
        QVERIFY2(shift >= 0ms && shift <= 30ms, qPrintable(QString::number(shift.count())));
        QCOMPARE(read.captions->cues.at(0).end, 900ms + shift);
        QCOMPARE(read.captions->cues.at(1).start, 1000ms + shift);
        QCOMPARE(read.captions->cues.at(1).text, QStringLiteral("World"));

        // The file has one subtitle track, so the message has to name the number asked for and not
        // claim that there are none.
        const Read missing = outcomeOf(m_reader.captions(media, fromTrack(2)));
        QCOMPARE(missing.error, QStringLiteral("This file has no subtitle track 2."));
    }

    void tracksThatCannotGiveCaptions_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("said");
        // An empty codec adds no subtitle stream to the media.
        QTest::newRow("none at all") << QString() << QStringLiteral("This file has no subtitle tracks.");
        QTest::newRow("Blu-ray pictures") << QStringLiteral("hdmv_pgs_subtitle")
                                          << QStringLiteral("Subtitle track 1 is made of pictures (hdmv_pgs_subtitle)");
        QTest::newRow("DVD pictures") << QStringLiteral("dvd_subtitle")
                                      << QStringLiteral("Subtitle track 1 is made of pictures (dvd_subtitle)");
    }

    void tracksThatCannotGiveCaptions()
    {
        QFETCH(QString, codec);
        QFETCH(QString, said);
        MediaFile media = MediaFileBuilder(QStringLiteral("/film.mkv")).video().lasting(10s);
        // The stream's index is 2, yet the message must say track 1. The codec in the description
        // is enough to refuse it, as no such film is there to read.
        if (!codec.isEmpty()) media.streams.append({.index = 2, .type = QStringLiteral("subtitle"), .codec = codec});
        const Read read = outcomeOf(m_reader.captions(media, fromTrack(1)));
        QVERIFY(!read.captions);
        QVERIFY2(read.error.startsWith(said), qPrintable(read.error));
    }

    void cancelEndsATrackRead()
    {
        const QString path = m_root.filePath(QStringLiteral("track.mkv"));
        // The file may be left from the Matroska row above, but this test can also be run alone
        // and then makes its own.
        QVERIFY(QFileInfo::exists(path) || TestMedia::generate(path, {.seconds = 2.0, .subtitles = true}));
        const MediaFile media = probed(path);
        QFuture<Captions> future = m_reader.captions(media, fromTrack(1));
        // Called at once, before the event loop has turned, so a read that has barely begun must
        // be stopped too. The future still has to finish, or the wait below would time out.
        m_reader.cancel();
        const Read read = outcomeOf(future);
        QVERIFY(!read.captions);
        // Having no captions is not proof enough: any failure would do that, so the exception's
        // kind must say cancelled.
        QVERIFY2(read.cancelled, qPrintable(read.error));
    }
};

// No window system is needed, but the application object is: its event loop is what the waits
// above run.
QTEST_GUILESS_MAIN(TestCaptionReader)
#include "tst_caption_reader.moc"
