/*
 * Checks how a command line becomes a CliOptions value, and how unusable ones are refused. Most
 * slots call CliOptions::parse and compare the resulting configs with ones built by hand; the
 * slots for help, bad values and unusable inputs also go through CliTestRun::run, to see the exit
 * code, stdout and stderr. A slot whose name ends in _data fills a table, and Qt Test runs the
 * slot of the same name once per row. Preset tests need a further step after parsing: the preset
 * is looked up and handed to applyPreset. No state is shared between slots, so they can run alone
 * or in any order.
 */
#include "cli/cli_options.h"

#include "cli_test_run.h"
#include "data/plan/split_service.h"
#include "data/presets/preset_catalog.h"
#include "support/media_file_builder.h"
#include "support/test_media.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>

using namespace std::chrono_literals;

// Qt Test finds the tests through the meta-object, so a new test has to be a private slot to be
// run. In a table-driven pair, the column names and types in the _data slot must match the QFETCH
// lines in its partner, or the row fails at run time.
class TstCliOptions : public QObject {
    Q_OBJECT
private slots:
    // Uses the shortest command line that parses, an output folder and one file, so each value
    // checked below comes from the defaults.
    void defaults()
    {
        const CliOptions o =
            CliOptions::parse({QStringLiteral("--out"), QStringLiteral("out"), QStringLiteral("a.mp4")});
        // A failed parse is reported through the optional error. Checking it first makes a failure
        // show the parser's own words instead of a confusing mismatch further down; value_or keeps
        // the message expression valid when there is no error to read.
        QVERIFY2(!o.error, qPrintable(o.error.value_or(QString())));
        QCOMPARE(o.files, QStringList{QStringLiteral("a.mp4")});
        QCOMPARE(o.outputFolder, QStringLiteral("out"));
        // With neither --every nor --parts given, the video is cut every 20 seconds.
        QCOMPARE(o.splitConfig, SplitConfig::byDuration(20s));
        QCOMPARE(o.frameConfig, FrameConfig());
        QCOMPARE(o.watermarkConfig, WatermarkConfig());
        QCOMPARE(o.partLabelConfig, PartLabelConfig());
        QVERIFY(!o.zip && !o.dryRun && !o.json && !o.exactCuts);
    }

    void exactCuts()
    {
        const CliOptions o =
            CliOptions::parse({QStringLiteral("--exact"), QStringLiteral("--every"), QStringLiteral("3"),
                               QStringLiteral("--out"), QStringLiteral("o"), QStringLiteral("a.mp4")});
        QVERIFY2(!o.error, qPrintable(o.error.value_or(QString())));
        QVERIFY(o.exactCuts);
        QCOMPARE(o.splitConfig, SplitConfig::byDuration(3s));
        // A bare flag does not accept a value, not even one that looks like "on": --exact=1 has to
        // be an error, not a silent yes.
        QVERIFY(CliOptions::parse({QStringLiteral("--exact=1"), QStringLiteral("--out"), QStringLiteral("o"),
                                   QStringLiteral("a.mp4")})
                    .error);
        QVERIFY(CliOptions::helpText().contains(QStringLiteral("--exact")));
    }

    // Packs many accepted forms into one line: values after a space and after "=", values that
    // begin with a dash, and numbers that sit right on their limits. The limits are inclusive, so
    // -0.5, 1.5, 0.2, -180, 0, 1 and 50 must pass here, while badValues tries numbers just outside
    // several of the same ranges.
    void goodValues()
    {
        const CliOptions o = CliOptions::parse({QStringLiteral("--out=/tmp/x y"),
                                                QStringLiteral("--every"),
                                                QStringLiteral("2.5"),
                                                QStringLiteral("--frame"),
                                                QStringLiteral("720x1280"),
                                                QStringLiteral("--offset-x"),
                                                QStringLiteral("-0.5"),
                                                QStringLiteral("--offset-y=1.5"),
                                                QStringLiteral("--zoom"),
                                                QStringLiteral("0.2"),
                                                QStringLiteral("--rotate"),
                                                QStringLiteral("-180"),
                                                QStringLiteral("--part-number"),
                                                QStringLiteral("--label-x"),
                                                QStringLiteral("0"),
                                                QStringLiteral("--label-y"),
                                                QStringLiteral("1"),
                                                QStringLiteral("--watermark-text"),
                                                QStringLiteral("--not an option, a text"),
                                                QStringLiteral("--position"),
                                                QStringLiteral("topCenter"),
                                                QStringLiteral("--opacity"),
                                                QStringLiteral("0"),
                                                QStringLiteral("--size"),
                                                QStringLiteral("50"),
                                                QStringLiteral("--zip"),
                                                QStringLiteral("--json"),
                                                QStringLiteral("a.mp4"),
                                                QStringLiteral("--"),
                                                QStringLiteral("--b.mov")});
        QVERIFY2(!o.error, qPrintable(o.error.value_or(QString())));
        QCOMPARE(o.outputFolder, QStringLiteral("/tmp/x y"));
        // A bare "--" ends the options, so "--b.mov" after it is a file name. Files keep the order
        // in which they were given.
        QCOMPARE(o.files, (QStringList{QStringLiteral("a.mp4"), QStringLiteral("--b.mov")}));
        // Fractions of a second survive: 2.5 becomes 2500 ms and is not cut down to 2 s.
        QCOMPARE(o.splitConfig, SplitConfig::byDuration(2500ms));
        // Each expected config starts from the default and changes just the named fields, so the
        // comparison also catches an option that leaks into a field it should not touch. A frame
        // of 720x1280 is read as width by height and switches the mode to manual.
        QCOMPARE(o.frameConfig, FrameConfig().copyWith({.mode = FrameSizeMode::manual,
                                                        .manualWidth = 720,
                                                        .manualHeight = 1280,
                                                        .offsetXPercent = -0.5,
                                                        .offsetYPercent = 1.5,
                                                        .scale = 0.2,
                                                        .rotationDegrees = -180}));
        QCOMPARE(o.partLabelConfig, PartLabelConfig().copyWith({.enabled = true, .xPercent = 0, .yPercent = 1}));
        // An option that expects a value takes the next argument whatever it looks like, so a text
        // starting with "--" is kept as text. Opacity 0 has to arrive as a real 0 and must not be
        // mistaken for "not given".
        QCOMPARE(o.watermarkConfig, WatermarkConfig().copyWith({.enabled = true,
                                                                .type = WatermarkType::text,
                                                                .text = QStringLiteral("--not an option, a text"),
                                                                .position = WatermarkPosition::topCenter,
                                                                .opacity = 0,
                                                                .scalePercent = 50}));
        QVERIFY(o.zip && o.json && !o.dryRun);
    }

    // Covers the alternatives to goodValues: a part count in place of a length, a named frame in
    // place of a size, and an image in place of a text. No logo.png is created here, yet parsing
    // succeeds; whether the image can be read is settled later, as unusableInputs shows.
    void partsReelAndImage()
    {
        const CliOptions o = CliOptions::parse(
            {QStringLiteral("--parts"), QStringLiteral("3"), QStringLiteral("--frame"), QStringLiteral("reel"),
             QStringLiteral("--watermark-image"), QStringLiteral("logo.png"), QStringLiteral("--dry-run"),
             QStringLiteral("--out"), QStringLiteral("o"), QStringLiteral("a.mp4")});
        QVERIFY2(!o.error, qPrintable(o.error.value_or(QString())));
        QCOMPARE(o.splitConfig, SplitConfig::byParts(3));
        QCOMPARE(o.frameConfig.mode, FrameSizeMode::instagramReel);
        QCOMPARE(o.watermarkConfig,
                 WatermarkConfig().copyWith(
                     {.enabled = true, .type = WatermarkType::image, .imagePath = QStringLiteral("logo.png")}));
        QVERIFY(o.dryRun);
    }

    // One --outline flag covers both kinds of text, so with a watermark text and a part number
    // present it must reach both configs.
    void backgroundAndOutline()
    {
        const CliOptions o =
            CliOptions::parse({QStringLiteral("--frame"), QStringLiteral("reel"), QStringLiteral("--background"),
                               QStringLiteral("blurred"), QStringLiteral("--part-number"),
                               QStringLiteral("--watermark-text"), QStringLiteral("hi"), QStringLiteral("--outline"),
                               QStringLiteral("--out"), QStringLiteral("o"), QStringLiteral("a.mp4")});
        QVERIFY2(!o.error, qPrintable(o.error.value_or(QString())));
        QCOMPARE(o.frameConfig.background, FrameBackground::blurred);
        QVERIFY(o.watermarkConfig.outline);
        QVERIFY(o.partLabelConfig.outline);
        // The second command line leaves --outline out, which shows that the outline is off by
        // default for both texts and that --background also takes its value after "=".
        const CliOptions plain = CliOptions::parse({QStringLiteral("--background=black"), QStringLiteral("--out"),
                                                    QStringLiteral("o"), QStringLiteral("a.mp4")});
        QVERIFY(!plain.error);
        QCOMPARE(plain.frameConfig.background, FrameBackground::black);
        QVERIFY(!plain.watermarkConfig.outline && !plain.partLabelConfig.outline);
        QVERIFY(CliOptions::helpText().contains(QStringLiteral("--background KIND")));
    }

    // A name template, padded numbers, and a label of one's own, which turns the part number on.
    void namesAndLabels()
    {
        const CliOptions o = CliOptions::parse({QStringLiteral("--name"), QStringLiteral("{name} {n} of {total}"),
                                                QStringLiteral("--pad-numbers"), QStringLiteral("--label"),
                                                QStringLiteral("{n}/{total}"), QStringLiteral("--out"),
                                                QStringLiteral("o"), QStringLiteral("a.mp4")});
        QVERIFY2(!o.error, qPrintable(o.error.value_or(QString())));
        QCOMPARE(o.nameTemplate, QStringLiteral("{name} {n} of {total}"));
        QVERIFY(o.padNumbers);
        // Only --label is given, without --part-number, so the label alone has to switch the
        // config on.
        QVERIFY(o.partLabelConfig.enabled);
        QCOMPARE(o.partLabelConfig.text, QStringLiteral("{n}/{total}"));

        const CliOptions plain = CliOptions::parse({QStringLiteral("--out"), QStringLiteral("o"), QStringLiteral("a.mp4")});
        // The two defaults differ by a hyphen: files are named after "Part-{n}", while the label
        // drawn in the picture reads "Part{n}".
        QCOMPARE(plain.nameTemplate, QStringLiteral("Part-{n}"));
        QVERIFY(!plain.padNumbers);
        QCOMPARE(plain.partLabelConfig.text, QStringLiteral("Part{n}"));
    }

    // A preset fills in what the command line leaves open; a length given here is held to the
    // preset's longest clip as well, and parts become a least count.
    void presetsFillWhatIsLeftOpen_data()
    {
        // Enum values are stored as int, and the test casts its own side the same way before
        // comparing. A length of 0.0 or a count of 0 in a row means that the split config should
        // hold none.
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("frameMode");
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("every");
        QTest::addColumn<int>("parts");
        QTest::newRow("preset alone") << QStringList{} << int(FrameSizeMode::instagramReel)
                                      << int(SplitMethod::byDuration) << 90.0 << 0;
        QTest::newRow("own frame") << QStringList{QStringLiteral("--frame"), QStringLiteral("original")}
                                   << int(FrameSizeMode::original) << int(SplitMethod::byDuration) << 90.0 << 0;
        QTest::newRow("own length") << QStringList{QStringLiteral("--every"), QStringLiteral("30")}
                                    << int(FrameSizeMode::instagramReel) << int(SplitMethod::byDuration) << 30.0 << 0;
        QTest::newRow("own parts") << QStringList{QStringLiteral("--parts"), QStringLiteral("3")}
                                   << int(FrameSizeMode::instagramReel) << int(SplitMethod::byParts) << 0.0 << 3;
    }
    // Parsing and applying are two steps: after parse the preset's id is checked, then the preset
    // is looked up in the built-in catalog and merged in. Options typed by the user must still win
    // after that merge, so the parser has to remember what was given explicitly.
    void presetsFillWhatIsLeftOpen()
    {
        QFETCH(QStringList, extra);
        QFETCH(int, frameMode);
        QFETCH(int, method);
        QFETCH(double, every);
        QFETCH(int, parts);
        // The row's options are added behind a.mp4, so this also relies on options being accepted
        // after a file name.
        CliOptions o = CliOptions::parse(QStringList{QStringLiteral("--preset"), QStringLiteral("reel"),
                                                     QStringLiteral("--out"), QStringLiteral("o"), QStringLiteral("a.mp4")} +
                                         extra);
        QVERIFY2(!o.error, qPrintable(o.error.value_or(QString())));
        QCOMPARE(o.presetId, std::optional<QString>(QStringLiteral("reel")));
        const std::optional<Preset> reel = PresetCatalog::find(PresetCatalog::builtIn(), QStringLiteral("reel"));
        // Stops the test here if the catalog has no such preset, before the optional is
        // dereferenced on the next line.
        QVERIFY(reel);
        // applyPreset hands back something that tests true when it fails, hence the negation.
        QVERIFY(!o.applyPreset(*reel));
        QCOMPARE(int(o.frameConfig.mode), frameMode);
        QCOMPARE(int(o.splitConfig.method), method);
        // The length is held in microseconds, so 90 s is 90,000,000 / 1e6 = 90.0. A missing length
        // counts as 0, which is what the row with its own parts expects.
        QCOMPARE(o.splitConfig.segmentDuration.value_or(std::chrono::microseconds(0)).count() / 1e6, every);
        QCOMPARE(o.splitConfig.partCount.value_or(0), qint64(parts));
        // Holds in each row, even where the user chose 30 s or three parts: the preset's longest
        // clip stays in force next to the user's own choice.
        QCOMPARE(o.splitConfig.maxClipLength, std::optional<std::chrono::microseconds>(std::chrono::seconds(90)));

        // Ten minutes in three parts of at most 90 s: seven parts.
        const MediaFile media = MediaFileBuilder(QStringLiteral("a.mp4")).video().lasting(std::chrono::seconds(600));
        const qsizetype clips = SplitService().planClips(o.splitConfig, media).size();
        // Three parts of 600 s would be 200 s each, over the 90 s limit, so the count grows to 600
        // / 90 rounded up, which is 7. By length, 90 s gives 7 clips as well and 30 s gives 20.
        // The branch also keeps the parts row, where every is 0, out of the division.
        QCOMPARE(clips, method == int(SplitMethod::byParts) ? 7 : qsizetype(std::ceil(600 / every)));
    }

    // A size alone splits by size; with a length or a count the stricter wins. A preset's size
    // fills in where --max-size is not given, and --max-size wins over it.
    void sizeLimits_data()
    {
        // An empty preset name means that the row applies no preset, and -1 for longestSeconds
        // means that no longest clip is set.
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("bySizeAlone");
        QTest::addColumn<qint64>("longestSeconds");
        // With just a size given, the default length of 20 s must not count as a length, or the
        // split would not be by size alone. MB is decimal here: 16MB is 16,000,000 bytes.
        QTest::newRow("size alone, decimal") << QStringList{QStringLiteral("--max-size"), QStringLiteral("16MB")}
                                             << QString() << qint64(16'000'000) << true << qint64(-1);
        QTest::newRow("size with a length")
            << QStringList{QStringLiteral("--max-size=500KB"), QStringLiteral("--every"), QStringLiteral("30")}
            << QString() << qint64(500'000) << false << qint64(-1);
        // The "i" marks binary units, so 10MiB is 10 x 1024 x 1024 = 10,485,760 bytes, not
        // 10,000,000. The part count beside it means the split is no longer by size alone.
        QTest::newRow("binary units") << QStringList{QStringLiteral("--max-size"), QStringLiteral("10MiB"),
                                                     QStringLiteral("--parts"), QStringLiteral("3")}
                                      << QString() << qint64(10 * 1024 * 1024) << false << qint64(-1);
        QTest::newRow("chat preset: by size alone")
            << QStringList{} << QStringLiteral("chat") << qint64(10'000'000) << true << qint64(-1);
        // This preset brings two limits, 16,000,000 bytes and 60 s, so the split is not by size
        // alone.
        QTest::newRow("status preset: length and size")
            << QStringList{} << QStringLiteral("status") << qint64(16'000'000) << false << qint64(60);
        // A decimal number is allowed before the unit: 1.5GB is 1,500,000,000 bytes. The preset
        // still applies for the rest, but its own size must not replace this one.
        QTest::newRow("--max-size wins over the preset's")
            << QStringList{QStringLiteral("--max-size"), QStringLiteral("1.5GB")} << QStringLiteral("email")
            << qint64(1'500'000'000) << true << qint64(-1);
    }

    void sizeLimits()
    {
        QFETCH(QStringList, extra);
        QFETCH(QString, preset);
        QFETCH(qint64, bytes);
        QFETCH(bool, bySizeAlone);
        QFETCH(qint64, longestSeconds);
        CliOptions o = CliOptions::parse(extra + QStringList{QStringLiteral("--out"), QStringLiteral("o"),
                                                             QStringLiteral("a.mp4")});
        QVERIFY2(!o.error, qPrintable(o.error.value_or(QString())));
        // The result of find is dereferenced at once, so a preset named in the table has to be in
        // the built-in catalog. Applying comes after parsing and before the checks, because the
        // size and the format may come from the preset.
        if (!preset.isEmpty()) QVERIFY(!o.applyPreset(*PresetCatalog::find(PresetCatalog::builtIn(), preset)));
        QCOMPARE(o.splitConfig.maxClipBytes, std::optional<qint64>(bytes));
        QCOMPARE(o.splitConfig.isBySizeAlone(), bySizeAlone);
        // A preset writes its own format: MP4, H.264 and AAC.
        QCOMPARE(o.splitConfig.clipFormat.has_value(), !preset.isEmpty());
        // Turns a missing limit into -1, so that "none" can be told apart from a limit of 0
        // seconds in the table.
        QCOMPARE(o.splitConfig.maxClipLength ? qint64(std::chrono::duration_cast<std::chrono::seconds>(*o.splitConfig.maxClipLength).count()) : qint64(-1),
                 longestSeconds);
    }

    void helpAndVersionWinOverErrors()
    {
        // Help is honoured although an unknown option comes before it, and neither help nor
        // version needs --out or a file. Someone who got the command line wrong can therefore
        // still ask how it works.
        QVERIFY(CliOptions::parse({QStringLiteral("--bogus"), QStringLiteral("--help")}).help);
        QVERIFY(CliOptions::parse({QStringLiteral("--version")}).version);
        const CliTestRun::Result help = CliTestRun::run({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains(QStringLiteral("--dry-run")));
        QVERIFY(help.out.contains(QStringLiteral("libx264")));
        const CliTestRun::Result version = CliTestRun::run({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        // Compares the whole output, so any extra line on stdout would fail here. VORLANE_VERSION
        // has to be a string literal, because the compiler joins it to its neighbours.
        QCOMPARE(version.out, QStringLiteral("vorlane-cli " VORLANE_VERSION "\n"));
    }

    // Every bad command line ends with exit code 2 and one line on stderr that names the problem.
    void naturalBreaks_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<bool>("pauses");
        QTest::addColumn<bool>("scenes");
        // The window is in milliseconds, and -1 means that the command line gave none, which
        // leaves snapWindow empty.
        QTest::addColumn<qint64>("windowMs");
        QTest::newRow("off by default") << QStringList{} << false << false << qint64(-1);
        QTest::newRow("pauses") << QStringList{QStringLiteral("--snap"), QStringLiteral("pauses")} << true << false
                                << qint64(-1);
        // 60 is the highest window allowed and is itself accepted; 60 s becomes 60000 ms.
        // badValues shows that 61 is refused.
        QTest::newRow("scenes, window at the top")
            << QStringList{QStringLiteral("--snap=scenes"), QStringLiteral("--snap-window"), QStringLiteral("60")}
            << false << true << qint64(60000);
        // The word is matched without regard to case, so "Both" works like "both". The lowest
        // window, 0.1 s, becomes 100 ms.
        QTest::newRow("both, window at the bottom")
            << QStringList{QStringLiteral("--snap"), QStringLiteral("Both"), QStringLiteral("--snap-window=0.1")}
            << true << true << qint64(100);
        // When an option is repeated the last one wins, and "off" has to clear what the earlier
        // "pauses" had set.
        QTest::newRow("off again") << QStringList{QStringLiteral("--snap"), QStringLiteral("pauses"),
                                                  QStringLiteral("--snap"), QStringLiteral("off")}
                                   << false << false << qint64(-1);
    }

    void naturalBreaks()
    {
        QFETCH(QStringList, extra);
        QFETCH(bool, pauses);
        QFETCH(bool, scenes);
        QFETCH(qint64, windowMs);
        const CliOptions o = CliOptions::parse(
            extra + QStringList{QStringLiteral("--out"), QStringLiteral("o"), QStringLiteral("a.mp4")});
        QVERIFY2(!o.error, qPrintable(o.error.value_or(QString())));
        QCOMPARE(o.snapTo.pauses, pauses);
        QCOMPARE(o.snapTo.scenes, scenes);
        // The window is held in microseconds, so 0.1 s is 100,000 / 1000 = 100. This is an integer
        // division: if the parser stored 99,999 through a rounding slip, the result would be 99
        // and the row would fail.
        QCOMPARE(o.snapWindow ? o.snapWindow->count() / 1000 : qint64(-1), windowMs);
        QVERIFY(CliOptions::helpText().contains(QStringLiteral("--snap-window SECONDS")));
    }

    void captions_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<CaptionConfig>("expected");
        const CaptionConfig off;
        QTest::newRow("off by default") << QStringList{} << off;
        // The source is a file unless it has the track form, so a name with a colon, spaces and
        // quotes must come through whole. The file need not exist for parsing to succeed.
        QTest::newRow("a file, reel by default")
            << QStringList{QStringLiteral("--captions"), QStringLiteral("talk: \"take 2\".srt")}
            << off.copyWith({.source = CaptionSource::file, .filePath = QStringLiteral("talk: \"take 2\".srt")});
        // Track numbers count from 1 and are stored as typed, so track:2 is kept as 2. The style
        // name ignores case.
        QTest::newRow("a track, classic")
            << QStringList{QStringLiteral("--captions=track:2"), QStringLiteral("--caption-style"), QStringLiteral("Classic")}
            << off.copyWith({.source = CaptionSource::track, .track = 2, .style = CaptionStyle::classic});
        // The word "file" as a style means using the styling in the subtitle file. It is separate
        // from the file source, although both are set in this row.
        QTest::newRow("the file's own style")
            << QStringList{QStringLiteral("--captions"), QStringLiteral("a.ass"), QStringLiteral("--caption-style=file")}
            << off.copyWith({.source = CaptionSource::file, .filePath = QStringLiteral("a.ass"),
                             .style = CaptionStyle::asInFile});
        // "off" puts the source back to none but leaves the earlier path in the config, so the
        // expected value still holds a.srt. Code that reads the config has to look at the source
        // and not at whether a path is present.
        QTest::newRow("off again") << QStringList{QStringLiteral("--captions"), QStringLiteral("a.srt"),
                                                  QStringLiteral("--captions"), QStringLiteral("off")}
                                   << off.copyWith({.filePath = QStringLiteral("a.srt")});
    }

    void captions()
    {
        QFETCH(QStringList, extra);
        QFETCH(CaptionConfig, expected);
        const CliOptions o = CliOptions::parse(
            extra + QStringList{QStringLiteral("--out"), QStringLiteral("o"), QStringLiteral("a.mp4")});
        QVERIFY2(!o.error, qPrintable(o.error.value_or(QString())));
        QCOMPARE(o.captionConfig, expected);
        QVERIFY(CliOptions::helpText().contains(QStringLiteral("--captions SOURCE")));
    }

    // Besides the zoom itself, the options record whether --zoom was typed at all. The scale alone
    // could not tell this, since a user may type the default value.
    void followingFaces()
    {
        const QStringList base{QStringLiteral("--out"), QStringLiteral("o"), QStringLiteral("a.mp4")};
        CliOptions o = CliOptions::parse(QStringList{QStringLiteral("--frame"), QStringLiteral("reel"),
                                                     QStringLiteral("--follow"), QStringLiteral("faces")} + base);
        QVERIFY2(!o.error, qPrintable(o.error.value_or(QString())));
        QVERIFY(o.frameConfig.followFaces);
        QVERIFY(!o.zoomGiven);
        // The later "--follow off" overrides the earlier "--follow=faces", while the zoom given
        // between them still counts.
        o = CliOptions::parse(QStringList{QStringLiteral("--follow=faces"), QStringLiteral("--zoom"), QStringLiteral("2"),
                                          QStringLiteral("--follow"), QStringLiteral("off")} + base);
        QVERIFY(!o.frameConfig.followFaces);
        QVERIFY(o.zoomGiven);
        QVERIFY(CliOptions::helpText().contains(QStringLiteral("--follow faces|off")));
    }

    void badValues_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QStringList base{QStringLiteral("--out"), QStringLiteral("o"), QStringLiteral("a.mp4")};
        // Puts a complete, valid ending behind the faulty options, so that the fault in the row is
        // the only thing to complain about. The messages go through fromUtf8 because some of them
        // hold curly quotes. A message need only be part of the error, which is why many rows give
        // just its beginning.
        auto row = [&](const char *name, QStringList extra, const char *message) {
            QTest::newRow(name) << (extra + base) << QString::fromUtf8(message);
        };
        row("unknown option", {QStringLiteral("--speed")}, "unknown option --speed");
        row("every zero", {QStringLiteral("--every"), QStringLiteral("0")}, "--every must be a number of seconds");
        row("every negative", {QStringLiteral("--every"), QStringLiteral("-3")}, "--every must be a number of seconds");
        row("every text", {QStringLiteral("--every"), QStringLiteral("ten")}, "\"ten\"");
        // Qt reads "nan" as a valid double, so a successful conversion is not enough. NaN also
        // fails every ordered comparison, which means that a check written as "refuse if at most
        // zero" would let it through.
        row("every nan", {QStringLiteral("--every"), QStringLiteral("nan")}, "--every must be");
        // 1e300 is a valid double too, but as a count of microseconds it is far beyond 64 bits, so
        // it must be refused before it is converted.
        row("every huge", {QStringLiteral("--every"), QStringLiteral("1e300")}, "--every must be");
        row("parts zero", {QStringLiteral("--parts"), QStringLiteral("0")}, "--parts must be a whole number");
        row("parts decimal", {QStringLiteral("--parts"), QStringLiteral("2.5")}, "--parts must be a whole number");
        // Twenty digits do not fit a signed 64-bit integer, whose largest value has nineteen, so
        // the conversion itself fails and must not wrap round to some other count.
        row("parts huge", {QStringLiteral("--parts"), QStringLiteral("99999999999999999999")}, "--parts must be");
        row("size without a unit's number", {QStringLiteral("--max-size"), QStringLiteral("MB")},
            "--max-size must be a size like 16MB, 500KB or 1.5GB, not \"MB\"");
        row("size zero", {QStringLiteral("--max-size"), QStringLiteral("0MB")}, "--max-size must be a size");
        row("size negative", {QStringLiteral("--max-size"), QStringLiteral("-5MB")}, "--max-size must be a size");
        row("every and parts",
            {QStringLiteral("--every"), QStringLiteral("5"), QStringLiteral("--parts"), QStringLiteral("2")},
            "--every and --parts cannot be used together");
        row("frame word", {QStringLiteral("--frame"), QStringLiteral("square")}, "--frame must be original, reel");
        // "0x100" is read as a width of 0 and a height of 100, not as a hexadecimal number, and a
        // width of 0 is refused.
        row("frame zero", {QStringLiteral("--frame"), QStringLiteral("0x100")}, "--frame width and height");
        row("frame too big", {QStringLiteral("--frame"), QStringLiteral("20000x100")}, "--frame width and height");
        // Just under the limit: goodValues accepts -0.5, and -0.51 must fail.
        row("offset below", {QStringLiteral("--offset-x"), QStringLiteral("-0.51")},
            "--offset-x must be a number from -0.5 to 1.5");
        row("offset above", {QStringLiteral("--offset-y"), QStringLiteral("1.6")}, "--offset-y must be");
        row("zoom", {QStringLiteral("--zoom"), QStringLiteral("0.1")}, "--zoom must be a number from 0.2 to 8");
        row("rotate", {QStringLiteral("--rotate"), QStringLiteral("181")},
            "--rotate must be a number from -180 to 180");
        // The value is fine here; what is missing is the option it belongs to. Options that only
        // adjust a label, watermark, snap or caption are refused on their own, so that a setting
        // without effect does not pass unnoticed.
        row("label without part number", {QStringLiteral("--label-x"), QStringLiteral("0.2")},
            "--label-x needs --part-number or --label");
        row("label range", {QStringLiteral("--part-number"), QStringLiteral("--label-y"), QStringLiteral("1.1")},
            "--label-y must be a number from 0 to 1");
        row("opacity",
            {QStringLiteral("--watermark-text"), QStringLiteral("x"), QStringLiteral("--opacity"),
             QStringLiteral("1.5")},
            "--opacity must be a number from 0 to 1");
        row("size",
            {QStringLiteral("--watermark-text"), QStringLiteral("x"), QStringLiteral("--size"), QStringLiteral("4")},
            "--size must be a number from 5 to 50");
        row("position name",
            {QStringLiteral("--watermark-text"), QStringLiteral("x"), QStringLiteral("--position"),
             QStringLiteral("middle")},
            "--position must be one of topLeft, topCenter, topRight");
        row("position without watermark", {QStringLiteral("--position"), QStringLiteral("center")},
            "--position needs --watermark-text or --watermark-image");
        row("two watermarks",
            {QStringLiteral("--watermark-text"), QStringLiteral("x"), QStringLiteral("--watermark-image"),
             QStringLiteral("y.png")},
            "cannot be used together");
        row("flag with value", {QStringLiteral("--zip=yes")}, "--zip takes no value");
        row("background word", {QStringLiteral("--background"), QStringLiteral("white")},
            "--background must be black or blurred, not \"white\"");
        row("outline without text", {QStringLiteral("--outline")}, "--outline needs --watermark-text, --part-number or --label");
        row("snap word", {QStringLiteral("--snap"), QStringLiteral("silence")},
            "--snap must be pauses, scenes, both or off, not \"silence\"");
        row("snap window without snap", {QStringLiteral("--snap-window"), QStringLiteral("2")},
            "--snap-window needs --snap");
        row("snap window below",
            {QStringLiteral("--snap"), QStringLiteral("pauses"), QStringLiteral("--snap-window"),
             QStringLiteral("0.09")},
            "--snap-window must be a number from 0.1 to 60");
        row("snap window above",
            {QStringLiteral("--snap"), QStringLiteral("pauses"), QStringLiteral("--snap-window"), QStringLiteral("61")},
            "--snap-window must be a number from 0.1 to 60");
        row("name placeholder", {QStringLiteral("--name"), QStringLiteral("{title}-{n}")},
            "--name \"{title}-{n}\": “{title}” is not a placeholder; use {name}, {n}, {total}, {start}, {end}.");
        row("name slash", {QStringLiteral("--name"), QStringLiteral("a/{n}")}, "A file name cannot hold “/”.");
        // Labels know fewer placeholders than file names: {end} is allowed in --name but not in
        // --label, and the message lists those that fit the option at hand.
        row("label placeholder", {QStringLiteral("--label"), QStringLiteral("{end}")},
            "--label \"{end}\": “{end}” is not a placeholder; use {n}, {total}.");
        // "--label=" does give a value, an empty one, so the complaint is about the empty label
        // and not about a missing value.
        row("label empty", {QStringLiteral("--label=")}, "The label is empty.");
        row("pad with value", {QStringLiteral("--pad-numbers=3")}, "--pad-numbers takes no value");
        // Two different mistakes get two different messages: 0 is a number but below the first
        // track, while "first" in the next row is no number at all.
        row("caption track zero", {QStringLiteral("--captions"), QStringLiteral("track:0")},
            "--captions track:N counts the subtitle tracks from 1");
        row("caption track word", {QStringLiteral("--captions"), QStringLiteral("track:first")},
            "--captions track:N needs a track number");
        row("caption style unknown", {QStringLiteral("--captions"), QStringLiteral("a.srt"),
                                      QStringLiteral("--caption-style"), QStringLiteral("huge")},
            "--caption-style must be reel, classic or file");
        row("follow what", {QStringLiteral("--follow"), QStringLiteral("eyes")}, "--follow must be faces or off");
        row("caption style alone", {QStringLiteral("--caption-style"), QStringLiteral("reel")},
            "--caption-style needs --captions");
        // The last rows skip the helper, because its ending would supply the very things whose
        // absence is tested. Here --out has to be the last argument, or the next one would be
        // taken as its value.
        QTest::newRow("missing value") << QStringList{QStringLiteral("a.mp4"), QStringLiteral("--out")}
                                       << QStringLiteral("--out needs a value");
        QTest::newRow("no out") << QStringList{QStringLiteral("a.mp4")} << QStringLiteral("--out DIR is required");
        QTest::newRow("no file") << QStringList{QStringLiteral("--out"), QStringLiteral("o")}
                                 << QStringLiteral("no input FILE given");
    }
    // Runs each bad line twice: through parse, to see the error itself, and through CliTestRun, to
    // see what the user gets. No a.mp4 is created, so the run must report the faulty option ahead
    // of the missing file.
    void badValues()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const CliOptions o = CliOptions::parse(arguments);
        QVERIFY(o.error);
        QVERIFY2(o.error->contains(message), qPrintable(*o.error));

        const CliTestRun::Result r = CliTestRun::run(arguments);
        QCOMPARE(r.exitCode, 2);
        // Nothing may reach stdout on a refusal, so a script that reads it does not take an error
        // for a result.
        QVERIFY(r.out.isEmpty());
        const QStringList lines = CliTestRun::lines(r.err);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(message), qPrintable(r.err));
    }

    // Inputs that cannot be processed are refused before anything runs.
    void unusableInputs()
    {
        // The folder and all that is in it are deleted when the slot ends, also when a check fails
        // midway. The "out" below is just a path at first; no folder is made for it here.
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out"));
        const QString notes = dir.filePath(QStringLiteral("notes.txt"));
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement. Empty is enough, as this file is refused by its type.
        QFile(notes).open(QIODevice::WriteOnly);

        CliTestRun::Result r = CliTestRun::run({QStringLiteral("--out"), out, notes});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err.trimmed(), QStringLiteral("vorlane-cli: Skipped unsupported file(s): notes.txt. Supported: mp4, "
                                                 "mov, mkv, avi, webm, mp3, wav, aac, m4a, flac."));

        // The inputs get further step by step: this one has a supported extension but does not
        // exist, and the next one exists but holds no media.
        r = CliTestRun::run({QStringLiteral("--out"), out, dir.filePath(QStringLiteral("missing.mp4"))});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QStringLiteral("missing.mp4: no such file")), qPrintable(r.err));

        const QString fake = dir.filePath(QStringLiteral("fake.mp4"));
        QFile file(fake);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is no video");
        // Closing flushes the text to disk; without it the run could find an empty file.
        file.close();
        r = CliTestRun::run({QStringLiteral("--out"), out, fake});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QStringLiteral("fake.mp4: Unable to read this media file.")), qPrintable(r.err));

        const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
        // From here on the input is a real one-second clip, so a refusal must come from the other
        // options. The same clip serves the caption and follow checks below.
        QVERIFY(TestMedia::generate(clip, {.seconds = 1.0}));
        r = CliTestRun::run({QStringLiteral("--out"), out, QStringLiteral("--watermark-image"),
                             dir.filePath(QStringLiteral("nope.png")), clip});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QStringLiteral("cannot read the watermark image")), qPrintable(r.err));
        // A refused run may leave the output folder missing or empty, but must not leave a clip in
        // it.
        QVERIFY(!QFileInfo::exists(out) || QDir(out).isEmpty());

        // Captions that cannot be used are said before anything runs, in the dry run too.
        const QString garbled = dir.filePath(QStringLiteral("garbled.srt"));
        QFile subtitles(garbled);
        QVERIFY(subtitles.open(QIODevice::WriteOnly));
        // The bytes FC and DF are not valid UTF-8, while the rest is a well-formed subtitle that
        // lies within the one-second clip, so the encoding is the only fault. The literal is split
        // before the "e" because that letter is a hexadecimal digit and would otherwise be read as
        // part of the escape \xdf.
        subtitles.write("1\n00:00:00,100 --> 00:00:00,500\nGr\xfc\xdf" "e\n");
        subtitles.close();
        for (const bool dryRun : {false, true}) {
            QStringList arguments{QStringLiteral("--out"), out, QStringLiteral("--captions"), garbled, clip};
            if (dryRun) arguments.prepend(QStringLiteral("--dry-run"));
            r = CliTestRun::run(arguments);
            QCOMPARE(r.exitCode, 2);
            QVERIFY2(r.err.contains(QStringLiteral("--captions: This subtitle file is not in UTF-8")), qPrintable(r.err));
        }
        // "track:1" is well formed and passes parsing; only opening the clip can show that it has
        // no subtitle track.
        r = CliTestRun::run({QStringLiteral("--out"), out, QStringLiteral("--captions"), QStringLiteral("track:1"), clip});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QStringLiteral("This file has no subtitle tracks.")), qPrintable(r.err));
        // Following needs a frame to move.
        r = CliTestRun::run({QStringLiteral("--out"), out, QStringLiteral("--follow"), QStringLiteral("faces"), clip});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QStringLiteral("--follow faces needs a frame to move")), qPrintable(r.err));
        // Checked again, because the caption and follow runs came after the first look at the
        // folder.
        QVERIFY(!QFileInfo::exists(out) || QDir(out).isEmpty());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file included after it
// is required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstCliOptions)
#include "tst_cli_options.moc"
