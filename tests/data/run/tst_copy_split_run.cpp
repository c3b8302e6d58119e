// The one-pass stream copy with a stand-in encoder: what it asks the segment muxer for, how each
// clip the muxer names becomes a written clip, and what cancel and a failing clip leave behind.
#include "data/plan/ffmpeg_command_builder.h"
#include "data/run/job_runner.h"
#include "support/stand_in_job_rig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// Hands out key frame times set by the test in place of reading a file, and counts how often it is
// asked. The futures are already finished when returned, so no thread or timer is involved.
class FixedKeyframes : public KeyframeProbe {
public:
    QList<microseconds> times;
    bool fails = false;
    int calls = 0;
    QFuture<QList<microseconds>> keyframeTimes(const QString &) override
    {
        // Counted before the failure branch, so a read that fails is a read too.
        ++calls;
        if (fails) return QtFuture::makeExceptionalFuture<QList<microseconds>>(std::make_exception_ptr(std::runtime_error("unreadable")));
        return QtFuture::makeReadyFuture(times);
    }
    // Nothing is ever pending here, so there is nothing to stop.
    void cancel() override {}
};

// Starts at zero and excludes the end: everySecond(12) gives 0 s to 11 s, the key frames of a 12 s
// source.
QList<microseconds> everySecond(int count)
{
    QList<microseconds> t;
    for (int i = 0; i < count; ++i)
        t.append(seconds(i));
    return t;
}

// Gives the argument after the first occurrence of the name. A missing option, an option that
// comes last and an empty value all give an empty string, so a test that must tell them apart also
// asks contains().
QString argAfter(const QStringList &args, const QString &name)
{
    const qsizetype at = args.indexOf(name);
    return at < 0 ? QString() : args.value(at + 1);
}

// A job runner with scripted processes, fixed key frames and a small imitation of the segment
// muxer's files. The imitation matters because the runner's clean-up is judged by what is left in
// the output folder.
struct Rig : StandInJobRig {
    Rig()
        : StandInJobRig({.temporaryFolder = QStringLiteral("tmp"),
                         .outputFolder = QStringLiteral("out/job"),
                         .jobId = QStringLiteral("42"),
                         .sourceFileName = QStringLiteral("source.mp4")},
                        QStringLiteral("font.ttf"), QStringLiteral("libx264"))
    {
        // Drawn text needs a font file to be there; the stand-in encoder never reads it.
        QFile font(root.filePath(QStringLiteral("font.ttf")));
        if (font.open(QIODevice::WriteOnly)) font.write("font");
        // Passes a pointer to a member of this struct. Members of Rig are destroyed before its
        // base, which is why the destructor has to end the stream first.
        runner.setKeyframeProbe(&keyframes);
        // Like the muxer: a clip's file exists once the run gets to it; naming one opens the next.
        ffmpeg.onStart = [this](int, ScriptedFFmpegProcess *process) {
            // Opens the run's first clip under the number the command asks for: 1 at the
            // beginning, 3 for a run that resumes at clip 3.
            touch(QStringLiteral("Part-%1.mp4").arg(argAfter(ffmpeg.starts.last(), QStringLiteral("-segment_start_number"))));
            // The process is also the context object, so the connection ends with it.
            QObject::connect(process, &FFmpegProcess::lineReceived, process, [this](const QString &line) {
                const qsizetype comma = line.indexOf(QLatin1Char(','));
                // Progress and error lines pass through the same signal and must not create files.
                if (!line.startsWith(QStringLiteral("Part-")) || comma < 0) return;
                // Takes the digits between "Part-" and the first dot: in
                // "Part-12.mp4,11.000000,12.000000" the dot is at index 7, so two characters are
                // read and Part-13.mp4 is opened. This also happens after the last clip, leaving
                // one file more than the plan has.
                const qint64 next = line.mid(5, line.indexOf(QLatin1Char('.')) - 5).toLongLong() + 1;
                touch(QStringLiteral("Part-%1.mp4").arg(next));
            });
        };
    }
    // The run asks the key frames to stop when it ends: it goes before them.
    ~Rig() { stream.reset(); }

    // Opening for writing truncates, so touching a clip again replaces its content.
    void touch(const QString &name)
    {
        QDir().mkpath(outDir);
        QFile f(outDir + QLatin1Char('/') + name);
        if (f.open(QIODevice::WriteOnly)) f.write("clip");
    }

    FixedKeyframes keyframes;
};

// Builds a line of the muxer's CSV list, file name, start and end in seconds: listed(2, 3.4, 6.6)
// gives "Part-2.mp4,3.400000,6.600000".
QString listed(int index, double from, double to)
{
    return QStringLiteral("Part-%1.mp4,%2,%3").arg(index).arg(from, 0, 'f', 6).arg(to, 0, 'f', 6);
}

// A script for a segment run. The script itself writes no output because the rig's onStart handler
// creates the clip files, one per name in the list.
ClipScript writes(QStringList lines, int exitCode = 0)
{
    ClipScript s;
    s.lines = std::move(lines);
    s.exitCode = exitCode;
    s.writesOutput = false;
    return s;
}

// The values at which another clip was recorded, written or failed.
QList<ProcessingJob> clipUpdates(const QList<ProcessingJob> &updates)
{
    QList<ProcessingJob> out;
    qsizetype seen = 0;
    for (const ProcessingJob &u : updates) {
        // Totals of 0, 0, 1, 1, 2 pick the third and fifth value. A clip that moves from completed
        // to failed leaves the total as it was and is not picked, and two clips recorded in one
        // value count once.
        const qsizetype done = u.completedFiles.size() + u.failedFiles.size();
        if (done > seen) out.append(u);
        seen = done;
    }
    return out;
}

} // namespace

class TestCopySplitRun : public QObject {
    Q_OBJECT
private slots:
    // Short clips with the part number drawn: one x264 run decodes the source once, forces a key
    // frame at each clip's start and numbers each frame from its time. A hardware encoder, or
    // clips over 10 s, go one run per clip.
    void shortReencodedClipsShareOneRun_data()
    {
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<int>("clipSeconds");
        QTest::addColumn<int>("runs");
        QTest::newRow("x264, 2 s clips") << QStringLiteral("libx264") << 2 << 1;
        QTest::newRow("x264, 10 s clips") << QStringLiteral("libx264") << 10 << 1;
        QTest::newRow("x264, 11 s clips") << QStringLiteral("libx264") << 11 << 3;
        QTest::newRow("hardware encoder") << QStringLiteral("h264_nvenc") << 2 << 3;
    }

    void shortReencodedClipsShareOneRun()
    {
        QFETCH(QString, encoder);
        QFETCH(int, clipSeconds);
        QFETCH(int, runs);

        Rig rig;
        rig.detector.setAnswer(encoder);
        QString labelText;
        // The init capture is evaluated before the assignment, so previous holds the rig's own
        // handler and the new one can call it. The label file is read at each start because it is
        // deleted when the run is over.
        rig.ffmpeg.onStart = [&rig, &labelText, previous = rig.ffmpeg.onStart](int n, ScriptedFFmpegProcess *process) {
            QFile label(rig.tempDir + QStringLiteral("/vorlane_partlabel_42.txt"));
            if (label.open(QIODevice::ReadOnly)) labelText = QString::fromUtf8(label.readAll());
            // A run for a single clip has no -segment_start_number, so the muxer imitation would
            // create a file without a number.
            if (argAfter(rig.ffmpeg.starts.last(), QStringLiteral("-f")) == QStringLiteral("segment")) previous(n, process);
        };
        rig.ffmpeg.scripter = [](int, const QStringList &args) {
            if (argAfter(args, QStringLiteral("-f")) != QStringLiteral("segment")) {
                ClipScript one;
                one.lines = {QStringLiteral("frame=25"), QStringLiteral("progress=end")};
                return one;
            }
            // These times suit 2 s clips but are sent in the 10 s row as well, which still expects
            // three completed clips.
            return writes({listed(1, 0, 2), listed(2, 2, 4), listed(3, 4, 5), QStringLiteral("progress=end")});
        };
        // Two full clips and one of 1 s, so three in each row: 5 s for 2 s clips, 23 s for 11 s
        // clips.
        ProcessingJob job = rig.job(seconds(2 * clipSeconds + 1), seconds(clipSeconds));
        job.partLabelConfig.enabled = true;
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());

        QCOMPARE(rig.keyframes.calls, 0); // cuts between key frames: nothing to read
        QCOMPARE(rig.ffmpeg.starts.size(), runs);
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.status, JobStatus::completed);
        QCOMPARE(last.completedFiles, (QStringList{rig.clipPath(1), rig.clipPath(2), rig.clipPath(3)}));
        if (runs > 1) {
            // Clip by clip the label is plain text written anew for each run, so the last text
            // read is that of clip 3.
            QCOMPARE(labelText, QStringLiteral("Part3"));
            return;
        }
        const QStringList args = rig.ffmpeg.starts.first();
        QCOMPARE(argAfter(args, QStringLiteral("-c:v")), QStringLiteral("libx264"));
        // The times lie 100 µs before the cuts, 1.9999 s and 3.9999 s for 2 s clips, so a frame
        // whose time is rounded to just under the cut still counts as the first of the new clip.
        // The muxer, the forced key frames and the label have to use the same two values, or
        // picture, number and file would change at different frames.
        const QString a = FFmpegCommandBuilder::formatSeconds(seconds(clipSeconds) - 100us);
        const QString b = FFmpegCommandBuilder::formatSeconds(seconds(2 * clipSeconds) - 100us);
        QCOMPARE(argAfter(args, QStringLiteral("-segment_times")), a + u',' + b);
        // n_forced counts the key frames forced so far. At 0 only the first term can fire, at 1
        // only the second, and from 2 on neither does. Without the eq factors each frame after the
        // first time would be forced to a key frame.
        QCOMPARE(argAfter(args, QStringLiteral("-force_key_frames")),
                 QStringLiteral("expr:gte(t,%1)*eq(n_forced,0)+gte(t,%2)*eq(n_forced,1)").arg(a, b));
        // The label is a formula here, and drawtext evaluates %{...} only with normal expansion;
        // otherwise the formula itself would be drawn.
        QVERIFY(argAfter(args, QStringLiteral("-vf")).contains(QStringLiteral(":expansion=normal:")));
        // The number is 1 plus the cuts already passed. With cuts at 1.9999 and 3.9999, a frame at
        // 3 s gives 1 + 1 + 0, drawn as Part2; the d prints it as a whole number.
        QCOMPARE(labelText, QStringLiteral("Part%{eif:1+gte(t,%1)+gte(t,%2):d}").arg(a, b));
        // The label's text file goes with the run.
        QVERIFY(!QFileInfo::exists(rig.tempDir + QStringLiteral("/vorlane_partlabel_42.txt")));
    }

    // A long plan is written by several runs, each holding as many cuts as a command line can take
    // on every system; the next run starts with the clip after the last one closed.
    void longPlansRunInParts()
    {
        Rig rig;
        // Key frames from 0 s to 1199 s, one at the start of each of the 1200 clips.
        rig.keyframes.times = everySecond(1200);
        rig.ffmpeg.scripter = [&rig](int, const QStringList &) {
            const int first = argAfter(rig.ffmpeg.starts.last(), QStringLiteral("-segment_start_number")).toInt();
            // n times have n - 1 commas and make n + 1 clips, hence + 2. The first run's 1000
            // times give 1001 names, one beyond the clips it is meant to keep; the second run's
            // 199 give 200, up to clip 1200.
            const int count = argAfter(rig.ffmpeg.starts.last(), QStringLiteral("-segment_times")).count(u',') + 2;
            QStringList lines;
            for (int i = first; i < first + count; ++i)
                lines << listed(i, i - 1, i);
            lines << QStringLiteral("progress=end");
            return writes(lines);
        };
        // The clip the first run began where it stopped is gone before the second run starts.
        bool leftBetweenRuns = true;
        rig.ffmpeg.onStart = [&rig, &leftBetweenRuns, previous = rig.ffmpeg.onStart](int n, ScriptedFFmpegProcess *process) {
            // Has to look before calling previous, which creates Part-1001.mp4 for the second run.
            if (n == 2) leftBetweenRuns = rig.clipFiles().contains(QStringLiteral("Part-1001.mp4"));
            previous(n, process);
        };
        auto rec = rig.start(rig.job(1200s, 1s));
        QTRY_VERIFY_WITH_TIMEOUT(rec->ended(), 30000);
        QCOMPARE(rig.ffmpeg.starts.size(), 2);
        QVERIFY(!leftBetweenRuns);
        // The first run stops where its last clip ends, with a cut there; the clip the muxer
        // begins at that cut is the next run's to write.
        const QStringList first = rig.ffmpeg.starts.at(0);
        QCOMPARE(argAfter(first, QStringLiteral("-t")), QStringLiteral("1000.000000"));
        QVERIFY(argAfter(first, QStringLiteral("-segment_times")).endsWith(QStringLiteral(",998.999000,999.999000")));
        const QStringList second = rig.ffmpeg.starts.at(1);
        QCOMPARE(argAfter(second, QStringLiteral("-segment_start_number")), QStringLiteral("1001"));
        // One millisecond past the key frame at 1000 s. An input seek goes back to the key frame
        // at or before the given time, so the small excess keeps rounding from landing it on the
        // one at 999 s.
        QCOMPARE(argAfter(second, QStringLiteral("-ss")), QStringLiteral("1000.001000"));
        // Before -i the option seeks in the input; after it, ffmpeg would read from the beginning
        // and throw away what comes earlier.
        QVERIFY(second.indexOf(QStringLiteral("-ss")) < second.indexOf(QStringLiteral("-i")));
        // The last run goes on to the end of the source, so no length limits it.
        QVERIFY(!second.contains(QStringLiteral("-t")));
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.status, JobStatus::completed);
        QCOMPARE(last.completedFiles.size(), 1200);
        QVERIFY(last.failedFiles.isEmpty());
    }

    void oneRunWritesEveryClip_data()
    {
        QTest::addColumn<QList<microseconds>>("keyframes");
        QTest::addColumn<QString>("segmentTimes");
        QTest::addColumn<int>("clips");
        // Planned cuts at 3, 6 and 9 s fall on key frames, and each is passed on 1 ms early so
        // that the key frame itself is surely past it.
        QTest::newRow("key frame every second") << everySecond(12) << QStringLiteral("2.999000,5.999000,8.999000") << 4;
        // The plan wants three cuts, but past the start there is one key frame to cut on, at 10 s,
        // so two clips remain.
        QTest::newRow("key frames 10 s apart") << QList<microseconds>{0s, 10s} << QStringLiteral("9.999000") << 2;
        // Without a time the muxer would cut every 2 s.
        QTest::newRow("one key frame: one clip") << QList<microseconds>{0s} << QString() << 1;
    }

    void oneRunWritesEveryClip()
    {
        QFETCH(QList<microseconds>, keyframes);
        QFETCH(QString, segmentTimes);
        QFETCH(int, clips);

        Rig rig;
        rig.keyframes.times = keyframes;
        // The list is shorter than the real clips, one second each; what is tested here is how
        // names become written clips. Progress blocks come between the names, as in a real run,
        // and must not disturb the matching.
        rig.ffmpeg.scripter = [clips](int, const QStringList &) {
            QStringList lines{QStringLiteral("out_time_us=0"), QStringLiteral("speed=40x")};
            for (int i = 1; i <= clips; ++i)
                lines << listed(i, i - 1, i) << QStringLiteral("progress=continue");
            lines << QStringLiteral("progress=end");
            return writes(lines);
        };
        auto rec = rig.start(rig.job(12s, 3s));
        QTRY_VERIFY(rec->ended());

        QCOMPARE(rig.keyframes.calls, 1);
        // A copy encodes nothing, so no encoder may be looked for.
        QCOMPARE(rig.detector.calls, 0);
        QCOMPARE(rig.ffmpeg.starts.size(), 1);
        const QStringList args = rig.ffmpeg.starts.first();
        QCOMPARE(argAfter(args, QStringLiteral("-i")), QStringLiteral("/media/source.mp4"));
        QCOMPARE(argAfter(args, QStringLiteral("-protocol_whitelist")), QStringLiteral("file"));
        QCOMPARE(argAfter(args, QStringLiteral("-c")), QStringLiteral("copy"));
        QCOMPARE(argAfter(args, QStringLiteral("-f")), QStringLiteral("segment"));
        QCOMPARE(argAfter(args, QStringLiteral("-segment_times")), segmentTimes);
        // An empty value and a missing option look alike to argAfter, so the presence of the
        // option is checked by itself.
        QCOMPARE(args.contains(QStringLiteral("-segment_times")), !segmentTimes.isEmpty());
        // A segment length in seconds far beyond the 12 s source, so the muxer never reaches a
        // cut.
        if (segmentTimes.isEmpty()) QCOMPARE(argAfter(args, QStringLiteral("-segment_time")), QStringLiteral("100000000"));
        QVERIFY(!args.contains(QStringLiteral("-t")));
        QCOMPARE(argAfter(args, QStringLiteral("-segment_start_number")), QStringLiteral("1"));
        // Each clip's timestamps begin at zero again, instead of going on from its place in the
        // source.
        QCOMPARE(argAfter(args, QStringLiteral("-reset_timestamps")), QStringLiteral("1"));
        QVERIFY(!args.contains(QStringLiteral("-ss")));
        // The muxer puts the clip's number in place of %d, which is where the names in its list
        // come from.
        QCOMPARE(args.last(), QDir(rig.outDir).filePath(QStringLiteral("Part-%d.mp4")));

        // The total is that of the cuts the key frames allow, and it has to be right from the
        // first value on, before any clip is written.
        QCOMPARE(rec->updates.first().progress.totalClips, clips);
        const QList<ProcessingJob> done = clipUpdates(rec->updates);
        QCOMPARE(done.size(), clips);
        // Clips are reported one at a time and in order: value i names clip i as current and holds
        // i finished files.
        for (int i = 1; i <= clips; ++i) {
            const ProcessingJob &u = done.at(i - 1);
            QCOMPARE(u.progress.currentClip, i);
            QCOMPARE(u.progress.totalClips, clips);
            QCOMPARE(u.completedFiles.size(), i);
            QCOMPARE(u.completedFiles.last(), rig.clipPath(i));
        }
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.status, JobStatus::completed);
        QVERIFY(last.failedFiles.isEmpty());
        QCOMPARE(last.progress.percent, 100.0);
    }

    void foldedBoundariesAreSaid()
    {
        Rig rig;
        // The job asks for 3 s clips from 12 s, four in all, but these key frames permit 0–10 and
        // 10–12. The user has to learn from a note why there are fewer clips than planned.
        rig.keyframes.times = {0s, 10s};
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            return writes({listed(1, 0, 10), listed(2, 10, 12), QStringLiteral("progress=end")});
        };
        auto rec = rig.start(rig.job(12s, 3s));
        QTRY_VERIFY(rec->ended());
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.completedFiles.size(), 2);
        QCOMPARE(last.progress.totalClips, 2);
        QVERIFY(!last.notes.isEmpty());
        QVERIFY2(last.notes.last().contains(QStringLiteral("allow 2 clips, not the 4")),
                 qPrintable(last.notes.last()));
    }

    void failingClipIsNamedAndTheRunGoesOn()
    {
        Rig rig;
        rig.keyframes.times = everySecond(12);
        rig.ffmpeg.scripter = [](int number, const QStringList &) {
            // Clip 1 is closed, which opens clip 2, and then the run exits with 1. The error
            // therefore belongs to clip 2, the one open at that moment, and the work resumes at
            // clip 3. The resumed run lists its times from zero again.
            if (number == 1)
                return writes({listed(1, 0, 3), QStringLiteral("Error writing trailer: No space left on device")}, 1);
            return writes({listed(3, 0, 3), listed(4, 3, 6), QStringLiteral("progress=end")});
        };
        auto rec = rig.start(rig.job(12s, 3s));
        QTRY_VERIFY(rec->ended());

        QCOMPARE(rig.ffmpeg.starts.size(), 2);
        const QStringList again = rig.ffmpeg.starts.at(1);
        // The second run seeks to the key frame of clip 3 and numbers from there.
        QCOMPARE(argAfter(again, QStringLiteral("-ss")), QStringLiteral("6.001000"));
        QVERIFY(again.indexOf(QStringLiteral("-ss")) < again.indexOf(QStringLiteral("-i")));
        // Cut times count from the point sought to: the cut at 9 s is asked for at 8.999 s, and
        // 8.999 - 6.001 = 2.998.
        QCOMPARE(argAfter(again, QStringLiteral("-segment_times")), QStringLiteral("2.998000"));
        QVERIFY(!again.contains(QStringLiteral("-t")));
        QCOMPARE(argAfter(again, QStringLiteral("-segment_start_number")), QStringLiteral("3"));

        const ProcessingJob &last = rec->updates.last();
        // A failed clip does not fail the job; it ends as completed with the clip listed among the
        // failures.
        QCOMPARE(last.status, JobStatus::completed);
        QCOMPARE(last.completedFiles, (QStringList{rig.clipPath(1), rig.clipPath(3), rig.clipPath(4)}));
        QCOMPARE(last.failedFiles.size(), 1);
        QCOMPARE(last.failedFiles.first().outputPath, rig.clipPath(2));
        // The reason is a sentence for the user, while the encoder's own line is kept in the
        // details.
        QCOMPARE(last.failedFiles.first().reason, QStringLiteral("The disk is full. Free some space and run the job again."));
        QVERIFY(last.failedFiles.first().details.contains(QStringLiteral("No space left")));
        // The half-written file was there since clip 1 was named, so its absence shows that it was
        // removed.
        QVERIFY(!rig.clipFiles().contains(QStringLiteral("Part-2.mp4")));
    }

    // A full disk at the last clip: the muxer names the clip as closed, then reports that ending
    // it failed, and ffmpeg still exits 0. The clip is taken back as a failure and removed.
    void clipWhoseEndingFailedIsTakenBack()
    {
        Rig rig;
        rig.keyframes.times = everySecond(12);
        rig.ffmpeg.scripter = [&rig](int, const QStringList &) {
            // The exit code stays at its default of 0 here, so the failure can be learned from the
            // lines alone.
            return writes({listed(1, 0, 3), listed(2, 3, 6), listed(3, 6, 9), listed(4, 9, 12),
                           QStringLiteral("[segment @ 0x5561e7e69b40] Failure occurred when ending segment '%1'")
                               .arg(rig.clipPath(4)),
                           QStringLiteral("Error writing trailer of Part-%d.mp4: No space left on device"),
                           QStringLiteral("progress=end")});
        };
        auto rec = rig.start(rig.job(12s, 3s));
        QTRY_VERIFY(rec->ended());
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.status, JobStatus::completed);
        QCOMPARE(last.completedFiles, (QStringList{rig.clipPath(1), rig.clipPath(2), rig.clipPath(3)}));
        QCOMPARE(last.failedFiles.size(), 1);
        QCOMPARE(last.failedFiles.first().outputPath, rig.clipPath(4));
        QVERIFY(last.failedFiles.first().reason.contains(QStringLiteral("could not be written completely")));
        QVERIFY(!rig.clipFiles().contains(QStringLiteral("Part-4.mp4")));
    }

    // Clips are written under the muxer's names and take the template's once closed, with the
    // times of the key frames they were really cut on. One whose ending fails after that is
    // taken back under its own name.
    void closedClipsTakeTheirNamesFromTheTemplate()
    {
        Rig rig;
        // The planned cuts at 3, 6 and 9 s move to the key frames at 3.4, 6.6 and 9.2 s, so names
        // taken from the plan would differ from names taken from the real cuts.
        rig.keyframes.times = {0us, 3400ms, 6600ms, 9200ms};
        rig.ffmpeg.scripter = [&rig](int, const QStringList &) {
            return writes({listed(1, 0, 3.4), listed(2, 3.4, 6.6), listed(3, 6.6, 9.2), listed(4, 9.2, 12),
                           QStringLiteral("[segment @ 0x5561e7e69b40] Failure occurred when ending segment '%1'")
                               .arg(rig.outDir + QStringLiteral("/Part-4.mp4")),
                           QStringLiteral("progress=end")});
        };
        ProcessingJob job = rig.job(12s, 3s);
        job.splitConfig.nameTemplate = QStringLiteral("{name} {start} {n} of {total}");
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.status, JobStatus::completed);
        // The return type is spelled out so that a QString is returned even where Qt's + yields a
        // QStringBuilder that refers to temporaries.
        const auto named = [&rig](const char *name) -> QString { return rig.outDir + u'/' + QLatin1String(name); };
        // Starts are rounded to the nearest second: 3.4 s becomes 00-00-03 and 6.6 s becomes
        // 00-00-07.
        QCOMPARE(last.completedFiles, (QStringList{named("source 00-00-00 1 of 4.mp4"), named("source 00-00-03 2 of 4.mp4"),
                                                   named("source 00-00-07 3 of 4.mp4")}));
        QCOMPARE(last.failedFiles.size(), 1);
        QCOMPARE(last.failedFiles.first().outputPath, named("source 00-00-09 4 of 4.mp4"));
        // The stand-in muxer opens one clip past the last, which a real one does not.
        QStringList files = rig.clipFiles();
        files.removeOne(QStringLiteral("Part-5.mp4"));
        QCOMPARE(files, (QStringList{QStringLiteral("source 00-00-00 1 of 4.mp4"),
                                     QStringLiteral("source 00-00-03 2 of 4.mp4"),
                                     QStringLiteral("source 00-00-07 3 of 4.mp4")}));
    }

    // Names two clips would share, or a template that cannot be used, end the job before anything
    // is written, with the reason.
    void unusableNamesFailBeforeWriting_data()
    {
        QTest::addColumn<QString>("nameTemplate");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("reason");
        // The source's name is the same for each clip, so the first two already collide.
        QTest::newRow("no number") << QStringLiteral("{name}") << QString() << QStringLiteral("would both be named");
        QTest::newRow("unknown placeholder") << QStringLiteral("{title}") << QString() << QStringLiteral("“{title}” is not");
        // Clip 1 would be renamed to Part-11.mp4, the file the muxer uses for clip 11. The clash
        // exists only in plans with at least 11 clips, which is why the job below is cut into 12.
        QTest::newRow("a muxer's name") << QStringLiteral("Part-{n}1") << QString() << QStringLiteral("clip 11 is written");
        // The file names are fine in this row; {start} is refused in the label's text.
        QTest::newRow("label placeholder") << QStringLiteral("Part-{n}") << QStringLiteral("{start}")
                                           << QStringLiteral("part label cannot be drawn");
    }

    void unusableNamesFailBeforeWriting()
    {
        QFETCH(QString, nameTemplate);
        QFETCH(QString, label);
        QFETCH(QString, reason);
        Rig rig;
        rig.keyframes.times = everySecond(12);
        ProcessingJob job = rig.job(12s, 1s);
        job.splitConfig.nameTemplate = nameTemplate;
        // The label is switched on only in the row that tests it, since drawing one turns the copy
        // into a re-encode.
        if (!label.isEmpty()) job.partLabelConfig = job.partLabelConfig.copyWith({.enabled = true, .text = label});
        auto rec = rig.start(job);
        QTRY_VERIFY(rec->ended());
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.status, JobStatus::failed);
        QVERIFY2(last.failureReason.contains(reason), qPrintable(last.failureReason));
        // No encoder start and an empty folder together show that the names are checked ahead of
        // any work.
        QVERIFY(rig.ffmpeg.starts.isEmpty());
        QVERIFY(rig.clipFiles().isEmpty());
    }

    // A longest clip a copy cannot keep to (key frames further apart) ends the job before anything
    // is written, naming the fix; one it can keep to gets a cut more.
    void copyKeepsToTheLongestClip()
    {
        Rig far;
        // The first clip cannot end before the key frame at 8 s, twice the allowed 4 s, so no
        // choice of cuts would do.
        far.keyframes.times = {0s, 8s};
        ProcessingJob job = far.job(12s, 4s);
        job.splitConfig.maxClipLength = 4s;
        auto rec = far.start(job);
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rec->updates.last().status, JobStatus::failed);
        QVERIFY2(rec->updates.last().failureReason.contains(QStringLiteral("turn on exact cuts")),
                 qPrintable(rec->updates.last().failureReason));
        QVERIFY(far.ffmpeg.starts.isEmpty());

        Rig near;
        near.keyframes.times = {0s, 3s, 6s, 9s};
        // The job is built again from this rig, because the earlier one writes to the other rig's
        // folder.
        job = near.job(12s, 4s);
        job.splitConfig.maxClipLength = 4s;
        near.ffmpeg.scripter = [](int, const QStringList &) {
            return writes({listed(1, 0, 3), listed(2, 3, 6), listed(3, 6, 9), listed(4, 9, 12), QStringLiteral("progress=end")});
        };
        rec = near.start(job);
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rec->updates.last().status, JobStatus::completed);
        // 4 s clips on key frames 3 s apart: 0–3 and 3–6 would be 6 s long at 3–9.
        QCOMPARE(argAfter(near.ffmpeg.starts.first(), QStringLiteral("-segment_times")),
                 QStringLiteral("2.999000,5.999000,8.999000"));
        QCOMPARE(rec->updates.last().completedFiles.size(), 4);
    }

    void cancelRemovesOnlyTheClipBeingWritten()
    {
        Rig rig;
        rig.keyframes.times = everySecond(12);
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            // Naming clip 1 opens Part-2.mp4 and then the run holds, so the cancel finds one
            // finished clip and one in progress.
            ClipScript s = writes({listed(1, 0, 3)});
            s.holdUntilCancelled = true;
            return s;
        };
        auto rec = rig.start(rig.job(12s, 3s));
        QTRY_COMPARE(clipUpdates(rec->updates).size(), 1);
        // Confirms that the partial file exists before the cancel; otherwise its absence
        // afterwards would prove nothing.
        QCOMPARE(rig.clipFiles(), (QStringList{QStringLiteral("Part-1.mp4"), QStringLiteral("Part-2.mp4")}));
        rig.runner.cancel();
        QTRY_VERIFY(rec->ended());

        QCOMPARE(rig.ffmpeg.starts.size(), 1);
        // The process may already be deleted by now, which leaves the tracked pointer null; if it
        // is still there, it must have been cancelled.
        QVERIFY(rig.ffmpeg.processes.first().isNull() || rig.ffmpeg.processes.first()->wasCancelled());
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.status, JobStatus::cancelled);
        QCOMPARE(last.completedFiles, QStringList{rig.clipPath(1)});
        // The interrupted clip is neither completed nor failed: cancelling is not an error of the
        // clip.
        QVERIFY(last.failedFiles.isEmpty());
        QCOMPARE(rig.clipFiles(), QStringList{QStringLiteral("Part-1.mp4")});
    }

    void clipTheMuxerNeverNamedIsAFailure()
    {
        Rig rig;
        rig.keyframes.times = everySecond(12);
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            // Clip 3 is listed up to 12 s and clip 4 not at all, although the run ends normally.
            // Part-4.mp4 exists all the same, opened when clip 3 was named, so a file on disk must
            // not be taken as proof of a finished clip.
            return writes({listed(1, 0, 3), listed(2, 3, 6), listed(3, 6, 12), QStringLiteral("progress=end")});
        };
        auto rec = rig.start(rig.job(12s, 3s));
        QTRY_VERIFY(rec->ended());
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.completedFiles.size(), 3);
        QCOMPARE(last.failedFiles.size(), 1);
        QCOMPARE(last.failedFiles.first().outputPath, rig.clipPath(4));
        QVERIFY(!rig.clipFiles().contains(QStringLiteral("Part-4.mp4")));
    }

    // Where one run cannot serve, a copy goes clip by clip as before.
    void clipByClipWhereOnePassCannotServe_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("probeFails");
        QTest::addColumn<int>("keyframeReads");
        QTest::newRow("key frames unreadable") << true << true << 1;
    }

    void clipByClipWhereOnePassCannotServe()
    {
        QFETCH(bool, video);
        QFETCH(bool, probeFails);
        QFETCH(int, keyframeReads);
        Rig rig;
        rig.keyframes.fails = probeFails;
        // Runs for single clips name no segments, so the muxer imitation is removed and the script
        // writes the output file itself.
        rig.ffmpeg.onStart = {};
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            ClipScript s = writes({QStringLiteral("progress=end")});
            s.writesOutput = true;
            return s;
        };
        auto rec = rig.start(rig.job(5s, 2s, video));
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rig.keyframes.calls, keyframeReads);
        // 5 s in clips of 2 s makes 2, 2 and 1 s, one run each.
        QCOMPARE(rig.ffmpeg.starts.size(), 3);
        for (const QStringList &args : rig.ffmpeg.starts)
            QVERIFY(!args.contains(QStringLiteral("segment")));
        QCOMPARE(rec->updates.last().completedFiles.size(), 3);
    }

    // A sound alone is cut where planned, in one run, without key frames to read.
    void soundAloneIsOneRun()
    {
        Rig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            return writes({listed(1, 0, 2), listed(2, 2, 4), listed(3, 4, 5), QStringLiteral("progress=end")});
        };
        // The last argument says there is no picture.
        auto rec = rig.start(rig.job(5s, 2s, false));
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rig.keyframes.calls, 0);
        QCOMPARE(rig.ffmpeg.starts.size(), 1);
        const QStringList args = rig.ffmpeg.starts.first();
        // Sound has no key frames to meet, so the cuts are passed on as planned, without the
        // millisecond taken off for a video copy.
        QCOMPARE(argAfter(args, QStringLiteral("-segment_times")), QStringLiteral("2.000000,4.000000"));
        QVERIFY(!args.contains(QStringLiteral("-ss")));
        QCOMPARE(rec->updates.last().completedFiles.size(), 3);
    }

    // A run that stops before closing its first clip (a refused option, an unreadable source)
    // fails each of its clips with that one reason, without a run per clip to find out again.
    void runFailingBeforeItsFirstClipFailsItsClipsOnce()
    {
        Rig rig;
        rig.keyframes.times = everySecond(12);
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            // No clip is named before the exit with 1. That separates this case from a run that
            // closed some clips first, after which a new run for the remaining ones is worth
            // trying.
            return writes({QStringLiteral("Error initializing output stream 0:0 -- Invalid argument")}, 1);
        };
        auto rec = rig.start(rig.job(12s, 3s));
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rig.ffmpeg.starts.size(), 1);
        const ProcessingJob &last = rec->updates.last();
        QVERIFY(last.completedFiles.isEmpty());
        QCOMPARE(last.failedFiles.size(), 4);
        for (const ClipFailure &failure : last.failedFiles)
            QVERIFY2(failure.details.contains(QStringLiteral("Invalid argument")), qPrintable(failure.details));
        // Part-1.mp4 was opened at the start of the run and has to be removed with the failure.
        QVERIFY(rig.clipFiles().isEmpty());
    }

    // The muxer's list and its complaints come on two channels in no fixed order: a failure to
    // end a clip is charged to the clip it names, not to the one being written.
    void failureToEndIsChargedToTheClipItNames_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("failed");
        const auto failure = [](int index) {
            // OUT stands for the output folder, which is not known while the table is built
            // because each row gets a rig of its own later.
            return QStringLiteral("[segment @ 0x55] Failure occurred when ending segment '%1/Part-%2.mp4'").arg(QStringLiteral("OUT")).arg(index);
        };
        QTest::newRow("before the clip is named")
            << QStringList{listed(1, 0, 3), failure(3), listed(2, 3, 6), listed(3, 6, 9), listed(4, 9, 12)} << 3;
        QTest::newRow("after the clip is named")
            << QStringList{listed(1, 0, 3), listed(2, 3, 6), failure(1), listed(3, 6, 9), listed(4, 9, 12)} << 1;
    }

    void failureToEndIsChargedToTheClipItNames()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, failed);
        Rig rig;
        rig.keyframes.times = everySecond(12);
        // Changes just the failure line, as the list lines do not contain OUT.
        lines.replaceInStrings(QStringLiteral("OUT"), rig.outDir);
        lines << QStringLiteral("progress=end");
        rig.ffmpeg.scripter = [lines](int, const QStringList &) { return writes(lines); };
        auto rec = rig.start(rig.job(12s, 3s));
        QTRY_VERIFY(rec->ended());
        const ProcessingJob &last = rec->updates.last();
        QCOMPARE(last.failedFiles.size(), 1);
        QCOMPARE(last.failedFiles.first().outputPath, rig.clipPath(failed));
        QCOMPARE(last.completedFiles.size(), 3);
        QVERIFY(!last.completedFiles.contains(rig.clipPath(failed)));
        // Checked under the muxer's name, which is also the clip's final name with this job's
        // template.
        QVERIFY(!rig.clipFiles().contains(QStringLiteral("Part-%1.mp4").arg(failed)));
    }

    // A file the plan does not have means the clip before it was cut short: that clip fails,
    // and neither is left in the folder.
    void clipCutWhereNotPlannedIsAFailure()
    {
        Rig rig;
        // One key frame and a clip length far above 6 s leave a single planned clip, so Part-2 and
        // Part-3 are files the plan does not know.
        rig.keyframes.times = {0s};
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            return writes({listed(1, 0, 2.03), listed(2, 2.03, 4.03), listed(3, 4.03, 6), QStringLiteral("progress=end")});
        };
        auto rec = rig.start(rig.job(6s, 100s));
        QTRY_VERIFY(rec->ended());
        const ProcessingJob &last = rec->updates.last();
        QVERIFY(last.completedFiles.isEmpty());
        QCOMPARE(last.failedFiles.size(), 1);
        QCOMPARE(last.failedFiles.first().outputPath, rig.clipPath(1));
        for (const QString &name : {QStringLiteral("Part-1.mp4"), QStringLiteral("Part-2.mp4"), QStringLiteral("Part-3.mp4")})
            QVERIFY(!rig.clipFiles().contains(name));
    }

    void cancelWhileKeyframesAreReadEndsCancelled()
    {
        Rig rig;
        rig.keyframes.times = everySecond(12);
        auto rec = rig.start(rig.job(12s, 3s));
        // Follows start() directly, with no turn of the event loop in between, so the cancel comes
        // before the key frames' answer can lead to an encoder start.
        rig.runner.cancel();
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rec->updates.last().status, JobStatus::cancelled);
        QVERIFY(rig.ffmpeg.starts.isEmpty());
        // Even the output folder is created only after this stage, so a job cancelled here leaves
        // no trace.
        QVERIFY(!QFileInfo::exists(rig.outDir));
    }

    void percentInTheFolderNameIsKept()
    {
        SegmentCopyRequest request;
        request.inputPath = QStringLiteral("/in/a.mkv");
        request.outputFolder = QStringLiteral("/out/100% done");
        request.clips = {{1, 0s, 5s, QStringLiteral("Part-1.mkv")}, {2, 5s, 5s, QStringLiteral("Part-2.mkv")}};
        const QStringList args = FFmpegCommandBuilder().buildSegmentCopyCommand(request);
        // The output path is a pattern to the muxer, so a percent sign in the folder has to be
        // doubled to stand for itself, while the %d for the clip number stays single.
        QCOMPARE(args.last(), QStringLiteral("/out/100%% done/Part-%d.mkv"));
    }
};

// The scripted processes deliver their lines through signals, so the tests need an application
// object with an event loop but no display.
QTEST_GUILESS_MAIN(TestCopySplitRun)
#include "tst_copy_split_run.moc"
