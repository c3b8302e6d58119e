/*
 * Runs a real ffmpeg over a small generated clip and checks the PNG stills that come back through
 * futures. The clip is written once, before the other tests, and those that need a picture read or
 * copy it. Each such test builds its own locator and provider, so no cached still leaks from one
 * test into another. A request returns at once; the test then spins the event loop until the
 * future finishes, decodes the bytes and judges size and centre colour. Other tests look at the
 * argument list, time rounding, failures and destruction during a run.
 */
#include "data/probe/frame_preview_provider.h"

#include "support/test_media.h"
#include "support/fixed_locator.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Red for the first second, then blue: tells which moment the still shows.
bool generateRedThenBlue(const QString &path)
{
    // Two one-second colour sources at 10 frames per second are joined into 20 frames, so the
    // colour changes at exactly 1 s. A group size of 5 puts a keyframe at least every half second,
    // which gives seeks a nearby place to start.
    return TestMedia::run(TestMedia::ffmpegProgram(), {QStringLiteral("-hide_banner"),
                                                       QStringLiteral("-loglevel"),
                                                       QStringLiteral("error"),
                                                       QStringLiteral("-y"),
                                                       QStringLiteral("-f"),
                                                       QStringLiteral("lavfi"),
                                                       QStringLiteral("-i"),
                                                       QStringLiteral("color=c=red:size=320x180:rate=10:duration=1"),
                                                       QStringLiteral("-f"),
                                                       QStringLiteral("lavfi"),
                                                       QStringLiteral("-i"),
                                                       QStringLiteral("color=c=blue:size=320x180:rate=10:duration=1"),
                                                       QStringLiteral("-filter_complex"),
                                                       QStringLiteral("[0:v][1:v]concat=n=2:v=1:a=0"),
                                                       QStringLiteral("-c:v"),
                                                       QStringLiteral("libx264"),
                                                       QStringLiteral("-preset"),
                                                       QStringLiteral("ultrafast"),
                                                       QStringLiteral("-pix_fmt"),
                                                       QStringLiteral("yuv420p"),
                                                       QStringLiteral("-g"),
                                                       QStringLiteral("5"),
                                                       path}) == 0;
}

// Gives a null image when the future is unfinished or holds no result, so a failed run shows up as
// a size mismatch in the caller instead of blocking or rethrowing here.
QImage imageOf(const QFuture<QByteArray> &future)
{
    if (future.isFinished() && future.resultCount() == 1) return QImage::fromData(future.result(), "PNG");
    return {};
}

// A run may fail in two ways: waitForFinished() rethrows an exception stored in the future, or the
// future ends without a result. Both count as failure.
bool failed(QFuture<QByteArray> future)
{
    try {
        future.waitForFinished();
        return future.resultCount() == 0;
    } catch (const std::exception &) {
        return true;
    }
}

} // namespace

class TestFramePreviewProvider : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Path of the shared clip inside m_dir. Tests must not change the file, since later ones rely
    // on its two colours and its 2 s length.
    QString m_redThenBlue;

private slots:
    void initTestCase()
    {
        // The quotes, comma, brackets, colon, percent sign and accents have meaning in ffmpeg's
        // filter or pattern syntax or need correct encoding, so each test that reads this clip
        // also covers the passing of the path.
        m_redThenBlue = m_dir.filePath(QStringLiteral("clip 'one', [x]: 100% \u00E9t\u00E9.mp4"));
        QVERIFY(generateRedThenBlue(m_redThenBlue));
    }

    // The durations are what the caller claims, not what the file holds: the clip lasts 2 s in
    // each row. A claimed 15 s therefore asks for 1.5 s, which lies in the blue half.
    void stillAtATenthOfTheDuration_data()
    {
        QTest::addColumn<qint64>("durationUs");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("2 s: at 0.2 s") << qint64(2'000'000) << QColor(Qt::red);
        QTest::newRow("15 s: at 1.5 s") << qint64(15'000'000) << QColor(Qt::blue);
        // Beyond the end the first frame stands in.
        QTest::newRow("100 s: at 10 s") << qint64(100'000'000) << QColor(Qt::red);
    }
    void stillAtATenthOfTheDuration()
    {
        QFETCH(qint64, durationUs);
        QFETCH(QColor, expected);
        FixedLocator locator(TestMedia::ffmpegProgram());
        FramePreviewProvider provider(locator);
        const QFuture<QByteArray> future = provider.still(m_redThenBlue, std::chrono::microseconds(durationUs), 640);
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 60000);
        const QImage image = imageOf(future);
        // The width of 640 is an upper bound: a clip 320 pixels wide keeps its size and is not
        // blown up.
        QCOMPARE(image.size(), QSize(320, 180));
        const QColor c = image.pixelColor(160, 90);
        // Encoding to yuv420p and back shifts colours a little, hence the tolerance of 40. Red and
        // blue differ by 255 in both channels compared, so the two halves cannot be confused.
        QVERIFY2(qAbs(c.red() - expected.red()) < 40 && qAbs(c.blue() - expected.blue()) < 40, qPrintable(c.name()));
    }

    // The source is opened as a local file and nothing else, like the clips' own runs.
    void readsTheSourceAsALocalFileOnly()
    {
        const QString path = QStringLiteral("/videos/a.mp4");
        const QStringList args = FramePreviewProvider::arguments(path, 1500ms, 640);
        const qsizetype input = args.indexOf(QStringLiteral("-i"));
        // indexOf() gives -1 when there is no input option; checking first keeps the slice below
        // from starting at a negative position.
        QVERIFY(input >= 2);
        // ffmpeg applies an option to the input that follows it, so the whitelist has to stand
        // before the input it restricts.
        QCOMPARE(args.mid(input - 2, 4), (QStringList{QStringLiteral("-protocol_whitelist"), QStringLiteral("file"),
                                                      QStringLiteral("-i"), path}));
        QCOMPARE(args.count(QStringLiteral("-i")), 1);
    }

    // Names that mean something to ffmpeg's URL and option parsers still reach the file.
    void stillOfAFileWithAnAwkwardName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("quotes, colon, percent, accents")
            << QStringLiteral("he said \"it's\": 100% %d \u00FCber \u4E2D.mp4");
        QTest::newRow("looks like a protocol") << QStringLiteral("file:clip.mp4");
        QTest::newRow("looks like a web address") << QStringLiteral("http: x.mp4");
        QTest::newRow("subfile syntax") << QStringLiteral("subfile,,start,0,end,0,,:x.mp4");
    }
    void stillOfAFileWithAnAwkwardName()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // The copy has to succeed under the odd name, so the test also fails on a file system that
        // forbids such characters.
        QVERIFY(QFile::copy(m_redThenBlue, path));
        FixedLocator locator(TestMedia::ffmpegProgram());
        FramePreviewProvider provider(locator);
        // A tenth of 2 s is 0.2 s, well inside the red second.
        const QFuture<QByteArray> future = provider.still(path, 2s, 640);
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 60000);
        const QImage image = imageOf(future);
        QCOMPARE(image.size(), QSize(320, 180));
        QVERIFY2(image.pixelColor(160, 90).red() > 200, qPrintable(image.pixelColor(160, 90).name()));
    }

    void scaledDownAndCachedPerFile()
    {
        FixedLocator locator(TestMedia::ffmpegProgram());
        FramePreviewProvider provider(locator);
        const QString &path = m_redThenBlue;
        const QFuture<QByteArray> first = provider.still(path, 2s, 100);
        QTRY_VERIFY_WITH_TIMEOUT(first.isFinished(), 60000);
        // The height follows the aspect ratio: 180 * 100 / 320 = 56.25, which becomes 56.
        QCOMPARE(imageOf(first).size(), QSize(100, 56));
        // The second request is answered from the cache, without a new encoder run.
        const QFuture<QByteArray> second = provider.still(path, 2s, 100);
        // Checked without returning to the event loop, so only an answer that was ready at the
        // time of the call passes.
        QVERIFY(second.isFinished());
        QCOMPARE(second.result(), first.result());
    }

    // A still at the time the user scrubs to; past the end the first frame stands in.
    void stillAtATime_data()
    {
        QTest::addColumn<qint64>("atUs");
        QTest::addColumn<QColor>("expected");
        // Rounding to half seconds leaves the colours alone: 0.3 s becomes 0.5 s, still red, and
        // 1.6 s becomes 1.5 s, still blue.
        QTest::newRow("0.3 s") << qint64(300'000) << QColor(Qt::red);
        QTest::newRow("1.6 s") << qint64(1'600'000) << QColor(Qt::blue);
        QTest::newRow("past the end") << qint64(30'000'000) << QColor(Qt::red);
    }
    void stillAtATime()
    {
        QFETCH(qint64, atUs);
        QFETCH(QColor, expected);
        FixedLocator locator(TestMedia::ffmpegProgram());
        FramePreviewProvider provider(locator);
        const QFuture<QByteArray> future = provider.stillAt(m_redThenBlue, std::chrono::microseconds(atUs), 640);
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 60000);
        const QImage image = imageOf(future);
        QCOMPARE(image.size(), QSize(320, 180));
        const QColor c = image.pixelColor(160, 90);
        QVERIFY2(qAbs(c.red() - expected.red()) < 40 && qAbs(c.blue() - expected.blue()) < 40, qPrintable(c.name()));
    }

    // Steps are 500 ms wide and halves round up: 240 ms falls to 0, 250 ms rises to 500 ms, and
    // 1740 ms stays below the 1750 ms midpoint. Negative times clamp to 0.
    void timesRoundToTheStillStep()
    {
        QCOMPARE(FramePreviewProvider::roundedTime(0ms), 0ms);
        QCOMPARE(FramePreviewProvider::roundedTime(240ms), 0ms);
        QCOMPARE(FramePreviewProvider::roundedTime(250ms), 500ms);
        QCOMPARE(FramePreviewProvider::roundedTime(1'740ms), 1'500ms);
        QCOMPARE(FramePreviewProvider::roundedTime(-3s), 0ms);
    }

    // Times within the same step share one still; the cache keeps only the newest places.
    void timedStillsAreCachedAndBounded()
    {
        FixedLocator locator(TestMedia::ffmpegProgram());
        FramePreviewProvider provider(locator);
        // 1400 ms and the 1600 ms below both round to 1500 ms, so they must meet in one cache
        // entry.
        const QFuture<QByteArray> first = provider.stillAt(m_redThenBlue, 1'400ms, 100);
        QTRY_VERIFY_WITH_TIMEOUT(first.isFinished(), 60000);
        const QFuture<QByteArray> near = provider.stillAt(m_redThenBlue, 1'600ms, 100);
        QVERIFY(near.isFinished());
        QCOMPARE(near.result(), first.result());
        // Another size is another still.
        QVERIFY(!provider.stillAt(m_redThenBlue, 1'500ms, 64).isFinished());

        // Whole seconds from 11 s on each fall on a step of their own, so the loop makes as many
        // new entries as the cache holds and pushes out the still for 1.5 s.
        for (qsizetype i = 1; i <= FramePreviewProvider::kTimedStills; ++i)
            provider.stillAt(m_redThenBlue, std::chrono::seconds(10 + i), 100);
        // An unfinished future proves the entry is gone, since a cached one would be finished on
        // return.
        QVERIFY(!provider.stillAt(m_redThenBlue, 1'500ms, 100).isFinished());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("createFile");
        QTest::newRow("not a video") << TestMedia::ffmpegProgram() << true;
        QTest::newRow("missing file") << TestMedia::ffmpegProgram() << false;
        QTest::newRow("no encoder program") << QStringLiteral("/nonexistent/ffmpeg") << true;
    }
    void failures()
    {
        QFETCH(QString, program);
        QFETCH(bool, createFile);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.mp4"));
        if (createFile) {
            // The inner scope closes the file, which flushes the text to disk before the provider
            // starts reading.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("this is no video");
        }
        FixedLocator locator(program);
        FramePreviewProvider provider(locator);
        const QFuture<QByteArray> future = provider.still(path, 10s, 640);
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 60000);
        QVERIFY(failed(future));
    }

    void audioOnlyFails()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("song.m4a"));
        // A valid media file without a picture stream: the failure comes from having nothing to
        // show, not from broken data.
        TestMedia::VideoSpec media;
        media.withVideo = false;
        QVERIFY(TestMedia::generate(path, media));
        FixedLocator locator(TestMedia::ffmpegProgram());
        FramePreviewProvider provider(locator);
        const QFuture<QByteArray> future = provider.still(path, 2s, 640);
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 60000);
        QVERIFY(failed(future));
    }

    void destroyedWhileRunning()
    {
        FixedLocator locator(TestMedia::ffmpegProgram());
        // Declared outside the block so that it outlives the provider. The provider's destructor
        // has to leave the future finished and cancelled, because nobody would complete it
        // afterwards and a waiting caller would hang.
        QFuture<QByteArray> future;
        {
            FramePreviewProvider provider(locator);
            future = provider.still(m_redThenBlue, 2s, 640);
        }
        QVERIFY(future.isFinished());
        QVERIFY(future.isCanceled());
    }
};

QTEST_MAIN(TestFramePreviewProvider)
#include "tst_frame_preview_provider.moc"
