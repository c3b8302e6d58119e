#include "presentation/watermark_config/watermark_config_screen.h"

#include "core/await_future.h"
#include "data/plan/follow_filter_builder.h"
#include "data/plan/frame_filter_builder.h"
#include "data/plan/split_service.h"
#include "data/probe/frame_preview_provider.h"
#include "presentation/shared/native_dialogs.h"
#include "presentation/shared/render_when_shown.h"
#include "presentation/shared/widgets/page_frame.h"
#include "presentation/shared/widgets/page_parts.h"
#include "presentation/watermark_config/canvas_time_slider.h"
#include "presentation/watermark_config/caption_section.h"
#include "presentation/watermark_config/frame_canvas_editor.h"
#include "presentation/watermark_config/frame_section.h"
#include "presentation/watermark_config/part_label_section.h"
#include "presentation/watermark_config/watermark_section.h"
#include "wizard/wizard_cubit.h"

#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// The still is drawn into a rectangle that grows up to eight times with the zoom; a few
// hundred pixels keep it sharp enough without a large decode.
constexpr int kStillSide = 640;
// Larger watermark images are read scaled down: the canvas never shows them bigger.
constexpr int kWatermarkImageSide = 512;
// A still takes a moment to come; a drag asks for one when it pauses this long.
constexpr int kStillDelayMs = 150;

} // namespace

WatermarkConfigScreen::WatermarkConfigScreen(const ScreenContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    if (m_context.locator) m_previews = new FramePreviewProvider(*m_context.locator, this);
    m_stillDelay = new QTimer(this);
    m_stillDelay->setSingleShot(true);
    m_stillDelay->setInterval(kStillDelayMs);
    connect(m_stillDelay, &QTimer::timeout, this, [this] { requestTimedStill(); });
    buildControls();

    m_controlsScroll = new QScrollArea;
    m_controlsScroll->setObjectName(QStringLiteral("watermarkControlsScroll"));
    m_controlsScroll->setWidgetResizable(true);
    m_controlsScroll->setFrameShape(QFrame::NoFrame);
    m_controlsScroll->setFocusPolicy(Qt::NoFocus);
    m_controlsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_frame = new PageFrame(tr("Frame & Watermark"), buildBody(), this);
    m_frame->setBackVisible(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    // The canvas follows the page's visible height, which settles after this screen's own resize.
    m_frame->scrollArea()->viewport()->installEventFilter(this);
    arrange();
    RenderWhenShown::attach(this, m_context.controller(), [this](const WizardState &s) { render(s); });
}

// The controls: one column that scrolls on its own when the canvas stands beside it.
void WatermarkConfigScreen::buildControls()
{
    WizardCubit *cubit = m_context.controller();
    m_controls = new QWidget;
    m_controls->setObjectName(QStringLiteral("watermarkControls"));
    m_controlsLayout = new QVBoxLayout(m_controls);
    m_controlsLayout->setContentsMargins(0, 0, 0, 0);
    m_controlsLayout->setSpacing(16);
    m_controlsLayout->setAlignment(Qt::AlignTop);

    m_frameSection = new FrameSection(
        [this](const FrameSection::Change &change) { m_context.controller()->updateFrame(change); },
        [this] { rerender(); });
    m_frameSection->setFollowCallback([this](bool follow) { m_context.controller()->setFollowFaces(follow); });
    m_partLabelSection = new PartLabelSection(
        [this](const PartLabelSection::Change &change) { m_context.controller()->updatePartLabel(change); });
    m_pictureSections = new QWidget;
    auto *picture = new QVBoxLayout(m_pictureSections);
    picture->setContentsMargins(0, 0, 0, 0);
    picture->setSpacing(12);
    picture->addWidget(m_frameSection);
    picture->addWidget(m_partLabelSection);
    m_controlsLayout->addWidget(m_pictureSections);

    m_captionSection = new CaptionSection(
        [this](const CaptionSection::Change &change) { m_context.controller()->updateCaptions(change); },
        [this] { browseCaptions(); });
    m_controlsLayout->addWidget(m_captionSection);

    buildCanvasPanel();

    m_watermarkSection = new WatermarkSection(
        cubit->state().watermarkConfig.position,
        [this](const WatermarkSection::Change &change) { m_context.controller()->updateWatermark(change); },
        [this] { browseImage(); });
    m_controlsLayout->addWidget(m_watermarkSection);
    m_controlsLayout->addStretch(1);
}

// The canvas with its heading: beside the controls on a wide page, inside them otherwise.
void WatermarkConfigScreen::buildCanvasPanel()
{
    m_canvasPanel = new QWidget;
    m_canvasPanel->setObjectName(QStringLiteral("canvasPanel"));
    auto *panel = new QVBoxLayout(m_canvasPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(12);
    panel->addWidget(PageParts::heading(tr("Placement")));
    m_editor = new FrameCanvasEditor([this](const FrameConfig &c) { m_context.controller()->setFrameConfig(c); },
                                     [this](const PartLabelConfig &c) {
                                         m_context.controller()->setPartLabelConfig(c);
                                     });
    m_editor->setCaptionCallback([this](double bottom) {
        m_context.controller()->updateCaptions(
            [bottom](const CaptionConfig &c) { return c.copyWith({.bottomPercent = bottom}); });
    });
    connect(m_editor->timeSlider(), &CanvasTimeSlider::timeChanged, this, [this] { timeMoved(); });
    panel->addWidget(m_editor);
    panel->addStretch(1);
}

QWidget *WatermarkConfigScreen::buildBody()
{
    auto *body = new QWidget;
    m_bodyLayout = new QBoxLayout(QBoxLayout::TopToBottom, body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(32);
    return body;
}

void WatermarkConfigScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

bool WatermarkConfigScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) fitCanvas();
    return QWidget::eventFilter(watched, event);
}

void WatermarkConfigScreen::arrange()
{
    const bool sideBySide = m_hasVideo && width() >= kSideBySideWidth;
    if (sideBySide == m_sideBySide && m_controlsScroll->parentWidget()) {
        fitCanvas();
        return;
    }
    m_sideBySide = sideBySide;
    // Moving the controls to another parent drops the focus inside them; the user keeps their place.
    const QPointer<QWidget> focused = m_controls->isAncestorOf(focusWidget()) ? focusWidget() : nullptr;
    while (m_bodyLayout->count() > 0)
        delete m_bodyLayout->takeAt(0);
    if (sideBySide) {
        // The canvas stays in view while the column of controls beside it scrolls. The two
        // columns share the width equally whatever their contents ask for: a canvas that turns
        // from wide to tall must not move the controls away from under the pointer.
        m_pictureSections->layout()->removeWidget(m_canvasPanel);
        m_controlsScroll->setWidget(m_controls);
        m_bodyLayout->setDirection(QBoxLayout::LeftToRight);
        // Room for the rotation row and the buttons under a tall, narrow frame.
        m_canvasPanel->setMinimumWidth(kCanvasPanelMinWidth);
        for (QWidget *side : {static_cast<QWidget *>(m_canvasPanel), static_cast<QWidget *>(m_controlsScroll)})
            side->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_bodyLayout->addWidget(m_canvasPanel, 1);
        m_bodyLayout->addWidget(m_controlsScroll, 1);
        m_controlsScroll->show();
    } else {
        // One column under the page's own scrolling, the canvas below the part number.
        m_controlsScroll->takeWidget();
        m_controlsScroll->hide();
        m_canvasPanel->setMinimumWidth(0);
        m_canvasPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_controlsScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        static_cast<QVBoxLayout *>(m_pictureSections->layout())->addWidget(m_canvasPanel);
        m_bodyLayout->setDirection(QBoxLayout::TopToBottom);
        m_bodyLayout->addWidget(m_controls);
        m_bodyLayout->addWidget(m_controlsScroll);
    }
    m_canvasPanel->setVisible(m_hasVideo);
    m_controls->show();
    m_frame->setBodyFillsHeight(sideBySide);
    if (focused) focused->setFocus(Qt::OtherFocusReason);
    fitCanvas();
}

void WatermarkConfigScreen::fitCanvas()
{
    // The canvas grows with the room it has, so that text is drawn large enough to judge.
    const QSize frame = m_editor->canvas()->hasFrame() ? QSize(int(m_editor->canvas()->inputs().frameWidth),
                                                               int(m_editor->canvas()->inputs().frameHeight))
                                                       : QSize(16, 9);
    const double aspect = double(frame.width()) / double(frame.height());
    const int pageHeight = m_frame->scrollArea()->viewport()->height();
    // The page body's width inside its margins (and beside a scroll bar, when there is one).
    const int pageWidth = m_frame->scrollArea()->viewport()->width() - 48;
    // Room left beside or around the canvas: the heading, the time slider, the hint, the rotation
    // row and the buttons.
    constexpr int kAround = 222;
    // Side by side the canvas fits in its half of the page, which it never widens.
    const int column = std::max(kCanvasPanelMinWidth, (pageWidth - m_bodyLayout->spacing()) / 2);
    double maxWidth = m_sideBySide ? column : pageWidth;
    double maxHeight = m_sideBySide ? pageHeight - 48 - kAround : 480;
    maxWidth = std::max(maxWidth, 160.0);
    maxHeight = std::max(maxHeight, 160.0);
    const double longer = aspect >= 1.0 ? std::min(maxWidth, maxHeight * aspect) : std::min(maxHeight, maxWidth / aspect);
    const double side = std::clamp(longer, 200.0, 900.0);
    if (qFuzzyCompare(side, m_editor->canvas()->longerSide())) return;
    m_editor->canvas()->setLongerSide(side);
    // Lay the column out now, so that nothing is drawn over the grown canvas in between.
    for (QWidget *w = m_editor; w && w != this; w = w->parentWidget()) {
        if (w->layout()) w->layout()->activate();
    }
}

WatermarkConfigScreen::~WatermarkConfigScreen() = default;

QSize WatermarkConfigScreen::previewFrameSize(const WizardState &state)
{
    const FrameConfig &frame = state.frameConfig;
    switch (frame.mode) {
    case FrameSizeMode::instagramReel: return {1080, 1920};
    case FrameSizeMode::manual:
        // The size the clips get: odd sides are rounded up to even.
        return FrameFilterBuilder::encodedFrameSize({int(frame.manualWidth), int(frame.manualHeight)});
    case FrameSizeMode::original: break;
    }
    if (!state.mediaFile) return {0, 0};
    return {int(state.mediaFile->width), int(state.mediaFile->height)};
}

bool WatermarkConfigScreen::captionsReady(const WizardState &state)
{
    const CaptionConfig &captions = state.captionConfig;
    // A sound alone is cut without captions, whatever is set for them.
    if (!captions.enabled() || !state.mediaFile || !state.mediaFile->hasVideo()) return true;
    if (state.captionProblem()) return false;
    if (state.captionLoad && state.captionLoad->isRunning()) return false;
    return captions.source != CaptionSource::file || !captions.filePath.isEmpty();
}

bool WatermarkConfigScreen::watermarkComplete(const WatermarkConfig &config)
{
    if (!config.enabled) return true;
    if (config.type == WatermarkType::text) return config.text && !config.text->trimmed().isEmpty();
    return config.imagePath && !config.imagePath->isEmpty();
}

WatermarkPositionGrid *WatermarkConfigScreen::positionGrid() const
{
    return m_watermarkSection->positionGrid();
}

void WatermarkConfigScreen::rerender()
{
    render(m_context.controller()->state());
}

void WatermarkConfigScreen::render(const WizardState &state)
{
    const bool video = state.mediaFile && state.mediaFile->hasVideo();
    const bool layoutChanges = video != m_hasVideo;
    m_hasVideo = video;
    m_pictureSections->setVisible(video);
    m_frameSection->render(state.frameConfig, state.faceReading, video);
    if (video) {
        m_partLabelSection->render(state.partLabelConfig);
        renderCanvas(state);
    }
    m_captionSection->render(state.captionConfig, state.captionLoad,
                             state.mediaFile ? state.mediaFile->streams : QList<MediaStream>(), video);
    // Off, the captions are offered only where they can be drawn.
    m_captionSection->setVisible(video || state.captionConfig.enabled());
    const bool complete = watermarkComplete(state.watermarkConfig);
    m_watermarkSection->render(state.watermarkConfig, complete, previewFrameSize(state).width());
    m_canvasPanel->setVisible(video);
    if (layoutChanges) arrange();
    else fitCanvas();

    if (complete && m_frameSection->sizesValid() && !state.labelProblem() && captionsReady(state)) {
        m_frame->setPrimaryAction(tr("Continue"), [this] { emit navigationRequested(ScreenId::outputConfig); });
    } else {
        m_frame->setPrimaryAction(tr("Continue"), {});
    }
}

void WatermarkConfigScreen::renderCanvas(const WizardState &state)
{
    const QSize frameSize = previewFrameSize(state);
    m_editor->setInputs({.frame = state.frameConfig,
                         .sourceWidth = state.mediaFile->width,
                         .sourceHeight = state.mediaFile->height,
                         .frameWidth = frameSize.width(),
                         .frameHeight = frameSize.height(),
                         .label = state.partLabelConfig,
                         .clipCount = clipCount(state)});
    m_editor->setWatermark(state.watermarkConfig, watermarkImage(state.watermarkConfig));
    const bool read = state.captionConfig.enabled() && state.captionLoad && state.captionLoad->captions;
    m_editor->setCaptions(state.captionConfig, read ? state.captionLoad->captions->cues : QList<CaptionCue>());
    // Until the faces are found the picture is drawn where the user placed it.
    const FrameConfig shown = state.frameConfig.effective();
    const bool follows = shown.followFaces && state.faceReading && state.faceReading->track;
    m_editor->setFollow(follows ? FollowFilterBuilder::frameOf(shown, *state.mediaFile) : std::nullopt,
                        follows ? state.faceReading->track : std::nullopt);
    requestStill(*state.mediaFile);
    followCaptions(state);
}

qint64 WatermarkConfigScreen::clipCount(const WizardState &state)
{
    try {
        return std::max<qint64>(1, SplitService().planClips(state.splitConfig, *state.mediaFile).size());
    } catch (const std::exception &) {
        return 1;
    }
}

void WatermarkConfigScreen::browseImage()
{
    if (!m_context.dialogs) return;
    const std::optional<QString> path = m_context.dialogs->openFile(
        this, tr("Choose a watermark image"),
        {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp")});
    if (!path || path->isEmpty()) return;
    const QString chosen = *path;
    m_context.controller()->updateWatermark(
        [&chosen](const WatermarkConfig &w) { return w.copyWith({.imagePath = chosen}); });
}

void WatermarkConfigScreen::browseCaptions()
{
    if (!m_context.dialogs) return;
    const std::optional<QString> path = m_context.dialogs->openFile(
        this, tr("Choose a subtitle file"),
        {QStringLiteral("srt"), QStringLiteral("vtt"), QStringLiteral("ass"), QStringLiteral("ssa")});
    if (!path || path->isEmpty()) return;
    const QString chosen = *path;
    m_context.controller()->updateCaptions([&chosen](const CaptionConfig &c) {
        return c.copyWith({.source = CaptionSource::file, .filePath = chosen});
    });
}

void WatermarkConfigScreen::requestStill(const MediaFile &media)
{
    if (media.path == m_stillPath) return;
    m_stillPath = media.path;
    // A new file starts where its first still is taken, a tenth of the way in.
    m_editor->setDuration(media.duration);
    m_editor->timeSlider()->setTime(media.duration.count() > 0 ? media.duration / 10 : std::chrono::microseconds(0));
    m_editor->canvas()->setTime(m_editor->timeSlider()->time());
    m_timeFollowsCaptions = true;
    m_timedStillWanted = false;
    m_stillDelay->stop();
    if (!m_previews) return;
    m_editor->setStill({});
    const QString path = media.path;
    const quint64 request = ++m_stillRequest;
    // When the user leaves before the still is ready, the answer reaches nobody.
    awaitFuture(m_previews->still(path, media.duration, kStillSide), this,
                [this, path, request](FutureOutcome<QByteArray> outcome) {
                    // A newer file or time may have been chosen meanwhile; without a still the picture stays black.
                    if (path != m_stillPath || request != m_stillRequest || !outcome.value) return;
                    m_editor->setStill(QImage::fromData(*outcome.value, "PNG"));
                });
}

void WatermarkConfigScreen::timeMoved()
{
    m_timeFollowsCaptions = false;
    m_stillDelay->start();
}

void WatermarkConfigScreen::requestTimedStill()
{
    if (!m_previews || m_stillPath.isEmpty()) return;
    if (m_timedStillRunning) {
        m_timedStillWanted = true;
        return;
    }
    m_timedStillRunning = true;
    const QString path = m_stillPath;
    const quint64 request = ++m_stillRequest;
    awaitFuture(m_previews->stillAt(path, m_editor->timeSlider()->time(), kStillSide), this,
                [this, path, request](FutureOutcome<QByteArray> outcome) {
                    m_timedStillRunning = false;
                    if (path == m_stillPath && request == m_stillRequest && outcome.value)
                        m_editor->setStill(QImage::fromData(*outcome.value, "PNG"));
                    if (std::exchange(m_timedStillWanted, false)) requestTimedStill();
                });
}

void WatermarkConfigScreen::followCaptions(const WizardState &state)
{
    if (!m_timeFollowsCaptions || !state.captionConfig.enabled() || !state.captionLoad ||
        !state.captionLoad->captions || state.captionLoad->captions->cues.isEmpty())
        return;
    m_timeFollowsCaptions = false;
    const CaptionCue &first = state.captionLoad->captions->cues.first();
    // The middle of the first caption: its start may lie a frame before the picture that shows it.
    const std::chrono::microseconds at = first.start + (first.end - first.start) / 2;
    if (at >= state.mediaFile->duration) return;
    m_editor->timeSlider()->setTime(at);
    m_editor->canvas()->setTime(m_editor->timeSlider()->time());
    requestTimedStill();
}

QImage WatermarkConfigScreen::watermarkImage(const WatermarkConfig &config)
{
    const QString path = config.type == WatermarkType::image ? config.imagePath.value_or(QString()) : QString();
    if (path == m_watermarkImagePath) return m_watermarkImage;
    m_watermarkImagePath = path;
    m_watermarkImage = QImage();
    if (!path.isEmpty()) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > kWatermarkImageSide || size.height() > kWatermarkImageSide))
            reader.setScaledSize(size.scaled(kWatermarkImageSide, kWatermarkImageSide, Qt::KeepAspectRatio));
        m_watermarkImage = reader.read();
    }
    return m_watermarkImage;
}
