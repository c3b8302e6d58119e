/*
 * Checks how finished jobs are turned into a plan for packing: the path of the ZIP and, for each
 * clip, its source and its name inside. A single job is packed into its own folder under plain
 * file names, while a batch goes to the common folder with one subfolder for each job. Planning
 * works on path strings, and the question whether a name is taken is handed in as a function, so
 * only the last test needs real files.
 */
#include "data/package/zip_planner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Sets just the three fields these plans are checked against; the rest of the job keeps its
// defaults.
ProcessingJob job(const QString &source, const QString &folder, const QStringList &clips)
{
    ProcessingJob j;
    j.mediaFile.fileName = source;
    j.outputFolder = folder;
    j.completedFiles = clips;
    return j;
}

// A fixed day, because the batch name contains the date and would otherwise change with the day of
// the run.
const QDateTime kNow(QDate(2025, 3, 1), QTime(9, 0));

} // namespace

class TestZipPlanner : public QObject {
    Q_OBJECT
private slots:
    void single()
    {
        const ZipPlanner::Plan plan = ZipPlanner::planSingle(
            job(QStringLiteral("interview.take2.mp4"), QStringLiteral("/out/interview.take2_2025-03-01"),
                {QStringLiteral("/out/interview.take2_2025-03-01/Part-1.mp4"),
                 QStringLiteral("/out/interview.take2_2025-03-01/Part-2.mp4")}));
        // Only the last suffix is cut: "interview.take2.mp4" gives "interview.take2_Clips.zip".
        // Cutting at the first dot would lose "take2".
        QCOMPARE(plan.zipPath, QStringLiteral("/out/interview.take2_2025-03-01/interview.take2_Clips.zip"));
        QCOMPARE(plan.entries.size(), 2);
        QCOMPARE(plan.entries.at(0).sourcePath, QStringLiteral("/out/interview.take2_2025-03-01/Part-1.mp4"));
        QCOMPARE(plan.entries.at(0).entryName, QStringLiteral("Part-1.mp4"));
        QCOMPARE(plan.entries.at(1).entryName, QStringLiteral("Part-2.mp4"));
    }

    void singleWithoutClipsHasNothingToPack()
    {
        // A job without clips is not an error; the empty entry list is the sign that there is
        // nothing to pack.
        QVERIFY(ZipPlanner::planSingle(job(QStringLiteral("a.mp4"), QStringLiteral("/out/a"), {})).entries.isEmpty());
    }

    void batchEntriesGoUnderTheirJobFolder()
    {
        // The first folder ends in a slash and has to yield "a_2025-03-01" all the same, not an
        // empty folder name. The second job has no clips and so leaves no trace in the plan.
        const ZipPlanner::Plan plan = ZipPlanner::planBatch(
            {job(QStringLiteral("a.mp4"), QStringLiteral("/out/a_2025-03-01/"), {QStringLiteral("/out/a_2025-03-01/Part-1.mp4")}),
             job(QStringLiteral("b.mov"), QStringLiteral("/out/b_2025-03-01"), {}),
             job(QStringLiteral("c.mkv"), QStringLiteral("/out/c_2025-03-01"),
                 {QStringLiteral("/out/c_2025-03-01/Part-1.mkv"), QStringLiteral("/out/c_2025-03-01/Part-2.mkv")})},
            QStringLiteral("/out"), kNow, [](const QString &) { return false; });
        QCOMPARE(plan.zipPath, QStringLiteral("/out/Vorlane_Clips_2025-03-01.zip"));
        QStringList names;
        for (const ZipService::Entry &e : plan.entries)
            names.append(e.entryName);
        // Two jobs have a clip called Part-1; the folder in front keeps them apart. Entries follow
        // the order of the jobs, then that of the clips.
        QCOMPARE(names, QStringList({QStringLiteral("a_2025-03-01/Part-1.mp4"), QStringLiteral("c_2025-03-01/Part-1.mkv"),
                                     QStringLiteral("c_2025-03-01/Part-2.mkv")}));
        // The source stays the full path on disk; only the entry name is shortened.
        QCOMPARE(plan.entries.at(2).sourcePath, QStringLiteral("/out/c_2025-03-01/Part-2.mkv"));
    }

    void batchNameSkipsTakenNames_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList() << QStringLiteral("/out/Vorlane_Clips_2025-03-01.zip");
        QTest::newRow("first taken") << QStringList{QStringLiteral("/out/Vorlane_Clips_2025-03-01.zip")}
                                     << QStringLiteral("/out/Vorlane_Clips_2025-03-01 (2).zip");
        QTest::newRow("two taken") << QStringList{QStringLiteral("/out/Vorlane_Clips_2025-03-01.zip"),
                                                  QStringLiteral("/out/Vorlane_Clips_2025-03-01 (2).zip")}
                                   << QStringLiteral("/out/Vorlane_Clips_2025-03-01 (3).zip");
        // Numbers are tried upwards from 2 and the first free one wins, so a taken (3) does not
        // push the name on to (4).
        QTest::newRow("gap is used") << QStringList{QStringLiteral("/out/Vorlane_Clips_2025-03-01.zip"),
                                                    QStringLiteral("/out/Vorlane_Clips_2025-03-01 (3).zip")}
                                     << QStringLiteral("/out/Vorlane_Clips_2025-03-01 (2).zip");
        // The whole path is compared, date included, so yesterday's ZIP does not make today's a
        // second one.
        QTest::newRow("other day does not count") << QStringList{QStringLiteral("/out/Vorlane_Clips_2025-02-28.zip")}
                                                  << QStringLiteral("/out/Vorlane_Clips_2025-03-01.zip");
    }
    void batchNameSkipsTakenNames()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        // Even an empty list of jobs gets a ZIP path, which lets this test look at the naming
        // alone.
        const ZipPlanner::Plan plan =
            ZipPlanner::planBatch({}, QStringLiteral("/out"), kNow, [&taken](const QString &p) { return taken.contains(p); });
        QCOMPARE(plan.zipPath, expected);
    }

    // The default check looks at the disk: an existing ZIP and a dangling link both take a name.
    void batchNameLooksAtTheDisk()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile existing(dir.filePath(QStringLiteral("Vorlane_Clips_2025-03-01.zip")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        // The target "nowhere" is never created. A plain existence check follows the link and
        // reports nothing there, so the link itself has to be looked at for this name to count as
        // taken.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")),
                            dir.filePath(QStringLiteral("Vorlane_Clips_2025-03-01 (2).zip"))));
        // Without the last argument the planner uses its own check on the disk. The plain name and
        // (2) are both occupied, which leaves (3).
        QCOMPARE(ZipPlanner::planBatch({}, dir.path(), kNow).zipPath,
                 dir.filePath(QStringLiteral("Vorlane_Clips_2025-03-01 (3).zip")));
    }
};

QTEST_GUILESS_MAIN(TestZipPlanner)
#include "tst_zip_planner.moc"
