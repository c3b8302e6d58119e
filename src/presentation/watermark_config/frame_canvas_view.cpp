/*
 * Paints a scaled-down model of an output frame and turns mouse, wheel and key input into proposed
 * settings. Text, watermark and captions are laid out in frame pixels and the picture as shares of
 * the frame; previewFactor() takes sizes to canvas pixels for drawing and for hit testing the
 * captions. Setters store what the owner supplies, renew what depends on it and schedule a
 * repaint. Gestures do not write the settings themselves: they hand a changed copy or value to a
 * callback, and the canvas follows once the owner passes the result back through setInputs() or
 * setCaptions(). The blurred background is cached from the still and the frame size, so both of
 * their setters refresh it.
 */
#include "presentation/watermark_config/frame_canvas_view.h"

#include "core/frame_placement_math.h"
#include "core/platform/font_locator.h"
#include "data/plan/clip_names.h"
#include "data/plan/frame_filter_builder.h"
#include "domain/models/burned_text.h"
#include "domain/models/caption_layout.h"
#include "presentation/shared/theme.h"
#include "presentation/watermark_config/blurred_background.h"
#include "presentation/watermark_config/caption_preview.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Scale gained per scrolled pixel. With kPixelsPerNotch, one wheel notch is 60 * 0.001 = 0.06, so
// a scale of 1.0 becomes 1.06.
constexpr double kZoomPerPixel = 0.001;
// Floating-point noise must not move a drag that starts exactly on the grab radius.
constexpr double kRadiusTolerance = 1e-9;
// A wheel notch (120 eighths of a degree) scrolls three lines of 20 pixels, as desktop lists do.
constexpr double kPixelsPerNotch = 60.0;
// No encoder takes a larger frame; the canvas never makes a background for one.
constexpr qint64 kMaxFrameSide = 16384;
// Without a still the picture is only known by its place: a neutral grey tells it from the black bars.
const QColor kPicturePlaceholder(0x5c, 0x5f, 0x66);

// Text of nothing but spaces counts as no text. A true result also promises that the optional
// holds a value, so a caller may dereference it.
bool hasVisibleText(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

// drawtext and overlay place at whole pixels, dropping the fraction.
double truncated(double v)
{
    // Rounds towards zero, unlike floor: 439.5 gives 439, but -3.7 gives -3. The negative case
    // arises when an object is larger than the frame it is centred in.
    return std::trunc(v);
}

} // namespace

FrameCanvasView::FrameCanvasView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frameCanvasGestureDetector"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMouseTracking(false);
    // Focus by click or Tab only: a wheel passing over while the page scrolls must not zoom.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Frame preview"));
    // No inputs have arrived yet, so this is the 16:9 placeholder size: 280 by 157.5, rounded up
    // to 158.
    setFixedSize(sizeHint());
    describe();
}

// The wording depends on whether the placement is locked, so this runs again from setInputs() as
// well as from the constructor.
void FrameCanvasView::describe()
{
    setAccessibleDescription(isPlacementLocked()
                                 ? tr("The picture keeps its own frame. Drag near the part number to move it.")
                                 : tr("Drag or use the arrow keys to move the picture (Shift for larger steps); "
                                      "plus and minus zoom."));
}

void FrameCanvasView::setFrameCallback(std::function<void(const FrameConfig &)> callback)
{
    // An empty function is allowed: each gesture tests its callback before calling it.
    m_onFrame = std::move(callback);
}

void FrameCanvasView::setLabelCallback(std::function<void(const PartLabelConfig &)> callback)
{
    m_onLabel = std::move(callback);
}

void FrameCanvasView::setCaptionCallback(std::function<void(double)> callback)
{
    m_onCaption = std::move(callback);
}

void FrameCanvasView::setCaptions(const CaptionConfig &config, const QList<CaptionCue> &cues)
{
    if (config == m_captions && cues == m_cues) return;
    m_captions = config;
    m_cues = cues;
    update();
}

void FrameCanvasView::setTime(std::chrono::microseconds at)
{
    // The time selects the captions, the followed offsets and the face outlines, but not the
    // still, which has to be supplied separately through setStill().
    if (at == m_time) return;
    m_time = at;
    update();
}

void FrameCanvasView::setFollow(const std::optional<FollowFrame> &frame, const std::optional<FaceTrack> &track)
{
    // The new values are not compared with the old ones, so each call schedules a repaint.
    m_follow.set(frame, track);
    update();
}

// The followed position wins while the frame follows faces and the track yields one for the
// current time; otherwise the user's own offsets apply. pictureRect() takes its centre from here,
// so the face outlines move along with the picture.
QPointF FrameCanvasView::shownOffsets() const
{
    const FrameConfig f = m_inputs.frame.effective();
    if (isFollowing()) {
        if (const std::optional<QPointF> followed = m_follow.offsetsAt(m_time)) return *followed;
    }
    return {f.offsetXPercent, f.offsetYPercent};
}

void FrameCanvasView::setInputs(const Inputs &inputs)
{
    // An owner may echo every change back here: unchanged values stop at this test and cost no
    // resize or blur.
    if (inputs == m_inputs) return;
    // Must be stored before the calls below, since the size, the accessible description and the
    // background are all derived from m_inputs.
    m_inputs = inputs;
    setFixedSize(sizeHint());
    describe();
    refreshBackground();
    update();
}

void FrameCanvasView::setWatermark(const WatermarkConfig &config, const QImage &image)
{
    // The cache key identifies the image's data without comparing pixels. The same file loaded
    // twice therefore counts as a new image, which costs no more than a repaint.
    if (config == m_watermark && image.cacheKey() == m_watermarkImage.cacheKey()) return;
    m_watermark = config;
    m_watermarkImage = image;
    update();
}

void FrameCanvasView::setStill(const QImage &still)
{
    m_still = still;
    // The cached blur has to go here, because refreshBackground() compares frame sizes alone and
    // would keep the blur of the previous still.
    m_background = QImage();
    m_backgroundFrame = QSize();
    refreshBackground();
    update();
}

void FrameCanvasView::refreshBackground()
{
    const bool shown = hasFrame() && !isPlacementLocked() && m_inputs.frame.background == FrameBackground::blurred &&
                       !m_still.isNull();
    // The cached image is kept when the blur is switched off, so switching it back on at the same
    // frame size needs no new render.
    if (!shown) return;
    // Made once per still and frame size: the blur works at the encoder's size, not the canvas's.
    const QSize frame(int(std::min<qint64>(m_inputs.frameWidth, kMaxFrameSide)),
                      int(std::min<qint64>(m_inputs.frameHeight, kMaxFrameSide)));
    if (frame == m_backgroundFrame && !m_background.isNull()) return;
    // Noted before rendering, but a null result is still retried on the next call because the test
    // above also asks for an image.
    m_backgroundFrame = frame;
    m_background = BlurredBackground::render(m_still, frame);
}

void FrameCanvasView::setLongerSide(double side)
{
    // The lower bound keeps the canvas usable in a cramped layout. It also keeps the fuzzy
    // comparison below meaningful, as that one is relative and unsuited to values near zero.
    side = std::max(side, 80.0);
    if (qFuzzyCompare(side, m_longerSide)) return;
    m_longerSide = side;
    setFixedSize(sizeHint());
    update();
}

bool FrameCanvasView::hasFrame() const
{
    return m_inputs.frameWidth > 0 && m_inputs.frameHeight > 0;
}

// Fits the frame's shape into a box whose longer side is m_longerSide. With 280, a 1080 by 1920
// frame has an aspect of 0.5625 and gives 157.5 by 280. Without a frame size it is a 16:9
// placeholder, which also avoids the division by zero.
QSizeF FrameCanvasView::canvasSize() const
{
    if (!hasFrame()) return {m_longerSide, m_longerSide * 9.0 / 16.0};
    const double aspect = double(m_inputs.frameWidth) / double(m_inputs.frameHeight);
    if (aspect >= 1.0) return {m_longerSide, m_longerSide / aspect};
    return {m_longerSide * aspect, m_longerSide};
}

double FrameCanvasView::previewFactor() const
{
    // One factor serves both axes because canvasSize() keeps the aspect: for 1080 by 1920, 157.5 /
    // 1080 and 280 / 1920 are both about 0.1458. It is 0 without a frame, so code that divides by
    // it needs a guard.
    return hasFrame() ? canvasSize().width() / double(m_inputs.frameWidth) : 0.0;
}

// The placement maths supplies the scale, while the centre comes from shownOffsets(). Example: a
// 1920 by 1080 source at effective scale 1 in a 1080 by 1920 frame measures 280 by 157.5 on the
// canvas. Offsets of 0.5 centre it at (78.75, 140), so its left edge is at -61.25 and its top at
// 61.25. Parts outside the canvas are expected and are clipped when painting.
QRectF FrameCanvasView::pictureRect() const
{
    if (!hasFrame() || m_inputs.sourceWidth <= 0 || m_inputs.sourceHeight <= 0) return {};
    const FrameConfig f = m_inputs.frame.effective();
    const FramePlacement placement = FramePlacementMath::compute({.frameWidth = m_inputs.frameWidth,
                                                                  .frameHeight = m_inputs.frameHeight,
                                                                  .sourceWidth = m_inputs.sourceWidth,
                                                                  .sourceHeight = m_inputs.sourceHeight,
                                                                  .offsetXPercent = f.offsetXPercent,
                                                                  .offsetYPercent = f.offsetYPercent,
                                                                  .rotationDegrees = f.rotationDegrees,
                                                                  .scale = f.scale});
    const double k = placement.effectiveScale;
    // The finiteness test is needed besides the comparison, because NaN <= 0 is false and would
    // let a NaN rectangle through.
    if (!std::isfinite(k) || k <= 0.0) return {};
    const QSizeF canvas = canvasSize();
    const double b = previewFactor();
    const double width = double(m_inputs.sourceWidth) * k * b;
    const double height = double(m_inputs.sourceHeight) * k * b;
    const QPointF offsets = shownOffsets();
    const QPointF centre(offsets.x() * canvas.width(), offsets.y() * canvas.height());
    return {centre.x() - width / 2.0, centre.y() - height / 2.0, width, height};
}

QPointF FrameCanvasView::labelAnchor() const
{
    const QSizeF canvas = canvasSize();
    // Left unrounded, unlike the anchor in labelFrameRect(), since this one is the centre of the
    // area in which a press grabs the label.
    return {canvas.width() * m_inputs.label.xPercent, canvas.height() * m_inputs.label.yPercent};
}

QString FrameCanvasView::encoderFontFamily()
{
    // The font file the encoder is given, so that the canvas draws the same letters.
    static const QString family = [] {
        // Runs once, on the first call, so the font is registered a single time. Qt's font
        // database needs the application object, so that call must come after it is created. A
        // failed registration returns -1 and leads to the default family.
        const int id = QFontDatabase::addApplicationFont(FontLocator::defaultFontPath());
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QFont().family() : families.first();
    }();
    return family;
}

QFont FrameCanvasView::encoderFont(qint64 pixelSize)
{
    QFont font(encoderFontFamily());
    // QFont rejects sizes of zero and below, so at least 1 is set. The clamp is done in 64 bits,
    // before the narrowing to int.
    font.setPixelSize(int(std::clamp<qint64>(pixelSize, 1, 4096)));
    // Unhinted outlines scale evenly when the canvas draws them small.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without kerning the width is the plain sum of the glyph advances, which is what textShape()
    // reports as the text's width.
    font.setKerning(false);
    return font;
}

FrameCanvasView::TextShape FrameCanvasView::textShape(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    // The rectangle is relative to the baseline, with negative values above it.
    const QRectF ink = metrics.tightBoundingRect(text);
    // drawtext counts the ink's height (whole pixels) and the advances' sum as the text's size.
    const double top = std::floor(ink.top());
    // Both edges are rounded outwards. An ink top of -30.4 and bottom of 7.2 become -31 and 8,
    // giving a height of 39 with the baseline 31 below the top.
    const double bottom = std::ceil(ink.bottom());
    return {QSizeF(metrics.horizontalAdvance(text), bottom - top), -top};
}

qint64 FrameCanvasView::frameTextWidth() const
{
    // The label and the text watermark both derive their font size from this frame width, so their
    // proportions do not depend on how large the canvas is.
    return m_inputs.frameWidth;
}

double FrameCanvasView::labelFontPixelSize() const
{
    if (!hasFrame()) return 0.0;
    return double(m_inputs.label.pixelSize(frameTextWidth())) * previewFactor();
}

QString FrameCanvasView::labelText() const
{
    return ClipNames::labelText(m_inputs.label.text, 1, m_inputs.clipCount);
}

// Does not look at whether the label is enabled; paintLabel() and mousePressEvent() test that
// themselves. Example: with a frame 1080 wide, an x share of 0.5 and text 201 wide, the anchor is
// 540 and the left edge 540 - 100.5 = 439.5, cut to 439.
QRectF FrameCanvasView::labelFrameRect() const
{
    if (!hasFrame()) return {};
    const TextShape shape = textShape(encoderFont(m_inputs.label.pixelSize(frameTextWidth())), labelText());
    // The encoder centres the text on the anchor rounded to whole frame pixels.
    const double x = std::round(double(m_inputs.frameWidth) * m_inputs.label.xPercent);
    const double y = std::round(double(m_inputs.frameHeight) * m_inputs.label.yPercent);
    return {QPointF(truncated(x - shape.size.width() / 2.0), truncated(y - shape.size.height() / 2.0)), shape.size};
}

QRectF FrameCanvasView::labelRect() const
{
    const QRectF frame = labelFrameRect();
    const double b = previewFactor();
    return {frame.topLeft() * b, frame.size() * b};
}

// An empty result means there is nothing to draw, and paintWatermark() relies on that: a non-empty
// one for the text type guarantees that the text is present.
QRectF FrameCanvasView::watermarkFrameRect() const
{
    if (!hasFrame() || !m_watermark.enabled) return {};
    const double frameWidth = double(m_inputs.frameWidth);
    const double frameHeight = double(m_inputs.frameHeight);
    QSizeF object;
    if (m_watermark.type == WatermarkType::text) {
        if (!hasVisibleText(m_watermark.text)) return {};
        object = textShape(encoderFont(m_watermark.textPixelSize(frameTextWidth())), *m_watermark.text).size;
    } else {
        if (!m_watermark.imagePath || m_watermark.imagePath->isEmpty()) return {};
        // The encoder gives the image a share of the frame's width and keeps its proportions;
        // an image that cannot be read here is marked by a square.
        const double width = std::max(1.0, std::round(frameWidth * m_watermark.scalePercent / 100.0));
        const QSize own = m_watermarkImage.size();
        // A 400 by 300 image given 20 percent of a 1080 wide frame becomes 216 wide and 216 * 300
        // / 400 = 162 high.
        object = QSizeF(width, own.isEmpty() ? width : std::round(width * own.height() / own.width()));
    }
    const double margin = std::round(m_watermark.margin);
    // Serves both axes: slot 0 sits at the margin, slot 1 is centred without regard to the margin,
    // and slot 2 keeps the margin from the far edge. In slot 2, an object 216 wide with a margin
    // of 20 in a 1080 wide frame starts at 844.
    const auto place = [margin](int column, double extent, double size) {
        switch (column) {
        case 0: return margin;
        case 1: return truncated((extent - size) / 2.0);
        default: return truncated(extent - size - margin);
        }
    };
    // The enum's numeric value is used as a cell of a three by three grid counted row by row from
    // the top left: 5 is column 2, row 1, the middle of the right edge. Reordering the enumerators
    // would move the watermark.
    const int index = int(m_watermark.position);
    return {QPointF(place(index % 3, frameWidth, object.width()), place(index / 3, frameHeight, object.height())),
            object};
}

double FrameCanvasView::captionBottomShare() const
{
    // The label and the watermark enter the calculation too, so the share is worked out on demand
    // and not cached with the captions.
    return CaptionLayout::bottomShare(m_captions, m_inputs.label, m_watermark, m_inputs.frameWidth,
                                      m_inputs.frameHeight);
}

CaptionPreview::Look FrameCanvasView::captionLook() const
{
    return {.style = m_captions.style,
            .frame = QSize(int(std::min<qint64>(m_inputs.frameWidth, kMaxFrameSide)),
                           int(std::min<qint64>(m_inputs.frameHeight, kMaxFrameSide))),
            .bottomShare = captionBottomShare(),
            .fontFamily = encoderFontFamily()};
}

QList<CaptionPreview::Block> FrameCanvasView::captionBlocks() const
{
    if (!hasFrame() || !m_captions.enabled()) return {};
    // Painting and captionRect() both go through this layout, so the area that can be grabbed
    // matches the captions on screen.
    return CaptionPreview::layout(CaptionPreview::activeAt(m_cues, m_time), captionLook());
}

QRectF FrameCanvasView::captionRect() const
{
    const QRectF frame = CaptionPreview::bounds(captionBlocks());
    const double b = previewFactor();
    return frame.isEmpty() ? QRectF() : QRectF(frame.topLeft() * b, frame.size() * b);
}

QRectF FrameCanvasView::watermarkRect() const
{
    const QRectF frame = watermarkFrameRect();
    const double b = previewFactor();
    return {frame.topLeft() * b, frame.size() * b};
}

QString FrameCanvasView::emptyText()
{
    return tr("No preview: the frame has no size.");
}

QSize FrameCanvasView::sizeHint() const
{
    const QSizeF canvas = canvasSize();
    // Rounded up so that a fractional canvas side fits inside the widget, which can leave a sliver
    // of less than a pixel outside the canvas.
    return {int(std::ceil(canvas.width())), int(std::ceil(canvas.height()))};
}

void FrameCanvasView::paintEvent(QPaintEvent *)
{
    const ThemeColors colors = Theme::colors(Theme::isDark());
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF canvas(QPointF(0, 0), canvasSize());
    // Clips to the frame, since an enlarged, moved or turned picture may reach past its edges.
    painter.setClipRect(canvas);

    if (hasFrame()) {
        // The order sets what covers what: the watermark lies over the picture, the label over
        // both, and the captions on top.
        paintBackground(painter);
        paintPicture(painter);
        paintWatermark(painter);
        paintLabel(painter);
        paintCaptions(painter);
    } else {
        QColor fill = colors.surfaceContainerHighest;
        fill.setAlphaF(0.3f);
        painter.fillRect(canvas, fill);
        paintEmpty(painter);
    }

    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    if (hasFocus()) {
        painter.setPen(QPen(colors.primary, 2.0));
        // The inset is half the pen's width, so the whole stroke falls inside the canvas and is
        // not cut off at the widget's edge.
        painter.drawRect(canvas.adjusted(1, 1, -1, -1));
    } else {
        painter.setPen(QPen(colors.outlineVariant, 1.0));
        painter.drawRect(canvas.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void FrameCanvasView::paintBackground(QPainter &painter) const
{
    const QRectF canvas(QPointF(0, 0), canvasSize());
    // What the picture leaves uncovered is black in the clips, or the picture's blurred copy.
    painter.fillRect(canvas, Qt::black);
    // The conditions are tested again because m_background may still hold an image from before the
    // blur was switched off or the placement locked.
    if (isPlacementLocked() || m_inputs.frame.background != FrameBackground::blurred || m_background.isNull()) return;
    // Already cut to the frame's shape, blurred and darkened: scaled up as the encoder scales it.
    painter.drawImage(canvas, m_background);
}

QTransform FrameCanvasView::pictureTransform(const QRectF &picture) const
{
    QTransform t;
    // Qt applies the step added last to a point first: the picture turns about its own centre and
    // is then moved into place. The other order would swing it around the canvas's corner.
    t.translate(picture.center().x(), picture.center().y());
    t.rotate(m_inputs.frame.effective().rotationDegrees); // clockwise on screen for positive angles
    return t;
}

void FrameCanvasView::paintPicture(QPainter &painter) const
{
    const QRectF picture = pictureRect();
    if (picture.isEmpty()) return;
    painter.save();
    // The true argument combines this with the painter's current transform instead of replacing
    // it.
    painter.setTransform(pictureTransform(picture), true);
    // Centred on the origin, as pictureTransform() expects. The still is stretched to this
    // rectangle, so its own resolution does not affect the geometry.
    const QRectF local(-picture.width() / 2.0, -picture.height() / 2.0, picture.width(), picture.height());
    if (m_still.isNull())
        painter.fillRect(local, kPicturePlaceholder);
    else
        painter.drawImage(local, m_still);
    // Drawn before the restore, so the outlines turn together with the picture.
    paintFaces(painter, local);
    painter.restore();
}

namespace {

// A face's share of the upright picture, in the picture's own rectangle.
QRectF placed(const QRectF &face, const QRectF &local)
{
    // With a local rectangle 280 by 157.5 centred on the origin, a face at (0.25, 0.1) sized 0.2
    // by 0.3 lands at (-70, -63) and measures 56 by 47.25.
    return {local.left() + face.left() * local.width(), local.top() + face.top() * local.height(),
            face.width() * local.width(), face.height() * local.height()};
}

} // namespace

void FrameCanvasView::paintFaces(QPainter &painter, const QRectF &local) const
{
    if (!isFollowing()) return;
    // Thin, so that the face itself stays in view; the highlight tells it from the picture.
    QPen pen(palette().color(QPalette::Highlight), 1.5);
    // A cosmetic pen keeps its width whatever the painter's transform.
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const QRectF &face : m_follow.facesAt(m_time))
        painter.drawRect(placed(face, local));
}

QList<QRectF> FrameCanvasView::faceRects() const
{
    const QRectF picture = pictureRect();
    if (!isFollowing() || picture.isEmpty()) return {};
    const QRectF local(-picture.width() / 2.0, -picture.height() / 2.0, picture.width(), picture.height());
    const QTransform toCanvas = pictureTransform(picture);
    QList<QRectF> rects;
    for (const QRectF &face : m_follow.facesAt(m_time))
        rects << toCanvas.mapRect(placed(face, local));
    return rects;
}

void FrameCanvasView::paintText(QPainter &painter, const QRectF &frameRect, const QFont &font, const QString &text,
                                double opacity, bool outline) const
{
    if (frameRect.isEmpty()) return;
    // Measured again for the baseline: addText() starts at the baseline, while frameRect gives the
    // top of the ink.
    const TextShape shape = textShape(font, text);
    QPainterPath path;
    path.addText(QPointF(frameRect.left(), frameRect.top() + shape.baseline), font, text);
    painter.save();
    // Drawn in frame pixels and scaled as a whole, so the letters keep the clip's proportions.
    painter.scale(previewFactor(), previewFactor());
    painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
    if (outline) {
        // A stroke lies half inside and half outside the letter's contour, so the pen is twice the
        // outline width. The white fill must follow, to cover the inner half.
        const double width = double(BurnedText::outlineWidth(font.pixelSize()));
        painter.strokePath(path, QPen(Qt::black, 2.0 * width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    painter.fillPath(path, Qt::white);
    painter.restore();
}

void FrameCanvasView::paintWatermark(QPainter &painter) const
{
    const QRectF frameRect = watermarkFrameRect();
    if (frameRect.isEmpty()) return;
    if (m_watermark.type == WatermarkType::text) {
        paintText(painter, frameRect, encoderFont(m_watermark.textPixelSize(frameTextWidth())), *m_watermark.text,
                  m_watermark.opacity, m_watermark.outline);
        return;
    }
    const QRectF where = watermarkRect();
    painter.save();
    painter.setOpacity(std::clamp(m_watermark.opacity, 0.0, 1.0));
    if (!m_watermarkImage.isNull()) {
        painter.drawImage(where, m_watermarkImage);
    } else {
        // The file cannot be read here; still show where it will go.
        painter.setPen(QPen(Qt::white, 1.0, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(where);
    }
    painter.restore();
}

void FrameCanvasView::paintLabel(QPainter &painter) const
{
    if (!m_inputs.label.enabled) return;
    const PartLabelConfig &label = m_inputs.label;
    paintText(painter, labelFrameRect(), encoderFont(label.pixelSize(frameTextWidth())), labelText(), label.opacity,
              label.outline);
}

void FrameCanvasView::paintCaptions(QPainter &painter) const
{
    const QList<CaptionPreview::Block> blocks = captionBlocks();
    // During a caption drag the area is painted even when no caption is active at the current
    // time.
    const bool dragged = m_dragging && m_dragTarget == DragTarget::caption;
    if (blocks.isEmpty() && !dragged) return;
    painter.save();
    painter.scale(previewFactor(), previewFactor());
    CaptionPreview::paint(painter, blocks);
    if (dragged) {
        // While the captions move, their room stays in view even between two of them.
        QColor outline = palette().color(QPalette::Highlight);
        outline.setAlphaF(0.6f);
        // The painter is scaled, so the width is divided by the factor to come out as one canvas
        // pixel: at 0.1458 that is about 6.9 frame pixels. The lower bound prevents a division by
        // zero.
        painter.setPen(QPen(outline, 1.0 / std::max(previewFactor(), 1e-6), Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(CaptionPreview::area(captionLook()));
    }
    painter.restore();
}

void FrameCanvasView::paintEmpty(QPainter &painter) const
{
    const ThemeColors colors = Theme::colors(Theme::isDark());
    painter.setPen(colors.mutedText);
    painter.drawText(QRectF(QPointF(0, 0), canvasSize()).adjusted(16, 8, -16, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     emptyText());
}

void FrameCanvasView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !hasFrame()) {
        event->ignore();
        return;
    }
    const QPointF position = event->position();
    // Distances are in canvas pixels, so the grab radius feels the same for any frame size. It is
    // measured from the anchor, not from the edge of the letters.
    const QPointF fromAnchor = position - labelAnchor();
    const double distance = std::hypot(fromAnchor.x(), fromAnchor.y());
    const QRectF captions = captionRect();
    // Where areas overlap the label wins over the captions, and whatever remains belongs to the
    // picture.
    if (m_inputs.label.enabled && distance <= kLabelGrabRadius + kRadiusTolerance)
        m_dragTarget = DragTarget::label;
    else if (!captions.isEmpty() &&
             captions.adjusted(-kCaptionGrabMargin, -kCaptionGrabMargin, kCaptionGrabMargin, kCaptionGrabMargin)
                 .contains(position))
        m_dragTarget = DragTarget::caption;
    else
        m_dragTarget = DragTarget::video;
    // With a locked placement the press is declined, so a parent widget may use it. The label and
    // the captions can still be dragged.
    if (m_dragTarget == DragTarget::video && isPlacementLocked()) {
        m_dragging = false;
        event->ignore();
        return;
    }
    m_dragging = true;
    m_lastDragPosition = position;
    event->accept();
}

// Each move is added to the current settings, not to those at the press. The owner therefore has
// to feed each change back before the next move, or that step is lost. Moving 15.75 pixels across
// a canvas 157.5 wide adds 0.1.
void FrameCanvasView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !hasFrame()) return;
    const QPointF position = event->position();
    const QPointF delta = position - m_lastDragPosition;
    m_lastDragPosition = position;
    if (delta.isNull()) return;
    const QSizeF canvas = canvasSize();
    const double dx = delta.x() / canvas.width();
    const double dy = delta.y() / canvas.height();
    // The new share starts from the computed bottom, so the captions move on from where they are
    // shown. It is kept between 0.05 and 1.0, the bottom edge of the frame.
    if (m_dragTarget == DragTarget::caption) {
        // Up and down only: the renderer centres every line between the side margins.
        if (m_onCaption && dy != 0.0) m_onCaption(std::clamp(captionBottomShare() + dy, 0.05, 1.0));
    } else if (m_dragTarget == DragTarget::label) {
        const PartLabelConfig &label = m_inputs.label;
        if (m_onLabel)
            m_onLabel(label.copyWith({.xPercent = std::clamp(label.xPercent + dx, 0.0, 1.0),
                                      .yPercent = std::clamp(label.yPercent + dy, 0.0, 1.0)}));
    } else {
        // Starts from the stored offsets, not from shownOffsets(), so a followed position is not
        // written into the user's placement. The range of -0.5 to 1.5 lets the picture's centre go
        // half a frame past either edge.
        const FrameConfig &frame = m_inputs.frame;
        if (m_onFrame)
            m_onFrame(frame.copyWith({.offsetXPercent = std::clamp(frame.offsetXPercent + dx, -0.5, 1.5),
                                      .offsetYPercent = std::clamp(frame.offsetYPercent + dy, -0.5, 1.5)}));
    }
    event->accept();
}

void FrameCanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button leaves a drag with the left one running.
    if (event->button() != Qt::LeftButton) return;
    // The captions' room is drawn only while they move.
    if (m_dragging && m_dragTarget == DragTarget::caption) update();
    // Clearing this after update() is fine, as update() merely schedules the paint, which then
    // sees the drag as over.
    m_dragging = false;
}

void FrameCanvasView::wheelEvent(QWheelEvent *event)
{
    // Unfocused, the wheel belongs to the page around the canvas.
    if (!hasFrame() || !hasFocus() || isPlacementLocked()) {
        event->ignore();
        return;
    }
    // Positive deltas scroll up (away from the user), which enlarges the picture.
    double up = 0.0;
    if (!event->pixelDelta().isNull())
        up = event->pixelDelta().y();
    else
        up = event->angleDelta().y() / 120.0 * kPixelsPerNotch;
    // A purely horizontal scroll ends up here and is left to the parent.
    if (up == 0.0) {
        event->ignore();
        return;
    }
    const FrameConfig &frame = m_inputs.frame;
    if (m_onFrame)
        m_onFrame(frame.copyWith({.scale = std::clamp(frame.scale + up * kZoomPerPixel, kMinScale, kMaxScale)}));
    event->accept();
}

void FrameCanvasView::keyPressEvent(QKeyEvent *event)
{
    // Without a frame callback the keys could do nothing, so they go to the base class instead of
    // being swallowed.
    if (!hasFrame() || !m_onFrame || isPlacementLocked()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const FrameConfig &frame = m_inputs.frame;
    const double step = event->modifiers().testFlag(Qt::ShiftModifier) ? kLargeArrowStep : kArrowStep;
    // Offsets grow to the right and downwards, hence the negative step for Left and Up.
    const auto move = [&](double dx, double dy) {
        m_onFrame(frame.copyWith({.offsetXPercent = std::clamp(frame.offsetXPercent + dx, -0.5, 1.5),
                                  .offsetYPercent = std::clamp(frame.offsetYPercent + dy, -0.5, 1.5)}));
    };
    const auto zoom = [&](double by) {
        m_onFrame(frame.copyWith({.scale = std::clamp(frame.scale + by, kMinScale, kMaxScale)}));
    };
    switch (event->key()) {
    case Qt::Key_Left: move(-step, 0); break;
    case Qt::Key_Right: move(step, 0); break;
    case Qt::Key_Up: move(0, -step); break;
    case Qt::Key_Down: move(0, step); break;
    case Qt::Key_Plus:
    // On many layouts plus is Shift with the equals key, so accepting both lets the user zoom in
    // without Shift.
    case Qt::Key_Equal: zoom(kZoomStep); break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: zoom(-kZoomStep); break;
    // Returns before the accept below, so keys the canvas does not use, such as Escape, can still
    // reach a parent.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void FrameCanvasView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The border drawn in paintEvent() depends on the focus and also tells the user that the wheel
    // now zooms.
    update();
}

void FrameCanvasView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
