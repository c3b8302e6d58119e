/*
 * Runs the command-line program with --dry-run on small generated media and checks the plan it
 * prints, one JSON object per line. Expected values come either from the same planning classes the
 * app uses or from arithmetic on the known length and key frames of the source. For each job the
 * clip lines come first and the run that writes them follows; cuts that seek breaks are listed
 * before both. Each test works in a temporary directory of its own and names an output folder it
 * never creates, so a folder found there afterwards was made by the program.
 */
#include "cli_test_run.h"
#include "core/format_utils.h"
#include "core/platform/ffmpeg_binary_locator.h"
#include "core/platform/font_locator.h"
#include "data/plan/ffmpeg_command_builder.h"
#include "data/plan/frame_filter_builder.h"
#include "data/plan/part_label_filter_builder.h"
#include "data/plan/split_service.h"
#include "data/plan/watermark_filter_builder.h"
#include "data/platform/native_ffprobe_runner.h"
#include "data/platform/native_storage_accessor.h"
#include "data/platform/qsettings_store.h"
#include "data/probe/ffprobe_service.h"
#include "support/test_media.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Reads a file's media data in this process, for planning the expected clips from it. The wait
// keeps the event loop turning so that the answer can arrive; after 60 s an empty MediaFile comes
// back, and the comparisons built on it fail instead of the test hanging. If the analysis itself
// failed, result() throws its exception.
MediaFile probe(const QString &path)
{
    FFmpegBinaryLocator locator;
    NativeFFprobeRunner runner(locator);
    FFprobeService service(runner);
    QFuture<MediaFile> f = service.analyze(path);
    if (!QTest::qWaitFor([&f] { return f.isFinished(); }, 60000)) return {};
    return f.result();
}

// All or nothing: one line that is not a JSON object empties the whole result. A stray message
// among four good lines thus gives a size of 0, and the size check in the calling test fails
// before any line is indexed.
QList<QJsonObject> jsonLines(const QString &text)
{
    QList<QJsonObject> objects;
    for (const QString &line : CliTestRun::lines(text)) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) return {};
        objects.append(doc.object());
    }
    return objects;
}

// Keeps the position of every argument: an item that is not a string becomes an empty one instead
// of being left out. A missing or non-array value gives an empty list.
QStringList toStrings(const QJsonValue &v)
{
    QStringList list;
    for (const QJsonValue &item : v.toArray())
        list.append(item.toString());
    return list;
}

} // namespace

// Qt Test calls each private slot as a separate test. A failed QVERIFY or QCOMPARE returns from
// its slot at once, so checks that guard an index or an optional must stand before its use.
class TstCliDryRun : public QObject {
    Q_OBJECT
private slots:
    // Frame, text watermark and part number: every printed list is what the builders make for
    // the job the controller built, and nothing is written.
    void printsTheBuildersListsAndWritesNothing()
    {
        QTemporaryDir dir;
        // The quote, brackets and spaces here, and the percent sign, colon and quotes in the
        // watermark text below, are characters that filter or command syntax can treat specially.
        // They must come through exactly as the builders write them.
        const QString source = dir.filePath(QStringLiteral("my clip's [take] 1.mp4"));
        QVERIFY(TestMedia::generate(source, {.seconds = 2.0}));
        const QString out = dir.filePath(QStringLiteral("out folder"));

        const CliTestRun::Result r =
            CliTestRun::run({QStringLiteral("--dry-run"), QStringLiteral("--out"), out, QStringLiteral("--every"),
                             QStringLiteral("0.8"), QStringLiteral("--frame"), QStringLiteral("90x161"),
                             QStringLiteral("--zoom"), QStringLiteral("1.5"), QStringLiteral("--rotate"),
                             QStringLiteral("10"), QStringLiteral("--watermark-text"), QStringLiteral("50% off: 'now'"),
                             QStringLiteral("--position"), QStringLiteral("topLeft"), QStringLiteral("--part-number"),
                             QStringLiteral("--label-y"), QStringLiteral("0.25"), source});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(out));

        const QList<QJsonObject> lines = jsonLines(r.out);
        // 0.8 s + 0.8 s + 0.4 s, then the one run that writes them.
        QCOMPARE(lines.size(), 4);

        // The id is the controller's; it names the temporary text files.
        static const QRegularExpression idPattern(QStringLiteral("vorlane_watermark_(\\d+)\\.txt"));
        // The id cannot be known beforehand, so it is read back from the printed arguments. They
        // are joined first because the file name sits inside a longer filter argument. The last
        // line is the run, the one that carries the arguments.
        const QRegularExpressionMatch id =
            idPattern.match(toStrings(lines.last().value(QStringLiteral("args"))).join(QLatin1Char(' ')));
        QVERIFY(id.hasMatch());

        const MediaFile media = probe(source);
        const QString font = FontLocator::defaultFontPath();
        // The folder is asked of the same class the app uses, and the one captured id goes into
        // both text file names; a run that gave the label another id would fail the comparison
        // below.
        const QString temp = NativeStorageAccessor().temporaryDirectory();
        const QString watermarkFile =
            QDir(temp).filePath(QStringLiteral("vorlane_watermark_") + id.captured(1) + QStringLiteral(".txt"));
        const QString labelFile =
            QDir(temp).filePath(QStringLiteral("vorlane_partlabel_") + id.captured(1) + QStringLiteral(".txt"));
        // The three records repeat the command line option by option: --frame 90x161, --zoom 1.5
        // and --rotate 10 here, then the watermark and the label. Whatever is not named stays at
        // its default, so a changed default moves both sides together.
        const FrameConfig frame = FrameConfig().copyWith({.mode = FrameSizeMode::manual,
                                                          .manualWidth = 90,
                                                          .manualHeight = 161,
                                                          .scale = 1.5,
                                                          .rotationDegrees = 10});
        const WatermarkConfig watermark = WatermarkConfig().copyWith({.enabled = true,
                                                                      .type = WatermarkType::text,
                                                                      .text = QStringLiteral("50% off: 'now'"),
                                                                      .position = WatermarkPosition::topLeft});
        const PartLabelConfig label = PartLabelConfig().copyWith({.enabled = true, .yPercent = 0.25});

        // Height is passed before width here and in the label's call below, the reverse of QSize's
        // order. Both are plain numbers, so a swap would still compile.
        const std::optional<FrameFilterPlan> framePlan = FrameFilterBuilder().build(frame, media.height, media.width);
        QVERIFY(framePlan);
        // The watermark and label are laid out on the size that is really encoded, which is asked
        // of the builder and not assumed to be the 90x161 that was typed.
        const QSize encoded = FrameFilterBuilder::encodedFrameSize(QSize(90, 161));
        const auto watermarkPlan = WatermarkFilterBuilder(font).build(watermark, watermarkFile, encoded.width());
        const auto labelFilter =
            PartLabelFilterBuilder(font).build(label, encoded.height(), encoded.width(), labelFile, true);
        QVERIFY(watermarkPlan && labelFilter);

        // The job's folder is the source name without its extension, an underscore and the day's
        // date, placed inside the chosen output folder.
        const QString jobFolder =
            QDir(QDir::cleanPath(out))
                .filePath(QStringLiteral("my clip's [take] 1_") + FormatUtils::isoDate(QDateTime::currentDateTime()));
        // The same split as --every 0.8, made from the probed length. The count is checked before
        // the loop uses these clips to index the printed lines.
        const QList<ClipSpec> clips = SplitService().planClips(SplitConfig::byDuration(800ms), media);
        QCOMPARE(clips.size(), 3);
        for (qsizetype i = 0; i < clips.size(); ++i) {
            const QJsonObject &line = lines.at(i);
            QCOMPARE(line.value(QStringLiteral("job")).toInt(), 1);
            QCOMPARE(line.value(QStringLiteral("clip")).toInteger(), clips.at(i).index);
            // Starts are held in microseconds and printed in seconds: the second clip's 800000 is
            // compared with 0.8.
            QCOMPARE(line.value(QStringLiteral("start")).toDouble(), double(clips.at(i).start.count()) / 1e6);
        }
        // The request is filled by hand as the job should fill it, and the whole argument lists
        // are compared, order included. An option newly set by the job therefore has to be set
        // here too, or the lists differ.
        SegmentEncodeRequest request;
        request.encoding.inputPath = source;
        request.encoding.outputPath = QDir(jobFolder).filePath(clips.first().fileName);
        request.encoding.framePlan = framePlan;
        request.encoding.watermark = watermarkPlan;
        request.encoding.partLabelFilter = labelFilter;
        // A frame, a watermark and a label change the picture, so a stream copy is impossible and
        // a video encoder has to be named.
        request.encoding.videoEncoder = QStringLiteral("libx264");
        request.encoding.restrictSourceProtocols = true;
        request.outputFolder = jobFolder;
        request.clips = clips;
        const QJsonObject &pass = lines.last();
        QCOMPARE(pass.value(QStringLiteral("job")).toInt(), 1);
        QCOMPARE(pass.value(QStringLiteral("clips")).toInt(), 3);
        QCOMPARE(pass.value(QStringLiteral("program")).toString(), FFmpegBinaryLocator().ffmpegPath());
        QCOMPARE(toStrings(pass.value(QStringLiteral("args"))),
                 FFmpegCommandBuilder().buildSegmentEncodeCommand(request));
        // A dry run leaves no text file behind either.
        QVERIFY(!QFileInfo::exists(watermarkFile));
        QVERIFY(!QFileInfo::exists(labelFile));
    }

    // A batch is planned as the controller names it: same stems get "(2)", jobs are numbered.
    // A stream copy cuts on the source's key frames: the dry run prints each job's real cuts and
    // the one command that writes them all.
    void batchUsesTheControllersFolders()
    {
        QTemporaryDir dir;
        // Only the extensions differ, so both jobs would get the same folder name; the second one
        // must be given another.
        const QString a = dir.filePath(QStringLiteral("take.mp4"));
        const QString b = dir.filePath(QStringLiteral("take.mkv"));
        QVERIFY(TestMedia::generate(a, {.seconds = 2.0}));
        QVERIFY(TestMedia::generate(b, {.seconds = 2.0}));
        const QString out = dir.filePath(QStringLiteral("out"));

        const CliTestRun::Result r = CliTestRun::run({QStringLiteral("--dry-run"), QStringLiteral("--parts"),
                                                      QStringLiteral("2"), QStringLiteral("--out"), out, a, b});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QList<QJsonObject> lines = jsonLines(r.out);
        // Two jobs with two clip lines and one run line each: 2 * 3 = 6.
        QCOMPARE(lines.size(), 6);
        const QString base =
            QDir(out).filePath(QStringLiteral("take_") + FormatUtils::isoDate(QDateTime::currentDateTime()));
        // ffmpeg fills in %d with each clip's number, so one pattern stands for all clips of a
        // job. The extension follows each source, since a copy keeps its container.
        const QStringList patterns{QDir(base).filePath(QStringLiteral("Part-%d.mp4")),
                                   QDir(base + QStringLiteral(" (2)")).filePath(QStringLiteral("Part-%d.mkv"))};
        for (int job = 0; job < 2; ++job) {
            const QJsonObject first = lines.at(job * 3);
            const QJsonObject second = lines.at(job * 3 + 1);
            const QJsonObject pass = lines.at(job * 3 + 2);
            for (const QJsonObject &line : {first, second, pass})
                QCOMPARE(line.value(QStringLiteral("job")).toInt(), job + 1);
            // Key frames every second: the cut in the middle lies on one.
            QCOMPARE(first.value(QStringLiteral("clip")).toInt(), 1);
            QCOMPARE(first.value(QStringLiteral("start")).toDouble(), 0.0);
            QCOMPARE(second.value(QStringLiteral("clip")).toInt(), 2);
            // The start is a key frame time read from the file, so it may lie slightly off 1.0.
            QVERIFY(qAbs(second.value(QStringLiteral("start")).toDouble() - 1.0) < 0.05);
            QCOMPARE(pass.value(QStringLiteral("clips")).toInt(), 2);
            // "requested" is what the split asked for and "clips" what the key frames allow; here
            // no cut is lost, so both are 2.
            QCOMPARE(pass.value(QStringLiteral("requested")).toInt(), 2);
            const QStringList args = toStrings(pass.value(QStringLiteral("args")));
            // The output pattern has to be the last argument, which also shows that each job
            // writes into its own folder.
            QCOMPARE(args.last(), patterns.at(job));
            QVERIFY(args.contains(QStringLiteral("copy"))); // nothing to draw: stream copy
            QVERIFY(args.contains(QStringLiteral("segment")));
        }
        QVERIFY(!QFileInfo::exists(out));
    }

    // Files that get no job are named on the error stream, whole and with the reason; the plan
    // holds the others, and the run ends with 1.
    void skippedFilesAreNamed()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("take.mp4"));
        // Never created, so it fails as missing, while the next one exists and fails only when it
        // is read. Both names contain ": ", the separator of the messages, to show that a name is
        // not cut off there.
        const QString gone = dir.filePath(QStringLiteral("gone: x.mp4"));
        const QString bad = dir.filePath(QStringLiteral("bad: y.mp4"));
        QVERIFY(TestMedia::generate(a, {.seconds = 2.0}));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is no video");
        file.close();
        const QString out = dir.filePath(QStringLiteral("out"));

        const CliTestRun::Result r = CliTestRun::run({QStringLiteral("--dry-run"), QStringLiteral("--parts"),
                                                      QStringLiteral("2"), QStringLiteral("--out"), out, a, gone, bad});
        // The exit code is 1 although a plan is printed: a script can tell that something was left
        // out and still use the rest.
        QVERIFY2(r.exitCode == 1, qPrintable(r.err));
        // Beside the diagnostic lines, which do not start with the program's name.
        const QStringList said = CliTestRun::lines(r.err).filter(QRegularExpression(QStringLiteral("^vorlane-cli: ")));
        // The messages come in the order in which the files were given.
        QCOMPARE(said, (QStringList{QStringLiteral("vorlane-cli: skipped %1: no such file").arg(gone),
                                    QStringLiteral("vorlane-cli: skipped %1: not a readable media file").arg(bad)}));
        const QList<QJsonObject> lines = jsonLines(r.out);
        // Two clips and one run for take.mp4 alone; the skipped files take up no job number.
        QCOMPARE(lines.size(), 3);
        for (const QJsonObject &line : lines)
            QCOMPARE(line.value(QStringLiteral("job")).toInt(), 1);
        QVERIFY(!QFileInfo::exists(out));
    }

    // Exact cuts of short clips: the plan's own cuts, then the one run that re-encodes them all
    // with a key frame forced at each clip's start.
    void exactCutsPrintTheCutsAndOneRun()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("take.mp4"));
        QVERIFY(TestMedia::generate(source, {.seconds = 2.0}));
        const CliTestRun::Result r = CliTestRun::run(
            {QStringLiteral("--dry-run"), QStringLiteral("--exact"), QStringLiteral("--every"), QStringLiteral("0.5"),
             QStringLiteral("--out"), dir.filePath(QStringLiteral("out")), source});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QList<QJsonObject> lines = jsonLines(r.out);
        // 2.0 s in steps of 0.5 s gives four clip lines, and the run makes five.
        QCOMPARE(lines.size(), 5);
        for (qsizetype i = 0; i < 4; ++i) {
            QCOMPARE(lines.at(i).value(QStringLiteral("clip")).toInt(), int(i + 1));
            // No tolerance is allowed, unlike for a copy: with exact cuts the starts are the
            // planned 0, 0.5, 1.0 and 1.5 s and do not depend on the source's key frames.
            QCOMPARE(lines.at(i).value(QStringLiteral("start")).toDouble(), 0.5 * double(i));
        }
        const QStringList args = toStrings(lines.last().value(QStringLiteral("args")));
        QCOMPARE(lines.last().value(QStringLiteral("clips")).toInt(), 4);
        QVERIFY(!args.contains(QStringLiteral("copy")));
        // The value of an option is the argument after it. If the option is missing, indexOf()
        // gives -1 and the first argument is compared instead, which fails the check.
        QCOMPARE(args.at(args.indexOf(QStringLiteral("-c:v")) + 1), QStringLiteral("libx264"));
        // Four clips have three inner boundaries. Each time lies 0.0001 s before the clip's start,
        // 0.5 becoming 0.499900, because ffmpeg splits at the first key frame at or after the
        // given time and the one forced at the start must qualify.
        QCOMPARE(args.at(args.indexOf(QStringLiteral("-segment_times")) + 1),
                 QStringLiteral("0.499900,0.999900,1.499900"));
        // Only the form is checked, a computed expression and not a list of times; its content may
        // change freely.
        QVERIFY(args.at(args.indexOf(QStringLiteral("-force_key_frames")) + 1).startsWith(QStringLiteral("expr:")));
    }

    // Boundaries between the same two key frames: the dry run says how many clips there will be.
    void foldedCutsAreSaid()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("sparse.mp4"));
        TestMedia::VideoSpec shape;
        // Key frames lie at 0 and 3 s of these 4 s. Of the cuts planned at 1, 2 and 3 s a copy can
        // make just the one at 3 s, so four requested clips become two: 0 to 3 s and 3 to 4 s.
        shape.seconds = 4.0;
        shape.keyframeEvery = 75; // every 3 s
        QVERIFY(TestMedia::generate(source, shape));
        const CliTestRun::Result r =
            CliTestRun::run({QStringLiteral("--dry-run"), QStringLiteral("--every"), QStringLiteral("1"),
                             QStringLiteral("--out"), dir.filePath(QStringLiteral("out")), source});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QList<QJsonObject> lines = jsonLines(r.out);
        // Two clip lines and the run; the lost clips get no line of their own.
        QCOMPARE(lines.size(), 3);
        QVERIFY(qAbs(lines.at(1).value(QStringLiteral("start")).toDouble() - 3.0) < 0.05);
        QCOMPARE(lines.at(2).value(QStringLiteral("clips")).toInt(), 2);
        QCOMPARE(lines.at(2).value(QStringLiteral("requested")).toInt(), 4);
        // The notice goes to the error stream, so the standard output stays pure JSON for a script
        // to read.
        QVERIFY2(r.err.contains(QStringLiteral("allow 2 clips, not the 4 asked for")), qPrintable(r.err));
    }

    // A script gets the same clips whatever was last chosen in the window: the command line
    // never reads the app's saved choices.
    void savedWindowChoicesDoNotReachTheCommandLine()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("plain.mp4"));
        QVERIFY(TestMedia::generate(source, {.seconds = 2.0}));
        // Every choice differs from what the command below asks for and would show in its plan:
        // seven parts instead of two clips, a re-encode, drawn text, a scaled frame and another
        // folder.
        RememberedSettings choices;
        choices.split = SplitConfig::byParts(7);
        choices.split.exactCuts = true;
        choices.watermark = choices.watermark.copyWith({.enabled = true, .text = QStringLiteral("saved")});
        choices.frame = choices.frame.copyWith({.mode = FrameSizeMode::instagramReel});
        choices.partLabel = choices.partLabel.copyWith({.enabled = true});
        choices.outputFolder = dir.filePath(QStringLiteral("saved folder"));
        // Written to disk before the command line runs: the store writes when it goes.
        QSettingsStore(QString()).save(choices);

        const CliTestRun::Result r =
            CliTestRun::run({QStringLiteral("--dry-run"), QStringLiteral("--every"), QStringLiteral("1"),
                             QStringLiteral("--out"), dir.filePath(QStringLiteral("out")), source});
        // Cleared before the first check, because a failed check leaves the test at once and the
        // saved choices would then stay behind for later runs.
        QSettingsStore(QString()).clear();
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QList<QJsonObject> lines = jsonLines(r.out);
        // Two 1 s clips copied in one run: no frame, text, label or re-encode from the saved choices.
        QCOMPARE(lines.size(), 3);
        // Joined with spaces so that "-c copy" matches only when the option and its value stand
        // next to each other.
        const QString run = toStrings(lines.last().value(QStringLiteral("args"))).join(QLatin1Char(' '));
        QVERIFY2(run.contains(QStringLiteral("-c copy")), qPrintable(run));
        QVERIFY2(!run.contains(QStringLiteral("drawtext")) && !run.contains(QStringLiteral("scale=")), qPrintable(run));
        QVERIFY(!run.contains(QStringLiteral("saved folder")));
    }

    // Cuts that seek pauses: each cut's planned and chosen time and why, before the commands.
    void cutsAtPausesPrintWhereAndWhy()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("talk.mp4"));
        // Silence from 2.6 to 3.0 s: the cut planned at 3 s moves into it; nothing near 6 s.
        QCOMPARE(
            TestMedia::run(TestMedia::ffmpegProgram(),
                           {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                            QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=s=64x36:r=10:d=8"),
                            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=d=8,volume=volume=0:enable='between(t,2.6,3.0)'"),
                            QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"), source}),
            0);
        // With --exact the clips start at the chosen times. A copy would start them on key frames,
        // and the last check could not compare a clip's start with the chosen cut.
        const CliTestRun::Result r =
            CliTestRun::run({QStringLiteral("--dry-run"), QStringLiteral("--exact"), QStringLiteral("--snap"),
                             QStringLiteral("pauses"), QStringLiteral("--every"), QStringLiteral("3"),
                             QStringLiteral("--out"), dir.filePath(QStringLiteral("out")), source});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QList<QJsonObject> lines = jsonLines(r.out);
        // Eight seconds in steps of three give cuts at 3 and 6 s, so the first two lines describe
        // cuts and the clip lines follow.
        QVERIFY(lines.size() >= 2);
        const QJsonObject first = lines.at(0);
        QCOMPARE(first.value(QStringLiteral("cut")).toInt(), 1);
        QCOMPARE(first.value(QStringLiteral("planned")).toDouble(), 3.0);
        const double chosen = first.value(QStringLiteral("chosen")).toDouble();
        // Anywhere within the silence is accepted, since the exact point depends on where the
        // detection sees it begin and end.
        QVERIFY2(chosen >= 2.6 && chosen <= 3.0, qPrintable(QString::number(chosen)));
        // The reason names the pause by its start, which lies near 2.6 s; the later digits depend
        // on the detection and are left open.
        QVERIFY2(first.value(QStringLiteral("reason")).toString().startsWith(QStringLiteral("pause 2.")),
                 qPrintable(first.value(QStringLiteral("reason")).toString()));
        const QJsonObject second = lines.at(1);
        QCOMPARE(second.value(QStringLiteral("cut")).toInt(), 2);
        // With no silence near it the second cut keeps its planned time to the digit.
        QCOMPARE(second.value(QStringLiteral("chosen")).toDouble(), 6.0);
        QCOMPARE(second.value(QStringLiteral("reason")).toString(), QStringLiteral("no break found, cut as planned"));
        // The clips follow the chosen cut.
        QCOMPARE(lines.at(3).value(QStringLiteral("start")).toDouble(), chosen);
    }
};

// Supplies main() with a QCoreApplication, so the tests need no display but still have the event
// loop that probe() waits on. The moc file is included because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TstCliDryRun)
#include "tst_cli_dry_run.moc"
