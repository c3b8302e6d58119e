/*
 * Checks the ffmpeg argument lists word by word, without starting ffmpeg. The constants and the
 * two plan helpers serve twice: they fill the request handed to the builder and they are the
 * pieces the expected lists are put together from. Most tests compare a whole list, or all of it
 * from the video codec on, because the place of an option decides which input or output it belongs
 * to. The rest cover the parts a command is made of: times, options by container and encoder, and
 * the nested sums used for runs of many clips.
 */
#include "data/plan/ffmpeg_command_builder.h"

#include <QTest>

using namespace std::chrono;

namespace {

// The written forms of the 65.5 s start and the 30 s length that cases() puts into its request;
// both have to change together.
const QString kStart = QStringLiteral("00:01:05.500");
const QString kLength = QStringLiteral("00:00:30.000");
// Holds a space, so it has to stay one argument of the list. For that reason paths are added with
// << and not through words().
const QString kIn = QStringLiteral("/media/in put.mp4");
const QString kOut = QStringLiteral("/out/Part-2.mp4");
const QString kEnc = QStringLiteral("libx264");
// The scaled picture is 608 lines high and is centred on the reel frame: (1920 - 608) / 2 = 656
// lines above it.
const QString kFrame = QStringLiteral("scale=1080:608,pad=1080:1920:0:656:color=black,crop=1080:1920:0:0");
const QString kTextWm = QStringLiteral("drawtext=textfile='/t/w.txt':x=24:y=24");
// Centred on a point, half the frame's width across (540 of 1080) and at nine tenths of its height
// (1728 of 1920).
const QString kLabel = QStringLiteral("drawtext=textfile='/t/l.txt':x=540-text_w/2:y=1728-text_h/2");
const QString kImage = QStringLiteral("/img/logo.png");
// The image is the second input, hence [1:v]. The graph takes the source from [0:v] and leaves its
// result in [outv], the two names the frame and the label are joined to.
const QString kGraph =
    QStringLiteral("[1:v]scale=162:-1,format=rgba,colorchannelmixer=aa=0.70[wmalpha];[0:v][wmalpha]overlay=main_w-"
                   "overlay_w-24:main_h-overlay_h-24[outv]");
// The same graph behind a frame: [framed] stands where [0:v] was, and nothing else may differ.
const QString kGraphFramed =
    QStringLiteral("[1:v]scale=162:-1,format=rgba,colorchannelmixer=aa=0.70[wmalpha];[framed][wmalpha]overlay=main_w-"
                   "overlay_w-24:main_h-overlay_h-24[outv]");

// A text needs no input of its own, so a plain filter is enough and can be chained with commas in
// -vf.
WatermarkFilterPlan textPlan()
{
    return {.videoFilter = kTextWm};
}

// An image is a second input and so needs a graph with named ends and explicit maps. The "none"
// pattern type makes ffmpeg take the image's name literally, even with a percent sign in it. The
// question mark in 0:a? lets a source without sound pass.
WatermarkFilterPlan imagePlan()
{
    return {.extraInputs = {QStringLiteral("-f"), QStringLiteral("image2"), QStringLiteral("-pattern_type"),
                            QStringLiteral("none"), QStringLiteral("-i"), kImage},
            .filterComplex = kGraph,
            .outputMaps = {QStringLiteral("-map"), QStringLiteral("[outv]"), QStringLiteral("-map"),
                           QStringLiteral("0:a?")}};
}

// Splits fixed options at the spaces. An empty text gives an empty list, which the faststart rows
// rely on for "no arguments".
QStringList words(const QString &text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

class TestFfmpegCommandBuilder : public QObject {
    Q_OBJECT
private slots:
    void cases_data()
    {
        QTest::addColumn<bool>("frame");
        QTest::addColumn<QString>("watermark"); // "", "text" or "image"
        QTest::addColumn<bool>("label");
        QTest::addColumn<QStringList>("expected");

        // The start stands before -i, so ffmpeg seeks in the input instead of decoding and
        // throwing away everything before it.
        const QStringList head = words(QStringLiteral("-y -progress pipe:1 -ss"))
                                 << kStart << QStringLiteral("-i") << kIn;
        const QStringList image = words(QStringLiteral("-f image2 -pattern_type none -i")) << kImage;
        // Has to come after the last input. In front of the image's -i it would limit the image
        // instead of the clip.
        const QStringList length{QStringLiteral("-t"), kLength};
        const QStringList encode =
            words(QStringLiteral("-c:v libx264 -preset veryfast -c:a aac -fps_mode vfr -enc_time_base:v -1 "
                                 "-movflags +faststart"))
            << kOut;
        const QString vf = QStringLiteral("-vf");
        const QString fc = QStringLiteral("-filter_complex");
        const QStringList outvMaps = words(QStringLiteral("-map [outv] -map 0:a?"));
        // The label's filter takes [outv] and gives [labeled]. An output of a graph can be used
        // once, so with a label the map has to name the new end.
        const QStringList labeledMaps = words(QStringLiteral("-map [labeled] -map 0:a?"));
        // The frame chain goes first in the same graph: it takes the source and hands [framed] to
        // the watermark.
        const QString framed = QStringLiteral("[0:v]") + kFrame + QStringLiteral("[framed];") + kGraphFramed;
        const QString labelled = QStringLiteral(";[outv]") + kLabel + QStringLiteral("[labeled]");
        const QString none;
        const QString text = QStringLiteral("text");
        const QString img = QStringLiteral("image");

        // With nothing to draw the streams are copied. In these rows + works on a copy of the list
        // and binds tighter than <<, so head and length stay as they are. The outer parentheses
        // make << add to the list and not to the row.
        QTest::newRow("nothing")
            << false << none << false
            << (head + length + words(QStringLiteral("-c copy -avoid_negative_ts make_zero -movflags +faststart"))
                << kOut);
        QTest::newRow("frame only") << true << none << false << (head + length << vf << kFrame) + encode;
        QTest::newRow("text watermark only") << false << text << false << (head + length << vf << kTextWm) + encode;
        QTest::newRow("label only") << false << none << true << (head + length << vf << kLabel) + encode;
        // The order is frame, watermark, label. The text and the label are drawn on the finished
        // frame, so their sizes and places count in its pixels and are not scaled or cropped with
        // the picture.
        QTest::newRow("frame + text watermark")
            << true << text << false << (head + length << vf << kFrame + u',' + kTextWm) + encode;
        QTest::newRow("frame + label") << true << none << true
                                       << (head + length << vf << kFrame + u',' + kLabel) + encode;
        QTest::newRow("text watermark + label")
            << false << text << true << (head + length << vf << kTextWm + u',' + kLabel) + encode;
        QTest::newRow("frame + text watermark + label")
            << true << text << true << (head + length << vf << kFrame + u',' + kTextWm + u',' + kLabel) + encode;
        // The image's input follows the source's, which makes it number 1, as the graph expects.
        // The plan's maps take the place that -vf leaves free.
        QTest::newRow("image watermark only")
            << false << img << false << (head + image + length << fc << kGraph) + outvMaps + encode;
        QTest::newRow("image watermark + frame")
            << true << img << false << (head + image + length << fc << framed) + outvMaps + encode;
        QTest::newRow("image watermark + label")
            << false << img << true << (head + image + length << fc << kGraph + labelled) + labeledMaps + encode;
        // All three in one graph, joined by names: [0:v] to [framed], on to [outv], and from there
        // to [labeled], which is the one mapped.
        QTest::newRow("image watermark + frame + label")
            << true << img << true << (head + image + length << fc << framed + labelled) + labeledMaps + encode;
    }
    void cases()
    {
        QFETCH(bool, frame);
        QFETCH(QString, watermark);
        QFETCH(bool, label);
        QFETCH(QStringList, expected);

        SplitCommandRequest r{.start = microseconds(65'500'000),
                              .duration = seconds(30),
                              .inputPath = kIn,
                              .outputPath = kOut,
                              .videoEncoder = kEnc};
        // What a row does not ask for is left unset in the request, and the builder has to leave
        // it out.
        if (frame) r.framePlan = FrameFilterPlan{kFrame};
        if (watermark == QStringLiteral("text"))
            r.watermark = textPlan();
        else if (watermark == QStringLiteral("image"))
            r.watermark = imagePlan();
        if (label) r.partLabelFilter = kLabel;
        QCOMPARE(FFmpegCommandBuilder().buildSplitCommand(r), expected);
    }

    // MP4 and MOV clips get their index first, through the segment muxer's own option in a
    // one-run split; other containers have no such index.
    void faststart_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("direct");
        QTest::addColumn<QString>("segmented");
        // A clip written directly takes the option itself. In a one-run split the segment muxer is
        // the output, so the option has to be passed through it to the muxer that writes each
        // clip.
        const QString movflags = QStringLiteral("-movflags +faststart");
        const QString options = QStringLiteral("-segment_format_options movflags=+faststart");
        for (const char *name : {"Part-1.mp4", "Part-1.MOV", "Part-1.m4a", "Part-1.m4v"})
            QTest::newRow(name) << QString::fromLatin1(name) << movflags << options;
        // The last extension decides, so Part-1.mp4.mkv is an MKV. Upper case counts the same, as
        // Part-1.MOV shows above.
        for (const char *name : {"Part-1.mkv", "Part-1.webm", "Part-1.mp3", "Part-1.ts", "Part-1.mp4.mkv"})
            QTest::newRow(name) << QString::fromLatin1(name) << QString() << QString();
    }
    void faststart()
    {
        QFETCH(QString, clip);
        QFETCH(QString, direct);
        QFETCH(QString, segmented);
        QCOMPARE(FFmpegCommandBuilder::faststartArguments(clip, false), words(direct));
        QCOMPARE(FFmpegCommandBuilder::faststartArguments(clip, true), words(segmented));
    }

    void timestamps_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("00:00:00.000");
        QTest::newRow("65.5 s") << qint64(65'500'000) << QStringLiteral("00:01:05.500");
        // 3,723,004,999 µs is 1 h, 2 min, 3 s and 4.999 ms, and the part below a millisecond is
        // dropped. The captions' script times are rounded to the nearest instead.
        QTest::newRow("cut, not rounded") << qint64(3'723'004'999) << QStringLiteral("01:02:03.004");
        QTest::newRow("1999 us") << qint64(1'999) << QStringLiteral("00:00:00.001");
        QTest::newRow("999 us") << qint64(999) << QStringLiteral("00:00:00.000");
        // The hours are not wrapped after a day and simply take a third digit.
        QTest::newRow("100 hours") << qint64(360'000'000'000) << QStringLiteral("100:00:00.000");
        // Rounding would turn this into 60 seconds; cutting keeps the seconds below 60.
        QTest::newRow("just below a minute") << qint64(59'999'999) << QStringLiteral("00:00:59.999");
    }
    void timestamps()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, text);
        QCOMPARE(FFmpegCommandBuilder::formatTimestamp(microseconds(micros)), text);
    }

    void streamCopyIgnoresEncoder()
    {
        // Nothing in this request calls for new pictures, so the streams are copied and the
        // encoder named must not appear.
        const QStringList args = FFmpegCommandBuilder().buildSplitCommand(
            {.inputPath = kIn, .outputPath = kOut, .videoEncoder = QStringLiteral("h264_nvenc")});
        QVERIFY(!args.contains(QStringLiteral("h264_nvenc")));
        QVERIFY(!args.contains(QStringLiteral("-c:v")));
    }

    // Exact cuts without any filter: re-encoded with the encoder, no filter chain.
    void reencodeWithoutFilters()
    {
        const QStringList args = FFmpegCommandBuilder().buildSplitCommand(
            {.inputPath = kIn, .outputPath = kOut, .videoEncoder = QStringLiteral("libx264"), .reencode = true});
        QVERIFY(!args.contains(QStringLiteral("copy")));
        QVERIFY(!args.contains(QStringLiteral("-vf")));
        // If -c:v were missing, indexOf would give -1 and this would read the first argument,
        // which is not an encoder, so the comparison would still fail.
        QCOMPARE(args.at(args.indexOf(QStringLiteral("-c:v")) + 1), QStringLiteral("libx264"));
        QCOMPARE(args.last(), kOut);
    }

    // Only the first source pad is replaced; the frame chain is not rewritten.
    void onlyFirstSourcePadReplaced()
    {
        WatermarkFilterPlan plan = imagePlan();
        // Reads the source twice. The first use becomes [framed], and the second has to stay on
        // the bare source.
        plan.filterComplex = QStringLiteral("[0:v]null[a];[0:v]null[outv]");
        const QStringList args = FFmpegCommandBuilder().buildSplitCommand({.inputPath = kIn,
                                                                           .outputPath = kOut,
                                                                           .framePlan = FrameFilterPlan{kFrame},
                                                                           .watermark = plan,
                                                                           .videoEncoder = kEnc});
        const qsizetype at = args.indexOf(QStringLiteral("-filter_complex"));
        QCOMPARE(args.at(at + 1),
                 QStringLiteral("[0:v]") + kFrame + QStringLiteral("[framed];[framed]null[a];[0:v]null[outv]"));
    }

    void encoderOptions_data()
    {
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("libx264") << QStringLiteral("libx264") << words(QStringLiteral("-preset veryfast"));
        QTest::newRow("qsv") << QStringLiteral("h264_qsv") << words(QStringLiteral("-preset veryfast"));
        // Each encoder has its own words for speed: NVENC's presets run from p1, the fastest, and
        // AMF takes -quality. An option meant for another encoder could make ffmpeg refuse the
        // command.
        QTest::newRow("nvenc") << QStringLiteral("h264_nvenc") << words(QStringLiteral("-preset p1"));
        QTest::newRow("amf") << QStringLiteral("h264_amf") << words(QStringLiteral("-quality speed"));
    }
    void encoderOptions()
    {
        QFETCH(QString, encoder);
        QFETCH(QStringList, options);
        QCOMPARE(FFmpegCommandBuilder::videoEncoderOptions(encoder), options);
        // The label is there to force a re-encode, as a copied clip would not name the encoder at
        // all.
        const QStringList args = FFmpegCommandBuilder().buildSplitCommand(
            {.inputPath = kIn, .outputPath = kOut, .partLabelFilter = kLabel, .videoEncoder = encoder});
        // Compares everything from the video codec to the end of the command, so an option too
        // many or in another place fails as well.
        QCOMPARE(args.mid(args.indexOf(QStringLiteral("-c:v"))),
                 (QStringList{QStringLiteral("-c:v"), encoder} + options +
                      words(QStringLiteral("-c:a aac -fps_mode vfr -enc_time_base:v -1 -movflags +faststart"))
                  << kOut));
    }

    // Codecs follow the output container: WebM cannot hold H.264/AAC, audio files keep their own codec.
    void codecsByContainer_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("codecs");
        const QStringList h264 = words(QStringLiteral("-c:v libx264 -preset veryfast -c:a"));
        // The container wins over the libx264 asked for. For VP9, -b:v 0 beside -crf makes the
        // quality the target instead of a bit rate, and an empty alpha_mode= removes that tag from
        // the stream. The mixed case of the name checks that the extension is compared without
        // regard to case.
        QTest::newRow("webm") << QStringLiteral("/o/Part-1.WebM")
                              << words(QStringLiteral("-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -row-mt 1 "
                                                      "-crf 32 -b:v 0 -metadata:s:v:0 alpha_mode= -c:a libopus"));
        QTest::newRow("mkv") << QStringLiteral("/o/Part-1.mkv") << (h264 + QStringList{QStringLiteral("aac")});
        QTest::newRow("mov") << QStringLiteral("/o/Part-1.MOV") << (h264 + QStringList{QStringLiteral("aac")});
        QTest::newRow("avi") << QStringLiteral("/o/Part-1.avi") << (h264 + QStringList{QStringLiteral("aac")});
        QTest::newRow("m4a") << QStringLiteral("/o/Part-1.m4a") << (h264 + QStringList{QStringLiteral("aac")});
        // In the rows for sound files it is the audio codec that changes. The video options are
        // there because the watermark in the request asks for a re-encode.
        QTest::newRow("mp3") << QStringLiteral("/o/Part-1.mp3") << (h264 + QStringList{QStringLiteral("libmp3lame")});
        QTest::newRow("flac") << QStringLiteral("/o/Part-1.flac") << (h264 + QStringList{QStringLiteral("flac")});
        QTest::newRow("wav") << QStringLiteral("/o/Part-1.wav") << (h264 + QStringList{QStringLiteral("pcm_s16le")});
    }
    void codecsByContainer()
    {
        QFETCH(QString, output);
        QFETCH(QStringList, codecs);
        const QStringList args = FFmpegCommandBuilder().buildSplitCommand(
            {.inputPath = kIn, .outputPath = output, .watermark = textPlan(), .videoEncoder = kEnc});
        // A clip of its own keeps each picture's own time, but in AVI, which keeps none.
        if (!output.endsWith(QStringLiteral(".avi"))) codecs << words(QStringLiteral("-fps_mode vfr -enc_time_base:v -1"));
        // The faststart arguments are taken from the builder itself here; their own values are
        // checked in faststart().
        QCOMPARE(args.mid(args.indexOf(QStringLiteral("-c:v"))),
                 codecs << FFmpegCommandBuilder::faststartArguments(output, false) << output);
    }

    // Short re-encoded clips in one run: decoded from the first clip's start, a key frame forced
    // at each later clip's first frame and the muxer cutting there, numbered from the first clip.
    void segmentEncode()
    {
        // Makes a clip whose file name carries its index, as the expected output pattern
        // Part-%d.mp4 needs.
        const auto clip = [](qint64 index, milliseconds start, milliseconds length) {
            return ClipSpec{.index = index,
                            .start = start,
                            .duration = length,
                            .fileName = QStringLiteral("Part-%1.mp4").arg(index)};
        };
        SegmentEncodeRequest request;
        // The parts shared by all clips. This output path does not appear in the expected command:
        // the name is built from the folder and the clips' own names.
        request.encoding = {.inputPath = kIn, .outputPath = kOut, .partLabelFilter = kLabel, .videoEncoder = kEnc};
        // The segment muxer reads its output name as a pattern, so a percent sign in the folder
        // has to be doubled in the command.
        request.outputFolder = QStringLiteral("/out/50%");
        // The clips follow each other without a gap: 2 + 2 + 1.5 s make the 5.5 s of the run. The
        // label's number is the first index plus the cuts already passed: 3 at the start, 3 + 1 =
        // 4 at 2.5 s and 3 + 1 + 1 = 5 at 4.2 s.
        request.clips = {clip(3, 4000ms, 2000ms), clip(4, 6000ms, 2000ms), clip(5, 8000ms, 1500ms)};
        // The cuts lie 2 and 4 s into the run and are asked for 0.1 ms early, so a time rounded
        // slightly down still counts as reached. n_forced is the number of key frames forced so
        // far, which makes each term fire once and in order: the first while it is 0, the second
        // while it is 1. Progress and the list of finished clips both go to pipe:1, so whoever
        // reads the output gets the two mixed.
        const QStringList expected =
            words(QStringLiteral("-y -progress pipe:1 -ss 4.000000 -i"))
            << kIn << words(QStringLiteral("-t 5.500000 -vf")) << kLabel
            << words(QStringLiteral("-c:v libx264 -preset veryfast -c:a aac -bf 0 -force_key_frames"))
            << QStringLiteral("expr:gte(t,1.999900)*eq(n_forced,0)+gte(t,3.999900)*eq(n_forced,1)")
            << words(QStringLiteral("-f segment -segment_times 1.999900,3.999900 -segment_time_delta 0.000100 "
                                    "-segment_start_number 3 -reset_timestamps 1 -segment_list pipe:1 "
                                    "-segment_list_type csv -segment_format_options movflags=+faststart"))
            << QStringLiteral("/out/50%%/Part-%d.mp4");
        QCOMPARE(FFmpegCommandBuilder().buildSegmentEncodeCommand(request), expected);

        // Only the number is worked out; a backslash or "%" in the words is drawn as it is.
        QCOMPARE(FFmpegCommandBuilder::segmentLabelText({QStringLiteral("50% \\ Part"), QString()}, request.clips),
                 QStringLiteral("50\\% \\\\ Part%{eif:3+gte(t,1.999900)+gte(t,3.999900):d}"));
        // Without clips there is no first one to start from, and the result is an empty list, not
        // half a command.
        QCOMPARE(FFmpegCommandBuilder().buildSegmentEncodeCommand({}), QStringList());
    }

    // ffmpeg 5.1 refuses a sum of about a hundred terms: sums are nested in groups small enough
    // at every level, whatever their length (runs of hundreds of clips add up a term per cut).
    void sumsAreNestedInGroups_data()
    {
        // With n terms to a sum, one level of brackets holds at most n × n terms and two levels n
        // × n × n. The fixed rows therefore tie the group size down: 5000 terms at depth 2 need it
        // to be at least 18, as 17 × 17 × 17 is 4913. Changing kTermsPerSum can mean changing the
        // depths expected here.
        QTest::addColumn<int>("terms");
        QTest::addColumn<int>("depth");
        QTest::newRow("at the group size") << int(FFmpegCommandBuilder::kTermsPerSum) << 0;
        QTest::newRow("one past it") << int(FFmpegCommandBuilder::kTermsPerSum) + 1 << 1;
        QTest::newRow("a run of 250 clips") << 250 << 1;
        QTest::newRow("far past it") << 5000 << 2;
    }

    void sumsAreNestedInGroups()
    {
        QFETCH(int, terms);
        QFETCH(int, depth);
        QStringList list;
        // Each term has its own name, so one that is lost, doubled or out of place shows up in the
        // comparison.
        for (int i = 0; i < terms; ++i)
            list << QStringLiteral("t%1").arg(i);
        const QString sum = FFmpegCommandBuilder::nestedSum(list);
        // Every term once, in order.
        QString flat = sum;
        // Brackets do not change a sum, so without them the text has to equal the plain one.
        flat.remove(u'(').remove(u')');
        QCOMPARE(flat, list.join(u'+'));
        // No group, the whole sum included, adds up more terms than allowed.
        int deepest = 0;
        // A stack with one count for each open bracket, and at the bottom one for the whole sum.
        // Counts start at 1 because a sum with k plus signs has k + 1 terms. For (a+b)+(c+d) the
        // bottom count reaches 2 and each group's count reaches 2.
        QList<int> counts{1};
        for (const QChar c : sum) {
            if (c == u'(') {
                counts.append(1);
                // The bottom entry is no bracket, so the depth is one less than the stack's size.
                deepest = std::max(deepest, int(counts.size()) - 1);
            } else if (c == u')') {
                // Back to the sum around the group, whose count has been waiting below. There the
                // whole group stands for a single term.
                counts.removeLast();
            } else if (c == u'+') {
                ++counts.last();
                QVERIFY(counts.last() <= FFmpegCommandBuilder::kTermsPerSum);
            }
        }
        // Groups should not be nested deeper than the number of terms calls for: a sum at the
        // group size gets no brackets, and one term more gets a single level.
        QCOMPARE(deepest, depth);
    }
};

QTEST_GUILESS_MAIN(TestFfmpegCommandBuilder)
#include "tst_ffmpeg_command_builder.moc"
