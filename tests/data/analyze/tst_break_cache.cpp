/*
 * Checks when a request for a file's breaks reaches the finder behind the cache and when the cache
 * answers by itself. The fake finder leaves its futures open until the test answers or fails them,
 * so the number of its promises is the number of reads. The single test is one long sequence in
 * which each count builds on the steps before it.
 */
#include "core/errors.h"
#include "data/analyze/break_cache.h"

#include <QFile>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Answers each ask with a promise the test keeps, and counts the asks.
class CountingFinder : public BreakFinding {
public:
    QFuture<NaturalBreaks> naturalBreaks(const MediaFile &, BreakKinds) override
    {
        // A QPromise cannot be copied, so the list holds it by shared pointer. Its future stays
        // unfinished until answer() or fail() is called with the index of this ask.
        auto promise = std::make_shared<QPromise<NaturalBreaks>>();
        promise->start();
        promises.append(promise);
        return promise->future();
    }
    void cancel() override { ++cancels; }

    void answer(qsizetype n, std::chrono::milliseconds pause)
    {
        // The result has to be added before finish(), which closes the promise and wakes those who
        // wait.
        promises.at(n)->addResult(NaturalBreaks{{{0ms, pause}}, {}, {}, 20ms, -40.0f});
        promises.at(n)->finish();
    }
    void fail(qsizetype n)
    {
        promises.at(n)->setException(std::make_exception_ptr(AnalysisException(QStringLiteral("unreadable"))));
        promises.at(n)->finish();
    }

    QList<std::shared_ptr<QPromise<NaturalBreaks>>> promises;
    int cancels = 0;
};

} // namespace

class TestBreakCache : public QObject {
    Q_OBJECT
private slots:
    void readsEachFileOncePerKindUntilItChanges()
    {
        QTemporaryDir dir;
        MediaFile media;
        media.path = dir.filePath(QStringLiteral("talk.mp4"));
        QFile file(media.path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("one");
        file.close();

        CountingFinder finder;
        BreakCache cache(finder);
        QFuture<NaturalBreaks> first = cache.naturalBreaks(media, {});
        QFuture<NaturalBreaks> meanwhile = cache.naturalBreaks(media, {});
        // The second ask came while the first was still open and has to join it instead of
        // starting a read.
        QCOMPARE(finder.promises.size(), 1);
        finder.answer(0, 300ms);
        QVERIFY(QTest::qWaitFor([&] { return meanwhile.isFinished(); }));
        QCOMPARE(cache.naturalBreaks(media, {}).result().pauses.first().end, 300ms);
        QCOMPARE(finder.promises.size(), 1);

        // Another question is another read.
        cache.naturalBreaks(media, {.pauses = true, .scenes = true});
        QCOMPARE(finder.promises.size(), 2);

        // A failed read is not kept.
        finder.fail(1);
        // Gives queued events a turn, so that a failure reported through the event loop has
        // arrived before the same question is put again.
        QTest::qWait(0);
        cache.naturalBreaks(media, {.pauses = true, .scenes = true});
        QCOMPARE(finder.promises.size(), 3);

        // The file changed: read again.
        QVERIFY(file.open(QIODevice::Append));
        // The file grows from 3 to 6 bytes, so the change shows even if both writes carry the same
        // time stamp.
        file.write("two");
        file.close();
        cache.naturalBreaks(media, {});
        QCOMPARE(finder.promises.size(), 4);

        // A cancel forgets what runs, and passes on.
        cache.cancel();
        QCOMPARE(finder.cancels, 1);
        // The ask before the cancel was never answered. Joining it now would mean waiting for a
        // read that has been given up, so a fifth one has to start.
        cache.naturalBreaks(media, {});
        QCOMPARE(finder.promises.size(), 5);
    }
};

QTEST_GUILESS_MAIN(TestBreakCache)
#include "tst_break_cache.moc"
