/*
 * Generates media files of many kinds, runs each through the probe and a split job, and inspects
 * every clip that comes out. The kinds stand in one table, and a test row holds only an index into
 * it. The test makes the source, probes it, and either expects a refusal and stops there or runs
 * the job with one-second cuts and the case's own settings. Stream list, decoding and number of
 * clips are then checked for each case that reaches the job, while size, pixel format, length and
 * the extra check run only where the case fills them in.
 */
#include "support/real_job_rig.h"
#include "support/test_media.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

// One kind of file that people bring, what is asked of it, and what its clips must be.
struct FootageCase {
    QString name;
    QString fileName;
    TestMedia::VideoSpec shape;
    // Runs after the one-second split has been set, so it may replace it. Left empty, the job
    // keeps its defaults.
    std::function<void(ProcessingJob &)> settings;
    // What the probe must say about the source.
    QSize shownSize;         // invalid: not checked; empty: audio only
    // No job runs in that case, so the fields below are not looked at.
    QString probeError;      // when set, the probe must refuse with exactly this text
    // What every clip must be.
    int clips = 0;
    // Compared with what the probe says of the clip, so it is the size as shown, after rotation
    // and pixel shape, not the stored one.
    QSize clipSize;          // invalid: not checked
    QString clipPixelFormat; // empty: not checked
    // Compared as a whole list, so the order counts and an extra stream fails too. It also decides
    // whether the clip is checked for pictures and sound.
    QStringList clipStreams; // "type:codec", "cover:codec" for a cover picture
    // An upper bound on the length the clip itself states.
    double longestClipSeconds = 0; // 0: not checked
    std::function<void(const QString &clip, int index)> extra;
};

void reel(ProcessingJob &job)
{
    // The cases that use this expect clips of 1080 x 1920.
    job.frameConfig.mode = FrameSizeMode::instagramReel;
}

void label(ProcessingJob &job)
{
    // A label is drawn into the picture, so the video has to be encoded; cases without it, a
    // watermark or a frame size leave the job free to copy.
    job.partLabelConfig.enabled = true;
}

void textMark(ProcessingJob &job)
{
    job.watermarkConfig.enabled = true;
    job.watermarkConfig.type = WatermarkType::text;
    job.watermarkConfig.text = QStringLiteral("mark");
}

// A cover picture counts as a video stream too, so it gets a name of its own. Otherwise an mp3
// with a cover would read "video:mjpeg" and look like a film; here it reads "audio:mp3
// cover:mjpeg".
QStringList describe(const QList<TestMedia::StreamInfo> &streams)
{
    QStringList list;
    for (const TestMedia::StreamInfo &s : streams)
        list << (s.attachedPicture ? QStringLiteral("cover") : s.type) + u':' + s.codec;
    return list;
}

// All three channels must be low, so a strong blue (0, 0, 255) is not dark. The limit is above
// zero because encoding can shift black by a few steps.
bool isDark(QRgb pixel)
{
    return qRed(pixel) < 30 && qGreen(pixel) < 30 && qBlue(pixel) < 30;
}

// Designated initialisers must follow the order in which FootageCase declares its fields, so
// moving a field there breaks the rows here. Unless a row sets its own split, cuts come every
// second: 3.0 s gives three clips, 1.0 s gives one.
QList<FootageCase> cases()
{
    using TestMedia::VideoSpec;
    QList<FootageCase> list;
    const QStringList videoAudio{QStringLiteral("video:h264"), QStringLiteral("audio:aac")};

    // Stored as 320 x 180 and turned by 90 degrees, the picture shows as 180 x 320, which times
    // six is exactly 1080 x 1920. With the rotation ignored it would be only about 608 high at
    // full width, and centred it would leave the tested point, 60 pixels from the top, outside the
    // picture.
    list.append({.name = QStringLiteral("phone portrait (display rotation) into the reel frame"),
                 .fileName = QStringLiteral("portrait.mp4"),
                 .shape = {.width = 320, .height = 180, .rotation = 90},
                 .settings = [](ProcessingJob &j) { reel(j); label(j); },
                 .shownSize = QSize(180, 320),
                 .clips = 2,
                 .clipSize = QSize(1080, 1920),
                 .clipPixelFormat = QStringLiteral("yuv420p"),
                 .clipStreams = videoAudio,
                 .extra = [](const QString &clip, int) {
                     // Upright, the portrait picture fills the portrait frame: no black band at the top.
                     const QImage frame = TestMedia::frameAt(clip, 0.2);
                     QVERIFY(!frame.isNull());
                     QVERIFY2(!isDark(frame.pixel(540, 60)), "the top of the reel frame is black");
                 }});
    // Nothing here asks for an encode, so the turn has to survive as metadata. If it were lost,
    // the probe would show the clip as 320 x 180.
    list.append({.name = QStringLiteral("phone portrait copied keeps its rotation"),
                 .fileName = QStringLiteral("portrait copy.mp4"),
                 .shape = {.width = 320, .height = 180, .rotation = 90},
                 .shownSize = QSize(180, 320),
                 .clips = 2,
                 .clipSize = QSize(180, 320),
                 .clipStreams = videoAudio});
    // Pixels of 64:45 make the 180 stored columns show as 180 x 64 / 45 = 256.
    list.append({.name = QStringLiteral("anamorphic PAL into the reel frame"),
                 .fileName = QStringLiteral("pal.mp4"),
                 .shape = {.width = 180, .height = 144, .sampleAspect = QStringLiteral("64/45")},
                 .settings = reel,
                 .shownSize = QSize(256, 144),
                 .clips = 2,
                 .clipSize = QSize(1080, 1920),
                 .clipStreams = videoAudio});
    // No frame size is asked for, yet the clip is not 180 x 144: the picture is widened to 256 x
    // 144 so that its pixels become square.
    list.append({.name = QStringLiteral("anamorphic PAL with a text watermark on its own picture"),
                 .fileName = QStringLiteral("pal mark.mkv"),
                 .shape = {.width = 180, .height = 144, .sampleAspect = QStringLiteral("64/45")},
                 .settings = textMark,
                 .shownSize = QSize(256, 144),
                 .clips = 2,
                 .clipSize = QSize(256, 144),
                 .clipStreams = videoAudio});
    // 4:2:0 stores colour at half the width and height, so both sides must be even: 161 x 91 is
    // rounded up to 162 x 92. The source is 4:4:4, which allows odd sizes.
    list.append({.name = QStringLiteral("odd size with a part label"),
                 .fileName = QStringLiteral("odd.mp4"),
                 .shape = {.width = 161, .height = 91, .pixelFormat = QStringLiteral("yuv444p")},
                 .settings = label,
                 .shownSize = QSize(161, 91),
                 .clips = 2,
                 .clipSize = QSize(162, 92),
                 .clipPixelFormat = QStringLiteral("yuv420p"),
                 .clipStreams = videoAudio});
    // The mark forces an encode, and that encode has to come out in 8 bits.
    list.append({.name = QStringLiteral("10-bit source with a text watermark"),
                 .fileName = QStringLiteral("ten bit.mp4"),
                 .shape = {.pixelFormat = QStringLiteral("yuv420p10le")},
                 .settings = textMark,
                 .shownSize = QSize(160, 90),
                 .clips = 2,
                 .clipSize = QSize(160, 90),
                 .clipPixelFormat = QStringLiteral("yuv420p"),
                 .clipStreams = videoAudio});
    // WebM does not take H.264 or AAC, so the encode has to stay with VP9 and Opus.
    list.append({.name = QStringLiteral("10-bit WebM with a part label"),
                 .fileName = QStringLiteral("ten bit.webm"),
                 .shape = {.seconds = 1.0, .pixelFormat = QStringLiteral("yuv420p10le")},
                 .settings = label,
                 .shownSize = QSize(160, 90),
                 .clips = 1,
                 .clipPixelFormat = QStringLiteral("yuv420p"),
                 .clipStreams = {QStringLiteral("video:vp9"), QStringLiteral("audio:opus")}});
    list.append({.name = QStringLiteral("HDR (PQ) video with a part label is tone-mapped"),
                 .fileName = QStringLiteral("hdr.mp4"),
                 .shape = {.seconds = 1.0, .color = QStringLiteral("testsrc"), .pixelFormat = QStringLiteral("yuv420p10le"),
                           .hdr = true},
                 .settings = label,
                 .shownSize = QSize(160, 90),
                 .clips = 1,
                 .clipPixelFormat = QStringLiteral("yuv420p"),
                 .clipStreams = videoAudio,
                 .extra = [](const QString &clip, int) {
                     // The pixel format alone would not show a missing tone mapping, as 8-bit
                     // video can still be tagged PQ. No stream is selected, so the sound may add
                     // output of its own; hence a search in the text and not an exact comparison.
                     QString out;
                     TestMedia::run(TestMedia::ffprobeProgram(),
                                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                     QStringLiteral("stream=color_transfer"), QStringLiteral("-of"),
                                     QStringLiteral("csv=p=0"), clip},
                                    &out);
                     QVERIFY2(out.contains(QStringLiteral("bt709")), qPrintable(out));
                 }});
    // There is no picture to draw the mark on. The job must still succeed, and the cover must
    // neither be taken for video nor get lost.
    list.append({.name = QStringLiteral("mp3 with cover art and a watermark asked for"),
                 .fileName = QStringLiteral("song.mp3"),
                 .shape = {.withVideo = false, .coverArt = true},
                 .settings = textMark,
                 .shownSize = QSize(0, 0),
                 .clips = 2,
                 .clipStreams = {QStringLiteral("audio:mp3"), QStringLiteral("cover:mjpeg")}});
    // 1.2 s leaves some room for whole audio frames around a one-second cut, but not for a header
    // that still states the length of the full source.
    list.append({.name = QStringLiteral("m4a with cover art and a part label asked for"),
                 .fileName = QStringLiteral("song.m4a"),
                 .shape = {.withVideo = false, .coverArt = true},
                 .settings = label,
                 .shownSize = QSize(0, 0),
                 .clips = 2,
                 .clipStreams = {QStringLiteral("audio:aac"), QStringLiteral("cover:mjpeg")},
                 .longestClipSeconds = 1.2});
    list.append({.name = QStringLiteral("flac with cover art: each clip's header says its own length"),
                 .fileName = QStringLiteral("song.flac"),
                 .shape = {.seconds = 3.0, .withVideo = false, .coverArt = true},
                 .shownSize = QSize(0, 0),
                 .clips = 3,
                 .clipStreams = {QStringLiteral("audio:flac"), QStringLiteral("cover:mjpeg")},
                 .longestClipSeconds = 1.2});
    // Every track must be carried over, not just the first sound track.
    list.append({.name = QStringLiteral("MKV with two sound tracks and subtitles, copied"),
                 .fileName = QStringLiteral("tracks.mkv"),
                 .shape = {.audioTracks = 2, .subtitles = true},
                 .shownSize = QSize(160, 90),
                 .clips = 2,
                 .clipStreams = {QStringLiteral("video:h264"), QStringLiteral("audio:aac"), QStringLiteral("audio:aac"),
                                 QStringLiteral("subtitle:subrip")}});
    // The same tracks as above, but now the picture is encoded, and the second sound track and the
    // subtitles must come through that route as well.
    list.append({.name = QStringLiteral("MKV with two sound tracks and subtitles, labelled"),
                 .fileName = QStringLiteral("tracks label.mkv"),
                 .shape = {.audioTracks = 2, .subtitles = true},
                 .settings = label,
                 .shownSize = QSize(160, 90),
                 .clips = 2,
                 .clipStreams = {QStringLiteral("video:h264"), QStringLiteral("audio:aac"), QStringLiteral("audio:aac"),
                                 QStringLiteral("subtitle:subrip")}});
    // MP4 has its own text subtitle format, so mov_text is expected here where the Matroska cases
    // expect subrip.
    list.append({.name = QStringLiteral("MP4 with two sound tracks and subtitles into the reel frame"),
                 .fileName = QStringLiteral("tracks.mp4"),
                 .shape = {.audioTracks = 2, .subtitles = true},
                 .settings = reel,
                 .shownSize = QSize(160, 90),
                 .clips = 2,
                 .clipSize = QSize(1080, 1920),
                 .clipStreams = {QStringLiteral("video:h264"), QStringLiteral("audio:aac"), QStringLiteral("audio:aac"),
                                 QStringLiteral("subtitle:mov_text")}});
    // The length has to be found without the header's help: the test asks for a duration above
    // zero, and the three clips depend on it.
    list.append({.name = QStringLiteral("live-recorded MKV without a length"),
                 .fileName = QStringLiteral("live.mkv"),
                 .shape = {.seconds = 3.0, .unknownDuration = true},
                 .shownSize = QSize(160, 90),
                 .clips = 3,
                 .clipStreams = videoAudio});
    list.append({.name = QStringLiteral("live-recorded WebM without a length, labelled"),
                 .fileName = QStringLiteral("live.webm"),
                 .shape = {.seconds = 2.0, .unknownDuration = true},
                 .settings = label,
                 .shownSize = QSize(160, 90),
                 .clips = 2,
                 .clipStreams = {QStringLiteral("video:vp9"), QStringLiteral("audio:opus")}});
    // One frame cannot be shared among five parts, so a single clip is right and empty ones are
    // not.
    list.append({.name = QStringLiteral("one-frame video in five parts"),
                 .fileName = QStringLiteral("one frame.mp4"),
                 .shape = {.seconds = 0.04, .withAudio = false},
                 .settings = [](ProcessingJob &j) { j.splitConfig = SplitConfig::byParts(5); },
                 .shownSize = QSize(160, 90),
                 .clips = 1,
                 .clipStreams = {QStringLiteral("video:h264")}});
    // Cutting 2.05 s every second leaves 0.05 s over, which must not become a third file.
    list.append({.name = QStringLiteral("mp3 with a 50 ms remainder"),
                 .fileName = QStringLiteral("remainder.mp3"),
                 .shape = {.seconds = 2.05, .withVideo = false},
                 .shownSize = QSize(0, 0),
                 .clips = 2,
                 .clipStreams = {QStringLiteral("audio:mp3")}});
    list.append({.name = QStringLiteral("extreme zoom on a large manual frame"),
                 .fileName = QStringLiteral("zoom.mp4"),
                 .shape = {.seconds = 0.2, .width = 320, .height = 180, .withAudio = false},
                 .settings =
                     [](ProcessingJob &j) {
                         j.frameConfig.mode = FrameSizeMode::manual;
                         j.frameConfig.manualWidth = 2000;
                         j.frameConfig.manualHeight = 2000;
                         j.frameConfig.scale = 8.0;
                         j.splitConfig = SplitConfig::byParts(1);
                     },
                 .shownSize = QSize(320, 180),
                 .clips = 1,
                 .clipSize = QSize(2000, 2000),
                 .clipStreams = {QStringLiteral("video:h264")},
                 .extra = [](const QString &clip, int) {
                     // Merely fitted and centred, a 320 x 180 picture in a 2000-pixel square is
                     // 1125 high and does not reach (10, 10). The corner therefore shows that the
                     // zoom took effect, and the centre that the picture was not pushed out of the
                     // frame.
                     const QImage frame = TestMedia::frameAt(clip, 0.0);
                     QVERIFY(!frame.isNull());
                     // The picture covers the whole frame at this zoom: no black corner.
                     QVERIFY2(!isDark(frame.pixel(1000, 1000)) && !isDark(frame.pixel(10, 10)),
                              "the zoomed picture is not in the frame");
                 }});
    // A text file that points to another media file, under a name that promises a video. The
    // message is compared word for word, so a change of its wording has to be made here too.
    list.append({.name = QStringLiteral("HLS playlist saved as mp4"),
                 .fileName = QStringLiteral("playlist.mp4"),
                 .probeError = QStringLiteral("This file is not a media file Vorlane can cut.")});
    return list;
}

} // namespace

class TestRealFootage : public QObject {
    Q_OBJECT
private:
    // Declared before the rig, which takes its path when it is built. All rows share this folder,
    // each working in a subfolder named after its index.
    QTemporaryDir m_root;
    RealJobRig m_rig{m_root.path()};

private slots:
    void clipsOfRealFootage_data()
    {
        QTest::addColumn<int>("index");
        const QList<FootageCase> all = cases();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(qPrintable(all.at(i).name)) << i;
    }

    void clipsOfRealFootage()
    {
        QFETCH(int, index);
        // A copy, not a reference: the list is a temporary that is gone after this statement. The
        // index picks the right case because the table is built in the same order on each call.
        const FootageCase c = cases().at(index);
        // The numbered folder keeps a row's source and clips apart from those of the other rows.
        const QString path = m_root.filePath(QString::number(index) + QStringLiteral("/") + c.fileName);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (!c.probeError.isEmpty()) {
            // The playlist points to a real, playable file, so a refusal cannot be put down to a
            // missing target.
            const QString target = m_root.filePath(QStringLiteral("elsewhere.mp4"));
            QVERIFY(TestMedia::generate(target, {.seconds = 1.0}));
            QVERIFY(TestMedia::generatePlaylist(path, target));
        } else {
            QVERIFY2(TestMedia::generate(path, c.shape), qPrintable(c.fileName));
        }

        QString error;
        const std::optional<MediaFile> media = m_rig.analyze(path, &error);
        if (!c.probeError.isEmpty()) {
            QVERIFY(!media);
            QCOMPARE(error, c.probeError);
            return;
        }
        QVERIFY2(media, qPrintable(error));
        QVERIFY(media->duration.count() > 0);
        // QSize() is -1 x -1 and not valid, so it skips the check. QSize(0, 0) is valid but empty,
        // so it is compared and also demands that the probe finds no video.
        if (c.shownSize.isValid()) {
            QCOMPARE(QSize(int(media->width), int(media->height)), c.shownSize);
            QCOMPARE(media->hasVideo(), !c.shownSize.isEmpty());
        }

        ProcessingJob job = m_rig.job(*media);
        job.outputFolder = m_root.filePath(QString::number(index) + QStringLiteral("/clips"));
        job.splitConfig = SplitConfig::byDuration(1s);
        // Comes last, so that what the case asks for wins over the defaults above: the one-frame
        // case turns the one-second split into five parts.
        if (c.settings) c.settings(job);

        // As in the application: copies cut on key frames in one encoder run.
        const ProcessingJob last = m_rig.run(job);
        // Checked ahead of the exact status so that a failed job prints its reason; the comparison
        // after it catches any other unfinished state.
        QVERIFY2(last.status != JobStatus::failed, qPrintable(last.failureReason));
        QCOMPARE(last.status, JobStatus::completed);
        QStringList reasons;
        for (const ClipFailure &f : last.failedFiles)
            reasons << f.reason;
        QVERIFY2(last.failedFiles.isEmpty(), qPrintable(reasons.join(u'\n')));
        QCOMPARE(last.completedFiles.size(), qsizetype(c.clips));
        // The folder is counted as well as the job's list, so a temporary or half-written file
        // left behind fails the test.
        QCOMPARE(QDir(job.outputFolder).entryList(QDir::Files).size(), qsizetype(c.clips));

        for (int i = 0; i < last.completedFiles.size(); ++i) {
            const QString clip = last.completedFiles.at(i);
            const QString where = QFileInfo(clip).fileName() + QStringLiteral(": ");
            const QStringList streams = describe(TestMedia::streams(clip));
            QVERIFY2(streams == c.clipStreams, qPrintable(where + streams.join(u' ')));

            // Decoding the clip finds damage that a stream list cannot show, such as a copy whose
            // first frames refer to pictures before the cut.
            const TestMedia::Decoded decoded = TestMedia::decode(clip);
            QVERIFY2(decoded.videoFrames >= 0 && decoded.errors.isEmpty(), qPrintable(where + decoded.errors));
            // Only these exact entries count, which keeps covers out. A case with another video
            // codec needs its entry added here, or the frame and pixel-shape checks are skipped
            // for it.
            const bool hasPicture = c.clipStreams.contains(QStringLiteral("video:h264")) ||
                                    c.clipStreams.contains(QStringLiteral("video:vp9"));
            if (hasPicture) QVERIFY2(decoded.videoFrames > 0, qPrintable(where + QStringLiteral("no frame")));
            // The list is joined first because a plain contains on it matches whole entries only,
            // and the codec after "audio:" differs from case to case.
            if (c.clipStreams.join(u' ').contains(QStringLiteral("audio:")))
                QVERIFY2(decoded.audioFrames > 0, qPrintable(where + QStringLiteral("no sound")));

            if (hasPicture) {
                // Clips have square pixels: exactly for sources with other pixels, and within the
                // one-pixel rounding of the fitted size (1216:1215 for 1080 x 608) for square sources.
                const QStringList sar = TestMedia::sampleAspect(clip).split(u':');
                // Text without two parts, or with a zero after the colon, counts as square. "0:1",
                // which means not stated, gives 0.0 and is accepted only for square sources. For
                // those 1216:1215 is about 1.0008 and passes, while an uncorrected 64:45 is about
                // 1.42 and fails.
                const double ratio = sar.size() == 2 && sar[1].toDouble() > 0 ? sar[0].toDouble() / sar[1].toDouble() : 1.0;
                if (c.shape.sampleAspect.isEmpty())
                    QVERIFY2(ratio == 0.0 || std::abs(ratio - 1.0) < 0.005, qPrintable(where + sar.join(u':')));
                else
                    QVERIFY2(ratio == 1.0, qPrintable(where + sar.join(u':')));
            }
            if (c.clipSize.isValid()) {
                QString probeError;
                const std::optional<MediaFile> shown = m_rig.analyze(clip, &probeError);
                QVERIFY2(shown, qPrintable(where + probeError));
                QCOMPARE(QSize(int(shown->width), int(shown->height)), c.clipSize);
            }
            if (!c.clipPixelFormat.isEmpty()) QCOMPARE(TestMedia::pixelFormat(clip), c.clipPixelFormat);
            if (c.longestClipSeconds > 0) {
                const double seconds = TestMedia::durationSeconds(clip);
                // Zero is refused too, so a clip that states no length does not slip under the
                // upper bound.
                QVERIFY2(seconds > 0 && seconds <= c.longestClipSeconds,
                         qPrintable(where + QString::number(seconds)));
            }
            if (c.extra) {
                c.extra(clip, i);
                // A failed QVERIFY inside the lambda returns only from the lambda, so the test has
                // to stop itself here before it goes on to the next clip.
                if (QTest::currentTestFailed()) return;
            }
        }
    }
};

// QImage works without a GUI application, so the frame checks run with no display.
QTEST_GUILESS_MAIN(TestRealFootage)
#include "tst_real_footage.moc"
