/*
 * Plans the clips of one job and checks the ffmpeg arguments made for them. planPieces() works out
 * a recipe once per job, with the clips, text files and label frame; clipCommand() then turns one
 * clip of that recipe into an argument list. The job must be the same in both calls, which holds
 * here because job() builds equal values each time.
 */
#include "data/plan/job_planner.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Three seconds cut by one second give three clips. Watermark and label are enabled in both
// variants, so only the codec and picture size decide whether they are drawn.
ProcessingJob job(bool withVideo)
{
    ProcessingJob j;
    j.id = QStringLiteral("42");
    j.mediaFile.path = QStringLiteral("/in/song.mp3");
    j.mediaFile.fileName = QStringLiteral("song.mp3");
    j.mediaFile.duration = 3s;
    if (withVideo) {
        j.mediaFile.videoCodec = QStringLiteral("h264");
        j.mediaFile.width = 160;
        j.mediaFile.height = 90;
    }
    j.outputFolder = QStringLiteral("/out/song_2025-01-01");
    j.splitConfig = SplitConfig::byDuration(1s);
    j.partLabelConfig = j.partLabelConfig.copyWith({.enabled = true});
    j.watermarkConfig = j.watermarkConfig.copyWith({.enabled = true, .text = QStringLiteral("hi")});
    return j;
}

} // namespace

class TstJobPlanner : public QObject {
    Q_OBJECT
private slots:
    // Without a picture there is nothing to draw on: every clip is a stream copy.
    void audioOnlySourceIsCopied()
    {
        const JobPlanner::ClipRecipe recipe =
            JobPlanner::planPieces(job(false), QStringLiteral("/f.ttf"), QStringLiteral("/t"));
        QCOMPARE(recipe.clips.size(), 3);
        QVERIFY(!recipe.needsVideoEncoder());
        QCOMPARE(recipe.watermarkText, std::optional<QString>(QStringLiteral("hi")));
        QList<QStringList> commands;
        for (const ClipSpec &clip : recipe.clips)
            commands.append(JobPlanner::clipCommand(job(false), recipe, clip, QStringLiteral("libx264")));
        // contains() on a list matches a whole argument, so the encoder name passed in must not
        // appear as an argument of its own.
        for (const QStringList &c : commands)
            QVERIFY(c.contains(QStringLiteral("copy")) && !c.contains(QStringLiteral("libx264")));
        QCOMPARE(commands.at(2).last(), QStringLiteral("/out/song_2025-01-01/Part-3.mp3"));
    }

    // With a picture, watermark and label read their text files named after the job.
    void videoSourceDrawsFromTheJobsTextFiles()
    {
        const JobPlanner::ClipRecipe recipe =
            JobPlanner::planPieces(job(true), QStringLiteral("/f.ttf"), QStringLiteral("/t"));
        QVERIFY(recipe.needsVideoEncoder());
        QCOMPARE(recipe.watermarkTextFile, QStringLiteral("/t/vorlane_watermark_42.txt"));
        QCOMPARE(recipe.partLabelTextFile, QStringLiteral("/t/vorlane_partlabel_42.txt"));
        QCOMPARE(recipe.labelFrame, std::optional<QSize>(QSize(160, 90)));
        const QStringList command =
            JobPlanner::clipCommand(job(true), recipe, recipe.clips.at(1), QStringLiteral("enc"));
        // The filter chain is the argument right after -vf. From here contains() searches inside
        // that one string.
        const QString chain = command.at(command.indexOf(QStringLiteral("-vf")) + 1);
        QVERIFY(chain.contains(QStringLiteral("vorlane_watermark_42.txt")));
        QVERIFY(chain.contains(QStringLiteral("vorlane_partlabel_42.txt")));
        QVERIFY(command.contains(QStringLiteral("enc")));
        // Clips are indexed from 0 but labelled from 1, so index 1 reads Part2.
        QCOMPARE(JobPlanner::partLabelText(job(true), recipe.clips.at(1), recipe.clips.size()),
                 QStringLiteral("Part2"));
    }
};

QTEST_GUILESS_MAIN(TstJobPlanner)
#include "tst_job_planner.moc"
