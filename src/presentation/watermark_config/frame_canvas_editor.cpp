/*
 * Puts the canvas, its time slider, the notes, the rotation row and the placement buttons in one
 * column and connects them. The canvas holds the current inputs: a button or the rotation slider
 * reads the frame from there, copies it with a few fields changed and hands the copy to m_onFrame.
 * Nothing on screen changes by that alone; the new state has to come back through setInputs, which
 * refreshes the canvas, hint, angle and enabled controls. Time takes a shorter way, straight from
 * the slider to the canvas. Stills, watermark, captions and face following are passed on to the
 * canvas.
 */
#include "presentation/watermark_config/frame_canvas_editor.h"

#include "core/frame_placement_math.h"
#include "presentation/shared/theme.h"
#include "presentation/shared/widgets/icons.h"
#include "presentation/watermark_config/canvas_time_slider.h"
#include "presentation/watermark_config/setting_slider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

// Used both for the button's icon size and for drawing the icon, so the two match.
constexpr int kTurnIconSize = 18;

// Gives the whole percentage in the hint and the slider position for a stored angle: 12.5 becomes
// 13 and -12.5 becomes -13.
qint64 nearest(double value)
{
    return qint64(std::round(value)); // halves away from zero
}

} // namespace

FrameCanvasEditor::FrameCanvasEditor(FrameCallback onFrame, LabelCallback onLabel, QWidget *parent)
    : QWidget(parent), m_onFrame(std::move(onFrame))
{
    setObjectName(QStringLiteral("frameCanvasEditor"));
    m_canvas = new FrameCanvasView(this);
    // The canvas gets a copy, as the editor's own controls call m_onFrame too. The label callback
    // is moved on, because only the canvas uses it.
    m_canvas->setFrameCallback(m_onFrame);
    m_canvas->setLabelCallback(std::move(onLabel));
    // Must exist before the event filter is installed, since a resize of the canvas makes
    // fitTimeSlider use it.
    m_timeSlider = new CanvasTimeSlider(this);
    m_timeSlider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_timeSlider, &CanvasTimeSlider::timeChanged, m_canvas, &FrameCanvasView::setTime);
    // The track spans the canvas above it, whatever size the canvas grows to.
    m_canvas->installEventFilter(this);
    buildNotes();
    QLayout *rotationRow = buildRotationRow();
    QLayout *buttonRow = buildButtonRow();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_canvas, 0, Qt::AlignHCenter);
    column->addWidget(m_timeSlider, 0, Qt::AlignHCenter);
    column->addWidget(m_placementNote);
    column->addWidget(m_hint);
    column->addLayout(rotationRow);
    column->addLayout(buttonRow);

    // Comes after all the build methods: setInputs writes to the hint, note, slider and buttons
    // without checking for null. It puts the controls into a defined state before the caller
    // supplies real inputs.
    setInputs({});
    fitTimeSlider();
}

void FrameCanvasEditor::fitTimeSlider()
{
    // Under a tall, narrow frame the track keeps room to be dragged beside its time.
    constexpr int kMinTimeSliderWidth = 240;
    // A canvas 640 wide gives a slider of 640; one 180 wide still gives 240.
    m_timeSlider->setFixedWidth(std::max(m_canvas->width(), kMinTimeSliderWidth));
}

// Only watches: the event goes on to the base class, so the canvas still handles its own resize.
bool FrameCanvasEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_canvas && event->type() == QEvent::Resize) fitTimeSlider();
    return QWidget::eventFilter(watched, event);
}

void FrameCanvasEditor::buildNotes()
{
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("frameCanvasHint"));
    QFont small = m_hint->font();
    small.setPixelSize(12);
    m_hint->setFont(small);
    m_hint->setProperty("role", QStringLiteral("muted"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);

    // The text is fixed; setInputs only shows or hides it, depending on whether placement is
    // locked.
    m_placementNote = new QLabel(tr("Choose a frame size to move, zoom or turn the picture."), this);
    m_placementNote->setObjectName(QStringLiteral("framePlacementNote"));
    m_placementNote->setProperty("role", QStringLiteral("muted"));
    m_placementNote->setAlignment(Qt::AlignCenter);
    m_placementNote->setWordWrap(true);
}

QLayout *FrameCanvasEditor::buildRotationRow()
{
    // Label and value share one width, so the groove's middle (0°) sits under the canvas's middle.
    constexpr int kRotationSideWidth = 64;
    auto *rotationLabel = new QLabel(tr("Rotation"), this);
    rotationLabel->setFixedWidth(kRotationSideWidth);
    m_rotationSlider = new SettingSlider(this);
    m_rotationSlider->setObjectName(QStringLiteral("rotationSlider"));
    m_rotationSlider->setAccessibleName(tr("Rotation"));
    m_rotationSlider->setCentred(true);
    // The same limits turnedDegrees keeps to, so an angle from the turn buttons always has a place
    // on the slider.
    m_rotationSlider->setRange(-180, 180);
    m_rotationSlider->setSingleStep(1);
    m_rotationSlider->setPageStep(15);
    rotationLabel->setBuddy(m_rotationSlider);
    m_rotationValue = new QLabel(this);
    m_rotationValue->setObjectName(QStringLiteral("rotationValue"));
    m_rotationValue->setFixedWidth(kRotationSideWidth);
    m_rotationValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Dragging to 88 reports 90, while reaching 88 with the keys reports 88. The handler doesn't
    // move the handle itself; it jumps to the snapped angle when setInputs brings that angle back.
    connect(m_rotationSlider, &QSlider::valueChanged, this, [this](int value) {
        // Snapping helps a dragging hand; keys step exactly by one degree.
        const int degrees = m_rotationSlider->isSliderDown() ? snappedDegrees(value) : value;
        if (m_onFrame) m_onFrame(m_canvas->inputs().frame.copyWith({.rotationDegrees = double(degrees)}));
    });

    auto *rotationRow = new QHBoxLayout;
    rotationRow->addWidget(rotationLabel);
    rotationRow->addWidget(m_rotationSlider, 1);
    rotationRow->addWidget(m_rotationValue);
    return rotationRow;
}

QLayout *FrameCanvasEditor::buildButtonRow()
{
    const auto makeButton = [this](const QString &text, const QString &name, const QString &tip) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setProperty("variant", QStringLiteral("outlined"));
        button->setAccessibleName(text);
        button->setToolTip(tip);
        return button;
    };
    // A quarter turn is hard to hit on the track; these take it in one click.
    const auto makeTurnButton = [this](const QString &name, const QString &accessible, const QString &tip) {
        auto *button = new QPushButton(this);
        button->setObjectName(name);
        button->setProperty("variant", QStringLiteral("outlined"));
        button->setAccessibleName(accessible);
        button->setToolTip(tip);
        button->setIconSize(QSize(kTurnIconSize, kTurnIconSize));
        return button;
    };
    // Created in the order they stand, which is the order Tab visits them.
    m_turnLeft = makeTurnButton(QStringLiteral("rotateLeftButton"), tr("Turn 90\u00B0 left"),
                                tr("Turn the picture a quarter turn anticlockwise"));
    m_fit = makeButton(tr("Fit"), QStringLiteral("frameFitButton"), tr("Show the whole picture, centred"));
    m_fill = makeButton(tr("Fill"), QStringLiteral("frameFillButton"), tr("Cover the whole frame, no bars"));
    m_reset = makeButton(tr("Reset"), QStringLiteral("frameResetButton"), tr("Centred, zoom 100%, no rotation"));
    m_turnRight = makeTurnButton(QStringLiteral("rotateRightButton"), tr("Turn 90\u00B0 right"),
                                 tr("Turn the picture a quarter turn clockwise"));
    // All five buttons must exist by now, because connectButtons connects each of them and draws
    // the turn icons.
    connectButtons();

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(8);
    buttonRow->addStretch(1);
    // Keep this order the same as the order of creation above, or Tab would no longer visit the
    // buttons from left to right.
    for (QPushButton *button : {m_turnLeft, m_fit, m_fill, m_reset, m_turnRight})
        buttonRow->addWidget(button);
    buttonRow->addStretch(1);
    return buttonRow;
}

void FrameCanvasEditor::connectButtons()
{
    connect(m_turnLeft, &QPushButton::clicked, this, [this] { turn(-1); });
    connect(m_turnRight, &QPushButton::clicked, this, [this] { turn(1); });
    // Draws the icons for the first time; later calls come from changeEvent.
    updateIcons();
    // Fit and Fill centre the picture and set its zoom but keep the angle; only Reset also sets
    // the angle to 0.
    connect(m_fit, &QPushButton::clicked, this, [this] {
        if (m_onFrame)
            m_onFrame(m_canvas->inputs().frame.copyWith({.offsetXPercent = 0.5, .offsetYPercent = 0.5, .scale = 1.0}));
    });
    connect(m_fill, &QPushButton::clicked, this, [this] {
        // The zoom for Fill depends on the angle and on both sizes, so it is worked out at each
        // click from the current inputs.
        const Inputs &in = m_canvas->inputs();
        if (m_onFrame)
            m_onFrame(in.frame.copyWith({.offsetXPercent = 0.5, .offsetYPercent = 0.5, .scale = fillScale(in)}));
    });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        if (m_onFrame)
            m_onFrame(m_canvas->inputs().frame.copyWith(
                {.offsetXPercent = 0.5, .offsetYPercent = 0.5, .scale = 1.0, .rotationDegrees = 0.0}));
    });
}

// Brings every control in line with the given state without sending anything out through
// m_onFrame.
void FrameCanvasEditor::setInputs(const Inputs &inputs)
{
    // The canvas goes first, because the lock and the label text read below are answered from
    // these inputs.
    m_canvas->setInputs(inputs);
    // On the original frame a placement left from another frame size is neither shown nor changed.
    const bool locked = m_canvas->isPlacementLocked();
    const FrameConfig shown = inputs.frame.effective();
    // A disabled label is passed as empty text, which leaves the part about dragging it out of the
    // hint.
    const QString hint = hintFor(shown.scale, inputs.label.enabled ? m_canvas->labelText() : QString(), locked);
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
    m_placementNote->setVisible(locked);
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_rotationSlider, m_turnLeft, m_turnRight, m_fit, m_fill, m_reset})
        control->setEnabled(!locked);
    m_rotationValue->setText(rotationFor(shown.rotationDegrees));
    // Showing the stored angle is no user move: it must not be reported back.
    const QSignalBlocker blocker(m_rotationSlider);
    // The slider holds whole degrees only: a stored 12.4 puts the handle at 12 while the text
    // beside it reads 12.4°. The stored angle stays 12.4 until the user moves the slider.
    m_rotationSlider->setValue(int(nearest(shown.rotationDegrees)));
}

QSlider *FrameCanvasEditor::rotationSlider() const
{
    return m_rotationSlider;
}

void FrameCanvasEditor::setWatermark(const WatermarkConfig &config, const QImage &image)
{
    m_canvas->setWatermark(config, image);
}

void FrameCanvasEditor::setStill(const QImage &still)
{
    m_canvas->setStill(still);
}

void FrameCanvasEditor::setCaptions(const CaptionConfig &config, const QList<CaptionCue> &cues)
{
    m_canvas->setCaptions(config, cues);
}

void FrameCanvasEditor::setFollow(const std::optional<FollowFrame> &frame, const std::optional<FaceTrack> &track)
{
    m_canvas->setFollow(frame, track);
}

void FrameCanvasEditor::setCaptionCallback(std::function<void(double)> callback)
{
    m_canvas->setCaptionCallback(std::move(callback));
}

void FrameCanvasEditor::setDuration(std::chrono::microseconds duration)
{
    // The same length again leaves the time the user chose as it is.
    if (duration == m_timeSlider->duration()) return;
    m_timeSlider->setDuration(duration);
    // The canvas is given the slider's time directly, so both agree after a new length whether or
    // not the slider signalled a change.
    m_canvas->setTime(m_timeSlider->time());
}

QString FrameCanvasEditor::hintText() const
{
    return m_hint->text();
}

QString FrameCanvasEditor::rotationText() const
{
    return m_rotationValue->text();
}

QString FrameCanvasEditor::hintFor(double scale, const QString &label, bool placementLocked)
{
    // Empty when locked without a label, and setInputs then hides the hint altogether.
    if (placementLocked) return label.isEmpty() ? QString() : tr("Drag near \"%1\" to move the label").arg(label);
    // A scale of 1.254 reads as 125%. The label is filled into its own piece of text below, so a
    // percent sign in it can't disturb this one.
    QString hint = tr("Drag to move  \u2022  Scroll to zoom (%1%)").arg(nearest(scale * 100.0));
    if (!label.isEmpty()) hint += tr("  \u2022  drag near \"%1\" to move the label").arg(label);
    return hint;
}

QString FrameCanvasEditor::rotationFor(double degrees)
{
    // The stored angle as it is: whole degrees plainly, anything else with its decimals.
    const double whole = std::round(degrees);
    // Anything nearer than 0.005 to a whole number would show as .00, so 45.004 reads 45°. Going
    // through an integer also drops the sign of a tiny negative angle: -0.001 reads 0°, not -0°.
    // Other angles get two decimals without trailing zeros, so 12.5 goes from 12.50 to 12.5°.
    if (std::abs(degrees - whole) < 0.005) return QString::number(qint64(whole)) + QStringLiteral("\u00B0");
    return QString::number(degrees, 'f', 2).remove(QRegularExpression(QStringLiteral("0+$"))) +
           QStringLiteral("\u00B0");
}

// With a reach of 3, 87 becomes 90 and -177 becomes -180, while 86 stays 86. The targets lie 90
// apart, so at most one can match.
int FrameCanvasEditor::snappedDegrees(int degrees)
{
    for (const int target : std::array{-180, -90, 0, 90, 180}) {
        if (std::abs(degrees - target) <= kSnapDegrees) return target;
    }
    return degrees;
}

// Adds the turn and then goes round by full circles: 135 plus a quarter is 225, which becomes
// -135. Both ends are allowed, so 90 plus a quarter stays 180 and -90 less a quarter stays -180.
double FrameCanvasEditor::turnedDegrees(double degrees, int quarterTurns)
{
    double turned = degrees + 90.0 * quarterTurns;
    while (turned > 180.0)
        turned -= 360.0;
    while (turned < -180.0)
        turned += 360.0;
    return turned;
}

void FrameCanvasEditor::turn(int quarterTurns)
{
    const FrameConfig &frame = m_canvas->inputs().frame;
    if (m_onFrame) m_onFrame(frame.copyWith({.rotationDegrees = turnedDegrees(frame.rotationDegrees, quarterTurns)}));
}

void FrameCanvasEditor::changeEvent(QEvent *event)
{
    // A scheme switch brings a new palette: redraw the icons in its colour for outlined buttons.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) updateIcons();
    QWidget::changeEvent(event);
}

void FrameCanvasEditor::updateIcons()
{
    // A change event may come before the buttons are built; there is nothing to draw on then, and
    // connectButtons makes up for it.
    if (!m_turnLeft || !m_turnRight) return;
    const QColor colour = Theme::colors(Theme::isDark()).primary;
    const qreal ratio = devicePixelRatioF();
    m_turnLeft->setIcon(QIcon(Icons::turnLeft(kTurnIconSize, colour, ratio)));
    m_turnRight->setIcon(QIcon(Icons::turnRight(kTurnIconSize, colour, ratio)));
}

// Finds the picture scale that covers the frame and divides it by the scale compute gives at zoom
// 1, since the stored zoom is relative to that. For a 1080x1920 frame, a 1920x1080 picture and no
// rotation, cover is 1920/1080, about 1.78; if the scale at zoom 1 is 0.5625, the zoom is about
// 3.16 before the limits apply.
double FrameCanvasEditor::fillScale(const Inputs &in)
{
    if (in.sourceWidth <= 0 || in.sourceHeight <= 0 || in.frameWidth <= 0 || in.frameHeight <= 0) return 1.0;
    const FramePlacement fit = FramePlacementMath::compute({.frameWidth = in.frameWidth,
                                                            .frameHeight = in.frameHeight,
                                                            .sourceWidth = in.sourceWidth,
                                                            .sourceHeight = in.sourceHeight,
                                                            .offsetXPercent = 0.5,
                                                            .offsetYPercent = 0.5,
                                                            .rotationDegrees = in.frame.rotationDegrees,
                                                            .scale = 1.0});
    // Written as a negation so that NaN ends here as well; a plain test for <= 0 would let it
    // through to the division.
    if (!(fit.effectiveScale > 0.0)) return 1.0;
    // The frame, turned back into the picture's own axes, must lie inside the picture.
    const double theta = in.frame.rotationDegrees * std::numbers::pi / 180.0;
    // Absolute values, because the extent of a turned rectangle is the same for 30, -30 and 150
    // degrees.
    const double c = std::abs(std::cos(theta));
    const double s = std::abs(std::sin(theta));
    const double w = double(in.frameWidth), h = double(in.frameHeight);
    // The frame's width and height along the picture's axes, each divided by the picture's side;
    // the larger ratio covers both. At 90 degrees c is 0 and s is 1, so the sides swap: a
    // 1080x1920 frame over a 1920x1080 picture needs a scale of just 1.
    const double cover =
        std::max((w * c + h * s) / double(in.sourceWidth), (w * s + h * c) / double(in.sourceHeight));
    // Held to the canvas's zoom limits, so a frame that needs more than kMaxScale gets kMaxScale.
    return std::clamp(cover / fit.effectiveScale, FrameCanvasView::kMinScale, FrameCanvasView::kMaxScale);
}
