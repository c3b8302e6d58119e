// Renders the screens in their main states, light and dark, to <build>/screenshots/<name>-<scheme>.png
// so that anyone can look at them. Add a screen by adding a stop to the table below.

#include "core/errors.h"
#include "data/presets/preset_catalog.h"
#include "presentation/app/navigator.h"
#include "presentation/home/home_screen.h"
#include "presentation/screen_harness.h"
#include "presentation/shared/theme.h"
#include "presentation/split_config/break_timeline.h"
#include "presentation/split_config/duration_input.h"
#include "presentation/split_config/split_config_screen.h"
#include "presentation/watermark_config/frame_canvas_editor.h"
#include "presentation/watermark_config/watermark_config_screen.h"
#include "support/fake_break_finder.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QTest>

#include <functional>

using namespace std::chrono;

namespace {

// One picture: a name and a function that brings the harness into a state and returns the page.
struct TourStop {
    // Ends up in the test row and in the picture's file name, so it must be unique: a second stop
    // with the same name would overwrite the first one's pictures.
    const char *name;
    // Gets a fresh harness for every row and returns a page that is not on the stack yet; tour()
    // pushes it. A null return fails the row.
    std::function<QWidget *(ScreenHarness &)> build;
};

const QString kSource = QStringLiteral("C:\\Users\\Ana\\Videos\\Holiday in Lisbon.mp4");

// Starts from the harness's 10-second 160x90 file and overrides what the pages should show: 125 s
// of 1920x1080 at 30000/1001, about 29.97 frames a second.
MediaFile probedSource()
{
    // The size, 700 MiB, repeats the one given to selectFile() in the stops, so that the selected
    // and the probed file agree.
    MediaFile m = ScreenHarness::media(kSource, 734'003'200);
    m.duration = seconds(125);
    m.width = 1920;
    m.height = 1080;
    m.frameRate = 30000.0 / 1001.0;
    return m;
}

// Answers the probe for kSource only; files in more stay unanswered until the caller answers them.
// The wait's result is dropped, so a probe that never arrives costs 5 s and the stop goes on
// without a media file.
void selectAndProbe(ScreenHarness &h, const QStringList &more = {})
{
    h.cubit.selectFile(kSource, 734'003'200, more);
    h.probe.succeed(kSource, probedSource());
    (void)QTest::qWaitFor([&h] { return h.cubit.state().mediaFile.has_value(); }, 5000);
}

// Uses the harness's own navigator, whose context was taken when the harness was built. A stop
// that needs more in the context makes its own navigator, as "presets" does.
QWidget *screen(ScreenHarness &h, ScreenId id)
{
    return h.navigator.create(id);
}

// A landscape still for the canvas (the tour runs no probe): sky, sun, hills and a river.
QImage landscapeStill()
{
    // A new QImage holds undefined pixels, so the sky has to cover the whole rectangle before
    // anything else is drawn. 640x360 has the same 16:9 shape as the probed 1920x1080 source.
    QImage image(640, 360, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 360);
    sky.setColorAt(0, QColor(0x2b, 0x6c, 0xc4));
    // The last colour stop is at 0.6, which is y = 216; below that the gradient keeps this colour
    // down to the bottom edge.
    sky.setColorAt(0.6, QColor(0xf6, 0xc3, 0x8b));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xe9, 0xa8));
    p.drawEllipse(QPointF(470, 150), 38, 38);
    // Painted from back to front: these hills cover the lower sky, and the nearer ones then cover
    // these. Both outlines run down to the bottom corners so that the fill reaches the edge.
    QPainterPath far;
    far.moveTo(0, 250);
    far.cubicTo(140, 170, 260, 260, 380, 210);
    far.cubicTo(480, 170, 560, 230, 640, 200);
    far.lineTo(640, 360);
    far.lineTo(0, 360);
    p.setBrush(QColor(0x4c, 0x7a, 0x5a));
    p.drawPath(far);
    QPainterPath near;
    near.moveTo(0, 300);
    near.cubicTo(200, 250, 400, 330, 640, 280);
    near.lineTo(640, 360);
    near.lineTo(0, 360);
    p.setBrush(QColor(0x2f, 0x55, 0x3b));
    p.drawPath(near);
    return image;
}

// Where the speaker's face is in speakerStill(), in shares of the picture.
const QRectF kSpeakerFace(0.26, 0.3, 0.08, 0.2);

// The landscape with someone talking in front of it, left of the middle.
QImage speakerStill()
{
    QImage image = landscapeStill();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Turns the shares into pixels of the still: x 0.26 * 640 = 166.4, y 0.3 * 360 = 108, 51.2
    // wide and 72 high. Everything below is placed from this rectangle, so moving kSpeakerFace
    // moves the whole person.
    const QRectF face(kSpeakerFace.x() * image.width(), kSpeakerFace.y() * image.height(),
                      kSpeakerFace.width() * image.width(), kSpeakerFace.height() * image.height());
    p.setBrush(QColor(0x3a, 0x2e, 0x4f));
    // The body is as tall as the image and starts 4 px below the face, at y = 184, so its lower
    // rounded corners fall outside the picture and it seems to continue below the edge.
    p.drawRoundedRect(QRectF(face.center().x() - 62, face.bottom() + 4, 124, image.height()), 40, 40);
    p.setBrush(QColor(0xe0, 0xb0, 0x8c));
    p.drawEllipse(face.adjusted(2, 0, -2, 0));
    p.setBrush(QColor(0x2a, 0x1d, 0x14));
    // Qt counts angles in sixteenths of a degree, so 180 * 16 is a half turn from three o'clock
    // over the top. The rectangle spans y 102 to 144, and its upper half becomes hair down to y =
    // 123, over the face drawn before.
    p.drawChord(face.adjusted(0, -6, 0, -face.height() / 2), 0, 180 * 16);
    return image;
}

// The speaker's face in every sampled picture of the probed source.
FaceTrack speakerTrack()
{
    // One sample each 200 ms with both ends included: 125 s gives 626 samples. The face never
    // moves, so any moment of the track fits the picture from speakerStill().
    FaceTrack track;
    track.duration = seconds(125);
    for (milliseconds at{0}; at <= track.duration; at += milliseconds(200))
        track.samples.append({at, {kSpeakerFace}});
    return track;
}

// A small logo for an image watermark, written once to the temporary folder.
QString logoFile()
{
    // The path is fixed, so each call draws the same logo and saves it over the previous one; the
    // file is left in the temporary folder afterwards.
    const QString path = QDir::temp().filePath(QStringLiteral("vorlane-tour-logo.png"));
    QImage logo(240, 80, QImage::Format_ARGB32);
    // Clears the undefined pixels of the new image, and leaves the corners outside the rounded
    // plate see-through.
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawRoundedRect(QRectF(2, 2, 236, 76), 20, 20);
    // The pen was switched off for the plate, and text is drawn with the pen, so it has to be set
    // again here.
    p.setPen(QColor(0x3f, 0x51, 0xb5));
    QFont font;
    font.setPixelSize(40);
    font.setBold(true);
    p.setFont(font);
    p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("ANA"));
    // Finishes painting before the image is read for saving.
    p.end();
    logo.save(path);
    return path;
}

// The watermark and frame screen for one frame, with the part number and the still on the canvas.
QWidget *frameScreen(ScreenHarness &h, const FrameConfig &frame, const WatermarkConfig &watermark,
                     const PartLabelConfig &label = PartLabelConfig{}.copyWith({.enabled = true}))
{
    // The probe is answered and the settings are in the controller before the page is built, so
    // the page starts out from them. Only the still is handed over afterwards, since it belongs to
    // the page's canvas and not to the controller.
    selectAndProbe(h);
    h.cubit.setFrameConfig(frame);
    h.cubit.setPartLabelConfig(label);
    h.cubit.setWatermarkConfig(watermark);
    auto *page = new WatermarkConfigScreen(h.context());
    page->canvasEditor()->setStill(landscapeStill());
    return page;
}

// A single job on the stand-in runner, reported at the given status.
void runSingle(ScreenHarness &h, JobStatus status, const JobProgress &progress, const QStringList &written = {},
               const QList<ClipFailure> &failed = {})
{
    // Takes the real route through the controller up to a started job, then plays the runner by
    // pushing one report. The stream stays open, so a stop can push more, as "results-failed"
    // does.
    selectAndProbe(h);
    h.cubit.setSplitParts(5);
    h.cubit.setOutputFolder(QStringLiteral("D:\\Clips"));
    h.cubit.startProcessing();
    (void)QTest::qWaitFor([&h] { return !h.jobRunner.streams.isEmpty(); }, 5000);
    // Without a stream there is nothing to report on, and last() on an empty list is not allowed.
    // The stop then still returns its page, in whatever state the controller reached.
    if (h.jobRunner.streams.isEmpty()) return;
    // The report is a copy of the controller's current job with only status, progress and clip
    // lists replaced, so its other fields stay those of the job that was started. currentJob must
    // be set by now, as it is read without a check.
    h.jobRunner.streams.last()->push(
        ScreenHarness::with(*h.cubit.state().currentJob, status, progress, written, failed));
}

// The percentage follows from the clips alone: 2 of 5 gives 40, and a total of zero gives 0
// instead of a division by zero. Without an eta the field keeps its default.
JobProgress progressOf(qint64 clip, qint64 total, double speed, seconds elapsed, std::optional<seconds> eta)
{
    JobProgress p;
    p.currentClip = clip;
    p.totalClips = total;
    p.percent = total > 0 ? 100.0 * double(clip) / double(total) : 0.0;
    p.speed = speed;
    p.elapsed = elapsed;
    if (eta) p.eta = *eta;
    return p;
}

// Numbers start at 1: n = 2 gives Part-1.mp4 and Part-2.mp4 in the folder, and n = 0 an empty
// list. These are only names; no files are created.
QStringList partsIn(const QString &folder, int n)
{
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list << folder + QStringLiteral("\\Part-%1.mp4").arg(i);
    return list;
}

// A batch of three on the stand-in runner: the first done, the second at the given status, the third waiting.
void runBatch(ScreenHarness &h, JobStatus second, bool ended)
{
    // All three files, kSource included, are answered with the harness's short 160x90 media here,
    // not with probedSource().
    h.startBatch({kSource, QStringLiteral("C:\\Users\\Ana\\Videos\\Tram 28.mov"),
                  QStringLiteral("C:\\Users\\Ana\\Videos\\Fado night.mkv")},
                 QStringLiteral("D:\\Clips"));
    // A failed check inside startBatch() returns only from that function, so control can arrive
    // here without a stream.
    if (h.batchRunner.streams.isEmpty()) return;
    // A copy taken before the first report, so both reports are built from the jobs as they were
    // started, whatever the pushes change in the state.
    const QList<ProcessingJob> jobs = h.cubit.state().batchJobs;
    ManualJobStream *stream = h.batchRunner.streams.last();
    stream->push(ScreenHarness::with(jobs[0], JobStatus::completed,
                                            progressOf(7, 7, 2.4, seconds(95), seconds(0)),
                                            partsIn(jobs[0].outputFolder, 7)));
    // Two of five clips, so 40 percent and two written files, whichever status is asked for. The
    // third job gets no report at all and stays as it was started.
    stream->push(ScreenHarness::with(jobs[1], second, progressOf(2, 5, 1.9, seconds(31), seconds(46)),
                                            partsIn(jobs[1].outputFolder, 2)));
    // Finishing the stream is what tells the controller that no more reports follow; the running
    // picture leaves it open.
    if (ended) stream->finish();
}

// A talk's breaks as the reading would give them: speech of 2.5 to 6 s with pauses of 0.3 to
// 0.8 s between, the level wavering within each stretch of speech.
NaturalBreaks talkBreaks(microseconds length)
{
    NaturalBreaks breaks;
    // Everything below counts in steps of levelStep, one sound level per step. The lengths in
    // seconds given above correspond to a step of 20 ms: 125 steps are 2.5 s.
    const qint64 steps = length / microseconds(breaks.levelStep);
    // The whole length starts as silence at -58, below the pause level of -40; the loop then
    // writes only the speech.
    breaks.soundLevels.fill(-58.0f, steps);
    breaks.pauseLevel = -40.0f;
    // Ten steps of silence come before the first words. They are not listed as a pause.
    qint64 at = 10;
    for (int burst = 0; at < steps; ++burst) {
        // Varied but repeatable, so the picture is the same on each run: 125 steps for the first
        // burst, 162 for the second, never more than 299.
        const qint64 speech = 125 + (burst * 37) % 175;
        // The last burst may run past the end, so writing stops at steps. The levels lie between
        // -32 and -8, all above the pause level, so speech never looks like a pause.
        for (qint64 i = at; i < std::min(steps, at + speech); ++i)
            breaks.soundLevels[i] = -24.0f + float((i * 7919) % 17) - float((i / 9) % 5) * 2.0f;
        at += speech;
        // burst * 13 % 26 is either 0 or 13, so pauses alternate between 15 and 28 steps. The
        // first burst covers steps 10 to 134, and its pause is listed from 135 to 150.
        const qint64 pause = 15 + (burst * 13) % 26;
        // A pause that would touch or pass the end is left out, so each listed pause has speech
        // after it.
        if (at + pause < steps)
            breaks.pauses.append({microseconds(breaks.levelStep) * at, microseconds(breaks.levelStep) * (at + pause)});
        at += pause;
    }
    // Fixed times that must lie inside the length passed in; the caller gives 125 s.
    breaks.sceneChanges = {seconds(41), seconds(88)};
    return breaks;
}

const QList<TourStop> &stops()
{
    // Built once, on the first call. tour_data() stores only indexes into this table and tour()
    // looks them up again, so the order must not change between the two. The builders run only
    // when tour() calls them.
    static const QList<TourStop> table{
        {"home", [](ScreenHarness &h) -> QWidget * { return screen(h, ScreenId::home); }},
        {"home-dragging",
         [](ScreenHarness &h) -> QWidget * {
             // Built directly and not through screen(), because the stop needs HomeScreen's own
             // dropArea().
             auto *home = new HomeScreen(h.context());
             QMimeData mime;
             mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.mp4"))});
             // The event only points at the mime data, and sendEvent() delivers before it returns,
             // so both can live on the stack here. No leave or drop event follows, which keeps the
             // page in its dragging look.
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(home->dropArea(), &enter);
             return home;
         }},
        {"home-message",
         [](ScreenHarness &h) -> QWidget * {
             auto *home = new HomeScreen(h.context());
             home->acceptFiles({QStringLiteral("C:\\notes.txt"), QStringLiteral("C:\\cover.jpg")});
             return home;
         }},
        {"media-details-pending",
         [](ScreenHarness &h) -> QWidget * {
             // The probe is deliberately left unanswered, so the controller has a selected file
             // but no media details yet.
             h.cubit.selectFile(kSource, 734'003'200);
             return screen(h, ScreenId::mediaDetails);
         }},
        {"media-details",
         [](ScreenHarness &h) -> QWidget * {
             selectAndProbe(h);
             return screen(h, ScreenId::mediaDetails);
         }},
        {"media-details-batch-failed",
         [](ScreenHarness &h) -> QWidget * {
             h.cubit.selectFile(kSource, 734'003'200, {QStringLiteral("C:\\b.mov"), QStringLiteral("C:\\c.mkv")});
             // Only the first file's probe fails, and the wait is therefore for the error and not
             // for a media file, which would not come.
             h.probe.failUnreadable(kSource, QStringLiteral("Invalid data"));
             (void)QTest::qWaitFor([&h] { return h.cubit.state().mediaAnalysisError.has_value(); }, 5000);
             return screen(h, ScreenId::mediaDetails);
         }},
        {"presets",
         [](ScreenHarness &h) -> QWidget * {
             selectAndProbe(h);
             // The harness's context carries no presets, so a copy is completed here and given to
             // a navigator of its own. That navigator is gone after the return; the page it made
             // stays.
             ScreenContext context = h.context();
             context.presets = PresetCatalog::builtIn();
             return Navigator(context).create(ScreenId::presets);
         }},
        {"split-duration",
         [](ScreenHarness &h) -> QWidget * {
             selectAndProbe(h);
             return screen(h, ScreenId::splitConfig);
         }},
        {"split-breaks",
         [](ScreenHarness &h) -> QWidget * {
             // Outlives the controller's use of it: the reading it gives is finished at once.
             static FakeBreakFinder finder;
             // Set before the natural breaks are switched on, so that the controller has a finder
             // to ask for the reading.
             h.cubit.setBreakFinder(&finder);
             selectAndProbe(h);
             h.cubit.setNaturalBreaks({.pauses = true, .scenes = true});
             // Must come after setNaturalBreaks(): the wait below reads breakReading without
             // checking it, so a reading has to have begun by then.
             finder.succeed(talkBreaks(probedSource().duration));
             (void)QTest::qWaitFor([&h] { return h.cubit.state().breakReading->breaks.has_value(); }, 5000);
             h.cubit.setExactCuts(true);
             auto *split = static_cast<SplitConfigScreen *>(screen(h, ScreenId::splitConfig));
             // The lower part of the page, where the timeline is, once the page is laid out.
             QTimer::singleShot(0, split, [split] {
                 // Runs from the event loop, after tour() has the page on the stack. The page is
                 // the timer's context object, so the call is dropped if the page is destroyed
                 // first.
                 if (auto *scroll = split->findChild<QScrollArea *>(QStringLiteral("pageScroll")))
                     scroll->ensureWidgetVisible(split->timeline(), 0, 24);
             });
             return split;
         }},
        {"split-parts",
         [](ScreenHarness &h) -> QWidget * {
             selectAndProbe(h);
             h.cubit.setSplitMethod(SplitMethod::byParts);
             return screen(h, ScreenId::splitConfig);
         }},
        {"split-cap",
         [](ScreenHarness &h) -> QWidget * {
             // No probe answer here, so the 120 hours are entered while the length of the source
             // is still unknown.
             h.cubit.selectFile(kSource, 734'003'200);
             auto *split = new SplitConfigScreen(h.context());
             split->durationInput()->hoursField()->setText(QStringLiteral("120"));
             return split;
         }},
        {"watermark-frame",
         [](ScreenHarness &h) -> QWidget * {
             selectAndProbe(h);
             h.cubit.setFrameConfig(FrameConfig{}.copyWith(
                 {.mode = FrameSizeMode::instagramReel, .offsetYPercent = 0.45, .scale = 1.6, .rotationDegrees = -8}));
             h.cubit.setPartLabelConfig(PartLabelConfig{}.copyWith({.enabled = true}));
             h.cubit.setWatermarkConfig(
                 WatermarkConfig{}.copyWith({.enabled = true, .text = QStringLiteral("@ana.travels")}));
             return screen(h, ScreenId::watermarkConfig);
         }},
        {"frame-original",
         [](ScreenHarness &h) -> QWidget * {
             return frameScreen(h, FrameConfig{},
                                WatermarkConfig{}.copyWith({.enabled = true, .text = QStringLiteral("@ana.travels")}));
         }},
        {"frame-reel",
         [](ScreenHarness &h) -> QWidget * {
             return frameScreen(h, FrameConfig{}.copyWith({.mode = FrameSizeMode::instagramReel}),
                                WatermarkConfig{}.copyWith({.enabled = true,
                                                            .text = QStringLiteral("@ana.travels"),
                                                            .position = WatermarkPosition::topCenter,
                                                            .scalePercent = 30,
                                                            .outline = true}),
                                PartLabelConfig{}.copyWith(
                                    {.enabled = true, .outline = true, .text = QStringLiteral("Part {n}/{total}")}));
         }},
        {"frame-reel-blurred",
         [](ScreenHarness &h) -> QWidget * {
             return frameScreen(
                 h, FrameConfig{}.copyWith({.mode = FrameSizeMode::instagramReel, .background = FrameBackground::blurred}),
                 WatermarkConfig{}.copyWith({.enabled = true, .text = QStringLiteral("@ana.travels"), .scalePercent = 25}));
         }},
        {"frame-reel-captions",
         [](ScreenHarness &h) -> QWidget * {
             // Set before the caption file is chosen below, so the reading is answered at once and
             // does not stay open. The braces in the text are subtitle style tags that switch
             // italics on and off.
             h.captions.answer = Captions{{{std::chrono::milliseconds(500), std::chrono::seconds(4),
                                            QStringLiteral("So the first thing we did was {\\i1}pack light{\\i0}")}},
                                          {}};
             h.cubit.setCaptionConfig(CaptionConfig{}.copyWith(
                 {.source = CaptionSource::file, .filePath = QStringLiteral("D:\\Talks\\interview.srt")}));
             auto *page = frameScreen(h, FrameConfig{}.copyWith({.mode = FrameSizeMode::instagramReel, .scale = 3.16}),
                                      WatermarkConfig{}.copyWith({.enabled = true,
                                                                  .text = QStringLiteral("@ana.travels"),
                                                                  .position = WatermarkPosition::topCenter,
                                                                  .scalePercent = 30}));
             return page;
         }},
        {"frame-reel-follow",
         [](ScreenHarness &h) -> QWidget * {
             // Has to be in place before following is switched on, or the search would stay open
             // and the wait below would run its full 5 s.
             h.faces.answer = speakerTrack();
             auto *page = frameScreen(h, FrameConfig{}.copyWith({.mode = FrameSizeMode::instagramReel}),
                                      WatermarkConfig{}.copyWith({.enabled = true,
                                                                  .text = QStringLiteral("@ana.travels"),
                                                                  .position = WatermarkPosition::topCenter,
                                                                  .scalePercent = 30}));
             h.cubit.setFollowFaces(true);
             (void)QTest::qWaitFor(
                 [&h] { return h.cubit.state().faceReading && h.cubit.state().faceReading->track; }, 5000);
             // Replaces the landscape that frameScreen() put on the canvas. The still and the
             // track both take the face from kSpeakerFace, so the crop and the picture agree.
             static_cast<WatermarkConfigScreen *>(page)->canvasEditor()->setStill(speakerStill());
             return page;
         }},
        {"frame-manual-image",
         [](ScreenHarness &h) -> QWidget * {
             return frameScreen(h,
                                FrameConfig{}.copyWith({.mode = FrameSizeMode::manual,
                                                        .manualWidth = 1080,
                                                        .manualHeight = 1350,
                                                        .offsetYPercent = 0.45,
                                                        .scale = 1.3}),
                                WatermarkConfig{}.copyWith({.enabled = true,
                                                            .type = WatermarkType::image,
                                                            .imagePath = logoFile(),
                                                            .position = WatermarkPosition::topLeft,
                                                            .opacity = 0.85,
                                                            .scalePercent = 20}));
         }},
        {"watermark-manual-odd",
         [](ScreenHarness &h) -> QWidget * {
             selectAndProbe(h);
             // Both sides are odd on purpose, as the stop shows how the page deals with such a
             // size.
             h.cubit.setFrameConfig(
                 FrameConfig{}.copyWith({.mode = FrameSizeMode::manual, .manualWidth = 1081, .manualHeight = 1081}));
             return screen(h, ScreenId::watermarkConfig);
         }},
        {"watermark-audio",
         [](ScreenHarness &h) -> QWidget * {
             const QString song = QStringLiteral("C:\\Users\\Ana\\Music\\Fado.mp3");
             h.cubit.selectFile(song, 8'000'000);
             MediaFile m = ScreenHarness::media(song, 8'000'000);
             // The harness's media always comes with a 160x90 video stream; size and codec are
             // taken away again to leave a file with sound only.
             m.width = 0;
             m.height = 0;
             m.videoCodec.reset();
             h.probe.succeed(song, m);
             (void)QTest::qWaitFor([&h] { return h.cubit.state().mediaFile.has_value(); }, 5000);
             h.cubit.setWatermarkConfig(WatermarkConfig{}.copyWith({.enabled = true, .type = WatermarkType::image}));
             return screen(h, ScreenId::watermarkConfig);
         }},
        {"output-review",
         [](ScreenHarness &h) -> QWidget * {
             selectAndProbe(h);
             h.cubit.setSplitParts(4);
             h.cubit.setFrameConfig(FrameConfig{}.copyWith({.mode = FrameSizeMode::instagramReel}));
             h.cubit.setWatermarkConfig(
                 WatermarkConfig{}.copyWith({.enabled = true, .text = QStringLiteral("@ana.travels")}));
             h.cubit.setPartLabelConfig(PartLabelConfig{}.copyWith({.enabled = true}));
             h.cubit.setClipNames(QStringLiteral("{name} {n} of {total}"), true);
             h.cubit.setOutputFolder(QStringLiteral("D:\\Clips"));
             return screen(h, ScreenId::outputConfig);
         }},
        {"output-no-space",
         [](ScreenHarness &h) -> QWidget * {
             selectAndProbe(h, {QStringLiteral("C:\\b.mov")});
             h.probe.succeed(QStringLiteral("C:\\b.mov"), ScreenHarness::media(QStringLiteral("C:\\b.mov")));
             // Less than the 734,003,200 bytes of the first source alone, and set before
             // processing starts so that the check for space meets it.
             h.storage.freeBytes = 300'000'000;
             h.cubit.setOutputFolder(QStringLiteral("D:\\Clips"));
             // The page is built before the start, so the warning reaches a page that already
             // exists.
             auto *page = screen(h, ScreenId::outputConfig);
             h.cubit.startProcessing();
             // Offers the second file's probe answer again after the start. Unlike in the harness,
             // the returned values are ignored, so the stop does not insist that either answer is
             // taken.
             for (int i = 0; i < 2; ++i)
                 h.probe.succeed(QStringLiteral("C:\\b.mov"), ScreenHarness::media(QStringLiteral("C:\\b.mov")));
             (void)QTest::qWaitFor([&h] { return h.cubit.state().diskSpaceWarning.has_value(); }, 5000);
             return page;
         }},
        {"processing",
         [](ScreenHarness &h) -> QWidget * {
             // The figures fit together: two clips in 42 s are 21 s each, so the three left take
             // 63 s.
             runSingle(h, JobStatus::running, progressOf(2, 5, 1.8, seconds(42), seconds(63)));
             return screen(h, ScreenId::processing);
         }},
        {"processing-failures",
         [](ScreenHarness &h) -> QWidget * {
             // The date repeats the fixed clock of ScreenHarness, so change both together.
             const QString folder = QStringLiteral("D:\\Clips\\Holiday in Lisbon_2025-03-01");
             // The job counts as completed although one clip failed: four written files and one
             // failure make up the five parts.
             runSingle(h, JobStatus::completed, progressOf(5, 5, 2.1, seconds(118), seconds(0)), partsIn(folder, 4),
                       {{folder + QStringLiteral("\\Part-5.mp4"),
                         QStringLiteral("ffmpeg could not make this clip. ffmpeg said: "
                                        "Invalid data found when processing input")}});
             return screen(h, ScreenId::processing);
         }},
        {"processing-batch",
         [](ScreenHarness &h) -> QWidget * {
             runBatch(h, JobStatus::running, false);
             return screen(h, ScreenId::processing);
         }},
        {"results",
         [](ScreenHarness &h) -> QWidget * {
             const QString folder = QStringLiteral("D:\\Clips\\Holiday in Lisbon_2025-03-01");
             runSingle(h, JobStatus::completed, progressOf(5, 5, 2.1, seconds(118), seconds(0)), partsIn(folder, 5));
             return screen(h, ScreenId::results);
         }},
        {"results-failed",
         [](ScreenHarness &h) -> QWidget * {
             const QString folder = QStringLiteral("D:\\Clips\\Holiday in Lisbon_2025-03-01");
             QList<ClipFailure> failed;
             for (const QString &clip : partsIn(folder, 3))
                 failed.append({clip, QStringLiteral("The disk is full. Free some space or choose another folder."), {}});
             // with() has no parameter for a failure reason, so this first report brings the
             // status and the failed clips, and the second one below adds the reason to the job
             // the state then holds.
             runSingle(h, JobStatus::failed, progressOf(3, 3, 0.0, seconds(4), seconds(0)), {}, failed);
             if (!h.jobRunner.streams.isEmpty() && h.cubit.state().currentJob)
                 h.jobRunner.streams.last()->push(h.cubit.state().currentJob->copyWith(
                     {.failureReason = QStringLiteral("No clip was written: The disk is full. Free some space or "
                                                      "choose another folder.")}));
             return screen(h, ScreenId::results);
         }},
        {"results-partial",
         [](ScreenHarness &h) -> QWidget * {
             const QString folder = QStringLiteral("D:\\Clips\\Holiday in Lisbon_2025-03-01");
             runSingle(h, JobStatus::completed, progressOf(5, 5, 2.1, seconds(118), seconds(0)), partsIn(folder, 4),
                       {{folder + QStringLiteral("\\Part-5.mp4"), QStringLiteral("The source file is damaged here."),
                         QStringLiteral("Invalid data found when processing input")}});
             return screen(h, ScreenId::results);
         }},
        {"results-batch",
         [](ScreenHarness &h) -> QWidget * {
             // The stream is finished while the third job never got a report, so the results show
             // a completed, a failed and an untouched job side by side.
             runBatch(h, JobStatus::failed, true);
             return screen(h, ScreenId::results);
         }},
    };
    return table;
}

} // namespace

// One row per picture: tour_data() crosses the stops with the two schemes, and Qt Test runs tour()
// once for each row. A stop that fails therefore does not keep the others from being drawn.
class TestScreenshotTour : public QObject {
    Q_OBJECT

private slots:
    void tour_data()
    {
        QTest::addColumn<int>("stop");
        QTest::addColumn<bool>("dark");
        for (qsizetype i = 0; i < stops().size(); ++i) {
            for (bool dark : {false, true}) {
                // Gives names such as "home-dark", which can be passed on the command line to draw
                // a single picture.
                const QByteArray row = QByteArray(stops()[i].name) + (dark ? "-dark" : "-light");
                QTest::newRow(row.constData()) << int(i) << dark;
            }
        }
    }

    void tour()
    {
        QFETCH(int, stop);
        QFETCH(bool, dark);
        // Comes before the harness and its page, so the widgets are created under the right
        // scheme. It applies to the whole application, which is why each row sets it anew.
        Theme::apply(*qApp, dark);
        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR "/../screenshots");
        QVERIFY(QDir().mkpath(folder));

        // New for each row, so no state of the controller leaks from one picture to the next. Its
        // destructor drops the stack first, while the services its pages point at still exist.
        ScreenHarness h;
        QWidget *page = stops()[stop].build(h);
        QVERIFY(page);
        h.stack->push(page);
        // Sized before it is shown, so the layout is made for the size that is checked below.
        h.stack->resize(1000, 720);
        h.stack->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.stack.get()));
        // Lets work that is still queued finish before the picture is taken, such as the scrolling
        // in "split-breaks".
        QCoreApplication::processEvents();

        const QImage shot = h.stack->grab().toImage();
        // grab() delivers device pixels, so this holds only at a scale factor of 1; on a scaled
        // display the picture would be larger.
        QCOMPARE(shot.size(), QSize(1000, 720));
        // The scheme reached the page: the corner pixel is the window colour of the scheme.
        QCOMPARE(QColor(shot.pixel(2, shot.height() - 2)).lightness() < 128, dark);
        const QString file = folder + QLatin1Char('/') + QString::fromLatin1(stops()[stop].name) +
                             (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"));
        // The .png ending selects the format, and a picture from an earlier run is overwritten.
        QVERIFY(shot.save(file));
    }
};

// Creates the application object that qApp refers to in tour(). The moc file is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestScreenshotTour)
#include "tst_screenshot_tour.moc"
