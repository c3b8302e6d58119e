#include "presentation/watermark_config/watermark_config_screen.h"

#include "core/await_future.h"
#include "data/plan/frame_filter_builder.h"
#include "data/probe/frame_preview_provider.h"
#include "presentation/shared/widgets/elided_label.h"
#include "presentation/shared/native_dialogs.h"
#include "presentation/shared/page_stack.h"
#include "presentation/shared/render_when_shown.h"
#include "presentation/shared/screen_factory.h"
#include "presentation/shared/widgets/toggle_switch.h"
#include "presentation/shared/widgets/page_frame.h"
#include "presentation/shared/widgets/page_parts.h"
#include "presentation/watermark_config/frame_canvas_editor.h"
#include "presentation/watermark_config/setting_slider.h"
#include "presentation/watermark_config/watermark_position_grid.h"
#include "wizard/wizard_cubit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The still is drawn into a rectangle that grows up to eight times with the zoom; a few
// hundred pixels keep it sharp enough without a large decode.
constexpr int kStillSide = 640;
// Larger watermark images are read scaled down: the canvas never shows them bigger.
constexpr int kWatermarkImageSide = 512;

qint64 nearest(double value)
{
    return qint64(std::round(value)); // halves away from zero
}

QLabel *muted(const QString &text = {})
{
    auto *label = new QLabel(text);
    label->setProperty("role", QStringLiteral("muted"));
    label->setWordWrap(true);
    return label;
}

// A switch with its subtitle underneath.
QWidget *switchRow(QCheckBox *box, const QString &subtitle)
{
    auto *row = new QWidget;
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QFont font = box->font();
    font.setWeight(QFont::DemiBold);
    box->setFont(font);
    layout->addWidget(box, 0, Qt::AlignLeft);
    QLabel *text = muted(subtitle);
    text->setContentsMargins(ToggleSwitch::kTrackWidth + ToggleSwitch::kTextGap + 2, 0, 0, 0);
    layout->addWidget(text);
    return row;
}

// Checkable buttons in a row that the theme draws as one segmented selector.
QWidget *segmented(const QList<QPushButton *> &buttons, QObject *owner)
{
    auto *box = new QWidget;
    box->setProperty("segmented", true);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *group = new QButtonGroup(owner);
    group->setExclusive(true);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QPushButton *button = buttons[i];
        button->setCheckable(true);
        // The checked segment is drawn semi-bold; room for that keeps its caption whole.
        QFont bold = button->font();
        bold.setWeight(QFont::DemiBold);
        button->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(button->text()) + 48);
        button->setProperty("segment", buttons.size() == 1       ? QStringLiteral("only")
                                       : i == 0                  ? QStringLiteral("first")
                                       : i + 1 == buttons.size() ? QStringLiteral("last")
                                                                 : QStringLiteral("middle"));
        group->addButton(button);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return box;
}

} // namespace

// A whole-number field: digits only, a fresh text each time it is shown, and nothing reported
// while the text is empty (the setting keeps its value) or 0 (no frame can be 0 pixels wide).
class WatermarkConfigScreen::NumericField : public QWidget {
public:
    // The largest side H.264 encoders take; larger frames are not reframed at all.
    static constexpr qint64 kMaxSide = 16384;

    NumericField(const QString &label, const QString &name, std::function<void(qint64)> onValue,
                 std::function<void()> onValidity)
        : m_onValue(std::move(onValue)), m_onValidity(std::move(onValidity))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        auto *caption = new QLabel(label);
        m_edit = new QLineEdit;
        m_edit->setObjectName(name);
        m_edit->setAccessibleName(label);
        m_edit->setFixedWidth(110);
        m_edit->setInputMethodHints(Qt::ImhDigitsOnly);
        m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*$")), m_edit));
        // Five digits cover every frame an encoder takes and cannot overflow.
        m_edit->setMaxLength(5);
        m_error = new QLabel;
        m_error->setObjectName(name + QStringLiteral("Error"));
        m_error->setProperty("role", QStringLiteral("error"));
        m_error->setWordWrap(true);
        m_error->setFixedWidth(110);
        m_error->hide();
        caption->setBuddy(m_edit);
        layout->addWidget(caption);
        layout->addWidget(m_edit);
        layout->addWidget(m_error);
        QObject::connect(m_edit, &QLineEdit::textEdited, m_edit, [this](const QString &text) { edited(text); });
    }

    // A new editing session from the stored value, as when the field is first shown.
    void restart(qint64 value)
    {
        m_edit->setText(formatted(double(value)));
        setValid(true);
    }

    bool isValid() const { return m_valid; }
    QLineEdit *edit() const { return m_edit; }

    static QString formatted(double value) { return QString::number(nearest(value)); }

private:
    void edited(const QString &text)
    {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (!ok) { // empty: the setting keeps its last value
            setValid(true);
            return;
        }
        if (value <= 0 || value > kMaxSide) {
            setValid(false, value <= 0 ? WatermarkConfigScreen::tr("Must be at least 1")
                                       : WatermarkConfigScreen::tr("At most %1").arg(kMaxSide));
            return;
        }
        setValid(true);
        if (m_onValue) m_onValue(value);
    }

    void setValid(bool valid, const QString &why = {})
    {
        m_error->setText(why);
        m_error->setVisible(!valid);
        m_edit->setProperty("invalid", !valid);
        m_edit->style()->unpolish(m_edit);
        m_edit->style()->polish(m_edit);
        if (valid == m_valid) return;
        m_valid = valid;
        if (m_onValidity) m_onValidity();
    }

    QLineEdit *m_edit = nullptr;
    QLabel *m_error = nullptr;
    std::function<void(qint64)> m_onValue;
    std::function<void()> m_onValidity;
    bool m_valid = true;
};

WatermarkConfigScreen::WatermarkConfigScreen(const ScreenContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    WizardCubit *cubit = m_context.controller();
    if (m_context.locator) m_previews = new FramePreviewProvider(*m_context.locator, this);

    // The controls: one column that scrolls on its own when the canvas stands beside it.
    m_controls = new QWidget;
    m_controls->setObjectName(QStringLiteral("watermarkControls"));
    m_controlsLayout = new QVBoxLayout(m_controls);
    auto *column = m_controlsLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignTop);

    // The frame section, for sources with a picture.
    m_frameSection = new QWidget;
    auto *frame = new QVBoxLayout(m_frameSection);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(12);
    frame->addWidget(PageParts::heading(tr("Frame Size")));
    const QString modeNames[3] = {tr("Original"), tr("Instagram Reel"), tr("Manual")};
    const QString modeIds[3] = {QStringLiteral("frameModeOriginal"), QStringLiteral("frameModeReel"),
                                QStringLiteral("frameModeManual")};
    const FrameSizeMode modes[3] = {FrameSizeMode::original, FrameSizeMode::instagramReel, FrameSizeMode::manual};
    for (int i = 0; i < 3; ++i) {
        m_modeButtons[i] = new QPushButton(modeNames[i]);
        m_modeButtons[i]->setObjectName(modeIds[i]);
        const FrameSizeMode mode = modes[i];
        connect(m_modeButtons[i], &QPushButton::clicked, this, [this, mode] {
            m_context.controller()->updateFrame([mode](const FrameConfig &f) { return f.copyWith({.mode = mode}); });
        });
    }
    frame->addWidget(segmented({m_modeButtons[0], m_modeButtons[1], m_modeButtons[2]}, this));

    m_manualRow = new QWidget;
    auto *manual = new QVBoxLayout(m_manualRow);
    manual->setContentsMargins(0, 0, 0, 0);
    manual->setSpacing(6);
    auto *sizes = new QHBoxLayout;
    sizes->setSpacing(12);
    m_widthField = new NumericField(
        tr("Width"), QStringLiteral("manualWidthField"),
        [this](qint64 v) {
            m_context.controller()->updateFrame([v](const FrameConfig &f) { return f.copyWith({.manualWidth = v}); });
        },
        [this] { rerender(); });
    m_heightField = new NumericField(
        tr("Height"), QStringLiteral("manualHeightField"),
        [this](qint64 v) {
            m_context.controller()->updateFrame([v](const FrameConfig &f) { return f.copyWith({.manualHeight = v}); });
        },
        [this] { rerender(); });
    sizes->addWidget(m_widthField, 0, Qt::AlignTop);
    sizes->addWidget(m_heightField, 0, Qt::AlignTop);
    sizes->addStretch(1);
    manual->addLayout(sizes);
    m_evenSizeNote = muted();
    m_evenSizeNote->setObjectName(QStringLiteral("evenSizeNote"));
    manual->addWidget(m_evenSizeNote);
    frame->addWidget(m_manualRow);

    m_reelSize = muted(QStringLiteral("1080 \u00D7 1920 (9:16)"));
    m_reelSize->setObjectName(QStringLiteral("reelSize"));
    frame->addWidget(m_reelSize);

    // What fills the bars of a reframed picture.
    m_backgroundRow = new QWidget;
    auto *background = new QVBoxLayout(m_backgroundRow);
    background->setContentsMargins(0, 0, 0, 0);
    background->setSpacing(8);
    background->addWidget(PageParts::heading(tr("Background")));
    m_backgroundButtons[0] = new QPushButton(tr("Black"));
    m_backgroundButtons[0]->setObjectName(QStringLiteral("backgroundBlack"));
    m_backgroundButtons[1] = new QPushButton(tr("Blurred"));
    m_backgroundButtons[1]->setObjectName(QStringLiteral("backgroundBlurred"));
    for (int i = 0; i < 2; ++i) {
        const FrameBackground choice = i == 0 ? FrameBackground::black : FrameBackground::blurred;
        m_backgroundButtons[i]->setAccessibleName(tr("Background: %1").arg(m_backgroundButtons[i]->text()));
        connect(m_backgroundButtons[i], &QPushButton::clicked, this, [this, choice] {
            m_context.controller()->updateFrame(
                [choice](const FrameConfig &f) { return f.copyWith({.background = choice}); });
        });
    }
    background->addWidget(segmented({m_backgroundButtons[0], m_backgroundButtons[1]}, this));
    frame->addWidget(m_backgroundRow);

    m_partNumberSwitch = new ToggleSwitch(tr("Show Part Number"));
    m_partNumberSwitch->setObjectName(QStringLiteral("showPartNumberSwitch"));
    connect(m_partNumberSwitch, &QCheckBox::clicked, this, [this](bool on) {
        m_context.controller()->updatePartLabel(
            [on](const PartLabelConfig &l) { return l.copyWith({.enabled = on}); });
    });
    frame->addWidget(
        switchRow(m_partNumberSwitch, tr("Burns \"Part1\", \"Part2\", ... into each clip, positioned below.")));
    m_labelOutlineSwitch = new ToggleSwitch(tr("Outline the part number"));
    m_labelOutlineSwitch->setObjectName(QStringLiteral("partNumberOutlineSwitch"));
    connect(m_labelOutlineSwitch, &QCheckBox::clicked, this, [this](bool on) {
        m_context.controller()->updatePartLabel(
            [on](const PartLabelConfig &l) { return l.copyWith({.outline = on}); });
    });
    frame->addWidget(m_labelOutlineSwitch);
    column->addWidget(m_frameSection);

    // The canvas with its heading: beside the controls on a wide page, inside them otherwise.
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
    panel->addWidget(m_editor);
    panel->addStretch(1);

    // The watermark section, for every source.
    m_watermarkSwitch = new ToggleSwitch(tr("Enable Watermark"));
    m_watermarkSwitch->setObjectName(QStringLiteral("enableWatermarkSwitch"));
    connect(m_watermarkSwitch, &QCheckBox::clicked, this, [this](bool on) {
        m_context.controller()->updateWatermark(
            [on](const WatermarkConfig &w) { return w.copyWith({.enabled = on}); });
    });
    column->addWidget(switchRow(m_watermarkSwitch,
                                tr("Watermarking requires re-encoding every clip and is slower than a plain split.")));

    m_watermarkDetails = new QWidget;
    auto *details = new QVBoxLayout(m_watermarkDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(12);
    m_typeButtons[0] = new QPushButton(tr("Text"));
    m_typeButtons[0]->setObjectName(QStringLiteral("watermarkTypeText"));
    m_typeButtons[1] = new QPushButton(tr("Image"));
    m_typeButtons[1]->setObjectName(QStringLiteral("watermarkTypeImage"));
    for (int i = 0; i < 2; ++i) {
        const WatermarkType type = i == 0 ? WatermarkType::text : WatermarkType::image;
        connect(m_typeButtons[i], &QPushButton::clicked, this, [this, type] {
            m_context.controller()->updateWatermark(
                [type](const WatermarkConfig &w) { return w.copyWith({.type = type}); });
        });
    }
    details->addWidget(segmented({m_typeButtons[0], m_typeButtons[1]}, this));

    m_textRow = new QWidget;
    auto *textLayout = new QVBoxLayout(m_textRow);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(4);
    auto *textCaption = new QLabel(tr("Watermark text"));
    m_textField = new QLineEdit;
    m_textField->setObjectName(QStringLiteral("watermarkTextField"));
    m_textField->setAccessibleName(tr("Watermark text"));
    m_textField->setPlaceholderText(tr("Watermark text"));
    textCaption->setBuddy(m_textField);
    connect(m_textField, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_context.controller()->updateWatermark(
            [&text](const WatermarkConfig &w) { return w.copyWith({.text = text}); });
    });
    m_textOutlineSwitch = new ToggleSwitch(tr("Outline the text"));
    m_textOutlineSwitch->setObjectName(QStringLiteral("watermarkOutlineSwitch"));
    connect(m_textOutlineSwitch, &QCheckBox::clicked, this, [this](bool on) {
        m_context.controller()->updateWatermark(
            [on](const WatermarkConfig &w) { return w.copyWith({.outline = on}); });
    });
    // Continue waits for the text; this says so while it is missing.
    m_textMissing = muted(tr("Type the watermark text to continue."));
    m_textMissing->setObjectName(QStringLiteral("watermarkTextMissing"));
    textLayout->addWidget(textCaption);
    textLayout->addWidget(m_textField);
    textLayout->addWidget(m_textMissing);
    textLayout->addSpacing(4);
    textLayout->addWidget(m_textOutlineSwitch);
    details->addWidget(m_textRow);

    m_imageRow = new QWidget;
    auto *imageColumn = new QVBoxLayout(m_imageRow);
    imageColumn->setContentsMargins(0, 0, 0, 0);
    imageColumn->setSpacing(4);
    auto *imageLayout = new QHBoxLayout;
    imageLayout->setSpacing(12);
    m_imagePath = new ElidedLabel;
    m_imagePath->setObjectName(QStringLiteral("watermarkImagePath"));
    m_browse = new QPushButton(tr("Browse"));
    m_browse->setObjectName(QStringLiteral("watermarkBrowseButton"));
    m_browse->setProperty("variant", QStringLiteral("outlined"));
    connect(m_browse, &QPushButton::clicked, this, &WatermarkConfigScreen::browseImage);
    imageLayout->addWidget(m_imagePath, 1);
    imageLayout->addWidget(m_browse);
    imageColumn->addLayout(imageLayout);
    m_imageMissing = muted(tr("Choose an image to continue."));
    m_imageMissing->setObjectName(QStringLiteral("watermarkImageMissing"));
    imageColumn->addWidget(m_imageMissing);
    details->addWidget(m_imageRow);

    auto *placement = new QHBoxLayout;
    placement->setSpacing(24);
    auto *positionColumn = new QVBoxLayout;
    positionColumn->setSpacing(8);
    positionColumn->addWidget(PageParts::heading(tr("Position")));
    m_grid = new WatermarkPositionGrid(cubit->state().watermarkConfig.position, [this](WatermarkPosition p) {
        m_context.controller()->updateWatermark(
            [p](const WatermarkConfig &w) { return w.copyWith({.position = p}); });
    });
    positionColumn->addWidget(m_grid);
    positionColumn->addStretch(1);
    placement->addLayout(positionColumn);

    auto *sliders = new QVBoxLayout;
    sliders->setSpacing(8);
    m_opacityLabel = PageParts::heading(QString());
    m_opacityLabel->setObjectName(QStringLiteral("opacityLabel"));
    m_opacitySlider = new SettingSlider;
    m_opacitySlider->setObjectName(QStringLiteral("opacitySlider"));
    m_opacitySlider->setAccessibleName(tr("Opacity"));
    m_opacitySlider->setRange(0, kOpacitySteps);
    m_opacitySlider->setPageStep(kOpacitySteps / 10);
    m_opacitySlider->setSingleStep(kOpacitySteps / 100);
    connect(m_opacitySlider, &QSlider::valueChanged, this, [this](int value) {
        m_context.controller()->updateWatermark([value](const WatermarkConfig &w) {
            return w.copyWith({.opacity = double(value) / kOpacitySteps});
        });
    });
    m_sizeLabel = PageParts::heading(QString());
    m_sizeLabel->setObjectName(QStringLiteral("sizeLabel"));
    m_sizeSlider = new SettingSlider;
    m_sizeSlider->setObjectName(QStringLiteral("sizeSlider"));
    m_sizeSlider->setAccessibleName(tr("Size"));
    m_sizeSlider->setRange(5 * kSizeSteps, 50 * kSizeSteps);
    m_sizeSlider->setPageStep(5 * kSizeSteps);
    m_sizeSlider->setSingleStep(kSizeSteps);
    connect(m_sizeSlider, &QSlider::valueChanged, this, [this](int value) {
        m_context.controller()->updateWatermark([value](const WatermarkConfig &w) {
            return w.copyWith({.scalePercent = double(value) / kSizeSteps});
        });
    });
    sliders->addWidget(m_opacityLabel);
    sliders->addWidget(m_opacitySlider);
    sliders->addSpacing(8);
    sliders->addWidget(m_sizeLabel);
    sliders->addWidget(m_sizeSlider);
    sliders->addStretch(1);
    placement->addLayout(sliders, 1);
    details->addLayout(placement);
    column->addWidget(m_watermarkDetails);
    column->addStretch(1);

    m_controlsScroll = new QScrollArea;
    m_controlsScroll->setObjectName(QStringLiteral("watermarkControlsScroll"));
    m_controlsScroll->setWidgetResizable(true);
    m_controlsScroll->setFrameShape(QFrame::NoFrame);
    m_controlsScroll->setFocusPolicy(Qt::NoFocus);
    m_controlsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *body = new QWidget;
    m_bodyLayout = new QBoxLayout(QBoxLayout::TopToBottom, body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(32);

    m_frame = new PageFrame(tr("Frame & Watermark"), body, this);
    m_frame->setBackVisible(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    // The canvas follows the page's visible height, which settles after this screen's own resize.
    m_frame->scrollArea()->viewport()->installEventFilter(this);
    arrange();
    RenderWhenShown::attach(this, cubit, [this](const WizardState &s) { render(s); });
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
        m_frameSection->layout()->removeWidget(m_canvasPanel);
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
        static_cast<QVBoxLayout *>(m_frameSection->layout())->addWidget(m_canvasPanel);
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
    // Room left beside or around the canvas: the heading, the hint, the rotation row and the buttons.
    constexpr int kAround = 190;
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

bool WatermarkConfigScreen::watermarkComplete(const WatermarkConfig &config)
{
    if (!config.enabled) return true;
    if (config.type == WatermarkType::text) return config.text && !config.text->trimmed().isEmpty();
    return config.imagePath && !config.imagePath->isEmpty();
}

QString WatermarkConfigScreen::opacityText(double opacity)
{
    return tr("Opacity: %1%").arg(nearest(opacity * 100.0));
}

QString WatermarkConfigScreen::sizeText(double scalePercent)
{
    return tr("Size: %1% of frame width").arg(nearest(scalePercent));
}

QString WatermarkConfigScreen::sizeText(const WatermarkConfig &config, qint64 frameWidth)
{
    if (config.type == WatermarkType::image || frameWidth <= 0) return sizeText(config.scalePercent);
    return tr("Text size: %1 px on this frame").arg(config.textPixelSize(frameWidth));
}

QString WatermarkConfigScreen::evenSizeNote(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0 || (width % 2 == 0 && height % 2 == 0)) return {};
    const QSize even = FrameFilterBuilder::encodedFrameSize(QSize(int(width), int(height)));
    return tr("Clips will be %1 \u00D7 %2: video encoders need even sides.").arg(even.width()).arg(even.height());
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
    renderFrameSection(state, video);
    renderWatermarkSection(state.watermarkConfig);
    m_sizeLabel->setText(sizeText(state.watermarkConfig, previewFrameSize(state).width()));
    m_canvasPanel->setVisible(video);
    if (layoutChanges) arrange();
    else fitCanvas();
    revealRequiredField(state.watermarkConfig);

    const bool sizesValid = !m_manualFieldsShown || (m_widthField->isValid() && m_heightField->isValid());
    if (watermarkComplete(state.watermarkConfig) && sizesValid) {
        m_frame->setPrimaryAction(tr("Continue"), [this] {
            if (m_context.stack) m_context.stack->push(ScreenFactory::create(ScreenId::outputConfig, m_context));
        });
    } else {
        m_frame->setPrimaryAction(tr("Continue"), {});
    }
}

void WatermarkConfigScreen::renderFrameSection(const WizardState &state, bool shown)
{
    m_frameSection->setVisible(shown);
    const FrameConfig &frame = state.frameConfig;
    const bool manual = shown && frame.mode == FrameSizeMode::manual;
    if (manual && !m_manualFieldsShown) {
        m_widthField->restart(frame.manualWidth);
        m_heightField->restart(frame.manualHeight);
    }
    m_manualFieldsShown = manual;
    if (!shown) return;

    m_modeButtons[int(frame.mode)]->setChecked(true);
    m_manualRow->setVisible(manual);
    const QString note = evenSizeNote(frame.manualWidth, frame.manualHeight);
    m_evenSizeNote->setText(note);
    m_evenSizeNote->setVisible(manual && !note.isEmpty());
    m_reelSize->setVisible(frame.mode == FrameSizeMode::instagramReel);
    m_backgroundRow->setVisible(frame.mode != FrameSizeMode::original);
    m_backgroundButtons[frame.background == FrameBackground::blurred ? 1 : 0]->setChecked(true);
    m_partNumberSwitch->setChecked(state.partLabelConfig.enabled);
    m_labelOutlineSwitch->setVisible(state.partLabelConfig.enabled);
    m_labelOutlineSwitch->setChecked(state.partLabelConfig.outline);

    const QSize frameSize = previewFrameSize(state);
    m_editor->setInputs({.frame = frame,
                         .sourceWidth = state.mediaFile->width,
                         .sourceHeight = state.mediaFile->height,
                         .frameWidth = frameSize.width(),
                         .frameHeight = frameSize.height(),
                         .label = state.partLabelConfig});
    m_editor->setWatermark(state.watermarkConfig, watermarkImage(state.watermarkConfig));
    requestStill(*state.mediaFile);
}

void WatermarkConfigScreen::renderWatermarkSection(const WatermarkConfig &config)
{
    m_watermarkSwitch->setChecked(config.enabled);
    m_watermarkDetails->setVisible(config.enabled);
    const bool text = config.enabled && config.type == WatermarkType::text;
    // The field owns its text while shown, so that a new state does not reset the typing;
    // shown again, it starts from the stored text.
    if (text && !m_textFieldShown) m_textField->setText(config.text.value_or(QString()));
    m_textFieldShown = text;
    if (!config.enabled) return;

    m_typeButtons[config.type == WatermarkType::text ? 0 : 1]->setChecked(true);
    m_textRow->setVisible(text);
    m_imageRow->setVisible(!text);
    const bool hasImage = config.imagePath && !config.imagePath->isEmpty();
    m_imagePath->setFullText(hasImage ? *config.imagePath : tr("No image selected"));
    m_imagePath->setToolTip(hasImage ? *config.imagePath : QString());
    // What Continue waits for, said under the field that gives it (and to screen readers).
    const bool missing = !watermarkComplete(config);
    m_textMissing->setVisible(text && missing);
    m_textField->setAccessibleDescription(text && missing ? m_textMissing->text() : QString());
    m_imageMissing->setVisible(!text && missing);
    m_browse->setAccessibleDescription(!text && missing ? m_imageMissing->text() : QString());
    m_grid->setSelected(config.position);

    m_textOutlineSwitch->setChecked(config.outline);
    m_opacityLabel->setText(opacityText(config.opacity));
    const QSignalBlocker opacityBlocker(m_opacitySlider);
    const QSignalBlocker sizeBlocker(m_sizeSlider);
    m_opacitySlider->setValue(int(nearest(config.opacity * kOpacitySteps)));
    m_sizeSlider->setValue(int(nearest(config.scalePercent * kSizeSteps)));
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

void WatermarkConfigScreen::revealRequiredField(const WatermarkConfig &config)
{
    const std::optional<WatermarkConfig> before = std::exchange(m_shownWatermark, config);
    if (!config.enabled || watermarkComplete(config)) return;
    const bool newlyRequired = !before || !before->enabled || before->type != config.type;
    if (!newlyRequired) return;
    // Continue now waits for this field: bring it into view once the layout has settled.
    QWidget *field = config.type == WatermarkType::text ? static_cast<QWidget *>(m_textField) : m_browse;
    const bool focusIt = before.has_value();
    QTimer::singleShot(0, field, [field, focusIt] {
        for (QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(w)) area->ensureWidgetVisible(field, 24, 48);
        }
        if (focusIt && field->isVisible() && field->focusPolicy() != Qt::NoFocus) field->setFocus(Qt::OtherFocusReason);
    });
}

void WatermarkConfigScreen::requestStill(const MediaFile &media)
{
    if (!m_previews || media.path == m_stillPath) return;
    m_stillPath = media.path;
    m_editor->setStill({});
    const QString path = media.path;
    // When the user leaves before the still is ready, the answer reaches nobody.
    awaitFuture(m_previews->still(path, media.duration, kStillSide), this,
                [this, path](FutureOutcome<QByteArray> outcome) {
                    // A newer file may have been chosen meanwhile; without a still the picture stays black.
                    if (path != m_stillPath || !outcome.value) return;
                    m_editor->setStill(QImage::fromData(*outcome.value, "PNG"));
                });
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
