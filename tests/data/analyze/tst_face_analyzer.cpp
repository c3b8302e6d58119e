// Finding faces and shots in one read of a real file: a real face photograph moving across a
// landscape picture, cut to another place, and a picture without anyone in it.
#include "core/errors.h"
#include "core/platform/ffmpeg_binary_locator.h"
#include "data/analyze/face_analyzer.h"
#include "data/probe/ffprobe_service.h"
#include "data/platform/native_ffprobe_runner.h"
#include "support/face_media.h"
#include "support/test_media.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// What one run came to: either a track, or an error text, with the cancelled flag set just for a
// ProcessException of the cancelled kind.
struct Outcome {
    std::optional<FaceTrack> track;
    QString error;
    bool cancelled = false;
};

// Turns a future into values a test can compare. The wait runs the event loop, so work that
// reports through signals or timers can go on, and gives up after 120 s with "timed out" as the
// error. An exception stored in the future is thrown again by result() and ends up as the error
// text, so a test can print why there is no track.
Outcome outcomeOf(QFuture<FaceTrack> future)
{
    Outcome outcome;
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 120000)) {
        outcome.error = QStringLiteral("timed out");
        return outcome;
    }
    try {
        outcome.track = future.result();
    } catch (const ProcessException &e) {
        outcome.error = e.message();
        outcome.cancelled = e.kind() == ProcessException::Kind::cancelled;
    } catch (const std::exception &e) {
        outcome.error = QString::fromUtf8(e.what());
    }
    return outcome;
}

} // namespace

class TestFaceAnalyzer : public QObject {
    Q_OBJECT
private:
    // The order of these members matters: they are built from top to bottom and destroyed from
    // bottom to top. The analyzer and the ffprobe runner are given the locator, and the service is
    // given the runner, so each has to be declared after what it is built from.
    QTemporaryDir m_root;
    FFmpegBinaryLocator m_locator;
    FaceAnalyzer m_analyzer{m_locator};
    NativeFFprobeRunner m_ffprobe{m_locator};
    FFprobeService m_probe{m_ffprobe};

    // Reads the file's description and waits for it. A timeout or a failed probe gives a default
    // MediaFile instead of an exception, so a test that depends on the probe has to check the
    // result itself, as findsFacesAndShots does with hasVideo().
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
    // Qt Test runs this before the other slots and skips them all when it fails, so a missing
    // photograph is reported once, with its own message.
    void initTestCase()
    {
        QVERIFY2(FaceMedia::photoAvailable(), qPrintable(FaceMedia::missingPhotoMessage()));
    }

    void searchSizeKeepsTheShape_data()
    {
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QSize>("searched");
        // The longer side becomes 640 and the other follows: 1080 × 640 / 1920 = 360.
        QTest::newRow("landscape") << QSize(1920, 1080) << QSize(640, 360);
        QTest::newRow("portrait") << QSize(1080, 1920) << QSize(360, 640);
        // 241 × 640 / 321 is about 480.5, which has to end on an even number: 480.
        QTest::newRow("odd sides made even") << QSize(321, 241) << QSize(640, 480);
        // Without a known size there is no shape to keep, and a landscape picture is assumed.
        QTest::newRow("unknown") << QSize(0, 0) << QSize(640, 360);
    }

    void searchSizeKeepsTheShape()
    {
        QFETCH(QSize, shown);
        QFETCH(QSize, searched);
        QCOMPARE(FaceAnalyzer::searchSize(shown.width(), shown.height()), searched);
    }

    void shotLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        // Microseconds, with -1 for a line that names no time.
        QTest::addColumn<qint64>("us");
        QTest::newRow("a change") << QByteArray("[Parsed_metadata_4 @ 0x5581] frame:3    pts:75      pts_time:3")
                                  << qint64(3'000'000);
        // The time comes from pts_time, which is in seconds, and not from pts, which counts in the
        // stream's own time base: 7424 plays no part in the 2.9 s.
        QTest::newRow("decimals") << QByteArray("[Parsed_metadata_4 @ 0x5581] frame:10   pts:7424 pts_time:2.9")
                                  << qint64(2'900'000);
        QTest::newRow("its score") << QByteArray("[Parsed_metadata_4 @ 0x5581] lavfi.scene_score=0.9") << qint64(-1);
        QTest::newRow("another line") << QByteArray("Stream #0:0: Video: h264") << qint64(-1);
    }

    void shotLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(qint64, us);
        const std::optional<microseconds> at = FaceAnalyzer::shotTime(line);
        QCOMPARE(at ? at->count() : qint64(-1), us);
    }

    // The face is found where it is in most pictures, nothing where nobody is, and the cut
    // to another place where it happens.
    void findsFacesAndShots_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a face moving across") << QStringLiteral("moving");
        QTest::newRow("a cut to another place") << QStringLiteral("cut");
        QTest::newRow("nobody") << QStringLiteral("empty");
    }

    void findsFacesAndShots()
    {
        QFETCH(QString, kind);
        const FaceMedia::Scene scene = kind == QStringLiteral("moving") ? FaceMedia::moving()
                                       : kind == QStringLiteral("cut")  ? FaceMedia::cut()
                                                                        : FaceMedia::empty();
        // The kind also names the file. The one made for "moving" is used again by
        // cancelEndsTheRead, so the two names have to stay the same.
        const QString path = m_root.filePath(kind + QStringLiteral(" face.mp4"));
        QVERIFY(FaceMedia::generate(path, scene));
        const MediaFile media = probed(path);
        QVERIFY(media.hasVideo());
        const Outcome outcome = outcomeOf(m_analyzer.faces(media));
        QVERIFY2(outcome.track, qPrintable(outcome.error));
        const FaceTrack &track = *outcome.track;

        // A few pictures a second, on the clips' time line.
        QCOMPARE(track.samples.size(), qsizetype(scene.seconds * FaceAnalyzer::kSamplesPerSecond));
        int found = 0;
        for (const FaceSample &sample : track.samples) {
            // No expected place means nobody is in the picture at that time, and there a single
            // face found is a failure.
            const std::optional<QPointF> expected = scene.faceAt(sample.at);
            if (!expected) {
                QVERIFY2(sample.faces.isEmpty(), qPrintable(QString::number(sample.at.count())));
                continue;
            }
            // A face that is missed is let through here and counted below, while a face that is
            // found has to be the one face and in the right place.
            if (sample.faces.isEmpty()) continue;
            ++found;
            QCOMPARE(sample.faces.size(), 1);
            const QPointF centre = sample.faces.first().center();
            QVERIFY2(std::abs(centre.x() - expected->x()) < 0.04 && std::abs(centre.y() - expected->y()) < 0.06,
                     qPrintable(QStringLiteral("at %1 µs: found %2,%3 where %4,%5")
                                    .arg(sample.at.count())
                                    .arg(centre.x())
                                    .arg(centre.y())
                                    .arg(expected->x())
                                    .arg(expected->y())));
        }
        // Counted over the same samples as the faces found, so both numbers speak of the same
        // pictures.
        int expectedFaces = 0;
        for (const FaceSample &sample : track.samples)
            if (scene.faceAt(sample.at)) ++expectedFaces;
        // Nine in ten is enough. Multiplying first keeps the whole-number division from losing the
        // share: of 15 expected faces 13 must be found, where 9 / 10 alone would be 0. With nobody
        // in the scene this asks for 0 of 0.
        QVERIFY2(found >= expectedFaces * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(found).arg(expectedFaces)));

        // The sizes are compared first, so the loop can read both lists by the same index.
        QCOMPARE(track.shotChanges.size(), scene.cuts.size());
        for (qsizetype i = 0; i < scene.cuts.size(); ++i)
            QVERIFY(std::chrono::abs(track.shotChanges.at(i) - scene.cuts.at(i)) <= 40ms);
    }

    void aSoundAloneHasNoFaces()
    {
        const QString path = m_root.filePath(QStringLiteral("sound.m4a"));
        QVERIFY(TestMedia::generate(path, {.withVideo = false}));
        const Outcome outcome = outcomeOf(m_analyzer.faces(probed(path)));
        // The refusal has to arrive through the future as an error that names the reason. A run
        // that hangs would fail the next check, since its text is "timed out".
        QVERIFY(!outcome.track);
        QVERIFY2(outcome.error.contains(QStringLiteral("no picture")), qPrintable(outcome.error));
    }

    void cancelEndsTheRead()
    {
        const QString path = m_root.filePath(QStringLiteral("moving face.mp4"));
        // Qt Test runs the slots in the order they are declared, so the file is usually there
        // already. It is made here when this test is run by itself.
        QVERIFY(QFileInfo::exists(path) || FaceMedia::generate(path, FaceMedia::moving()));
        QFuture<FaceTrack> future = m_analyzer.faces(probed(path));
        // Called straight after the start, before the event loop runs again, so the request
        // reaches a read that has barely begun.
        m_analyzer.cancel();
        const Outcome outcome = outcomeOf(future);
        QVERIFY(!outcome.track);
        // Having no track is not enough, as a timeout or a broken file would give that too: the
        // failure has to be of the cancelled kind.
        QVERIFY2(outcome.cancelled, qPrintable(outcome.error));
    }
};

QTEST_GUILESS_MAIN(TestFaceAnalyzer)
#include "tst_face_analyzer.moc"
