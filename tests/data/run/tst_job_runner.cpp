/*
 * Drives the job runner through whole jobs with a scripted encoder, a recording storage and a
 * controlled encoder choice, and checks what it reports and what it leaves on disk. A test sets
 * the rig's script and hooks, starts a job, waits until the recorder has seen the end, then reads
 * the recorded updates and the encoder's argument lists. Hooks must be in place before the event
 * loop reaches the step they watch. The clock moves only when a test or hook moves it, so elapsed
 * times and estimates can be compared exactly. Speed parsing and failure sentences are checked
 * without a run.
 */
#include "core/platform/font_locator.h"
#include "core/platform/ffmpeg_binary_locator.h"
#include "data/run/clip_verifier.h"
#include "data/run/hardware_accel_detector.h"
#include "data/run/job_runner.h"
#include "support/controlled_encoder_detector.h"
#include "support/job_stream_recorder.h"
#include "support/stand_in_job_rig.h"

#include <QDir>

#include <algorithm>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

using TestJobRunner = StandInJobRig::Runner;

// Everything a run needs, with stand-ins for the encoder, the storage and the encoder choice,
// and a clock that moves only when a clip ends.
struct Rig : StandInJobRig {
    explicit Rig(const QString &fontPath = FontLocator::defaultFontPath())
        // A hardware encoder: every re-encoded clip is its own encoder run, which these tests follow.
        : StandInJobRig({.temporaryFolder = QStringLiteral("private tmp"),
                         .outputFolder = QStringLiteral("out/source clip_2024-05-06"),
                         .jobId = QStringLiteral("1715000000000000"),
                         .sourceFileName = QStringLiteral("source clip.mp4")},
                        fontPath, QStringLiteral("h264_qsv"))
    {
        // The runner reads this struct's own field through the captured pointer, so a rig must
        // stay where it was built.
        runner.setClock([this] { return now; });
        // The clock moves before the runner hears that the clip ended, so the update after clip 1
        // already shows 10 s and the one after clip 2 shows 20 s. A test that sets its own
        // beforeEnd replaces this and has to move the clock itself.
        ffmpeg.beforeEnd = [this] { now += clipTime; };
    }

    // The number in both names is the job id passed to the base above. They have to change
    // together, or the checks for leftover files would look at the wrong names.
    QString watermarkFile() const { return tempDir + QStringLiteral("/vorlane_watermark_1715000000000000.txt"); }
    QString labelFile() const { return tempDir + QStringLiteral("/vorlane_partlabel_1715000000000000.txt"); }
    // A folder that does not exist gives an empty list too, so a check for no files holds whether
    // or not the folder is still there.
    QStringList temporaryFiles() const { return QDir(tempDir).entryList(QDir::Files); }

    microseconds now{0};
    microseconds clipTime = 10s;
};

// Builds the progress expected when whole clips are done: 1 of 3 gives 33.33 percent. The total
// must not be zero, as 0 / 0 would give a value that equals nothing, not even itself.
JobProgress progress(qint64 current, qint64 total, double speed, microseconds elapsed, std::optional<microseconds> eta)
{
    JobProgress p;
    p.currentClip = current;
    p.totalClips = total;
    p.percent = double(current) / double(total) * 100.0;
    p.speed = speed;
    p.elapsed = elapsed;
    p.eta = eta;
    return p;
}

// The closing progress=end matters: a clip whose encoder exits with 0 but never prints it is
// counted as failed.
ClipScript succeeding(const QString &speed = QStringLiteral("1.5x"))
{
    ClipScript s;
    s.lines = {QStringLiteral("frame=25"), QStringLiteral("speed=") + speed, QStringLiteral("progress=end")};
    return s;
}

// Counts from 1 and holds no word that marks an error, so these lines can surround an error line
// without being taken for one.
QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines;
}

// The values reported when no clip is running: the first one, one after each clip, the last one.
QList<ProcessingJob> afterClips(const QList<ProcessingJob> &updates)
{
    QList<ProcessingJob> picked;
    for (const ProcessingJob &u : updates) {
        // While clip k runs, k - 1 clips are done and the value is skipped; once it has ended both
        // sides are k. Three clips give 0, 1, 2, 3 and the closing value, which repeats 3. The
        // result therefore has two entries more than there are clips, and entry k follows clip k.
        if (u.completedFiles.size() + u.failedFiles.size() == u.progress.currentClip) picked.append(u);
    }
    return picked;
}

// No value means the user set no text at all, which the runner has to handle as well as an
// ordinary text.
WatermarkConfig textWatermark(std::optional<QString> text)
{
    WatermarkConfig w;
    w.enabled = true;
    w.type = WatermarkType::text;
    w.text = text;
    return w;
}

} // namespace

class TestJobRunnerWithStandIns : public QObject {
    Q_OBJECT
private slots:
    void parsesSpeed_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<double>("value");
        QTest::newRow("ffmpeg's own form") << QStringLiteral("speed=1.25x") << true << 1.25;
        QTest::newRow("blank and x around") << QStringLiteral("speed= 1.25x ") << true << 1.25;
        QTest::newRow("no x") << QStringLiteral("speed=3") << true << 3.0;
        // The value column is not compared in rows that must not parse; its 0.0 only fills the
        // place.
        QTest::newRow("not a number") << QStringLiteral("speed=N/A") << false << 0.0;
        QTest::newRow("only an x") << QStringLiteral("speed=x") << false << 0.0;
        QTest::newRow("empty value") << QStringLiteral("speed=") << false << 0.0;
        QTest::newRow("other key") << QStringLiteral("fps=25.0") << false << 0.0;
        QTest::newRow("prefix not at the start") << QStringLiteral(" speed=2x") << false << 0.0;
        // Qt reads inf as a double, so a conversion that succeeds is not enough to accept a value.
        QTest::newRow("not finite") << QStringLiteral("speed=infx") << false << 0.0;
    }
    void parsesSpeed()
    {
        QFETCH(QString, line);
        QFETCH(bool, parsed);
        QFETCH(double, value);
        const auto speed = TestJobRunner::parseSpeedField(line);
        QCOMPARE(speed.has_value(), parsed);
        // Reading an empty optional is undefined, so the value is looked at only where one is
        // expected.
        if (parsed) QCOMPARE(*speed, value);
    }

    // The estimate is the time so far spread over the clips still to come: elapsedUs is the clock
    // when the done-th clip of total one-second clips has ended.
    void estimatesEta_data()
    {
        QTest::addColumn<qint64>("elapsedUs");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<qint64>("etaUs"); // -1: none
        // With no clip done there is no time per clip to spread, so there is no estimate at all,
        // which differs from an estimate of zero.
        QTest::newRow("nothing done yet") << qint64(5'000'000) << 0 << 4 << qint64(-1);
        // Elapsed time times clips left, divided by clips done: 10 s * 3 / 1 = 30 s.
        QTest::newRow("1 of 4 in 10 s") << qint64(10'000'000) << 1 << 4 << qint64(30'000'000);
        QTest::newRow("2 of 4 in 20 s") << qint64(20'000'000) << 2 << 4 << qint64(20'000'000);
        QTest::newRow("all done") << qint64(7'000'000) << 3 << 3 << qint64(0);
        // 3 * 1 / 2 = 1.5 becomes 2, and in the next row 1 * 1 / 2 = 0.5 becomes 1. The last row
        // gives 10 * 1 / 3 = 3.33, which becomes 3.
        QTest::newRow("half rounds away from zero") << qint64(3) << 2 << 3 << qint64(2);
        QTest::newRow("a small half too") << qint64(1) << 2 << 3 << qint64(1);
        QTest::newRow("below half rounds down") << qint64(10) << 3 << 4 << qint64(3);
    }
    void estimatesEta()
    {
        QFETCH(qint64, elapsedUs);
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(qint64, etaUs);
        Rig rig;
        rig.clipTime = 0us;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        // With nothing done yet, the clock moves while the first clip runs.
        rig.ffmpeg.onStart = [&rig, done, elapsedUs](int n, ScriptedFFmpegProcess *) {
            // The jump has to come after the run has begun, since time that passed before it would
            // not count as elapsed.
            if (done == 0 && n == 1) rig.now = microseconds(elapsedUs);
        };
        int ended = 0;
        // Replaces the rig's own hook, so the clock stands still except for one jump at the end of
        // the chosen clip.
        rig.ffmpeg.beforeEnd = [&rig, &ended, done, elapsedUs] {
            if (++ended == done) rig.now = microseconds(elapsedUs);
        };
        auto rec = rig.start(rig.job(seconds(total), 1s));
        QTRY_VERIFY(rec->ended());
        QVERIFY(rec->failureReasons().isEmpty());
        const QList<ProcessingJob> ends = afterClips(rec->updates);
        // One value before the first clip, one after each clip and the closing one.
        QCOMPARE(ends.size(), qsizetype(total) + 2);
        // The value that follows the done-th clip; with none done, the first clip's start.
        const auto firstStart = std::find_if(rec->updates.cbegin(), rec->updates.cend(),
                                             [](const ProcessingJob &u) { return u.progress.currentClip == 1; });
        QVERIFY(firstStart != rec->updates.cend());
        // Entry number done is the value after that many clips. With none done, entry 0 is of no
        // use: it was reported before the first clip started, when the clock still stood at zero.
        const JobProgress progress = done == 0 ? firstStart->progress : ends[done].progress;
        QCOMPARE(progress.elapsed.count(), elapsedUs);
        // A negative number in the row stands for no estimate, while zero is a real one and must
        // be present.
        QCOMPARE(progress.eta.has_value(), etaUs >= 0);
        if (progress.eta) QCOMPARE(progress.eta->count(), etaUs);
    }

    // Within a clip the encoder's time moves the percent, never below the clip's start (ffmpeg
    // writes a negative time right after a seek) nor past its end.
    void percentWithinAClipIsLimited_data()
    {
        QTest::addColumn<qint64>("outTimeUs");
        QTest::addColumn<double>("percent");
        QTest::newRow("at the start") << qint64(0) << 0.0;
        // The job is one clip of three seconds, so one second in is a third. Four seconds would be
        // 133 percent and is held at 100; one second before the start is held at 0.
        QTest::newRow("a third in") << qint64(1'000'000) << 1.0 / 3.0 * 100.0;
        QTest::newRow("at the end") << qint64(3'000'000) << 100.0;
        QTest::newRow("past the end") << qint64(4'000'000) << 100.0;
        QTest::newRow("before the start") << qint64(-1'000'000) << 0.0;
    }
    void percentWithinAClipIsLimited()
    {
        QFETCH(qint64, outTimeUs);
        QFETCH(double, percent);
        Rig rig;
        rig.ffmpeg.scripter = [outTimeUs](int, const QStringList &) {
            ClipScript s;
            // The time line and the closing progress line form one record, and the record as a
            // whole leads to one update.
            s.lines = {QStringLiteral("out_time_us=%1").arg(outTimeUs), QStringLiteral("progress=end")};
            return s;
        };
        ProcessingJob job = rig.job(3s, 3s);
        job.partLabelConfig.enabled = true; // re-encoded: the encoder reports its time in the clip
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());
        QList<double> inClip;
        for (const ProcessingJob &u : std::as_const(rec->updates)) {
            // Leaves out the value from before the clip, where the current clip is 0, and those
            // after it, where the clip is listed as done or failed.
            if (u.progress.currentClip == 1 && u.completedFiles.isEmpty() && u.failedFiles.isEmpty())
                inClip.append(u.progress.percent);
        }
        // The clip's start, then the progress record.
        QCOMPARE(inClip, (QList<double>{0.0, percent}));
    }

    // One plain sentence: the common causes in the user's words, anything else in general words.
    // The encoder's own last error line is kept beside it as the details, never its banner, its
    // progress records, object addresses or control characters.
    void describesFailure_data()
    {
        QTest::addColumn<QStringList>("tail");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("details");
        const QString sentence = QStringLiteral("ffmpeg could not make this clip.");
        QTest::newRow("no output") << QStringList() << sentence << QString();
        QTest::newRow("only blanks") << QStringList{QStringLiteral("  "), QString(), QStringLiteral("\t")} << sentence
                                     << QString();
        // Neither the missing file named by an unknown path nor the closing words count as an
        // error line, so the details stay empty.
        QTest::newRow("last error line, not the closing words")
            << QStringList{QStringLiteral("  a: No such file "), QString(), QStringLiteral("Conversion failed!")}
            << sentence << QString();
        const QString opening = QStringLiteral("Error initializing output stream 0:0 -- Error while opening encoder");
        // Two lines qualify, the libx264 one and the one about opening the encoder, and the later
        // one wins. The configuration line holds the word error only inside an option name and
        // must not be picked.
        QTest::newRow("error line before the closing words")
            << QStringList{QStringLiteral("ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers"),
                           QStringLiteral("  configuration: --prefix=/usr --enable-gpl --disable-error-resilience"),
                           QStringLiteral("[libx264 @ 0x55d0c3a1e2c0] width not divisible by 2 (101x100): invalid"),
                           opening, QStringLiteral("Conversion failed!")}
            << sentence << opening;
        QTest::newRow("address dropped")
            << QStringList{QStringLiteral("[mov,mp4,m4a @ 0x7f00aa] moov atom not found: invalid data")} << sentence
            << QStringLiteral("[mov,mp4,m4a] moov atom not found: invalid data");
        // Three of these lines contain the word error, in a build option, in a file name and in a
        // status line. None of them reports a failure, so searching for the word alone would give
        // false details.
        QTest::newRow("only the banner")
            << QStringList{QStringLiteral("ffmpeg version 5.1.6 Copyright (c) 2000-2024 the FFmpeg developers"),
                           QStringLiteral("  built with gcc 12 (Debian 12.2.0-14) --enable-libzimg --disable-error"),
                           QStringLiteral("Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'error.mp4':"),
                           QStringLiteral("frame=   25 fps=0.0 q=-1.0 Lsize=N/A time=00:00:01.00 bitrate=N/A error")}
            << sentence << QString();
        QTest::newRow("progress records skipped")
            << QStringList{QStringLiteral("Invalid argument"), QStringLiteral("progress=end"),
                           QStringLiteral("bitrate=N/A")}
            << sentence << QStringLiteral("Invalid argument");
        // Escape, bell and carriage return are dropped, but the rest of the colour code, [31m, is
        // printable and stays.
        QTest::newRow("unprintable characters removed")
            << QStringList{QStringLiteral("Error \x1b[31mopening\x07 file\r")} << sentence
            << QStringLiteral("Error [31mopening file");

        // The common causes, told apart by the path ffmpeg names first.
        const auto row = [](const char *name, const QString &line, const QString &reason) {
            // The line itself is expected back unchanged as the details, so lines given here must
            // hold no object address and no blanks at either end.
            QTest::newRow(name) << QStringList{line, QStringLiteral("Conversion failed!")} << reason << line;
        };
        row("disk full", QStringLiteral("[mp4] Error writing trailer of /jobs/clips/Part-1.mp4: No space left on device"),
            QStringLiteral("The disk is full. Free some space and run the job again."));
        row("quota", QStringLiteral("av_interleaved_write_frame(): Disk quota exceeded"),
            QStringLiteral("The disk is full. Free some space and run the job again."));
        // The next four rows use two system messages with two paths each. The path decides whether
        // the sentence speaks of the source or of the job folder, so it has to match one of the
        // paths given to judge() below.
        row("source gone", QStringLiteral("/media/talk 1.mp4: No such file or directory"),
            QStringLiteral("The source file is no longer there: it was moved, renamed or deleted."));
        row("job folder gone", QStringLiteral("/jobs/clips/Part-1.mp4: No such file or directory"),
            QStringLiteral("The job folder is no longer there."));
        row("source not readable", QStringLiteral("/media/talk 1.mp4: Permission denied"),
            QStringLiteral("Vorlane may not read the source file."));
        row("job folder not writable", QStringLiteral("/jobs/clips/Part-1.mp4: Permission denied"),
            QStringLiteral("Vorlane may not write into the job folder."));
        row("out of memory", QStringLiteral("Error while filtering: Cannot allocate memory"),
            QStringLiteral("The computer ran out of memory."));
        // The logo is neither the source nor the clip, so the general sentence is used. The later
        // line about filters also begins with Error but does not replace the one that names the
        // file.
        QTest::newRow("another file gone: its line, no guess")
            << QStringList{QStringLiteral("/media/logo.png: No such file or directory"),
                           QStringLiteral("Error marking filters as finished")}
            << sentence << QStringLiteral("/media/logo.png: No such file or directory");
        row("damaged source", QStringLiteral("/media/talk 1.mp4: Invalid data found when processing input"),
            QStringLiteral("The source file cannot be read: it may be damaged."));
    }
    void describesFailure()
    {
        QFETCH(QStringList, tail);
        QFETCH(QString, reason);
        QFETCH(QString, details);
        // Exit code 1 with the output path, the last lines and the source path: the two paths are
        // what the rows on missing and unreadable files are compared with.
        const ClipVerifier::Verdict verdict = ClipVerifier().judge(1, QStringLiteral("/jobs/clips/Part-1.mp4"), tail,
                                                                    QStringLiteral("/media/talk 1.mp4"));
        QVERIFY(!verdict.written);
        QCOMPARE(verdict.reason, reason);
        QCOMPARE(verdict.details, details);
    }

    void threeClipsReportEachClipAsItStartsAndEnds()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        const ProcessingJob job = rig.job(3s, 1s);
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());

        QVERIFY(rec->failureReasons().isEmpty());
        QCOMPARE(rec->finishedCount, 1);
        const QStringList all{rig.clipPath(1), rig.clipPath(2), rig.clipPath(3)};

        // "Current Clip" names the clip being made as soon as it starts.
        for (qint64 k = 1; k <= 3; ++k) {
            const auto starting = std::find_if(rec->updates.cbegin(), rec->updates.cend(), [k](const ProcessingJob &u) {
                // A clip counts as starting while it is the current one and only the clips before
                // it are complete.
                return u.progress.currentClip == k && u.completedFiles.size() == k - 1;
            });
            QVERIFY(starting != rec->updates.cend());
            // A start adds nothing to the percent: clip 2 of 3 begins at 33.33, which is where
            // clip 1 ended.
            QCOMPARE(starting->progress.percent, double(k - 1) / 3.0 * 100.0);
        }

        // A stream copy shows no speed: its factor says nothing about the work left.
        const QList<ProcessingJob> ends = afterClips(rec->updates);
        QCOMPARE(ends.size(), 5);
        QCOMPARE(ends[0],
                 job.copyWith({.status = JobStatus::running, .progress = progress(0, 3, 0.0, 0us, std::nullopt)}));
        QCOMPARE(ends[1].status, JobStatus::running);
        // One clip took 10 s and two are left, so 20 s remain. After the second clip it is 20 s *
        // 1 / 2 = 10 s, and after the third 0 s.
        QCOMPARE(ends[1].progress, progress(1, 3, 0.0, 10s, 20s));
        QCOMPARE(ends[1].completedFiles, all.mid(0, 1));
        QCOMPARE(ends[2].progress, progress(2, 3, 0.0, 20s, 10s));
        QCOMPARE(ends[2].completedFiles, all.mid(0, 2));
        QCOMPARE(ends[3].progress, progress(3, 3, 0.0, 30s, 0s));
        QCOMPARE(ends[3].progress.percent, 100.0);
        // Nothing runs after the end: no estimate is shown.
        QCOMPARE(ends[4], ends[3].copyWith({.status = JobStatus::completed,
                                            .progress = progress(3, 3, 0.0, 30s, std::nullopt),
                                            .writtenClips = ends[4].writtenClips}));
        QCOMPARE(ends[4].completedFiles, all);
        // The ended job tells each clip as written.
        QCOMPARE(ends[4].writtenClips.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(ends[4].writtenClips[i].path, all[i]);
        QVERIFY(ends[4].failedFiles.isEmpty());

        QCOMPARE(rig.clipFiles(), (QStringList{QStringLiteral("Part-1.mp4"), QStringLiteral("Part-2.mp4"),
                                               QStringLiteral("Part-3.mp4")}));
        // The folder is asked for once per job, not once per clip.
        QCOMPARE(rig.storage.ensuredDirectories, QStringList{rig.outDir});
        QCOMPARE(rig.detector.calls, 0); // a stream copy needs no encoder choice
        QCOMPARE(rig.ffmpeg.starts.size(), 3);
        const QStringList second = rig.ffmpeg.starts[1];
        QVERIFY(second.contains(QStringLiteral("copy")));
        // Clips of one second make the second one start at 1 s. The value is found by its option,
        // so other options may move without breaking the test.
        QCOMPARE(second.at(second.indexOf(QStringLiteral("-ss")) + 1), QStringLiteral("00:00:01.000"));
        QCOMPARE(second.at(second.indexOf(QStringLiteral("-i")) + 1), job.mediaFile.path);
        // The output path comes last in the command; other tests rely on that to find the file a
        // run should write.
        QCOMPARE(second.last(), rig.clipPath(2));
    }

    void etaFollowsTheClipsDone()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        auto rec = rig.start(rig.job(4s, 1s));
        QTRY_VERIFY(rec->ended());
        const QList<ProcessingJob> ends = afterClips(rec->updates);
        QCOMPARE(ends.size(), 6);
        // 10 s * 3 / 1 = 30 s, then 20 s * 2 / 2 = 20 s. Clips that take equally long bring the
        // estimate down by one clip time each. It is zero after the last clip and gone in the
        // closing value.
        QCOMPARE(ends[1].progress.eta, std::optional<microseconds>(30s));
        QCOMPARE(ends[2].progress.eta, std::optional<microseconds>(20s));
        QCOMPARE(ends[4].progress.eta, std::optional<microseconds>(0s));
        QCOMPARE(ends[5].progress.eta, std::nullopt);
    }

    void speedIsCarriedFromClipToClip()
    {
        Rig rig;
        // Clip 2 prints no speed: its update keeps the speed of clip 1.
        rig.ffmpeg.scripter = [](int n, const QStringList &) {
            // Clip 3 prints N/A, which does not parse, so it must leave the speed of clip 1 in
            // place just as silence does in clip 2.
            return n == 2 ? ClipScript{} : succeeding(n == 1 ? QStringLiteral("2.5x") : QStringLiteral("N/A"));
        };
        ProcessingJob job = rig.job(3s, 1s);
        job.partLabelConfig.enabled = true; // re-encoded: a copy shows no speed
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());
        const QList<ProcessingJob> ends = afterClips(rec->updates);
        QCOMPARE(ends[1].progress.speed, 2.5);
        QCOMPARE(ends[2].progress.speed, 2.5);
        QCOMPARE(ends[3].progress.speed, 2.5);
        // The last value keeps the speed that was measured.
        QCOMPARE(rec->updates.last().progress.speed, 2.5);
    }

    void emptyPlanFailsAtOnce()
    {
        Rig rig;
        // A source of zero length gives a plan without clips.
        const ProcessingJob job = rig.job(0s, 1s);
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());
        // The failure is the only update: the job is never reported as running, because the plan
        // is checked before anything is touched on disk.
        QCOMPARE(rec->updates.size(), 1);
        QCOMPARE(rec->updates[0].status, JobStatus::failed);
        QVERIFY(!rec->updates[0].failureReason.isEmpty());
        QCOMPARE(rec->finishedCount, 1);
        QVERIFY(rig.storage.ensuredDirectories.isEmpty());
        QVERIFY(rig.storage.writtenFiles.isEmpty());
        QVERIFY(!QFileInfo::exists(rig.outDir));
        QVERIFY(rig.ffmpeg.starts.isEmpty());
    }

    void folderThatCannotBeMadeFailsTheJob()
    {
        Rig rig;
        rig.storage.refuseDirectories = true;
        ProcessingJob job = rig.job(3s, 1s);
        job.watermarkConfig = textWatermark(QStringLiteral("mine"));
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());
        // There is no update with the running status, since that one comes only once the folder
        // exists.
        QCOMPARE(rec->updates.size(), 1);
        QCOMPARE(rec->updates[0].status, JobStatus::failed);
        QCOMPARE(rec->updates[0].failureReason, QStringLiteral("The job folder could not be created: Cannot create the folder"));
        QCOMPARE(rec->finishedCount, 1);
        // The watermark needs a text file, yet none was written: the folder comes first, and its
        // failure ends the job there.
        QVERIFY(rig.storage.writtenFiles.isEmpty());
        QVERIFY(rig.ffmpeg.starts.isEmpty());
    }

    void textFileThatCannotBeWrittenFailsTheJob()
    {
        Rig rig;
        rig.storage.refuseWrites = true;
        ProcessingJob job = rig.job(3s, 1s);
        job.watermarkConfig = textWatermark(QStringLiteral("mine"));
        job.partLabelConfig.enabled = true;
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rec->failureReasons(),
                 QStringList{QStringLiteral("A temporary file could not be written: Cannot write the text file")});
        // The folder could be made, so the job is first reported as running and then as failed.
        QCOMPARE(rec->updates.size(), 2);
        QCOMPARE(rec->updates[0].status, JobStatus::running);
        QCOMPARE(rec->finishedCount, 1);
        QVERIFY(rig.temporaryFiles().isEmpty());
        // The folder this job made holds nothing: it goes as well.
        QVERIFY(!QFileInfo::exists(rig.outDir));
        // Deletion is requested even though the write failed, since a failed write can still leave
        // part of a file behind.
        QVERIFY(rig.storage.deletedFiles.contains(rig.watermarkFile()));
        QVERIFY(rig.ffmpeg.starts.isEmpty());
    }

    void cancelDuringSecondClip()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int n, const QStringList &) {
            if (n != 2) return succeeding();
            ClipScript s;
            s.lines = {QStringLiteral("speed=2x")};
            // Keeps the second clip running until it is cancelled, so the test cannot pass because
            // the clip ended by itself.
            s.holdUntilCancelled = true;
            return s;
        };
        rig.ffmpeg.onStart = [&rig](int n, ScriptedFFmpegProcess *process) {
            if (n == 2)
                QObject::connect(process, &FFmpegProcess::lineReceived, &rig.runner, [&rig] { rig.runner.cancel(); });
        };
        auto rec = rig.start(rig.job(4s, 1s));
        QTRY_VERIFY(rec->ended());

        QCOMPARE(rig.ffmpeg.starts.size(), 2);
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.status, JobStatus::cancelled);
        QCOMPARE(last.completedFiles, QStringList{rig.clipPath(1)});
        QVERIFY(last.failedFiles.isEmpty());
        // The progress read from the cancelled clip's output.
        QCOMPARE(last.progress.currentClip, 2);
        // One of four clips is done and the second reported no time, so the percent stays at the
        // second clip's start.
        QCOMPARE(last.progress.percent, 25.0);
        QCOMPARE(last.progress.eta, std::nullopt);
        // The finished clip stays; what the cancelled one had written is removed.
        QCOMPARE(rig.clipFiles(), QStringList{QStringLiteral("Part-1.mp4")});
        QCOMPARE(rec->finishedCount, 1);
    }

    void cancelWhileTheEncoderIsChosen()
    {
        Rig rig;
        rig.detector.holdAnswer = true;
        ProcessingJob job = rig.job(3s, 1s);
        // A reel has a frame size of its own, so the clips are re-encoded and the runner has to
        // ask for an encoder.
        job.frameConfig.mode = FrameSizeMode::instagramReel;
        auto rec = rig.start(job);
        QTRY_VERIFY(rig.detector.isPending());
        // The order matters: the answer arrives after the cancel, and it must not start a clip any
        // more.
        rig.runner.cancel();
        rig.detector.answerNow();
        QTRY_VERIFY(rec->ended());

        // First the running value, then the cancelled one, with no clip ever made current.
        QCOMPARE(rec->updates.size(), 2);
        QCOMPARE(rec->updates[1].status, JobStatus::cancelled);
        QCOMPARE(rec->updates[1].progress.currentClip, 0);
        QVERIFY(rig.ffmpeg.starts.isEmpty());
        // The job folder the run made is empty: it goes with the cancel.
        QVERIFY(!QFileInfo::exists(rig.outDir));
    }

    void cancelBetweenClips()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        auto rec = rig.start(rig.job(3s, 1s));
        rec->onUpdate = [&rig](const ProcessingJob &j) {
            // The cancelled value also lists one completed clip. Without the check of the status,
            // this listener would call cancel() again from the closing update.
            if (j.completedFiles.size() == 1 && j.status == JobStatus::running) rig.runner.cancel();
        };
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rig.ffmpeg.starts.size(), 1);
        QCOMPARE(rec->updates.last().status, JobStatus::cancelled);
        QCOMPARE(rec->updates.last().completedFiles, QStringList{rig.clipPath(1)});
    }

    void cancelBeforeARunStartsIsForgotten()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        // No run is active, so this call must leave no mark that would end the next run.
        rig.runner.cancel();
        auto rec = rig.start(rig.job(2s, 1s));
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rec->updates.last().status, JobStatus::completed);
        QCOMPARE(rec->updates.last().completedFiles.size(), 2);
    }

    // Not one clip written: the job failed, and says so with the clips' shared reason.
    // A re-encoded clip held to a size that comes out larger is never handed over: it is encoded
    // again with lower rate caps, and after the third try it fails with the reason.
    void reencodedClipOverTheSizeIsEncodedAgainLower_data()
    {
        QTest::addColumn<int>("overs");
        QTest::newRow("larger once") << 1;
        QTest::newRow("larger twice") << 2;
        QTest::newRow("larger every time") << 3;
    }

    void reencodedClipOverTheSizeIsEncodedAgainLower()
    {
        QFETCH(int, overs);
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            ClipScript s = succeeding();
            // The scripted encoder must not write the file itself, because the hook below creates
            // it with an exact size.
            s.writesOutput = false;
            return s;
        };
        const qint64 limit = 1'000'000;
        rig.ffmpeg.onStart = [&rig, overs, limit](int number, ScriptedFFmpegProcess *) {
            QFile out(rig.ffmpeg.starts.last().last());
            // One byte over the limit is enough to be refused, and a clip of exactly the limit is
            // accepted. The first runs, up to the number in the row, come out too large.
            if (out.open(QIODevice::WriteOnly)) out.write(QByteArray(number <= overs ? limit + 1 : limit, 'x'));
        };
        ProcessingJob job = rig.job(4s, 4s);
        // Exact cuts make the clip a re-encoded one, which is what allows another try at a lower
        // rate.
        job.splitConfig.exactCuts = true;
        job.splitConfig.maxClipBytes = limit;
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());

        // One clip too large once takes 2 runs and too large twice takes 3. When it is too large
        // every time the count stays at 3, as no fourth try is made.
        QCOMPARE(rig.ffmpeg.starts.size(), std::min(overs + 1, 3));
        // Each try asks for less than the one before.
        qint64 before = std::numeric_limits<qint64>::max();
        for (const QStringList &args : std::as_const(rig.ffmpeg.starts)) {
            // A missing option or a rate with a unit letter turns into 0 here and fails the next
            // check, so the rate has to be a plain number.
            const qint64 rate = args.value(args.indexOf(QStringLiteral("-maxrate")) + 1).toLongLong();
            QVERIFY2(rate > 0 && rate < before, qPrintable(args.join(u' ')));
            before = rate;
        }
        const ProcessingJob done = rec->updates.last();
        if (overs < 3) {
            QCOMPARE(done.status, JobStatus::completed);
            QCOMPARE(done.completedFiles, QStringList{rig.clipPath(1)});
            QCOMPARE(QFileInfo(rig.clipPath(1)).size(), limit);
        } else {
            QCOMPARE(done.status, JobStatus::failed);
            // The message counts in decimal units: 1,000,000 bytes are 1 MB.
            QVERIFY2(done.failureReason.contains(QStringLiteral("over the limit of 1 MB")), qPrintable(done.failureReason));
            // A file that is still too large after the last try is deleted, not left in the job
            // folder.
            QVERIFY(rig.clipFiles().isEmpty());
        }
    }

    void everyClipFailingFailsTheJob()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            ClipScript s;
            s.lines = {QStringLiteral("Output file is empty"), QString(), QStringLiteral("Conversion failed!")};
            s.exitCode = 1;
            return s;
        };
        auto rec = rig.start(rig.job(3s, 1s));
        QTRY_VERIFY(rec->ended());
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.status, JobStatus::failed);
        // The sentence shared by the failed clips is put behind a fixed opening, so the job's
        // reason can be read without the list of clips.
        QCOMPARE(last.failureReason, QStringLiteral("No clip was written: ffmpeg could not make this clip."));
        QVERIFY(last.completedFiles.isEmpty());
        QCOMPARE(last.failedFiles.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(last.failedFiles[i].outputPath, rig.clipPath(i + 1));
            QCOMPARE(last.failedFiles[i].reason, QStringLiteral("ffmpeg could not make this clip."));
        }
        QVERIFY(rig.clipFiles().isEmpty());
        QCOMPARE(afterClips(rec->updates)[1].failedFiles.size(), 1); // emitted values never change afterwards
    }

    // The details name the last error the encoder printed, however much came after it.
    void reasonNamesTheLastErrorLine_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("details");
        const QString sentence = QStringLiteral("ffmpeg could not make this clip.");
        QStringList chatty = numberedLines(25);
        chatty.insert(3, QStringLiteral("Error while decoding stream #0:0: Invalid data found when processing input"));
        // Adds 800 progress lines after the error. Keeping only a small number of the last lines,
        // progress included, would lose the error by the time the encoder ends.
        for (int i = 0; i < 400; ++i)
            chatty << QStringLiteral("out_time_us=%1").arg(i) << QStringLiteral("progress=continue");
        QTest::newRow("error among many lines")
            << chatty
            << QStringLiteral("Error while decoding stream #0:0: Invalid data found when processing input");
        QTest::newRow("no error line") << numberedLines(25) << QString();
        QTest::newRow("silent") << QStringList() << QString();
    }
    void reasonNamesTheLastErrorLine()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, details);
        Rig rig;
        rig.ffmpeg.scripter = [lines](int, const QStringList &) {
            ClipScript s;
            s.lines = lines;
            s.exitCode = 1;
            return s;
        };
        auto rec = rig.start(rig.job(1s, 1s));
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rec->updates.last().failedFiles.size(), 1);
        // The sentence stays the same in all three rows; only the details depend on what was
        // printed.
        QCOMPARE(rec->updates.last().failedFiles[0].reason, QStringLiteral("ffmpeg could not make this clip."));
        QCOMPARE(rec->updates.last().failedFiles[0].details, details);
    }

    // ffmpeg can exit 0 without a usable clip; such a clip is a failure with its reason, and is removed.
    void clipsThatAreNotRealClipsFail_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("writesOutput");
        QTest::addColumn<QString>("reasonStart");
        const QString end = QStringLiteral("progress=end");
        // The exit code is 0 and the closing record was printed, yet the trailer is missing. Both
        // signs of success can come before the failure, so the lines after them count too.
        QTest::newRow("trailer not written on a full disk")
            << QStringList{end, QStringLiteral("Error writing trailer of Part-1.mp4: No space left on device")} << 0
            << true << QStringLiteral("The disk is full.");
        QTest::newRow("file not closed")
            << QStringList{end, QStringLiteral("Error closing file Part-1.mp4: Input/output error")} << 0 << true
            << QStringLiteral("The clip could not be written completely.");
        QTest::newRow("never finished") << QStringList{QStringLiteral("frame=3")} << 0 << true
                                        << QStringLiteral("ffmpeg ended before it reported the clip as finished.");
        QTest::newRow("nothing encoded")
            << QStringList{QStringLiteral("Output file is empty, nothing was encoded"), end} << 0 << true
            << QStringLiteral("The clip holds nothing that can be played");
        // The exit code and the output look like a success; only a look at the disk shows that
        // there is no clip.
        QTest::newRow("no file") << QStringList{end} << 0 << false
                                 << QStringLiteral("ffmpeg reported success but the clip file does not exist.");
        // The one row with an exit code other than 0. The cause has a sentence of its own, which
        // names the container instead of the general failure.
        QTest::newRow("container refuses a copied stream")
            << QStringList{QStringLiteral("[mp4 @ 0x5] Could not find tag for codec subrip in stream #2, codec not "
                                          "currently supported in container"),
                           QStringLiteral("Could not write header for output file #0")}
            << 1 << true
            << QStringLiteral("A .mp4 file cannot hold one of the source's streams as it is.");
    }
    void clipsThatAreNotRealClipsFail()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, exitCode);
        QFETCH(bool, writesOutput);
        QFETCH(QString, reasonStart);
        Rig rig;
        rig.ffmpeg.scripter = [=](int, const QStringList &) {
            ClipScript s;
            s.lines = lines;
            s.exitCode = exitCode;
            s.writesOutput = writesOutput;
            return s;
        };
        auto rec = rig.start(rig.job(1s, 1s));
        QTRY_VERIFY(rec->ended());
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.status, JobStatus::failed);
        QVERIFY(last.completedFiles.isEmpty());
        QCOMPARE(last.failedFiles.size(), 1);
        // Only the beginning is compared, as some reasons go on with more words.
        QVERIFY2(last.failedFiles[0].reason.startsWith(reasonStart), qPrintable(last.failedFiles[0].reason));
        // In the rows where a file was written, it is not a usable clip and has to be gone by the
        // time the job ends.
        QVERIFY(rig.clipFiles().isEmpty());
    }

    void listenerThatDeletesTheStreamStopsTheRun()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        ProcessingJob job = rig.job(3s, 1s);
        job.watermarkConfig = textWatermark(QStringLiteral("mine"));
        job.partLabelConfig.enabled = true;
        auto rec = rig.start(job);
        rec->onUpdate = [&rig](const ProcessingJob &j) {
            // The stream is deleted from inside its own update, so the runner must not touch it
            // after that signal returns without checking that it still exists.
            if (j.completedFiles.size() == 1) rig.stream.reset();
        };
        // The recorder cannot report an end that is never sent, so the test waits for the stream
        // to go instead.
        QTRY_VERIFY(!rig.stream);
        QTRY_VERIFY(rig.temporaryFiles().isEmpty());
        // Gives a second clip the time to start if the run had not stopped.
        QTest::qWait(50);
        QCOMPARE(rig.ffmpeg.starts.size(), 1);
        QCOMPARE(rig.clipFiles(), QStringList{QStringLiteral("Part-1.mp4")});
    }

    void deletingTheStreamMidClipStopsTheEncoder()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            ClipScript s;
            s.holdUntilCancelled = true;
            return s;
        };
        ProcessingJob job = rig.job(2s, 1s);
        job.partLabelConfig.enabled = true;
        auto rec = rig.start(job);
        QTRY_COMPARE(rig.ffmpeg.starts.size(), 1);
        // The partial file has to exist before the stream goes, or the check that it was removed
        // would prove nothing.
        QTRY_VERIFY(QFileInfo::exists(rig.clipPath(1)));
        rig.stream.reset();
        // A process that is already destroyed has stopped as well, so a null pointer counts like a
        // cancelled one.
        QTRY_VERIFY(!rig.ffmpeg.processes[0] || rig.ffmpeg.processes[0]->wasCancelled());
        // There is no waiting here: the temporary files must be gone as soon as the stream is
        // deleted.
        QVERIFY(rig.temporaryFiles().isEmpty());
        // Nothing partial is left behind, and the empty folder this job made is gone too.
        QVERIFY(!QFileInfo::exists(rig.outDir));
    }

    void listenerThatLeavesDoesNotStopTheRun()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        ProcessingJob job = rig.job(3s, 1s);
        job.partLabelConfig.enabled = true;
        // Declared before the hook, which captures it by reference. It is filled when the job
        // starts, and the hook uses it only once the first clip's encoder runs.
        std::unique_ptr<JobStreamRecorder> rec;
        rig.ffmpeg.onStart = [&rec](int n, ScriptedFFmpegProcess *) {
            if (n == 1) rec->stream()->disconnect(rec.get());
        };
        rec = rig.start(job);
        // Only cancel() or deleting the handle stops a run; a listener that stops listening does not.
        QTRY_COMPARE(rig.clipFiles().size(), 3);
        // The recorder was disconnected during the first clip and hears no end, so the stream
        // itself is asked.
        QTRY_VERIFY(rig.stream->hasEnded());
        QVERIFY(!QFileInfo::exists(rig.labelFile()));
        QVERIFY(!rec->ended());
    }

    void encoderThatCannotStartFailsTheJob()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            ClipScript s;
            s.failMessage = QStringLiteral("ffmpeg could not be started");
            return s;
        };
        ProcessingJob job = rig.job(3s, 1s);
        job.watermarkConfig = textWatermark(QStringLiteral("mine"));
        job.partLabelConfig.enabled = true;
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());
        // The user gets a general sentence; the message that came from the process is not shown.
        QCOMPARE(rec->failureReasons(), QStringList{QStringLiteral("The encoder could not be started.")});
        QCOMPARE(rec->finishedCount, 1);
        QCOMPARE(rec->updates.last().status, JobStatus::failed);
        // One failed start ends the job. The clips left use the same program, so they are not
        // tried.
        QCOMPARE(rig.ffmpeg.starts.size(), 1);
        QVERIFY(rig.temporaryFiles().isEmpty());
        // Both text files were written before the encoder was started, so the empty folder checked
        // above comes from cleaning up and not from files that were never made.
        QVERIFY(rig.storage.writtenFiles.contains(rig.watermarkFile()));
        QVERIFY(rig.storage.writtenFiles.contains(rig.labelFile()));
    }

    void missingFontEndsTheJobBeforeAnyClip_data()
    {
        QTest::addColumn<bool>("withText");
        QTest::addColumn<bool>("imageWatermark");
        QTest::addColumn<bool>("label");
        QTest::addColumn<bool>("hasVideo");
        QTest::addColumn<bool>("fails");
        QTest::newRow("text watermark") << true << false << false << true << true;
        QTest::newRow("part label") << false << false << true << true << true;
        QTest::newRow("image watermark draws no text") << false << true << false << true << false;
        // Text and a label are both asked for, but without a picture there is nothing to draw on,
        // so the missing font must not stop the job.
        QTest::newRow("no video, nothing drawn") << true << false << true << false << false;
    }
    void missingFontEndsTheJobBeforeAnyClip()
    {
        QFETCH(bool, withText);
        QFETCH(bool, imageWatermark);
        QFETCH(bool, label);
        QFETCH(bool, hasVideo);
        QFETCH(bool, fails);
        const QString font = QStringLiteral("/nowhere/fonts/missing.ttf");
        Rig rig(font);
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        ProcessingJob job = rig.job(2s, 1s);
        if (withText) job.watermarkConfig = textWatermark(QStringLiteral("mine"));
        if (imageWatermark) {
            job.watermarkConfig.enabled = true;
            job.watermarkConfig.type = WatermarkType::image;
            job.watermarkConfig.imagePath = rig.root.filePath(QStringLiteral("logo.png"));
        }
        job.partLabelConfig.enabled = label;
        // A source without a video codec is treated as having no picture.
        if (!hasVideo) job.mediaFile.videoCodec.reset();
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());
        if (fails) {
            // The expected text comes from the font locator itself. Reading it needs a path where
            // no font exists, otherwise there would be no message to read.
            QCOMPARE(rec->failureReasons(), QStringList{*FontLocator::missingFontMessage(font)});
            QVERIFY(rig.ffmpeg.starts.isEmpty());
        } else {
            QVERIFY(rec->failureReasons().isEmpty());
            QCOMPARE(rig.ffmpeg.starts.size(), 2);
        }
        QVERIFY(rig.temporaryFiles().isEmpty());
    }

    void sourceWithoutVideoIsCopied()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        ProcessingJob job = rig.job(2s, 1s);
        job.mediaFile.videoCodec.reset();
        // The size is cleared along with the codec, while a watermark, a label and a reel frame
        // are all requested below. None of them may lead to a filter, an encoder choice or a text
        // file.
        job.mediaFile.width = 0;
        job.mediaFile.height = 0;
        job.watermarkConfig = textWatermark(QStringLiteral("mine"));
        job.partLabelConfig.enabled = true;
        job.frameConfig.mode = FrameSizeMode::instagramReel;
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rec->updates.last().status, JobStatus::completed);
        QCOMPARE(rig.detector.calls, 0);
        QCOMPARE(rig.ffmpeg.starts.size(), 2);
        for (const QStringList &args : std::as_const(rig.ffmpeg.starts)) {
            QVERIFY(args.contains(QStringLiteral("copy")));
            QVERIFY(!args.contains(QStringLiteral("-vf")));
            QVERIFY(!args.contains(QStringLiteral("-filter_complex")));
        }
        QVERIFY(rig.storage.writtenFiles.isEmpty());
    }

    void eachClipGetsItsOwnLabel()
    {
        Rig rig;
        QStringList labels;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        // The label file has one name for the whole job and is rewritten for each clip, so its
        // text has to be read when the clip starts. After the run it is gone.
        rig.ffmpeg.onStart = [&rig, &labels](int, ScriptedFFmpegProcess *) {
            QFile file(rig.labelFile());
            QVERIFY(file.open(QIODevice::ReadOnly));
            labels << QString::fromUtf8(file.readAll());
        };
        ProcessingJob job = rig.job(3s, 1s);
        job.partLabelConfig.enabled = true;
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());
        QCOMPARE(labels, (QStringList{QStringLiteral("Part1"), QStringLiteral("Part2"), QStringLiteral("Part3")}));
        // The encoder is chosen once and used for all three clips.
        QCOMPARE(rig.detector.calls, 1);
        for (const QStringList &args : std::as_const(rig.ffmpeg.starts)) {
            QVERIFY(args.contains(QStringLiteral("-vf")));
            QCOMPARE(args.at(args.indexOf(QStringLiteral("-c:v")) + 1), QStringLiteral("h264_qsv"));
        }
        QVERIFY(rig.temporaryFiles().isEmpty());
    }

    void labelIsPlacedInTheEncodedFrame_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<QString>("placement");
        // The label's centre lies at half the width and nine tenths of the height. A reel of
        // 1080x1920 gives 540 and 1728.
        QTest::newRow("source picture") << int(FrameSizeMode::original) << qint64(0) << qint64(0)
                                        << QStringLiteral(":x=80-text_w/2:y=81-text_h/2");
        QTest::newRow("reel") << int(FrameSizeMode::instagramReel) << qint64(0) << qint64(0)
                              << QStringLiteral(":x=540-text_w/2:y=1728-text_h/2");
        // Odd sides are encoded one pixel larger; the label is centred in what is really written.
        QTest::newRow("odd manual frame") << int(FrameSizeMode::manual) << qint64(161) << qint64(91)
                                          << QStringLiteral(":x=81-text_w/2:y=83-text_h/2");
    }
    void labelIsPlacedInTheEncodedFrame()
    {
        QFETCH(int, mode);
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(QString, placement);
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        ProcessingJob job = rig.job(1s, 1s);
        job.partLabelConfig.enabled = true;
        job.frameConfig.mode = FrameSizeMode(mode);
        // Zero in a row means that the frame configuration keeps its own manual size.
        if (width > 0) {
            job.frameConfig.manualWidth = width;
            job.frameConfig.manualHeight = height;
        }
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rig.ffmpeg.starts.size(), 1);
        const QString joined = rig.ffmpeg.starts[0].join(QLatin1Char('\n'));
        // The character after the expression is checked as well, or a longer one that only begins
        // the same way, such as text_h/20, would match. It may be the end of the argument, the
        // start of a stream label or the next filter.
        QVERIFY2(joined.contains(placement + QLatin1Char('\n')) || joined.contains(placement + QLatin1Char('[')) ||
                     joined.contains(placement + QLatin1Char(',')),
                 qPrintable(joined));
    }

    void textWatermarkWithoutTextWritesAnEmptyFile()
    {
        Rig rig;
        bool seenEmpty = false;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        rig.ffmpeg.onStart = [&rig, &seenEmpty](int, ScriptedFFmpegProcess *) {
            const QFileInfo info(rig.watermarkFile());
            // Checked while the clip starts, because the file is deleted afterwards. It has to
            // exist though it is empty, since the encoder is told to read it.
            seenEmpty = info.isFile() && info.size() == 0;
        };
        ProcessingJob job = rig.job(1s, 1s);
        job.watermarkConfig = textWatermark(std::nullopt);
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());
        QVERIFY(seenEmpty);
        QVERIFY(rig.temporaryFiles().isEmpty());
        QVERIFY(!rec->updates.last().completedFiles.isEmpty());
    }

    void nothingHappensBeforeStart()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        rig.stream.reset(rig.runner.run(rig.job(2s, 1s)));
        // With false the recorder only listens and leaves the start to the test.
        JobStreamRecorder rec(rig.stream.get(), false);
        QTest::qWait(20);
        QVERIFY(rec.updates.isEmpty());
        QVERIFY(rig.storage.ensuredDirectories.isEmpty());
        rig.stream->start();
        QTRY_VERIFY(rec.ended());
        // Two clips give four values: the first, one after each clip and the closing one.
        QCOMPARE(afterClips(rec.updates).size(), 4);
    }

    void runnerDestroyedMidRunRemovesItsFiles()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            ClipScript s;
            s.holdUntilCancelled = true;
            return s;
        };
        ProcessingJob job = rig.job(2s, 1s);
        job.watermarkConfig = textWatermark(QStringLiteral("mine"));
        // A runner of its own, so that it can be destroyed in the middle of a run while the
        // encoder and the storage it refers to live on in the rig.
        auto runner =
            std::make_unique<TestJobRunner>(rig.ffmpeg, rig.storage, rig.detector, FontLocator::defaultFontPath());
        std::unique_ptr<JobStream> stream(runner->run(job));
        JobStreamRecorder rec(stream.get());
        QTRY_COMPARE(rig.ffmpeg.starts.size(), 1);
        QVERIFY(QFileInfo::exists(rig.watermarkFile()));
        // The runner goes while its stream still exists. Its destructor must remove the text files
        // before it returns, as the next line checks without waiting, and the stream must not
        // report an end.
        runner.reset();
        QVERIFY(rig.temporaryFiles().isEmpty());
        QVERIFY(!rec.ended());
    }

    void percentRisesWithinAClip()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            ClipScript s;
            for (int quarter = 1; quarter <= 4; ++quarter) {
                // The times are 250000, 500000, 750000 and 1000000 microseconds. Each progress
                // line closes a record, so one clip reports its start and four more values.
                s.lines << QStringLiteral("out_time_us=%1").arg(quarter * 250000) << QStringLiteral("speed=2x")
                        << (quarter == 4 ? QStringLiteral("progress=end") : QStringLiteral("progress=continue"));
            }
            return s;
        };
        ProcessingJob job = rig.job(2s, 1s);
        job.partLabelConfig.enabled = true;
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());
        QList<double> firstClip;
        for (const ProcessingJob &u : std::as_const(rec->updates)) {
            // Once the clip has ended it is listed as completed, which keeps the value reported
            // after it out of the list.
            if (u.progress.currentClip == 1 && u.completedFiles.isEmpty()) firstClip.append(u.progress.percent);
        }
        // Two clips of one second: each quarter of the first one is an eighth of the job.
        QCOMPARE(firstClip, (QList<double>{0.0, 12.5, 25.0, 37.5, 50.0}));
        QCOMPARE(rec->updates.last().progress.percent, 100.0);
    }

    void secondRunIsRefusedWhileOneIsActive()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            ClipScript s;
            s.holdUntilCancelled = true;
            return s;
        };
        auto first = rig.start(rig.job(2s, 1s));
        // The first run must really be at work, or the second would not be refused.
        QTRY_COMPARE(rig.ffmpeg.starts.size(), 1);
        QVERIFY(rig.runner.isRunning());

        ProcessingJob other = rig.job(2s, 1s);
        other.id = QStringLiteral("other");
        // A refused run still gives a stream to its caller, and the refusal arrives there as one
        // failed value followed by the end.
        std::unique_ptr<JobStream> second(rig.runner.run(other));
        JobStreamRecorder rec(second.get());
        QTRY_VERIFY(rec.ended());
        QCOMPARE(rec.updates.size(), 1);
        QCOMPARE(rec.updates[0].status, JobStatus::failed);
        QVERIFY(!rec.updates[0].failureReason.isEmpty());
        QCOMPARE(rig.ffmpeg.starts.size(), 1);

        // The first run is still the one that cancel() reaches.
        rig.runner.cancel();
        QTRY_VERIFY(first->ended());
        QCOMPARE(first->updates.last().status, JobStatus::cancelled);
        QVERIFY(!rig.runner.isRunning());
    }

    void cancelDuringAHangingTrialEndsTheJobAtOnce()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("ffmpeg"));
        {
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // exec makes the started process the sleep itself, so killing it leaves no child that
            // keeps running.
            file.write("#!/bin/sh\nexec sleep 60\n");
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        class HangingLocator : public FFmpegBinaryLocator {
        public:
            explicit HangingLocator(QString p) : m_p(std::move(p)) {}
            QString ffmpegPath() const override { return m_p; }
            QString ffprobePath() const override { return m_p; }

        private:
            QString m_p;
        } locator(program);
        // The real detector takes the place of the rig's controlled one, so the cancel has to
        // travel from the stream through the runner to a running process.
        HardwareAccelDetector detector(locator);
        Rig rig;
        TestJobRunner runner(rig.ffmpeg, rig.storage, detector, FontLocator::defaultFontPath());
        ProcessingJob job = rig.job(2s, 1s);
        job.frameConfig.mode = FrameSizeMode::instagramReel; // re-encoded: the encoder is tried first
        std::unique_ptr<JobStream> stream(runner.run(job));
        JobStreamRecorder rec(stream.get());
        // The first value says that the job is running; the encoder choice follows, and the wait
        // below gives the trial time to start.
        QTRY_COMPARE(rec.updates.size(), 1);
        QTest::qWait(200);
        stream->cancel();
        // The trial would last 60 seconds, so an end within 2 seconds shows that the cancel did
        // not wait for it.
        QTRY_VERIFY_WITH_TIMEOUT(rec.ended(), 2000);
        QCOMPARE(rec.updates.last().status, JobStatus::cancelled);
        QVERIFY(rig.ffmpeg.starts.isEmpty());
    }

    void cancelOnTheStreamBeforeStartEndsItCancelled()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        rig.stream.reset(rig.runner.run(rig.job(2s, 1s)));
        JobStreamRecorder rec(rig.stream.get(), false);
        // The stream keeps a cancel made before its start, unlike the runner, which forgets one
        // made while no run is active. The run then ends with a single cancelled value, before any
        // folder is made.
        rig.stream->cancel();
        rig.stream->start();
        QTRY_VERIFY(rec.ended());
        QCOMPARE(rec.updates.size(), 1);
        QCOMPARE(rec.updates[0].status, JobStatus::cancelled);
        QVERIFY(rig.ffmpeg.starts.isEmpty());
        QVERIFY(rig.storage.ensuredDirectories.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestJobRunnerWithStandIns)
#include "tst_job_runner.moc"
