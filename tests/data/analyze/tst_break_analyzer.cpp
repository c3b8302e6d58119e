// The pauses and changes of scene of generated talks, found by reading them with the real encoder.
#include "core/errors.h"
#include "core/platform/ffmpeg_binary_locator.h"
#include "data/analyze/break_analyzer.h"
#include "data/platform/native_ffprobe_runner.h"
#include "data/probe/ffprobe_service.h"
#include "support/test_media.h"

#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;

namespace {

using Ms = qint64;

// Silence in the sound between these times (start, end, start, end, ...).
const QList<Ms> kGaps{2000, 2400, 5500, 6300, 8000, 8500, 11200, 11500};

// Builds an ffmpeg expression that is non-zero inside the gaps: 2000, 2400 becomes
// "between(t,2,2.4)". Each term is 0 or 1, so joining them with a plus works as a logical or. A
// last time without a partner is dropped.
QString betweens(const QList<Ms> &gaps)
{
    QStringList terms;
    for (qsizetype i = 0; i + 1 < gaps.size(); i += 2)
        terms << QStringLiteral("between(t,%1,%2)").arg(double(gaps.at(i)) / 1000).arg(double(gaps.at(i + 1)) / 1000);
    return terms.join(QLatin1Char('+'));
}

} // namespace

class TestBreakAnalyzer : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Declaration order matters from here on: the runner is built with the locator and the service
    // with the runner, and members are constructed from top to bottom.
    FFmpegBinaryLocator m_locator;
    NativeFFprobeRunner m_ffprobe{m_locator};
    FFprobeService m_probe{m_ffprobe};

    // A 14 s talk: a tone with faint hiss, silent in the gaps; the picture turns white from 4 s to 9 s.
    QString talk(const QString &name, double volume, Ms soundDelay = 0)
    {
        const QString path = m_dir.filePath(name);
        // The second volume filter mutes the tone inside the gaps only, while the hiss runs on at
        // 1/200 of the tone's volume setting, for example 0.0025 at 0.5. The gaps are therefore
        // faint noise, not digital zero. With normalize=0 the mixer adds both inputs without
        // scaling them down.
        const QString sound = QStringLiteral("sine=f=220:d=14,volume=%1,volume=volume=0:enable='%2'[tone];"
                                             "anoisesrc=d=14:a=%3:c=pink[hiss];[tone][hiss]amix=inputs=2:normalize=0")
                                  .arg(volume)
                                  .arg(betweens(kGaps))
                                  .arg(volume / 200);
        // An -itsoffset applies to the input that follows it, so it has to stand after the
        // picture's -i and before the sound's. Sound delayed by 1 s would run to 15 s; -shortest
        // ends the file with the 14 s picture.
        const QStringList args{
            QStringLiteral("-v"),
            QStringLiteral("error"),
            QStringLiteral("-y"),
            QStringLiteral("-f"),
            QStringLiteral("lavfi"),
            QStringLiteral("-i"),
            QStringLiteral("color=c=black:s=160x90:r=25:d=14,drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:"
                           "enable='between(t,4,9)'"),
            QStringLiteral("-itsoffset"),
            QString::number(double(soundDelay) / 1000),
            QStringLiteral("-f"),
            QStringLiteral("lavfi"),
            QStringLiteral("-i"),
            sound,
            QStringLiteral("-c:v"),
            QStringLiteral("libx264"),
            QStringLiteral("-c:a"),
            QStringLiteral("aac"),
            QStringLiteral("-shortest"),
            path};
        // An empty path tells the caller that the encoder ended with an error code.
        return TestMedia::run(TestMedia::ffmpegProgram(), args) == 0 ? path : QString();
    }

    // Keeps the event loop running while the probe works. After 30 s without an answer the caller
    // gets a default MediaFile; a failed probe throws from result().
    MediaFile analyze(const QString &path)
    {
        QFuture<MediaFile> future = m_probe.analyze(path);
        if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000)) return {};
        return future.result();
    }

private slots:
    void findsPausesAndScenesOfQuietAndLoudTalks_data()
    {
        // The tone of the loud row is 45 times that of the quiet one, and the hiss scales along
        // with it, so the distance between speech and background stays the same.
        QTest::addColumn<double>("volume");
        QTest::addColumn<Ms>("soundDelay");
        QTest::newRow("quiet") << 0.02 << Ms(0);
        QTest::newRow("loud") << 0.9 << Ms(0);
        // The pauses lie on the picture's time line, where the clips are cut.
        QTest::newRow("sound starting 1 s after the picture") << 0.5 << Ms(1000);
    }

    void findsPausesAndScenesOfQuietAndLoudTalks()
    {
        QFETCH(double, volume);
        QFETCH(Ms, soundDelay);
        // The file name carries a space, brackets, apostrophes and an accented letter, so the row
        // also shows that such a path reaches the encoder intact.
        const QString path = talk(
            QStringLiteral("talk [%1] 'é'.mp4").arg(QString::fromUtf8(QTest::currentDataTag())), volume, soundDelay);
        QVERIFY(!path.isEmpty());
        const MediaFile media = analyze(path);
        QVERIFY(media.hasVideo());

        BreakAnalyzer analyzer(m_locator);
        QFuture<NaturalBreaks> future = analyzer.naturalBreaks(media, {.pauses = true, .scenes = true});
        QVERIFY(QTest::qWaitFor([&] { return future.isFinished(); }, 60000));
        const NaturalBreaks breaks = future.result();
        // Progress has to end at 100 even though the times read from the encoder need not land
        // exactly on the duration.
        QCOMPARE(future.progressValue(), 100);

        // Every gap is found, give or take the sound's coding at its edges, and nothing else; a
        // sound that starts late is silent before it.
        QList<Ms> gaps;
        // With a delay of 1000 the list starts with 0 to 1000, and the first gap moves from
        // 2000-2400 to 3000-3400. Five pauses are then expected instead of four.
        if (soundDelay > 0) gaps << 0 << soundDelay;
        for (const Ms edge : kGaps)
            gaps << edge + soundDelay;
        QCOMPARE(breaks.pauses.size(), gaps.size() / 2);
        for (qsizetype g = 0; g < breaks.pauses.size(); ++g) {
            const TimeSpan pause = breaks.pauses.at(g);
            // The list is flat, so pause g starts at index 2g and ends at 2g + 1.
            const milliseconds start(gaps.at(2 * g));
            const milliseconds end(gaps.at(2 * g + 1));
            // 60 ms is three of the 20 ms level steps, which leaves room for the smearing of lossy
            // coding at both edges.
            QVERIFY2(std::chrono::abs(pause.start - start) <= 60ms && std::chrono::abs(pause.end - end) <= 60ms,
                     qPrintable(QStringLiteral("%1-%2").arg(pause.start.count()).arg(pause.end.count())));
        }
        // One level per 20 ms; the sound's coding may add a frame of padding at the end.
        QVERIFY(qAbs(breaks.soundLevels.size() - 14000 / 20) <= 2);

        // The picture goes from black to white at 4 s and back at 9 s. The tolerance of 40 ms is
        // one frame at 25 frames per second.
        QCOMPARE(breaks.sceneChanges.size(), 2);
        QVERIFY(std::chrono::abs(breaks.sceneChanges.at(0) - 4s) <= 40ms);
        QVERIFY(std::chrono::abs(breaks.sceneChanges.at(1) - 9s) <= 40ms);
    }

    void onlyWhatIsAskedAndWhatIsThere()
    {
        const QString path = talk(QStringLiteral("only.mp4"), 0.5);
        QVERIFY(!path.isEmpty());
        MediaFile media = analyze(path);
        BreakAnalyzer analyzer(m_locator);
        QFuture<NaturalBreaks> pausesOnly = analyzer.naturalBreaks(media, {.pauses = true, .scenes = false});
        QVERIFY(QTest::qWaitFor([&] { return pausesOnly.isFinished(); }, 60000));
        // kGaps holds eight edges, so four pauses are due. The scene list has to stay empty
        // although this picture does change twice.
        QCOMPARE(pausesOnly.result().pauses.size(), kGaps.size() / 2);
        QVERIFY(pausesOnly.result().sceneChanges.isEmpty());

        // A file the stand-in says has no sound: no read of it at all, no pauses.
        media.audioCodec.reset();
        QFuture<NaturalBreaks> silent = analyzer.naturalBreaks(media, {.pauses = true, .scenes = false});
        // Asked without waiting: with nothing to read, the future has to be finished by the time
        // the call returns.
        QVERIFY(silent.isFinished());
        QVERIFY(silent.result().pauses.isEmpty());
    }

    void unreadableFileFailsWithReason()
    {
        const QString path = m_dir.filePath(QStringLiteral("broken.mp4"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        // Filled in by hand, since these bytes cannot be probed. The codec has to be set, because
        // without one the analyzer would skip the sound and report no pauses instead of failing.
        MediaFile media;
        media.path = path;
        media.audioCodec = QStringLiteral("aac");
        media.duration = 10s;
        BreakAnalyzer analyzer(m_locator);
        QFuture<NaturalBreaks> future = analyzer.naturalBreaks(media, {.pauses = true});
        QVERIFY(QTest::qWaitFor([&] { return future.isFinished(); }, 30000));
        // The failure travels inside the future: the call itself returns normally and the
        // exception comes out of result().
        QVERIFY_THROWS_EXCEPTION(AnalysisException, future.result());
    }

    void cancelEndsTheRead()
    {
        const QString path = talk(QStringLiteral("cancel.mp4"), 0.5);
        MediaFile media = analyze(path);
        BreakAnalyzer analyzer(m_locator);
        QFuture<NaturalBreaks> future = analyzer.naturalBreaks(media, {.pauses = true, .scenes = true});
        // Cancels right after the start, before the event loop has had a turn, so stopping has to
        // work at this early moment too.
        analyzer.cancel();
        QVERIFY(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
        // A cancel has to end as a stored exception of the cancelled kind, so that callers can
        // tell it from a real failure. An exception of another type is not caught here and fails
        // the test.
        try {
            future.result();
            QFAIL("a cancelled analysis gave a result");
        } catch (const ProcessException &error) {
            QCOMPARE(error.kind(), ProcessException::Kind::cancelled);
        }
    }

    // Each line goes through both parsers, and -1 stands for "no value". A row meant for one
    // parser thus also proves that the other leaves the line alone.
    void readsTheEncodersLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<qint64>("scene");
        QTest::addColumn<qint64>("progress");
        // The time comes from pts_time and not from pts: 9.04 s is 9040000 microseconds.
        QTest::newRow("scene") << QByteArray("frame:1    pts:115712  pts_time:9.04") << qint64(9040000) << qint64(-1);
        QTest::newRow("progress") << QByteArray("out_time_us=5000000") << qint64(-1) << qint64(5000000);
        QTest::newRow("score") << QByteArray("lavfi.scene_score=1.000000") << qint64(-1) << qint64(-1);
        QTest::newRow("no time") << QByteArray("out_time_us=N/A") << qint64(-1) << qint64(-1);
        // 1e300 is a valid number but far beyond a 64-bit count of microseconds, so it has to be
        // refused before it is converted.
        QTest::newRow("huge") << QByteArray("frame:1 pts:1 pts_time:1e300") << qint64(-1) << qint64(-1);
    }

    void readsTheEncodersLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(qint64, scene);
        QFETCH(qint64, progress);
        QCOMPARE(BreakAnalyzer::sceneTime(line).value_or(microseconds(-1)).count(), scene);
        QCOMPARE(BreakAnalyzer::progressTime(line).value_or(microseconds(-1)).count(), progress);
    }
};

QTEST_GUILESS_MAIN(TestBreakAnalyzer)
#include "tst_break_analyzer.moc"
