/*
 * Checks the value behaviour of the domain records: their defaults, copyWith, equality and
 * hashing, along with the text of errors and the names of enum values. The tests are independent
 * of one another and work on plain values, with no files or processes. Records are compared by
 * content, so a field left out of a comparison would let a changed record pass as the same.
 */
#include "core/errors.h"
#include "domain/models/processing_job.h"

#include <QSet>
#include <QTest>

using namespace std::chrono;

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void initialValues()
    {
        const SplitConfig split;
        QCOMPARE(split.method, SplitMethod::byDuration);
        QCOMPARE(split.segmentDuration, std::optional<microseconds>(seconds(20)));
        // A split goes by length or by part count, and the default sets just the length.
        QVERIFY(!split.partCount);
        const WatermarkConfig wm;
        QVERIFY(!wm.enabled);
        QCOMPARE(wm.position, WatermarkPosition::bottomRight);
        QCOMPARE(wm.opacity, 0.7);
        QCOMPARE(wm.scalePercent, 15.0);
        QCOMPARE(wm.fontSize, 24.0);
        QCOMPARE(wm.margin, 24.0);
        const FrameConfig frame;
        QCOMPARE(frame.mode, FrameSizeMode::original);
        QCOMPARE(frame.manualWidth, 1080);
        QCOMPARE(frame.manualHeight, 1920);
        const PartLabelConfig label;
        QCOMPARE(label.yPercent, 0.9);
        QCOMPARE(label.opacity, 0.9);
        QCOMPARE(label.fontSize, 32.0);
        const JobProgress progress;
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(progress, (JobProgress{0, 0, 0.0, 0.0, microseconds(0), std::nullopt}));
    }

    void copyWithKeepsWhatIsNotGiven()
    {
        WatermarkConfig wm = WatermarkConfig().copyWith({.enabled = true, .text = QStringLiteral("hi")});
        QCOMPARE(wm.copyWith(), wm);
        QCOMPARE(qHash(wm.copyWith()), qHash(wm));
        // Switching to image keeps the text, so switching back gives a config equal to the first
        // one.
        const WatermarkConfig image = wm.copyWith({.type = WatermarkType::image});
        QCOMPARE(image.text, std::optional<QString>(QStringLiteral("hi")));
        QCOMPARE(image.copyWith({.type = WatermarkType::text}), wm);

        const FrameConfig frame;
        QVERIFY(frame.copyWith({.rotationDegrees = 90.0}) != frame);
        // Giving a value equal to the default leaves the record equal: no trace remains of the
        // field having been set.
        QCOMPARE(frame.copyWith({.rotationDegrees = 0.0}), frame);

        const PartLabelConfig label = PartLabelConfig().copyWith({.enabled = true, .xPercent = 0.1});
        QCOMPARE(label.fontSize, 32.0);
        QCOMPARE(label.opacity, 0.9);
        QCOMPARE(label.yPercent, 0.9);
    }

    void fixedFieldsTakePartInEquality()
    {
        WatermarkConfig a;
        WatermarkConfig b;
        b.margin = 12;
        QVERIFY(a != b);
        SplitConfig parts = SplitConfig::byParts(10);
        SplitConfig partsWithLength = parts;
        // byParts() does not set 20 s itself, so this one field makes the configs differ although
        // the part count is the same.
        partsWithLength.segmentDuration = seconds(20);
        QVERIFY(parts != partsWithLength);
    }

    void jobEquality()
    {
        ProcessingJob job;
        job.id = QStringLiteral("1");
        job.completedFiles = {QStringLiteral("a"), QStringLiteral("b")};
        QCOMPARE(job.copyWith(), job);
        // The order of finished files counts, so the same two names swapped make a different job.
        ProcessingJob reordered = job.copyWith({.completedFiles = QList<QString>{QStringLiteral("b"), QStringLiteral("a")}});
        QVERIFY(reordered != job);

        MediaFile m1;
        m1.path = QStringLiteral("x");
        MediaFile m2 = m1;
        m2.frameRate = 25;
        QVERIFY(m1 != m2);

        // Equal values hash equally, so a set holds one of them.
        QSet<ProcessingJob> set{job, job.copyWith()};
        // Needs qHash and operator== to agree: the unchanged copy must be found as a duplicate.
        QCOMPARE(set.size(), 1);
        const ProcessingJob running = job.copyWith({.status = JobStatus::running});
        QCOMPARE(running.id, job.id);
        QVERIFY(running != job);
    }

    void errorTextForms()
    {
        // A null message still gives the class name, the colon and the space.
        QCOMPARE(StorageException(QString()).toString(), QStringLiteral("StorageException: "));
        QCOMPARE(FFprobeException(QStringLiteral("bad")).toString(), QStringLiteral("FFprobeException: bad"));
        QCOMPARE(FFprobeException(QStringLiteral("bad")).message(), QStringLiteral("bad"));
    }

    void positionNames()
    {
        QCOMPARE(watermarkPositionName(WatermarkPosition::bottomRight), QStringLiteral("bottomRight"));
        QCOMPARE(watermarkPositionFromName(QStringLiteral("topCenter")), WatermarkPosition::topCenter);
        // An unknown name gives an empty optional, not a fallback position.
        QVERIFY(!watermarkPositionFromName(QStringLiteral("middle")));
        QCOMPARE(watermarkTypeName(WatermarkType::image), QStringLiteral("image"));
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
