// The key frames of a source are read once: later asks for the same unchanged file are answered
// from what was read, a read still running is shared, and a changed file is read again.
#include "data/probe/keyframe_cache.h"

#include "core/errors.h"

#include <QFile>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono;

namespace {

// A reader whose reads stay open until the test answers them; counts how many were started.
class HeldKeyframes : public KeyframeProbe {
public:
    // One promise for each read started, in starting order, so the second ask that reaches the
    // reader is number 1. QPromise cannot be copied, hence the shared pointers.
    QList<std::shared_ptr<QPromise<QList<microseconds>>>> reads;
    QStringList paths;

    // Starting the promise without finishing it keeps the returned future running until answer(),
    // fail() or cancel() ends it. The path is only recorded, so the file need not exist.
    QFuture<QList<microseconds>> keyframeTimes(const QString &path) override
    {
        auto promise = std::make_shared<QPromise<QList<microseconds>>>();
        promise->start();
        reads.append(promise);
        paths.append(path);
        return promise->future();
    }
    // Ends the open reads before returning, with no turn of the event loop. Ended promises stay in
    // the list, so the numbers of later reads do not shift.
    void cancel() override
    {
        for (const auto &read : std::as_const(reads)) {
            // A read already answered keeps its result; only open ones get the exception.
            if (read->future().isFinished()) continue;
            read->setException(std::make_exception_ptr(
                ProcessException(ProcessException::Kind::cancelled, QStringLiteral("cancelled"))));
            read->finish();
        }
    }
    // The result must go in before finish(), since a finished promise takes no more results.
    void answer(qsizetype n, const QList<microseconds> &times)
    {
        reads.at(n)->addResult(times);
        reads.at(n)->finish();
    }
    // The stored exception is thrown again by result() on the future, as a different type from the
    // one cancel() uses.
    void fail(qsizetype n)
    {
        reads.at(n)->setException(std::make_exception_ptr(FFprobeException(QStringLiteral("unreadable"))));
        reads.at(n)->finish();
    }
};

const QList<microseconds> kTimes{0s, 2s, 4s};

// Opening with WriteOnly empties an existing file first, so a second call replaces the content:
// ten bytes, then thirteen in the "size" case.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    return file.write(bytes) == bytes.size();
}

} // namespace

class TestKeyframeCache : public QObject {
    Q_OBJECT
private slots:
    // The `reads` column is the total after both asks: 1 means the second ask started nothing, 2
    // means it went to the reader.
    void asksAfterARead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("reads");

        QTest::newRow("same file, unchanged: answered from memory") << QStringLiteral("none") << 1;
        QTest::newRow("same file by another spelling of its path") << QStringLiteral("spelling") << 1;
        QTest::newRow("the file grew: read again") << QStringLiteral("size") << 2;
        QTest::newRow("the file was rewritten at the same size: read again") << QStringLiteral("time") << 2;
        QTest::newRow("another file: read") << QStringLiteral("other") << 2;
    }

    // Reads a ten-byte file once, applies the row's change, asks again and counts the reads
    // started.
    void asksAfterARead()
    {
        QFETCH(QString, change);
        QFETCH(int, reads);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("source.mp4"));
        QVERIFY(writeFile(path, "0123456789"));
        HeldKeyframes reader;
        KeyframeCache cache(reader);

        QFuture<QList<microseconds>> first = cache.keyframeTimes(path);
        QCOMPARE(reader.reads.size(), 1);
        reader.answer(0, kTimes);
        // The cache's future may finish later than the reader's promise, so this turns the event
        // loop while waiting.
        QTRY_VERIFY(first.isFinished());
        QCOMPARE(first.result(), kTimes);
        // The cache takes in the answer on the event loop, as its callers do.
        QCoreApplication::processEvents();

        QString asked = path;
        if (change == u"spelling") {
            // The folder `sub` has to exist, because a system that walks the path step by step
            // cannot go through a missing folder to reach `..`.
            asked = dir.filePath(QStringLiteral("sub/../source.mp4"));
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("sub"))));
        } else if (change == u"size") {
            QVERIFY(writeFile(path, "0123456789abc"));
        } else if (change == u"time") {
            // ReadWrite leaves the ten bytes in place, so only the modification time differs. A
            // full hour back is a change that even coarse file times can show.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        } else if (change == u"other") {
            // Same size and same bytes as the first file: only the path tells them apart.
            asked = dir.filePath(QStringLiteral("other.mp4"));
            QVERIFY(writeFile(asked, "0123456789"));
        }

        QFuture<QList<microseconds>> second = cache.keyframeTimes(asked);
        // Counted before anything is answered, so the ask itself must have started the read.
        QCOMPARE(reader.reads.size(), reads);
        if (reads == 1) {
            // Known already: the answer is there at once, no reader started.
            QVERIFY(second.isFinished());
            QCOMPARE(second.result(), kTimes);
        } else {
            QCOMPARE(reader.paths.last(), asked);
            QVERIFY(!second.isFinished());
            // Differs from kTimes, so an old answer handed out by mistake would show.
            reader.answer(1, {0s, 1s});
            QTRY_VERIFY(second.isFinished());
            QCOMPARE(second.result(), (QList<microseconds>{0s, 1s}));
        }
    }

    // Two asks for one file while its read is open must start one read, and its single answer must
    // finish both futures.
    void aRunningReadIsShared()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("source.mov"));
        QVERIFY(writeFile(path, "movie"));
        HeldKeyframes reader;
        KeyframeCache cache(reader);

        // The split screen asks, then the job starts before the read is done.
        QFuture<QList<microseconds>> screen = cache.keyframeTimes(path);
        QFuture<QList<microseconds>> job = cache.keyframeTimes(path);
        QCOMPARE(reader.reads.size(), 1);
        reader.answer(0, kTimes);
        QTRY_VERIFY(screen.isFinished() && job.isFinished());
        QCOMPARE(screen.result(), kTimes);
        QCOMPARE(job.result(), kTimes);
        QCoreApplication::processEvents();
        // A third ask, after the event loop has run, is finished at once and the count stays at 1.
        QVERIFY(cache.keyframeTimes(path).isFinished());
        QCOMPARE(reader.reads.size(), 1);
    }

    // An error reaches the caller who was waiting, but the next ask for the same unchanged file
    // must start read number 1 instead of repeating the error.
    void failuresAreNotKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("source.mp4"));
        QVERIFY(writeFile(path, "movie"));
        HeldKeyframes reader;
        KeyframeCache cache(reader);

        QFuture<QList<microseconds>> first = cache.keyframeTimes(path);
        reader.fail(0);
        QTRY_VERIFY(first.isFinished());
        QVERIFY_THROWS_EXCEPTION(FFprobeException, first.result());
        QCoreApplication::processEvents();

        QFuture<QList<microseconds>> second = cache.keyframeTimes(path);
        QCOMPARE(reader.reads.size(), 2);
        reader.answer(1, kTimes);
        QTRY_VERIFY(second.isFinished());
        QCOMPARE(second.result(), kTimes);
    }

    // The reads are numbered 0 for the known file, 1 for the cancelled one and 2 for the fresh
    // one, which is why the count ends at 3.
    void cancelEndsRunningReadsOnly()
    {
        QTemporaryDir dir;
        const QString known = dir.filePath(QStringLiteral("known.mp4"));
        const QString running = dir.filePath(QStringLiteral("running.mp4"));
        QVERIFY(writeFile(known, "known"));
        QVERIFY(writeFile(running, "running"));
        HeldKeyframes reader;
        KeyframeCache cache(reader);

        QFuture<QList<microseconds>> first = cache.keyframeTimes(known);
        reader.answer(0, kTimes);
        QTRY_VERIFY(first.isFinished());
        QCoreApplication::processEvents();
        QFuture<QList<microseconds>> cancelled = cache.keyframeTimes(running);
        cache.cancel();
        // Checked with no event loop turn in between: cancel() must have finished the future by
        // the time it returns.
        QVERIFY(cancelled.isFinished());
        // Caught by hand because the kind of the exception matters, not just its type.
        try {
            cancelled.result();
            QFAIL("a cancelled read gave a result");
        } catch (const ProcessException &e) {
            QCOMPARE(e.kind(), ProcessException::Kind::cancelled);
        }

        // Asked again right away, before the cancelled answer reached the cache: a fresh read.
        QFuture<QList<microseconds>> again = cache.keyframeTimes(running);
        QCOMPARE(reader.reads.size(), 3);
        QVERIFY(!again.isFinished());
        reader.answer(2, {0s});
        QTRY_VERIFY(again.isFinished());
        QCOMPARE(again.result(), (QList<microseconds>{0s}));

        // The answer read before the cancel is still known, so this ask finishes without a fourth
        // read.
        QCOMPARE(cache.keyframeTimes(known).result(), kTimes);
        QCOMPARE(reader.reads.size(), 3);
    }

    // With no file there is no size or time to compare, yet the ask must still reach the reader,
    // whose error is what the caller sees.
    void aMissingFileGoesToTheReader()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gone.mp4"));
        HeldKeyframes reader;
        KeyframeCache cache(reader);

        QFuture<QList<microseconds>> read = cache.keyframeTimes(path);
        QCOMPARE(reader.reads.size(), 1);
        reader.fail(0);
        QTRY_VERIFY(read.isFinished());
        QVERIFY_THROWS_EXCEPTION(FFprobeException, read.result());
    }
};

// Supplies a QCoreApplication without a GUI, whose event loop the futures and processEvents()
// need.
QTEST_GUILESS_MAIN(TestKeyframeCache)
#include "tst_keyframe_cache.moc"
