#include "core/platform/ffmpeg_binary_locator.h"
#include "core/platform/font_locator.h"
#include "data/platform/native_ffmpeg_runner.h"
#include "data/platform/native_storage_accessor.h"
#include "data/run/batch_runner.h"
#include "data/run/hardware_accel_detector.h"
#include "data/run/job_runner.h"
#include "support/controlled_encoder_detector.h"
#include "support/job_stream_recorder.h"
#include "support/recording_storage_accessor.h"
#include "support/scripted_ffmpeg_runner.h"
#include "support/test_media.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// Set as the scripter's answer for each start, this makes a clip report a speed and then the end
// of its progress without holding, so a batch can run through unattended.
ClipScript succeeding()
{
    ClipScript s;
    s.lines = {QStringLiteral("speed=1x"), QStringLiteral("progress=end")};
    return s;
}

// Members are built in the order they are declared, not in the order of the initializer list: root
// gives tempDir its path, storage needs tempDir, and jobRunner takes ffmpeg, storage and detector
// before batch takes jobRunner. Moving a declaration can hand a constructor something that is not
// built yet.
struct BatchRig {
    BatchRig()
        : tempDir(root.filePath(QStringLiteral("tmp"))), storage(tempDir),
          jobRunner(ffmpeg, storage, detector, FontLocator::defaultFontPath()), batch(jobRunner)
    {
        // QTemporaryDir makes the root folder but nothing below it, so the temporary folder handed
        // to storage has to be created here.
        QDir().mkpath(tempDir);
    }

    // With the default length a job is cut into two clips, 0–1 s and 1–2 s, so it costs two
    // encoder starts; the counts of starts in the tests rest on this. The paths follow from the id
    // alone, so calling job() again with the same id gives the same output folder.
    ProcessingJob job(const QString &id, seconds length = 2s) const
    {
        ProcessingJob j;
        j.id = id;
        j.mediaFile.path = QStringLiteral("/media/") + id + QStringLiteral(".mp4");
        j.mediaFile.fileName = id + QStringLiteral(".mp4");
        j.mediaFile.duration = length;
        j.mediaFile.width = 160;
        j.mediaFile.height = 90;
        j.mediaFile.videoCodec = QStringLiteral("h264");
        j.outputFolder = root.filePath(QStringLiteral("out/") + id);
        j.splitConfig = SplitConfig::byDuration(1s);
        return j;
    }

    // The rig keeps ownership of the stream and the recorder only gets its raw pointer. A second
    // call would destroy the stream of the first.
    std::unique_ptr<JobStreamRecorder> start(const QList<ProcessingJob> &jobs)
    {
        stream.reset(batch.runAll(jobs));
        return std::make_unique<JobStreamRecorder>(stream.get());
    }

    // The jobs heard from, in order, each once per stretch of its updates.
    static QStringList ids(const QList<ProcessingJob> &updates)
    {
        // Updates a, a, b, b, a give a, b, a: neighbours are merged but a return to an earlier job
        // stays visible, so interleaved jobs cannot pass for jobs run in sequence.
        QStringList out;
        for (const ProcessingJob &u : updates) {
            if (out.isEmpty() || out.last() != u.id) out << u.id;
        }
        return out;
    }

    // Returns a default-constructed job when no update carries the id.
    static ProcessingJob lastOf(const QList<ProcessingJob> &updates, const QString &id)
    {
        ProcessingJob last;
        for (const ProcessingJob &u : updates) {
            if (u.id == id) last = u;
        }
        return last;
    }

    QTemporaryDir root;
    QString tempDir;
    RecordingStorageAccessor storage;
    ScriptedFFmpegRunner ffmpeg;
    ControlledEncoderDetector detector;
    JobRunner jobRunner;
    BatchRunner batch;
    // Declared last and so destroyed first, while the batch and job runner that feed it still
    // exist.
    std::unique_ptr<JobStream> stream;
};

} // namespace

class TestBatchRunner : public QObject {
    Q_OBJECT
private slots:
    void runsTheJobsOneAfterAnother()
    {
        BatchRig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        auto rec =
            rig.start({rig.job(QStringLiteral("a")), rig.job(QStringLiteral("b")), rig.job(QStringLiteral("c"))});
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rec->finishedCount, 1);
        QCOMPARE(BatchRig::ids(rec->updates),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            QCOMPARE(BatchRig::lastOf(rec->updates, id).status, JobStatus::completed);
        // Three jobs of two clips each: 3 × 2 = 6 starts.
        QCOMPARE(rig.ffmpeg.starts.size(), 6);
    }

    void cancelDuringTheFirstJobStopsTheBatch()
    {
        BatchRig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            ClipScript s;
            // The clip stays open until it is cancelled, so job a cannot end by itself before the
            // test acts.
            s.holdUntilCancelled = true;
            return s;
        };
        auto rec =
            rig.start({rig.job(QStringLiteral("a")), rig.job(QStringLiteral("b")), rig.job(QStringLiteral("c"))});
        // Waiting for the start makes sure the cancel meets a running clip and not a batch that
        // has yet to begin.
        QTRY_COMPARE(rig.ffmpeg.starts.size(), 1);
        rig.batch.cancel();
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rec->finishedCount, 1);
        QCOMPARE(BatchRig::ids(rec->updates), QStringList{QStringLiteral("a")});
        QCOMPARE(rec->updates.last().status, JobStatus::cancelled);
        QCOMPARE(rig.ffmpeg.starts.size(), 1);
        // The folder path is rebuilt from the id; its absence shows that b was dropped before any
        // preparation on disk.
        QVERIFY(!QFileInfo::exists(rig.job(QStringLiteral("b")).outputFolder));
    }

    void cancelBetweenJobsStopsTheRest()
    {
        BatchRig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        auto rec = rig.start({rig.job(QStringLiteral("a")), rig.job(QStringLiteral("b"))});
        // The cancel is issued from inside the delivery of a's completed value, the point between
        // two jobs. Job a has already ended, so it keeps its completed status and the batch ends
        // without a cancelled value.
        rec->onUpdate = [&rig](const ProcessingJob &j) {
            if (j.status == JobStatus::completed) rig.batch.cancel();
        };
        QTRY_VERIFY(rec->ended());
        QCOMPARE(BatchRig::ids(rec->updates), QStringList{QStringLiteral("a")});
        QCOMPARE(rec->updates.last().status, JobStatus::completed);
    }

    void aJobErrorFailsThatJobAndTheBatchGoesOn()
    {
        BatchRig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        // A folder that cannot be made: its parent is a file.
        QFile blocker(rig.root.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ProcessingJob b = rig.job(QStringLiteral("b"));
        // The path runs through a plain file, so no folder can be created there on any platform,
        // whatever the user's rights.
        b.outputFolder = blocker.fileName() + QStringLiteral("/b");
        auto rec = rig.start({rig.job(QStringLiteral("a")), b, rig.job(QStringLiteral("c"))});
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rec->finishedCount, 1);
        QCOMPARE(BatchRig::ids(rec->updates),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        const ProcessingJob failed = BatchRig::lastOf(rec->updates, QStringLiteral("b"));
        QCOMPARE(failed.status, JobStatus::failed);
        QVERIFY(failed.failureReason.startsWith(QStringLiteral("The job folder could not be created")));
        QCOMPARE(BatchRig::lastOf(rec->updates, QStringLiteral("c")).status, JobStatus::completed);
    }

    void aCancelBeforeTheBatchStartsIsForgotten()
    {
        BatchRig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        // Nothing is running yet, so this cancel has no batch to apply to; if it were remembered,
        // the batch started next would stop at once.
        rig.batch.cancel();
        auto rec = rig.start({rig.job(QStringLiteral("a")), rig.job(QStringLiteral("b"))});
        QTRY_VERIFY(rec->ended());
        QCOMPARE(BatchRig::lastOf(rec->updates, QStringLiteral("a")).status, JobStatus::completed);
        QCOMPARE(rec->updates.last().status, JobStatus::completed);
    }

    void aListenerThatLeavesStopsFurtherJobs()
    {
        BatchRig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) { return succeeding(); };
        auto rec =
            rig.start({rig.job(QStringLiteral("a")), rig.job(QStringLiteral("b")), rig.job(QStringLiteral("c"))});
        rec->onUpdate = [&rig](const ProcessingJob &j) {
            // Destroys the stream while it is delivering b's first value, as a listener would that
            // goes away in the middle of an update.
            if (j.id == QStringLiteral("b")) rig.stream.reset();
        };
        QTRY_VERIFY(!rig.stream);
        // Nothing can signal that no more jobs will come, so the event loop gets 50 ms in which a
        // wrongly started one would show itself.
        QTest::qWait(50);
        QCOMPARE(BatchRig::ids(rec->updates), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // Both starts belong to a's two clips: b was announced, but its encoder was not started.
        QCOMPARE(rig.ffmpeg.starts.size(), 2);
        QVERIFY(!QFileInfo::exists(rig.job(QStringLiteral("c")).outputFolder));
    }

    void aSecondBatchIsRefusedWhileOneRuns()
    {
        BatchRig rig;
        rig.ffmpeg.scripter = [](int, const QStringList &) {
            ClipScript s;
            s.holdUntilCancelled = true;
            return s;
        };
        auto first = rig.start({rig.job(QStringLiteral("a"))});
        QTRY_COMPARE(rig.ffmpeg.starts.size(), 1);
        // The refusal also comes as a stream, with one failed value and then an end, so a caller
        // handles it like any other batch.
        std::unique_ptr<JobStream> second(rig.batch.runAll({rig.job(QStringLiteral("x"))}));
        JobStreamRecorder rec(second.get());
        QTRY_VERIFY(rec.ended());
        QCOMPARE(rec.updates.size(), 1);
        QCOMPARE(rec.updates[0].status, JobStatus::failed);
        // Still the one start of the first batch, which the refusal leaves running.
        QCOMPARE(rig.ffmpeg.starts.size(), 1);
        // Cancels through the stream, where other tests go through the batch; both have to end the
        // job as cancelled.
        rig.stream->cancel();
        QTRY_VERIFY(first->ended());
        QCOMPARE(first->updates.last().status, JobStatus::cancelled);
        QVERIFY(!rig.batch.isRunning());
    }

    void anEmptyBatchJustFinishes()
    {
        BatchRig rig;
        auto rec = rig.start({});
        QTRY_VERIFY(rec->ended());
        QCOMPARE(rec->finishedCount, 1);
        QVERIFY(rec->updates.isEmpty());
    }

    // The real encoder on generated media.
    void realBatchWithTheFirstJobCancelled()
    {
        // Declared before the runners and the stream, so the folder is removed after they have
        // gone.
        QTemporaryDir root;
        QList<ProcessingJob> jobs;
        for (const QString &name : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}) {
            const QString source = root.filePath(name + QStringLiteral(".mp4"));
            QVERIFY(TestMedia::generate(source, {.seconds = 2.0}));
            ProcessingJob job;
            job.id = name;
            job.mediaFile.path = source;
            job.mediaFile.fileName = name + QStringLiteral(".mp4");
            // The media is described by hand instead of being analyzed, so these values have to
            // agree with what was generated above.
            job.mediaFile.duration = 2s;
            job.mediaFile.width = 160;
            job.mediaFile.height = 90;
            job.mediaFile.videoCodec = QStringLiteral("h264");
            job.mediaFile.audioCodec = QStringLiteral("aac");
            job.outputFolder = root.filePath(QStringLiteral("clips/") + name);
            job.splitConfig = SplitConfig::byDuration(1s);
            job.partLabelConfig.enabled = true; // re-encoded, so the first clip runs long enough to be stopped
            jobs << job;
        }
        const FFmpegBinaryLocator locator;
        NativeFFmpegRunner ffmpeg(locator);
        NativeStorageAccessor storage;
        HardwareAccelDetector detector(locator);
        JobRunner jobRunner(ffmpeg, storage, detector, FontLocator::defaultFontPath());
        BatchRunner batch(jobRunner);
        std::unique_ptr<JobStream> stream(batch.runAll(jobs));
        JobStreamRecorder rec(stream.get());
        // The first value shows that job one is under way. The limits of 60 s are there because a
        // real encoder may need far longer than the default wait.
        QTRY_VERIFY_WITH_TIMEOUT(!rec.updates.isEmpty(), 60000);
        batch.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(rec.ended(), 60000);
        QCOMPARE(rec.finishedCount, 1);
        QCOMPARE(rec.updates.last().status, JobStatus::cancelled);
        // std::as_const keeps the range loop from detaching the shared list.
        for (const ProcessingJob &u : std::as_const(rec.updates))
            QCOMPARE(u.id, QStringLiteral("one"));
        // A cancelled job leaves no partial clip behind; the check also holds if the folder itself
        // is gone.
        QVERIFY(QDir(jobs[0].outputFolder).entryList(QDir::Files).isEmpty());
        QVERIFY(!QFileInfo::exists(jobs[1].outputFolder));
        QVERIFY(!QFileInfo::exists(jobs[2].outputFolder));
        const QString temp = storage.temporaryDirectory();
        // Drawing the label needs a text file named after the job's id, and it has to go on cancel
        // as well.
        QVERIFY(!QFileInfo::exists(temp + QStringLiteral("/vorlane_partlabel_one.txt")));
    }
};

// Runs on a QCoreApplication, so no display is needed but the event loop the QTRY waits depend on
// is there.
QTEST_GUILESS_MAIN(TestBatchRunner)
#include "tst_batch_runner.moc"
