/*
 * Builds the watermark controls and brings them in step with each configuration passed to
 * render(). An edit stores nothing here: the control wraps its one field in a function from the
 * old configuration to the new one and hands that to m_onChange, so the receiver can apply it to
 * whatever is current. Rendering must not count as an edit, so the controls listen to signals that
 * only the user causes, or are blocked while they are set. Between renders the section remembers
 * just whether the text field was shown and which configuration came last.
 */
#include "presentation/watermark_config/watermark_section.h"

#include "presentation/shared/widgets/elided_label.h"
#include "presentation/shared/widgets/page_parts.h"
#include "presentation/shared/widgets/toggle_switch.h"
#include "presentation/watermark_config/setting_slider.h"
#include "presentation/watermark_config/watermark_position_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

qint64 nearest(double value)
{
    // Truncation would show some values one too low: 0.29 * 100 is slightly under 29 in floating
    // point.
    return qint64(std::round(value)); // halves away from zero
}

} // namespace

// The grid needs a selection when it is built, hence the position; the other controls get their
// values with the first render().
WatermarkSection::WatermarkSection(WatermarkPosition position, ChangeCallback onChange, std::function<void()> onBrowse,
                                   QWidget *parent)
    : QWidget(parent), m_onChange(std::move(onChange))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_switch = new ToggleSwitch(tr("Enable Watermark"));
    m_switch->setObjectName(QStringLiteral("enableWatermarkSwitch"));
    // clicked comes from the user only; setChecked() in render() does not emit it, so showing a
    // state sends no change back.
    connect(m_switch, &QCheckBox::clicked, this,
            [this](bool on) { m_onChange([on](const WatermarkConfig &w) { return w.copyWith({.enabled = on}); }); });
    column->addWidget(PageParts::switchRow(
        m_switch, tr("Watermarking requires re-encoding every clip and is slower than a plain split.")));

    // Everything but the switch sits in this one widget, so that render() can hide it in one call.
    m_details = new QWidget;
    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(12);
    details->addWidget(buildTypeButtons());
    details->addWidget(buildTextRow());
    details->addWidget(buildImageRow(onBrowse));
    details->addLayout(buildPlacement(position));
    column->addWidget(m_details);
}

QWidget *WatermarkSection::buildTypeButtons()
{
    m_typeButtons[0] = new QPushButton(tr("Text"));
    m_typeButtons[0]->setObjectName(QStringLiteral("watermarkTypeText"));
    m_typeButtons[1] = new QPushButton(tr("Image"));
    m_typeButtons[1]->setObjectName(QStringLiteral("watermarkTypeImage"));
    for (int i = 0; i < 2; ++i) {
        // Captured by value below, as the loop is long over when a button is clicked.
        const WatermarkType type = i == 0 ? WatermarkType::text : WatermarkType::image;
        connect(m_typeButtons[i], &QPushButton::clicked, this,
                [this, type] { m_onChange([type](const WatermarkConfig &w) { return w.copyWith({.type = type}); }); });
    }
    return PageParts::segmented({m_typeButtons[0], m_typeButtons[1]}, this);
}

QWidget *WatermarkSection::buildTextRow()
{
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
    // textEdited reports typing but not setText(), so filling the field in render() sends no
    // change. The change refers to the signal's own string and therefore has to be applied before
    // m_onChange returns, not kept for later.
    connect(m_textField, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_onChange([&text](const WatermarkConfig &w) { return w.copyWith({.text = text}); });
    });
    m_outlineSwitch = new ToggleSwitch(tr("Outline the text"));
    m_outlineSwitch->setObjectName(QStringLiteral("watermarkOutlineSwitch"));
    connect(m_outlineSwitch, &QCheckBox::clicked, this,
            [this](bool on) { m_onChange([on](const WatermarkConfig &w) { return w.copyWith({.outline = on}); }); });
    // Continue waits for the text; this says so while it is missing.
    m_textMissing = PageParts::muted(tr("Type the watermark text to continue."));
    m_textMissing->setObjectName(QStringLiteral("watermarkTextMissing"));
    textLayout->addWidget(textCaption);
    textLayout->addWidget(m_textField);
    textLayout->addWidget(m_textMissing);
    textLayout->addSpacing(4);
    textLayout->addWidget(m_outlineSwitch);
    return m_textRow;
}

QWidget *WatermarkSection::buildImageRow(const std::function<void()> &onBrowse)
{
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
    // The callback is copied into the lambda, because the reference points to a constructor
    // parameter that is gone by the time of a click.
    connect(m_browse, &QPushButton::clicked, this, [onBrowse] {
        if (onBrowse) onBrowse();
    });
    imageLayout->addWidget(m_imagePath, 1);
    imageLayout->addWidget(m_browse);
    imageColumn->addLayout(imageLayout);
    m_imageMissing = PageParts::muted(tr("Choose an image to continue."));
    m_imageMissing->setObjectName(QStringLiteral("watermarkImageMissing"));
    imageColumn->addWidget(m_imageMissing);
    return m_imageRow;
}

QLayout *WatermarkSection::buildPlacement(WatermarkPosition position)
{
    auto *placement = new QHBoxLayout;
    placement->setSpacing(24);
    auto *positionColumn = new QVBoxLayout;
    positionColumn->setSpacing(8);
    positionColumn->addWidget(PageParts::heading(tr("Position")));
    // The grid only reports the cell; its highlight moves when render() calls setSelected().
    m_grid = new WatermarkPositionGrid(position, [this](WatermarkPosition p) {
        m_onChange([p](const WatermarkConfig &w) { return w.copyWith({.position = p}); });
    });
    positionColumn->addWidget(m_grid);
    positionColumn->addStretch(1);
    placement->addLayout(positionColumn);
    placement->addLayout(buildSliders(), 1);
    return placement;
}

QLayout *WatermarkSection::buildSliders()
{
    auto *sliders = new QVBoxLayout;
    sliders->setSpacing(8);
    m_opacityLabel = PageParts::heading(QString());
    m_opacityLabel->setObjectName(QStringLiteral("opacityLabel"));
    m_opacitySlider = new SettingSlider;
    m_opacitySlider->setObjectName(QStringLiteral("opacitySlider"));
    m_opacitySlider->setAccessibleName(tr("Opacity"));
    // The steps 0 to 1000 stand for 0.0 to 1.0; a page is 100 steps or 0.1, a single step 10 or
    // 0.01.
    m_opacitySlider->setRange(0, kOpacitySteps);
    m_opacitySlider->setPageStep(kOpacitySteps / 10);
    m_opacitySlider->setSingleStep(kOpacitySteps / 100);
    // valueChanged covers dragging, keys and the wheel alike, but setValue() emits it too, which
    // is why render() blocks the sliders.
    connect(m_opacitySlider, &QSlider::valueChanged, this, [this](int value) {
        // The cast keeps the division from being done in integers: 255 gives 0.255 and not 0.
        m_onChange(
            [value](const WatermarkConfig &w) { return w.copyWith({.opacity = double(value) / kOpacitySteps}); });
    });
    m_sizeLabel = PageParts::heading(QString());
    m_sizeLabel->setObjectName(QStringLiteral("sizeLabel"));
    m_sizeSlider = new SettingSlider;
    m_sizeSlider->setObjectName(QStringLiteral("sizeSlider"));
    m_sizeSlider->setAccessibleName(tr("Size"));
    // From 500 to 5000 steps, that is 5 to 50 percent of the frame's width; 1250 stands for 12.5.
    m_sizeSlider->setRange(5 * kSizeSteps, 50 * kSizeSteps);
    m_sizeSlider->setPageStep(5 * kSizeSteps);
    m_sizeSlider->setSingleStep(kSizeSteps);
    connect(m_sizeSlider, &QSlider::valueChanged, this, [this](int value) {
        m_onChange(
            [value](const WatermarkConfig &w) { return w.copyWith({.scalePercent = double(value) / kSizeSteps}); });
    });
    sliders->addWidget(m_opacityLabel);
    sliders->addWidget(m_opacitySlider);
    sliders->addSpacing(8);
    sliders->addWidget(m_sizeLabel);
    sliders->addWidget(m_sizeSlider);
    sliders->addStretch(1);
    return sliders;
}

QString WatermarkSection::opacityText(double opacity)
{
    // The label shows whole percents although the slider is finer: 0.294 reads as 29%.
    return tr("Opacity: %1%").arg(nearest(opacity * 100.0));
}

QString WatermarkSection::sizeText(double scalePercent)
{
    return tr("Size: %1% of frame width").arg(nearest(scalePercent));
}

QString WatermarkSection::sizeText(const WatermarkConfig &config, qint64 frameWidth)
{
    // Without a positive frame width there is no pixel size to work out, so text falls back to the
    // percentage.
    if (config.type == WatermarkType::image || frameWidth <= 0) return sizeText(config.scalePercent);
    return tr("Text size: %1 px on this frame").arg(config.textPixelSize(frameWidth));
}

void WatermarkSection::render(const WatermarkConfig &config, bool complete, qint64 frameWidth)
{
    m_switch->setChecked(config.enabled);
    m_details->setVisible(config.enabled);
    const bool text = config.enabled && config.type == WatermarkType::text;
    // The field owns its text while shown, so that a new state does not reset the typing;
    // shown again, it starts from the stored text.
    if (text && !m_textFieldShown) m_textField->setText(config.text.value_or(QString()));
    // Set before the early return below, so that switching the watermark off also counts as hiding
    // the field and switching it on again loads the stored text.
    m_textFieldShown = text;
    m_sizeLabel->setText(sizeText(config, frameWidth));
    // Also needed for a disabled watermark, since it records what was shown; otherwise the next
    // switching on would not look like a change.
    revealRequiredField(config, complete);
    if (!config.enabled) return;

    m_typeButtons[config.type == WatermarkType::text ? 0 : 1]->setChecked(true);
    m_textRow->setVisible(text);
    m_imageRow->setVisible(!text);
    // A missing path and an empty one are treated alike.
    const bool hasImage = config.imagePath && !config.imagePath->isEmpty();
    m_imagePath->setFullText(hasImage ? *config.imagePath : tr("No image selected"));
    m_imagePath->setToolTip(hasImage ? *config.imagePath : QString());
    // What Continue waits for, said under the field that gives it (and to screen readers).
    const bool missing = !complete;
    m_textMissing->setVisible(text && missing);
    // Cleared once the field is filled, so that a screen reader does not go on reading out the old
    // hint.
    m_textField->setAccessibleDescription(text && missing ? m_textMissing->text() : QString());
    m_imageMissing->setVisible(!text && missing);
    m_browse->setAccessibleDescription(!text && missing ? m_imageMissing->text() : QString());
    m_grid->setSelected(config.position);

    m_outlineSwitch->setChecked(config.outline);
    m_opacityLabel->setText(opacityText(config.opacity));
    // Without the blockers setValue() would send the rounded value back as an edit: an opacity of
    // 0.1234 becomes step 123 and would return as 0.123. They last until the end of this method.
    const QSignalBlocker opacityBlocker(m_opacitySlider);
    const QSignalBlocker sizeBlocker(m_sizeSlider);
    m_opacitySlider->setValue(int(nearest(config.opacity * kOpacitySteps)));
    // The slider limits values to its range, so 60 percent puts it at its end, 5000; the
    // configuration itself stays as it is.
    m_sizeSlider->setValue(int(nearest(config.scalePercent * kSizeSteps)));
}

void WatermarkSection::revealRequiredField(const WatermarkConfig &config, bool complete)
{
    // Recorded before any return, so the next call compares with the configuration really shown
    // last.
    const std::optional<WatermarkConfig> before = std::exchange(m_shown, config);
    if (!config.enabled || complete) return;
    // Required anew means the first render, a switch just turned on or another type. Emptying the
    // text while it is shown does not count, so typing is not disturbed by scrolling or a change
    // of focus.
    const bool newlyRequired = !before || !before->enabled || before->type != config.type;
    if (!newlyRequired) return;
    // Continue now waits for this field: bring it into view once the layout has settled.
    QWidget *field = config.type == WatermarkType::text ? static_cast<QWidget *>(m_textField) : m_browse;
    // The first render only scrolls; it leaves the focus where the page put it.
    const bool focusIt = before.has_value();
    // A delay of zero runs this after render() has set the visibility and control is back in the
    // event loop. With the field as context the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, field, [field, focusIt] {
        for (QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(w)) area->ensureWidgetVisible(field, 24, 48);
        }
        // Checked when the timer fires, because a later render may have hidden the field in the
        // meantime.
        if (focusIt && field->isVisible() && field->focusPolicy() != Qt::NoFocus) field->setFocus(Qt::OtherFocusReason);
    });
}
