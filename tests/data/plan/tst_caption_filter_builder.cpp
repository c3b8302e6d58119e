// The captions' script and filter: times in the script's own form, a style's size and place from
// the frame, a reel's lines held to two, and the filter drawing a script whose path holds every
// character a folder can, checked on the real encoder.
#include "core/platform/font_locator.h"
#include "data/plan/caption_filter_builder.h"
#include "data/plan/cut_planner.h"
#include "domain/models/caption_layout.h"
#include "support/clip_checks.h"
#include "support/test_media.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// The look used throughout the tests. The family is a fixed name, so the expected style lines do
// not depend on the fonts installed.
CaptionFilterBuilder::Look look(CaptionStyle style, QSize frame = {1080, 1920})
{
    return {.captions = CaptionConfig{}.copyWith({.source = CaptionSource::file, .style = style}),
            .frame = frame,
            .fontFamily = QStringLiteral("DejaVu Sans")};
}

// The script's first style line, or an empty string when it has none, which then fails the
// comparison in the test.
QString styleLine(const QString &script)
{
    for (const QString &line : script.split(u'\n'))
        if (line.startsWith(QStringLiteral("Style: "))) return line;
    return {};
}

QStringList dialogues(const QString &script)
{
    QStringList found;
    for (const QString &line : script.split(u'\n'))
        if (line.startsWith(QStringLiteral("Dialogue: "))) found << line;
    return found;
}

} // namespace

class TestCaptionFilterBuilder : public QObject {
    Q_OBJECT
private slots:
    void scriptTimes_data()
    {
        QTest::addColumn<qint64>("us");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0:00:00.00");
        // Times are rounded to the nearest hundredth of a second: 1,234,999 µs is 123.4999
        // hundredths and becomes 123, while the next row's 1,235,000 µs is 123.5 and becomes 124.
        QTest::newRow("rounded down") << qint64(1'234'999) << QStringLiteral("0:00:01.23");
        QTest::newRow("rounded up") << qint64(1'235'000) << QStringLiteral("0:00:01.24");
        // 3723.45 s is 1 h, 2 min and 3.45 s. The hours are written without a leading zero and may
        // grow to two digits, as the next row shows.
        QTest::newRow("hours") << qint64(3'723'450'000) << QStringLiteral("1:02:03.45");
        QTest::newRow("past ten hours") << qint64(36'000'000'000) << QStringLiteral("10:00:00.00");
        QTest::newRow("negative is zero") << qint64(-5) << QStringLiteral("0:00:00.00");
    }

    void scriptTimes()
    {
        QFETCH(qint64, us);
        QFETCH(QString, text);
        QCOMPARE(CaptionFilterBuilder::scriptTime(microseconds(us)), text);
    }

    void stylesFollowTheFrame_data()
    {
        // The margins are shares of the frame, rounded to whole pixels. On the reel frame 65 is 6
        // % of 1080 and 384 is 20 % of 1920; on the landscape one 115 is 6 % of 1920 and 86 is 8 %
        // of 1080. In the style line -1 means bold, and colours are written as alpha, blue, green
        // and red, with alpha 00 for opaque.
        QTest::addColumn<CaptionStyle>("style");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QString>("expected");
        // Font size, bold, outline, alignment at the bottom centre, side margins and the margin below.
        QTest::newRow("reel on the reel frame")
            << CaptionStyle::reel << QSize(1080, 1920)
            << QStringLiteral("Style: Caption,DejaVu Sans,70,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,-1,0,0,0,"
                              "100,100,0,0,1,6,0,2,65,65,384,1");
        QTest::newRow("classic on a landscape frame")
            << CaptionStyle::classic << QSize(1920, 1080)
            << QStringLiteral("Style: Caption,DejaVu Sans,73,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,0,0,0,0,"
                              "100,100,0,0,1,4,0,2,115,115,86,1");
        QTest::newRow("the file's own look for an SRT file is the classic one")
            << CaptionStyle::asInFile << QSize(1920, 1080)
            << QStringLiteral("Style: Caption,DejaVu Sans,73,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,0,0,0,0,"
                              "100,100,0,0,1,4,0,2,115,115,86,1");
    }

    void stylesFollowTheFrame()
    {
        QFETCH(CaptionStyle, style);
        QFETCH(QSize, frame);
        QFETCH(QString, expected);
        // No captions are needed here, as the header and the style are written even for an empty
        // list.
        const QString script = CaptionFilterBuilder::script({}, look(style, frame));
        // The script's own resolution equals the frame, so its font sizes and margins count in the
        // frame's pixels and are not scaled again by the renderer.
        QVERIFY(script.contains(QStringLiteral("PlayResX: %1\nPlayResY: %2").arg(frame.width()).arg(frame.height())));
        QCOMPARE(styleLine(script), expected);
    }

    void cuesKeepWhatTheStyleAllows_data()
    {
        QTest::addColumn<CaptionStyle>("style");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dialogue");
        // One text with each kind of mark: \an8 moves the caption to the top, \i1 and \i0 switch
        // italics on and off, \N breaks the line and \c sets a colour. The rows show what is left.
        // Reel and classic keep the italics and drop the placement and the colour, reel also turns
        // the break into a space, and the file's own look keeps the text as it is.
        const QString marked = QStringLiteral("{\\an8}{\\i1}Up{\\i0} here\\Nand {\\c&H0000FF&}there");
        QTest::newRow("reel: one block, no placement")
            << CaptionStyle::reel << marked
            << QStringLiteral("Dialogue: 0,0:00:01.50,0:00:02.00,Caption,,0,0,0,,{\\i1}Up{\\i0} here and there");
        QTest::newRow("classic: its lines, no placement")
            << CaptionStyle::classic << marked
            << QStringLiteral("Dialogue: 0,0:00:01.50,0:00:02.00,Caption,,0,0,0,,{\\i1}Up{\\i0} here\\Nand there");
        QTest::newRow("as in the file: everything") << CaptionStyle::asInFile << marked
                                                    << QStringLiteral("Dialogue: 0,0:00:01.50,0:00:02.00,Caption,,0,0,"
                                                                      "0,,") + marked;
        // An event in the script ends with its line, so a raw line break would cut the caption off
        // after "one" and leave "two" as a line of its own. It has to become \N.
        QTest::newRow("a line break is never raw") << CaptionStyle::classic << QStringLiteral("one\ntwo")
                                                   << QStringLiteral("Dialogue: 0,0:00:01.50,0:00:02.00,Caption,,0,0,"
                                                                     "0,,one\\Ntwo");
    }

    void cuesKeepWhatTheStyleAllows()
    {
        QFETCH(CaptionStyle, style);
        QFETCH(QString, text);
        QFETCH(QString, dialogue);
        // The second, empty member is the ASS script. Left empty, it makes the builder write the
        // script from the cues.
        const Captions captions{{{1500ms, 2000ms, text}}, {}};
        QCOMPARE(dialogues(CaptionFilterBuilder::script(captions, look(style))), QStringList{dialogue});
    }

    void anAssFileKeepsItsOwnScript()
    {
        const Captions captions{{{0ms, 1s, QStringLiteral("Hi")}}, QStringLiteral("[Script Info]\nPlayResX: 384\n")};
        // A script that came with the file is handed on unchanged for its own look. Any placement
        // or size in it counts in its own 384 wide resolution, so the frame must not be written
        // into it.
        QCOMPARE(CaptionFilterBuilder::script(captions, look(CaptionStyle::asInFile)), captions.assScript);
        // With a style of the program the script is built anew from the cues, at the frame's
        // resolution.
        QVERIFY(CaptionFilterBuilder::script(captions, look(CaptionStyle::reel)).contains(QStringLiteral("PlayResX: 1080")));
    }

    // A reel caption never needs a third line: one that would at its size is drawn smaller.
    void reelCaptionsHoldToTwoLines_data()
    {
        QTest::addColumn<int>("characters");
        QTest::addColumn<bool>("smaller");
        // 1080 - 2 × 65 = 950 px hold 22 characters of 0.6 × 70 px: 44 in two lines.
        QTest::newRow("one line") << 20 << false;
        QTest::newRow("two full lines") << 44 << false;
        // 45 characters need 23 on a line, so a character may be at most 950 / 23 = 41.3 px wide
        // and the size at most 68: 950 / (0.6 × 68) is 23.3, which gives 46 places in two lines.
        QTest::newRow("one past two lines") << 45 << true;
        // The smallest size is 42, that is 0.6 × 70. Even there a line holds just 37 characters,
        // so 400 of them cannot fit in two.
        QTest::newRow("far too long: as small as it gets") << 400 << true;
    }

    void reelCaptionsHoldToTwoLines()
    {
        QFETCH(int, characters);
        QFETCH(bool, smaller);
        const QString text(characters, u'x');
        const QString styled = CaptionFilterBuilder::styledText(text, CaptionStyle::reel, 70, 950);
        // A smaller size is written as an override tag in front of the text. A text that fits gets
        // no tag and is drawn at the style's size.
        QCOMPARE(styled.startsWith(QStringLiteral("{\\fs")), smaller);
        if (smaller) {
            // Skips the four characters of {\fs and reads up to the closing brace: in {\fs68} that
            // is 68.
            const int size = styled.mid(4, styled.indexOf(u'}') - 4).toInt();
            QVERIFY(size >= 42 && size < 70);
            // Works out the room again from the size chosen, with the characters of a line cut to
            // a whole number. The row of 400 is left out, as it ends at the smallest size whether
            // it fits or not.
            if (characters < 100) QVERIFY(characters <= 2 * qint64(950 / (0.6 * size)));
        }
    }

    void theDefaultPlaceAvoidsTheLabel()
    {
        CaptionConfig captions = CaptionConfig{}.copyWith({.source = CaptionSource::file, .style = CaptionStyle::classic});
        PartLabelConfig label;
        const WatermarkConfig watermark;
        // With the label off, the caption's lower edge stands at its default of 92 % of the
        // height, the same place as the classic style's 8 % margin.
        QCOMPARE(CaptionLayout::bottomShare(captions, label, watermark, 1080, 1920), 0.92);
        label = label.copyWith({.enabled = true});
        const double moved = CaptionLayout::bottomShare(captions, label, watermark, 1080, 1920);
        // Above the label's top (its centre at 0.9, 32 px letters on 1920 lines).
        QVERIFY(moved < 0.9 - 0.6 * 32 / 1920.0);
        // The caption moves no further up than it has to. Half the label's height is 0.6 × 32 /
        // 1920 = 0.01, so its top is at 0.89 and the new edge lies between 0.85 and that.
        QVERIFY(moved > 0.85);
        // A place the user chose is kept, even on the label.
        captions = captions.copyWith({.bottomPercent = 0.9});
        QCOMPARE(CaptionLayout::bottomShare(captions, label, watermark, 1080, 1920), 0.9);
    }

    void filterMovesTheTimesForTheRenderer()
    {
        // A run from the start of the source needs no shift, and an empty fonts folder leaves its
        // option out.
        QCOMPARE(CaptionFilterBuilder::filter(QStringLiteral("/t/c.ass"), QString(), 0s),
                 QStringLiteral("subtitles=filename='/t/c.ass'"));
        // A run that seeks counts its pictures from zero, while the script keeps the source's
        // times. The first setpts moves each picture forward by the start so the right caption is
        // found, and the second takes the same amount away again, so the clip's own times do not
        // change. Both round the shift to whole ticks of the time base, which makes them cancel
        // out exactly.
        QCOMPARE(CaptionFilterBuilder::filter(QStringLiteral("/t/c.ass"), QStringLiteral("/f"), 12500ms),
                 QStringLiteral("setpts=PTS+round(12.500000/TB),subtitles=filename='/t/c.ass':fontsdir='/f',"
                                "setpts=PTS-round(12.500000/TB)"));
    }

    // The real encoder reads the script from a folder with quotes, a colon, brackets, a percent
    // sign, a comma and non-ASCII in its name, and draws the caption only while it lasts.
    void theEncoderDrawsFromAnyFolder()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("it's: \"a\" [b], 50% \u00e9t\u00e9"));
        QVERIFY(QDir().mkpath(folder));
        const QString scriptPath = QDir(folder).filePath(QStringLiteral("c.ass"));
        QFile file(scriptPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // On the source's time line from 10.5 to 11.5 s: a run starting at 10 s sees it from 0.5 s.
        const Captions captions{{{10500ms, 11500ms, QStringLiteral("Caption")}}, {}};
        // The script is made for 160 × 90, the size of the generated picture below.
        file.write(CaptionFilterBuilder::script(captions, look(CaptionStyle::reel, {160, 90})).toUtf8());
        // Closed before ffmpeg starts, as the text could otherwise still be in the file's buffer.
        file.close();
        const QString filter = CaptionFilterBuilder::filter(
            scriptPath, QFileInfo(FontLocator::defaultFontPath()).absolutePath(), 10s);
        // Gives the first picture at or after a time of the run, with the captions drawn. Trim
        // drops the earlier pictures but leaves the times as they are, so the filter behind it
        // still sees the real time. The filter is added after arg() has done its work, which keeps
        // the percent sign in the folder's name away from the place markers.
        const auto picture = [&](double at) {
            return ClipChecks::grayPicture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                            QStringLiteral("color=c=gray:s=160x90:r=10:d=2"), QStringLiteral("-vf"),
                                            QStringLiteral("trim=start=%1,").arg(at) + filter});
        };
        // The same grey without the filter, so any difference comes from the caption.
        const QByteArray plain = ClipChecks::grayPicture({QStringLiteral("-f"), QStringLiteral("lavfi"),
                                                          QStringLiteral("-i"), QStringLiteral("color=c=gray:s=160x90")});
        QVERIFY(!plain.isEmpty());
        // 1.0 s of the run is 11.0 s of the source, inside the caption. The two times below are
        // 10.2 s and 11.7 s, before and after it, where not one pixel may differ.
        QVERIFY(ClipChecks::differingPixels(picture(1.0), plain) > 20);
        QCOMPARE(ClipChecks::differingPixels(picture(0.2), plain), 0);
        QCOMPARE(ClipChecks::differingPixels(picture(1.7), plain), 0);
    }

    // A gap between captions is a pause; a pause inside a caption is none.
    void captionGapsArePauses_data()
    {
        QTest::addColumn<QList<TimeSpan>>("pauses");
        QTest::addColumn<QList<TimeSpan>>("expected");
        const auto span = [](qint64 fromMs, qint64 toMs) { return TimeSpan{milliseconds(fromMs), milliseconds(toMs)}; };
        // Captions over 1–3 s and 3.1–5 s (a breath apart) and 7–9 s of a 10 s source.
        QTest::newRow("no sound pauses: the gaps")
            << QList<TimeSpan>{} << QList<TimeSpan>{span(0, 1000), span(5000, 7000), span(9000, 10000)};
        // Where the sound pauses inside a gap, the pause replaces the gap: 5.5–6 s stands in for
        // 5–7 s. The other two gaps have no pause in them and stay whole.
        QTest::newRow("a pause inside a caption goes, one in a gap stays")
            << QList<TimeSpan>{span(2000, 2500), span(5500, 6000)}
            << QList<TimeSpan>{span(0, 1000), span(5500, 6000), span(9000, 10000)};
        // Both pauses begin while a caption is shown. 4.5–6.5 s starts at 5 s instead, where the
        // caption ends, and 8.5–9.5 s starts at 9 s.
        QTest::newRow("a pause reaching into a caption is cut to the gap")
            << QList<TimeSpan>{span(4500, 6500), span(8500, 9500)}
            << QList<TimeSpan>{span(0, 1000), span(5000, 6500), span(9000, 9500)};
    }

    void captionGapsArePauses()
    {
        QFETCH(QList<TimeSpan>, pauses);
        QFETCH(QList<TimeSpan>, expected);
        // The second and third captions overlap and have to be taken as one stretch from 3.1 to 5
        // s, so that neither end inside the other opens a gap.
        const QList<CaptionCue> cues{{1s, 3s, QStringLiteral("a")},
                                     {3100ms, 4s, QStringLiteral("b")},
                                     {3500ms, 5s, QStringLiteral("c")},
                                     {7s, 9s, QStringLiteral("d")}};
        NaturalBreaks breaks;
        breaks.pauses = pauses;
        // Lies in the gap from 5 to 7 s and has to come through untouched, as the captions change
        // just the pauses.
        breaks.sceneChanges = {microseconds(6s)};
        const NaturalBreaks merged = CutPlanner::withCaptionGaps(breaks, cues, 10s);
        QCOMPARE(merged.pauses, expected);
        QCOMPARE(merged.sceneChanges, breaks.sceneChanges);
    }

    // With captions, a cut seeking a pause goes into the gap, not into a caption.
    void cutsAvoidCaptions()
    {
        // Two clips have one cut between them, wanted at 4 s, which may move by up to 800 ms.
        const QList<ClipSpec> requested{{1, 0s, 4s, QStringLiteral("Part-1.mp4")}, {2, 4s, 4s, QStringLiteral("Part-2.mp4")}};
        const QList<CaptionCue> cues{{1s, 3900ms, QStringLiteral("a")}, {4600ms, 7s, QStringLiteral("b")}};
        NaturalBreaks breaks;
        // The sound's only pause lies inside the first caption.
        breaks.pauses = {{3s, 3500ms}};
        const QList<CutPlanner::SnappedCut> cuts =
            CutPlanner::snapToBreaks(requested, CutPlanner::withCaptionGaps(breaks, cues, 8s), 800ms, {});
        QCOMPARE(cuts.size(), 1);
        QCOMPARE(cuts.first().reason, CutPlanner::SnappedCut::Reason::pause);
        // The middle of the gap from 3.9 to 4.6 s, 250 ms after the cut that was asked for.
        QCOMPARE(cuts.first().chosen, microseconds(4250ms));
    }
};

QTEST_GUILESS_MAIN(TestCaptionFilterBuilder)
#include "tst_caption_filter_builder.moc"
