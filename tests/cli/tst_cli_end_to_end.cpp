/*
 * Runs the command line program as a separate process on small media files made on the spot, then
 * checks its exit code, its output and the clips it leaves on disk. Each test works in a temporary
 * folder of its own, so tests share no state and can run in any order. Most go through
 * CliTestRun::run, which hands back the output of a run that has ended; the two interrupt tests
 * start a QProcess themselves, because they must send a signal while the program is still working.
 * The exit codes pinned here are 0 for success, 1 when a file was skipped or a job failed, 2 when
 * the request could not be run at all, and 130 when it was cancelled.
 */
#include "cli_test_run.h"
#include "core/format_utils.h"
#include "data/platform/native_storage_accessor.h"
#include "support/face_media.h"
#include "support/test_media.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>

namespace {

// The local date that the expected names of job folders and batch ZIPs end in, such as "talk_"
// followed by the date.
QString today()
{
    return FormatUtils::isoDate(QDateTime::currentDateTime());
}

// Sorted by name, folders left out. A folder that does not exist gives an empty list, so a missing
// job folder shows up as a failed comparison. The sort is textual: "Part-10" would come before
// "Part-2", so a test with ten or more clips needs padded numbers to compare in clip order.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A file given to a run: a short video, a file that is no media, or a name with no file.
struct Input {
    // A broken input is written to disk as plain text; a missing one is never created, though its
    // path is still passed to the program.
    enum Kind { video, broken, missing };
    QString name;
    Kind kind = video;
};

} // namespace

// Lets addColumn and QFETCH carry the list inside a QVariant. The macro specialises a Qt template,
// so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(QList<Input>)

class TstCliEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void copySplit()
    {
        // Deleted with all its contents when the slot returns, which includes the early return of
        // a failed QVERIFY or QCOMPARE.
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("holiday, day 1.mp4"));
        QVERIFY(TestMedia::generate(source, {.seconds = 2.0}));
        // Neither "new" nor "out" exists yet: the program has to create the whole path.
        const QString out = dir.filePath(QStringLiteral("new/out"));

        const CliTestRun::Result r =
            CliTestRun::run({QStringLiteral("--out"), out, QStringLiteral("--every"), QStringLiteral("1"), source});
        // Both streams go into the failure message, since the exit code alone would not tell what
        // went wrong.
        QVERIFY2(r.exitCode == 0, qPrintable(r.err + r.out));
        // The job folder is the source name without its extension, an underscore and the date. The
        // comma and the spaces are kept as they are.
        const QString job = QDir(out).filePath(QStringLiteral("holiday, day 1_") + today());
        QCOMPARE(filesIn(job), (QStringList{QStringLiteral("Part-1.mp4"), QStringLiteral("Part-2.mp4")}));
        for (const QString &clip : filesIn(job)) {
            const QString path = QDir(job).filePath(clip);
            QCOMPARE(TestMedia::videoCodec(path), std::optional<QString>(QStringLiteral("h264")));
            QCOMPARE(TestMedia::videoSize(path), QSize(160, 90));
            // A copy can only be cut at key frames, so the length is held to within 0.3 s: a clip
            // of 0.8 s passes, one of 1.4 s does not.
            QVERIFY(qAbs(TestMedia::durationSeconds(path) - 1.0) < 0.3);
        }
        // The human summary names the job folder and what was written.
        QVERIFY2(r.out.contains(job + QStringLiteral(": 2 clips written")), qPrintable(r.out));
        // Pins the four spaces of indent and the two spaces on either side of the length. What
        // follows on the line is left open.
        QVERIFY2(r.out.contains(QStringLiteral("    Part-1.mp4  00:01  ")), qPrintable(r.out));
    }

    // A copy in one run named from a template: the source's awkward name, padded numbers, and the
    // times of the key frames each clip was really cut on.
    void copyNamedFromTemplate()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("it's [50%] ü tést.mp4"));
        // A key frame every 0.2 s: fifteen clips, numbered 01 to 15.
        QVERIFY(TestMedia::generate(source, {.seconds = 3.0, .withAudio = false, .keyframeEvery = 5}));
        const QString out = dir.filePath(QStringLiteral("out"));
        // The template separates number and total with a fraction slash (U+2044), not the ordinary
        // slash, which would be a path separator and could not be part of a file name.
        const CliTestRun::Result r = CliTestRun::run(
            {QStringLiteral("--out"), out, QStringLiteral("--every"), QStringLiteral("0.2"), QStringLiteral("--name"),
             QStringLiteral("{name} {n}⁄{total} {start}"), QStringLiteral("--pad-numbers"), source});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err + r.out));
        const QString job = QDir(out).filePath(QStringLiteral("it's [50%] ü tést_") + today());
        QStringList expected;
        // Clip i starts at (i - 1) × 0.2 s and its name shows whole seconds: clip 3 starts at 0.4
        // and reads 00, clip 4 at 0.6 reads 01, clip 15 at 2.8 reads 03. Steps of 0.2 never land
        // on a half, so the rounding is never in doubt. The "%]" in the name is no place marker,
        // so arg() leaves it alone.
        for (int i = 1; i <= 15; ++i)
            expected << QStringLiteral("it's [50%] ü tést %1⁄15 00-00-0%2.mp4")
                            .arg(i, 2, 10, QLatin1Char('0'))
                            .arg(std::lround((i - 1) * 2 / 10.0));
        // The textual order of filesIn equals the clip order only because the numbers are padded
        // to two digits.
        QCOMPARE(filesIn(job), expected);
        for (const QString &clip : filesIn(job))
            QVERIFY2(qAbs(TestMedia::durationSeconds(QDir(job).filePath(clip)) - 0.2) < 0.05, qPrintable(clip));
        QVERIFY2(r.out.contains(QStringLiteral("it's [50%] ü tést 15⁄15 00-00-03.mp4")), qPrintable(r.out));
    }

    // A user's own preset, read from the configuration folder: its frame, and its longest clip
    // held to even when parts are asked for. A broken file is said and the app's own are listed.
    void usersOwnPreset()
    {
        QTemporaryDir dir;
        // QFile does not create folders, so the configuration folder has to be there before the
        // file is opened.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("config/Vorlane"))));
        QFile presets(dir.filePath(QStringLiteral("config/Vorlane/presets.json")));
        QVERIFY(presets.open(QIODevice::WriteOnly));
        presets.write("{ \"presets\": [ { \"id\": \"tiny\", \"name\": \"Tiny\", \"frame\": \"90x160\", "
                      "\"maxSeconds\": 1 } ] }");
        // Closing flushes the text to disk; the program started below reads the file from there.
        presets.close();
        // Starts from the full environment so that the child keeps PATH and the rest. Only the
        // configuration folder is redirected, which keeps the presets of whoever runs the tests
        // out of the result.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));

        const CliTestRun::Result listed = CliTestRun::run({QStringLiteral("--list-presets")}, 30000, environment);
        QCOMPARE(listed.exitCode, 0);
        // The whole output is this one line, so a valid presets file replaces the built-in list
        // instead of adding to it. The id is padded to ten columns.
        QCOMPARE(CliTestRun::lines(listed.out), QStringList{QStringLiteral("tiny      Tiny: 90 × 160, up to 1 s")});

        const QString source = dir.filePath(QStringLiteral("talk.mp4"));
        QVERIFY(TestMedia::generate(source, {.seconds = 2.5, .color = QStringLiteral("testsrc")}));
        const QString out = dir.filePath(QStringLiteral("out"));
        // Two parts of 2.5 s would last 1.25 s each, over the preset's limit of 1 s. The limit
        // wins and the source is cut in three, about 0.83 s each.
        const CliTestRun::Result r = CliTestRun::run(
            {QStringLiteral("--out"), out, QStringLiteral("--preset"), QStringLiteral("tiny"), QStringLiteral("--parts"),
             QStringLiteral("2"), source},
            120000, environment);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err + r.out));
        const QString job = QDir(out).filePath(QStringLiteral("talk_") + today());
        QCOMPARE(filesIn(job), (QStringList{QStringLiteral("Part-1.mp4"), QStringLiteral("Part-2.mp4"),
                                            QStringLiteral("Part-3.mp4")}));
        for (const QString &clip : filesIn(job)) {
            const QString path = QDir(job).filePath(clip);
            QCOMPARE(TestMedia::videoSize(path), QSize(90, 160));
            // Strictly below the limit: cutting off 1 s, 1 s and 0.5 s would also give three
            // clips, but is not what is expected here.
            QVERIFY2(TestMedia::durationSeconds(path) < 1.0, qPrintable(QString::number(TestMedia::durationSeconds(path))));
        }

        // "reel" is one of the built-in ids, as the fallback list further down shows. It is
        // unknown here because the user's file has replaced that list.
        const CliTestRun::Result unknown = CliTestRun::run(
            {QStringLiteral("--out"), out, QStringLiteral("--preset"), QStringLiteral("reel"), source}, 30000, environment);
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY2(unknown.err.contains(QStringLiteral("there is no preset \"reel\" (see --list-presets)")),
                 qPrintable(unknown.err));

        QVERIFY(presets.open(QIODevice::WriteOnly | QIODevice::Truncate));
        presets.write("{ \"presets\": [\n  { \"id\": \"tiny\" }\n] }");
        presets.close();
        const CliTestRun::Result fallback = CliTestRun::run({QStringLiteral("--list-presets")}, 30000, environment);
        // A broken presets file is reported on the error stream but does not fail the listing.
        QCOMPARE(fallback.exitCode, 0);
        QVERIFY2(fallback.err.contains(QStringLiteral("line 2: the preset \"tiny\" needs a name")), qPrintable(fallback.err));
        QStringList ids;
        // Takes the text before the first space, which is the id: "tiny      Tiny: ..." would give
        // "tiny".
        for (const QString &line : CliTestRun::lines(fallback.out))
            ids << line.section(QLatin1Char(' '), 0, 0);
        // Pins the order of the built-in presets as well as their ids, so adding or moving one
        // means changing this list.
        QCOMPARE(ids, (QStringList{QStringLiteral("reel"), QStringLiteral("short"), QStringLiteral("story"),
                                   QStringLiteral("status"), QStringLiteral("chat"), QStringLiteral("email")}));
    }

    // Frame, text watermark and part number on a source with awkward characters in its name.
    void reencodeWithEverything()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("it's [50%] ü: tést.mov"));
        QVERIFY(TestMedia::generate(source, {.seconds = 2.0, .color = QStringLiteral("testsrc")}));
        const QString out = dir.filePath(QStringLiteral("out"));

        // The watermark text holds quotes, a comma, a percent sign, a colon and a backslash (one,
        // written twice for C++), all of which have a meaning of their own in FFmpeg's filter
        // syntax. A 160 × 90 picture turned by 90 degrees is 90 × 160, the shape of the frame
        // asked for.
        const CliTestRun::Result r = CliTestRun::run(
            {QStringLiteral("--json"), QStringLiteral("--out"), out, QStringLiteral("--parts"), QStringLiteral("2"),
             QStringLiteral("--frame"), QStringLiteral("90x160"), QStringLiteral("--rotate"), QStringLiteral("90"),
             QStringLiteral("--watermark-text"), QStringLiteral("'Quote', 100%: \\ done"), QStringLiteral("--opacity"),
             QStringLiteral("1"), QStringLiteral("--part-number"), source});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err + r.out));
        const QString job = QDir(out).filePath(QStringLiteral("it's [50%] ü: tést_") + today());
        // The clips keep the container of the source, here .mov.
        QCOMPARE(filesIn(job), (QStringList{QStringLiteral("Part-1.mov"), QStringLiteral("Part-2.mov")}));
        for (const QString &clip : filesIn(job)) {
            const QString path = QDir(job).filePath(clip);
            QCOMPARE(TestMedia::videoSize(path), QSize(90, 160));
            QCOMPARE(TestMedia::audioCodec(path), std::optional<QString>(QStringLiteral("aac")));
        }

        // Every progress line is one JSON object; the last job value is the completed one.
        QJsonObject last;
        for (const QString &line : CliTestRun::lines(r.out)) {
            const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8());
            QVERIFY2(doc.isObject(), qPrintable(line));
            // Only job values carry "status" at the top level. The closing summary line must not,
            // or it would replace the last job value here and the checks below would read the
            // wrong object.
            if (doc.object().contains(QStringLiteral("status"))) last = doc.object();
        }
        QCOMPARE(last.value(QStringLiteral("status")).toString(), QStringLiteral("completed"));
        QCOMPARE(last.value(QStringLiteral("currentClip")).toInt(), 2);
        QCOMPARE(last.value(QStringLiteral("totalClips")).toInt(), 2);
        QCOMPARE(last.value(QStringLiteral("percent")).toDouble(), 100.0);
        // Nothing runs after the end: no estimate.
        QVERIFY(last.value(QStringLiteral("eta")).isNull());
        QCOMPARE(last.value(QStringLiteral("completedCount")).toInt(), 2);
        // The file is reported by its full path, with the awkward characters intact once the JSON
        // is decoded.
        QCOMPARE(last.value(QStringLiteral("file")).toString(), source);

        // The summary lists each written clip with its length and size as written.
        const QJsonObject summary = QJsonDocument::fromJson(CliTestRun::lines(r.out).constLast().toUtf8()).object();
        // The last line of output holds the summary, an array whose entries each have a
        // "completed" list of clips. With a single source the first entry is the one to read.
        const QJsonArray completed =
            summary.value(QStringLiteral("summary")).toArray().first().toObject().value(QStringLiteral("completed")).toArray();
        QCOMPARE(completed.size(), 2);
        for (const QJsonValue &value : completed) {
            const QJsonObject clip = value.toObject();
            const QString path = clip.value(QStringLiteral("path")).toString();
            // JSON numbers are read as doubles, which hold whole numbers exactly up to 2^53, so
            // the conversion loses nothing for a file size.
            QCOMPARE(qint64(clip.value(QStringLiteral("bytes")).toDouble()), QFileInfo(path).size());
            QVERIFY2(qAbs(clip.value(QStringLiteral("duration")).toDouble() - TestMedia::durationSeconds(path)) < 0.05,
                     qPrintable(QString::number(clip.value(QStringLiteral("duration")).toDouble())));
        }
    }

    // A reel-shaped frame (small, to keep it quick) that follows the speaker and burns in captions,
    // from the command line: the search for faces shows as its own step.
    void followingReelWithCaptions()
    {
        // A missing photo fails the test with a message; it does not skip it.
        QVERIFY2(FaceMedia::photoAvailable(), qPrintable(FaceMedia::missingPhotoMessage()));
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("talk: \"take 2\".mp4"));
        QVERIFY(FaceMedia::generate(source, FaceMedia::moving()));
        const QString subtitles = dir.filePath(QStringLiteral("talk [en].srt"));
        QFile file(subtitles);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The caption runs from 1 s to 4 s and so crosses the cut at 3 s: part of it falls in
        // either clip.
        file.write("1\n00:00:01,000 --> 00:00:04,000\nHello there\n");
        // Has to be closed before the run, so that the text is on disk when the program reads it.
        file.close();
        const QString out = dir.filePath(QStringLiteral("out"));
        const CliTestRun::Result r = CliTestRun::run(
            {QStringLiteral("--json"), QStringLiteral("--out"), out, QStringLiteral("--every"), QStringLiteral("3"),
             QStringLiteral("--frame"), QStringLiteral("270x480"), QStringLiteral("--follow"), QStringLiteral("faces"),
             QStringLiteral("--captions"), subtitles, source});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err + r.out));
        bool searching = false;
        for (const QString &line : CliTestRun::lines(r.out)) {
            const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
            // Both conditions are needed. The key may be present with a null value while no search
            // is running, and a key that is absent reads as undefined, for which isNull() is
            // false.
            if (object.contains(QStringLiteral("facesPercent")) && !object.value(QStringLiteral("facesPercent")).isNull())
                searching = true;
        }
        QVERIFY(searching);
        const QString job = QDir(out).filePath(QStringLiteral("talk: \"take 2\"_") + today());
        QCOMPARE(filesIn(job), (QStringList{QStringLiteral("Part-1.mp4"), QStringLiteral("Part-2.mp4")}));
        for (const QString &clip : filesIn(job))
            QCOMPARE(TestMedia::videoSize(QDir(job).filePath(clip)), QSize(270, 480));
    }

    // One run over a video and an audio file: each gets its own job folder and keeps its own file
    // type, and an option that only makes sense for a picture does not make the audio job fail.
    void batchOfTwo()
    {
        QTemporaryDir dir;
        const QString video = dir.filePath(QStringLiteral("a.mp4"));
        const QString audio = dir.filePath(QStringLiteral("b.wav"));
        QVERIFY(TestMedia::generate(video, {.seconds = 2.0}));
        QVERIFY(TestMedia::generate(audio, {.seconds = 2.0, .withVideo = false}));
        const QString out = dir.filePath(QStringLiteral("out"));

        // The part number is drawn on the video and left out for the audio file.
        const CliTestRun::Result r =
            CliTestRun::run({QStringLiteral("--out"), out, QStringLiteral("--parts"), QStringLiteral("2"),
                             QStringLiteral("--part-number"), video, audio});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err + r.out));
        QCOMPARE(filesIn(QDir(out).filePath(QStringLiteral("a_") + today())),
                 (QStringList{QStringLiteral("Part-1.mp4"), QStringLiteral("Part-2.mp4")}));
        QCOMPARE(filesIn(QDir(out).filePath(QStringLiteral("b_") + today())),
                 (QStringList{QStringLiteral("Part-1.wav"), QStringLiteral("Part-2.wav")}));
        // The position in the brackets follows the order of the files on the command line.
        QVERIFY2(r.out.contains(QStringLiteral("[1/2] a.mp4: completed")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("[2/2] b.wav: completed")), qPrintable(r.out));
    }

    // Three runs. The first zips a single job; the second and third use the same output folder, so
    // the third meets the names the second left there and has to number its own.
    void zipSingleAndBatch()
    {
        QTemporaryDir dir;
        // The dot inside the name checks that only the last extension is dropped: the job is
        // called "clip.one", not "clip".
        const QString a = dir.filePath(QStringLiteral("clip.one.mp4"));
        const QString b = dir.filePath(QStringLiteral("other.mp4"));
        // A copy cuts on key frames: these have one near the middle, so two parts are two clips.
        QVERIFY(TestMedia::generate(a, {.seconds = 1.0, .keyframeEvery = 5}));
        QVERIFY(TestMedia::generate(b, {.seconds = 1.0, .keyframeEvery = 5}));

        const QString single = dir.filePath(QStringLiteral("single"));
        CliTestRun::Result r = CliTestRun::run({QStringLiteral("--zip"), QStringLiteral("--out"), single,
                                                QStringLiteral("--parts"), QStringLiteral("2"), a});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err + r.out));
        const QString job = QDir(single).filePath(QStringLiteral("clip.one_") + today());
        // With one file the ZIP lies inside the job folder, beside the clips, and is named after
        // the source.
        const QString zipPath = QDir(job).filePath(QStringLiteral("clip.one_Clips.zip"));
        QFile zip(zipPath);
        QVERIFY(zip.open(QIODevice::ReadOnly));
        const QByteArray bytes = zip.readAll();
        // The signature of a ZIP local file header, which opens an archive that has at least one
        // entry.
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        // A ZIP stores its entry names uncompressed, so a plain byte search finds them without
        // unpacking.
        QVERIFY(bytes.contains("Part-1.mp4") && bytes.contains("Part-2.mp4"));
        QVERIFY2(r.out.contains(QStringLiteral("ZIP created: ") + zipPath), qPrintable(r.out));

        // A batch ZIP goes into the chosen folder; each clip sits under its job's folder name.
        const QString batch = dir.filePath(QStringLiteral("batch"));
        r = CliTestRun::run({QStringLiteral("--zip"), QStringLiteral("--out"), batch, QStringLiteral("--parts"),
                             QStringLiteral("2"), a, b});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err + r.out));
        QFile batchZip(QDir(batch).filePath(QStringLiteral("Vorlane_Clips_") + today() + QStringLiteral(".zip")));
        QVERIFY(batchZip.open(QIODevice::ReadOnly));
        const QByteArray batchBytes = batchZip.readAll();
        QVERIFY(batchBytes.contains((QStringLiteral("clip.one_") + today() + QStringLiteral("/Part-2.mp4")).toUtf8()));
        QVERIFY(batchBytes.contains((QStringLiteral("other_") + today() + QStringLiteral("/Part-1.mp4")).toUtf8()));
        // Closed so that the same object can open the file again after the next run and read it
        // from the start.
        batchZip.close();

        // A second batch into the same folder on the same day keeps the first ZIP.
        r = CliTestRun::run({QStringLiteral("--zip"), QStringLiteral("--out"), batch, QStringLiteral("--parts"),
                             QStringLiteral("2"), a, b});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err + r.out));
        QVERIFY(batchZip.open(QIODevice::ReadOnly));
        // Compared byte for byte with what was read before the second batch, so rewriting the
        // first ZIP in place would be noticed too.
        QCOMPARE(batchZip.readAll(), batchBytes);
        const QString secondPath =
            QDir(batch).filePath(QStringLiteral("Vorlane_Clips_") + today() + QStringLiteral(" (2).zip"));
        QFile secondZip(secondPath);
        QVERIFY(secondZip.open(QIODevice::ReadOnly));
        // The job folders of the first batch still exist, so those of the second are numbered as
        // well, and the entries in the ZIP carry the numbered folder name.
        QVERIFY(secondZip.readAll().contains(
            (QStringLiteral("other_") + today() + QStringLiteral(" (2)/Part-1.mp4")).toUtf8()));
        QVERIFY2(r.out.contains(QStringLiteral("ZIP created: ") + secondPath), qPrintable(r.out));
    }

    // Files that get no job are named whole, with the reason, even when a name holds ": "; the
    // others are cut and the run ends with 1.
    void skippedFilesAreNamed_data()
    {
        // Each row is a list of inputs in command line order and whether the report is read as
        // JSON or as text. Every row holds at least one good video, because a run with none ends
        // with 2 and belongs to the test of unopenable files.
        QTest::addColumn<QList<Input>>("inputs");
        QTest::addColumn<bool>("json");
        const QList<Input> unreadable{{QStringLiteral("a.mp4"), Input::video},
                                      {QStringLiteral("take 2: the bad one.mp4"), Input::broken},
                                      {QStringLiteral("b: c.mp4"), Input::video}};
        QTest::newRow("unreadable") << unreadable << false;
        QTest::newRow("unreadable, JSON") << unreadable << true;
        const QList<Input> missingLast{{QStringLiteral("a.mp4"), Input::video},
                                       {QStringLiteral("gone: 1.mp4"), Input::missing}};
        QTest::newRow("missing last") << missingLast << false;
        QTest::newRow("missing last, JSON") << missingLast << true;
        QTest::newRow("missing first") << QList<Input>{{QStringLiteral("gone.mp4"), Input::missing},
                                                       {QStringLiteral("a.mp4"), Input::video},
                                                       {QStringLiteral("b.mp4"), Input::video}}
                                       << false;
        // Mixes both kinds of skipped file, so that the order of the report differs from the order
        // of the command line.
        QTest::newRow("missing and unreadable")
            << QList<Input>{{QStringLiteral("a.mp4"), Input::video},
                            {QStringLiteral("bad.mp4"), Input::broken},
                            {QStringLiteral("gone 1.mp4"), Input::missing},
                            {QStringLiteral("b.mp4"), Input::video},
                            {QStringLiteral("gone 2.mp4"), Input::missing}}
            << true;
    }

    // With no FILE that can be opened nothing runs: each is named, and the run ends with 2.
    void noFileCanBeOpened_data()
    {
        // The %1 in the errors stands for the temporary folder, whose path is not known until the
        // test itself runs.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("errors");
        // A single file gets its own error and no closing "none of the ..." line; that line comes
        // with two or more.
        QTest::newRow("one") << QStringList{QStringLiteral("gone: 1.mp4")}
                             << QStringList{QStringLiteral("cannot read %1/gone: 1.mp4: no such file")};
        QTest::newRow("two") << QStringList{QStringLiteral("gone: 1.mp4"), QStringLiteral("gone 2.mp4")}
                             << QStringList{QStringLiteral("cannot read %1/gone: 1.mp4: no such file"),
                                            QStringLiteral("cannot read %1/gone 2.mp4: no such file"),
                                            QStringLiteral("none of the 2 files can be read; nothing was done")};
        // A folder named like a video exists but is no file, which gives a different reason from a
        // path that is not there.
        QTest::newRow("a folder and a missing file")
            << QStringList{QStringLiteral("folder.mp4"), QStringLiteral("gone.mp4")}
            << QStringList{QStringLiteral("cannot read %1/folder.mp4: not a readable file"),
                           QStringLiteral("cannot read %1/gone.mp4: no such file"),
                           QStringLiteral("none of the 2 files can be read; nothing was done")};
    }
    // Runs once for each row of the matching _data slot, which Qt Test finds by its name.
    void noFileCanBeOpened()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, errors);
        QTemporaryDir dir;
        // Made for every row, though only one row passes it to the program.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.mp4")));
        const QString out = dir.filePath(QStringLiteral("out"));
        QStringList arguments{QStringLiteral("--out"), out};
        for (const QString &name : names)
            arguments << dir.filePath(name);
        const CliTestRun::Result r = CliTestRun::run(arguments);
        QCOMPARE(r.exitCode, 2);
        QStringList expected;
        // Uses replace() and not arg(), because the closing line has no %1 and arg() would warn
        // about the missing marker. The copy is needed since replace() changes the string in
        // place.
        for (const QString &error : errors)
            expected << QStringLiteral("vorlane-cli: ") + QString(error).replace(QStringLiteral("%1"), dir.path());
        QCOMPARE(CliTestRun::lines(r.err), expected);
        QVERIFY(r.out.isEmpty());
        // The refusal has to come before anything is written: not even the output folder may
        // appear.
        QVERIFY(!QFileInfo::exists(out));
    }
    // Builds the inputs and, in the same loop, the report expected for them, then compares it with
    // the JSON or the text form of the program's own.
    void skippedFilesAreNamed()
    {
        QFETCH(QList<Input>, inputs);
        QFETCH(bool, json);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out"));
        QStringList arguments{QStringLiteral("--out"), out, QStringLiteral("--every"), QStringLiteral("1")};
        if (json) arguments << QStringLiteral("--json");
        // Files that cannot be opened are named first, then those the probe turns away, each in the given order.
        QList<std::pair<QString, QString>> skipped;
        // Counts the missing files met so far, which is also the index where the next one goes in
        // the expected list.
        qsizetype opened = 0;
        for (const Input &input : inputs) {
            const QString path = dir.filePath(input.name);
            arguments << path;
            if (input.kind == Input::video) {
                QVERIFY(TestMedia::generate(path, {.seconds = 1.0}));
            } else if (input.kind == Input::broken) {
                // The file is local to this branch: its destructor closes and flushes it before
                // the program runs.
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("this is no video");
                skipped.append({path, QStringLiteral("not a readable media file")});
            } else {
                // Missing files go ahead of all broken ones while keeping their own order. For
                // a.mp4, bad.mp4, gone 1.mp4, b.mp4, gone 2.mp4 the list grows from [bad] to [gone
                // 1, bad] to [gone 1, gone 2, bad].
                skipped.insert(opened++, {path, QStringLiteral("no such file")});
            }
        }

        const CliTestRun::Result r = CliTestRun::run(arguments);
        // Some files were cut and some were not, which is neither a full success (0) nor a refusal
        // (2).
        QVERIFY2(r.exitCode == 1, qPrintable(r.err + r.out));
        for (const Input &input : inputs) {
            if (input.kind != Input::video) continue;
            // completeBaseName() drops only the last extension: "b: c.mp4" gives the job name "b:
            // c".
            const QString job = QDir(out).filePath(QFileInfo(input.name).completeBaseName() + u'_' + today());
            QVERIFY2(filesIn(job).contains(QStringLiteral("Part-1.mp4")), qPrintable(job));
        }
        if (json) {
            const QJsonObject summary = QJsonDocument::fromJson(CliTestRun::lines(r.out).constLast().toUtf8()).object();
            QJsonArray expected;
            for (const auto &[path, reason] : skipped)
                expected.append(QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("reason"), reason}});
            // Compares the whole array, so the order counts and an extra key in an entry would
            // fail the test.
            QCOMPARE(summary.value(QStringLiteral("skipped")).toArray(), expected);
        } else {
            QStringList expected;
            // The arg() with two strings fills both markers in one pass, so a percent sign in a
            // path could not be taken for a marker.
            for (const auto &[path, reason] : skipped)
                expected << QStringLiteral("  skipped (%1): %2").arg(reason, path);
            QStringList named;
            for (const QString &line : CliTestRun::lines(r.out))
                if (line.startsWith(QStringLiteral("  skipped"))) named << line;
            QCOMPARE(named, expected);
        }
    }

    // Ctrl-C while a clip is being encoded: the clip in progress is removed, nothing is left in
    // the temporary folder, and the exit code says the run was cancelled.
    void interruptDuringReencode_data()
    {
        // Both signals must end the run in the same way, with the same exit code and the same
        // cleaning up.
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl-C") << SIGINT;
        QTest::newRow("terminal closed") << SIGHUP;
    }
    void interruptDuringReencode()
    {
        QFETCH(int, signal);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("long.mp4"));
        QVERIFY(TestMedia::generate(source, {.seconds = 20.0, .color = QStringLiteral("testsrc")}));
        const QString out = dir.filePath(QStringLiteral("out"));
        const QString job = QDir(out).filePath(QStringLiteral("long_") + today());
        const QString partial = QDir(job).filePath(QStringLiteral("Part-1.mp4"));

        QProcess cli;
        // A length of 100 s is more than the 20 s source has, so the whole source becomes one clip
        // and Part-1 is the file in progress. The frame and the part number force an encode, which
        // lasts long enough to be interrupted; a copy would be over too soon.
        cli.start(CliTestRun::program(), {QStringLiteral("--json"), QStringLiteral("--out"), out,
                                          QStringLiteral("--every"), QStringLiteral("100"), QStringLiteral("--frame"),
                                          QStringLiteral("reel"), QStringLiteral("--part-number"), source});
        QVERIFY(cli.waitForStarted());
        // The encoder creates its output as soon as it starts writing.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(partial) || cli.state() == QProcess::NotRunning, 60000);
        // The wait above also ends when the program stops early. This tells the two cases apart,
        // so that a quick encode is reported as such and not as a failed cancellation.
        QVERIFY2(cli.state() == QProcess::Running, "the encode ended before it could be interrupted");
        // The signal goes to this one process. In a real terminal Ctrl-C reaches the whole
        // foreground group, so here the program has to stop whatever it started by itself.
        QCOMPARE(::kill(pid_t(cli.processId()), signal), 0);
        // The encoder is stopped, not waited for: the run ends within seconds.
        QVERIFY(cli.waitForFinished(10000));
        // A signal left to its default action would end the process as a crash; a normal exit
        // shows that the program handled it.
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        const QString output = QString::fromUtf8(cli.readAllStandardOutput());
        // 130 is the shell's convention for an interrupt, 128 plus the number of SIGINT, 2. The
        // SIGHUP row expects the same value.
        QVERIFY2(cli.exitCode() == 130, qPrintable(output + QString::fromUtf8(cli.readAllStandardError())));
        QVERIFY(!QFileInfo::exists(partial));
        QVERIFY(QDir(job).isEmpty());

        // The job id names its temporary label file; it must be gone.
        const QJsonObject first = QJsonDocument::fromJson(CliTestRun::lines(output).first().toUtf8()).object();
        const QString id = first.value(QStringLiteral("job")).toString();
        // Guards the search below: with an empty id the pattern would be "**" and match every file
        // in the temporary folder.
        QVERIFY(!id.isEmpty());
        const QStringList leftovers = QDir(NativeStorageAccessor().temporaryDirectory())
                                          .entryList({QStringLiteral("*") + id + QStringLiteral("*")}, QDir::Files);
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(QLatin1Char(' '))));
        // Searches the raw text, so it also relies on the JSON being written compactly, with no
        // space after the colon.
        QVERIFY(output.contains(QStringLiteral("\"status\":\"cancelled\"")));
    }

    // Ctrl-C while the ZIP is being packed: the run ends as cancelled within seconds and leaves
    // no ZIP, neither the finished name nor the archive's temporary file; the clips stay.
    void interruptDuringZipPacking()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("noise.wav"));
        // Random sound does not compress: tens of megabytes keep the packing busy for seconds.
        QString generated;
        // 384000 samples a second of 4 bytes each over 60 s come to about 92 MB of sound.
        QCOMPARE(TestMedia::run(TestMedia::ffmpegProgram(),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("anoisesrc=d=60:c=white:r=384000:a=1"), QStringLiteral("-c:a"),
                                 QStringLiteral("pcm_s32le"), QStringLiteral("-y"), source},
                                &generated),
                 0);
        const QString out = dir.filePath(QStringLiteral("out"));
        const QDir job(QDir(out).filePath(QStringLiteral("noise_") + today()));
        const QString zipName = QStringLiteral("noise_Clips.zip");
        // The trailing star matches the final name and any name that extends it, so this finds the
        // archive both while it is being written and once it is complete.
        const auto zipFiles = [&job, &zipName] { return job.entryList({zipName + QLatin1Char('*')}, QDir::Files); };

        QProcess cli;
        cli.start(CliTestRun::program(), {QStringLiteral("--zip"), QStringLiteral("--out"), out,
                                          QStringLiteral("--every"), QStringLiteral("20"), source});
        QVERIFY(cli.waitForStarted());
        // The archive is written under a temporary name beside the final one until it is complete.
        QTRY_VERIFY_WITH_TIMEOUT(!zipFiles().isEmpty() || cli.state() == QProcess::NotRunning, 60000);
        // The signal is only worth sending while the program runs and the final name is not there
        // yet; otherwise there would be no packing left to interrupt.
        QVERIFY2(cli.state() == QProcess::Running && !zipFiles().contains(zipName),
                 "the ZIP was finished before it could be interrupted");
        QCOMPARE(::kill(pid_t(cli.processId()), SIGINT), 0);
        // Generous: under the sanitizers, beside another test, the packer's next check can be slow.
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        const QString output = QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError());
        QVERIFY2(cli.exitCode() == 130, qPrintable(output));
        // Neither name may remain: a half-written archive under its temporary name would be found
        // here too.
        QVERIFY2(zipFiles().isEmpty(), qPrintable(zipFiles().join(QLatin1Char(' '))));
        QVERIFY(!output.contains(QStringLiteral("ZIP created")));
        // Cutting 60 s every 20 s gives three clips. They were finished before the packing began,
        // so cancelling the ZIP must not take them away, and the exact list shows that nothing
        // else was left beside them.
        QCOMPARE(job.entryList(QDir::Files),
                 (QStringList{QStringLiteral("Part-1.wav"), QStringLiteral("Part-2.wav"), QStringLiteral("Part-3.wav")}));
    }

    // A job folder name longer than the file system allows: the job fails with its reason, the
    // run ends with 1 instead of waiting for ever, and no folder is left behind.
    void jobErrorEndsTheRunWithItsReason()
    {
        QTemporaryDir dir;
        // File names on the usual Linux file systems may have 255 bytes. The source fits with 245
        // + 4 = 249, but its job folder needs 245, an underscore and the ten characters of an ISO
        // date, 256 in all, one too many.
        const QString source = dir.filePath(QString(245, QLatin1Char('n')) + QStringLiteral(".mp4"));
        QVERIFY(TestMedia::generate(source, {.seconds = 1.0}));
        const QString out = dir.filePath(QStringLiteral("out"));
        const CliTestRun::Result r = CliTestRun::run({QStringLiteral("--out"), out, source}, 60000);
        // Checked before the exit code, so that a crash is not mistaken for an ordinary failure.
        QVERIFY(!r.crashed);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(QStringLiteral("reason: The job folder could not be created")), qPrintable(r.out));
        // Holds whether the output folder was created and left empty or never created at all.
        QVERIFY(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
};

// Sets up a QCoreApplication without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TstCliEndToEnd)
#include "tst_cli_end_to_end.moc"
