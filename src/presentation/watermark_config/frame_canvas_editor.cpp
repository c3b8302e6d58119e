#include "presentation/watermark_config/frame_canvas_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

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
    m_canvas->setFrameCallback(m_onFrame);
    m_canvas->setLabelCallback(std::move(onLabel));

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("frameCanvasHint"));
    QFont small = m_hint->font();
    small.setPixelSize(12);
    m_hint->setFont(small);
    m_hint->setProperty("role", QStringLiteral("muted"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);

    auto *rotationLabel = new QLabel(QStringLiteral("Rotation"), this);
    rotationLabel->setFixedWidth(64);
    m_rotationSlider = new QSlider(Qt::Horizontal, this);
    m_rotationSlider->setObjectName(QStringLiteral("rotationSlider"));
    m_rotationSlider->setRange(-180 * kRotationSteps, 180 * kRotationSteps);
    m_rotationSlider->setSingleStep(kRotationSteps);
    m_rotationSlider->setPageStep(15 * kRotationSteps);
    m_rotationValue = new QLabel(this);
    m_rotationValue->setObjectName(QStringLiteral("rotationValue"));
    m_rotationValue->setFixedWidth(40);
    m_rotationValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(m_rotationSlider, &QSlider::valueChanged, this, [this](int value) {
        if (m_onFrame)
            m_onFrame(m_canvas->inputs().frame.copyWith({.rotationDegrees = double(value) / kRotationSteps}));
    });

    auto *rotationRow = new QHBoxLayout;
    rotationRow->addWidget(rotationLabel);
    rotationRow->addWidget(m_rotationSlider, 1);
    rotationRow->addWidget(m_rotationValue);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_canvas, 0, Qt::AlignHCenter);
    column->addWidget(m_hint);
    column->addLayout(rotationRow);

    setInputs({});
}

void FrameCanvasEditor::setInputs(const Inputs &inputs)
{
    m_canvas->setInputs(inputs);
    m_hint->setText(hintFor(inputs.frame.scale, inputs.label.enabled));
    m_rotationValue->setText(rotationFor(inputs.frame.rotationDegrees));
    // Showing the stored angle is no user move: it must not be reported back.
    const QSignalBlocker blocker(m_rotationSlider);
    m_rotationSlider->setValue(int(nearest(inputs.frame.rotationDegrees * kRotationSteps)));
}

void FrameCanvasEditor::setWatermark(const WatermarkConfig &config, const QImage &image)
{
    m_canvas->setWatermark(config, image);
}

void FrameCanvasEditor::setStill(const QImage &still)
{
    m_canvas->setStill(still);
}

QString FrameCanvasEditor::hintText() const
{
    return m_hint->text();
}

QString FrameCanvasEditor::rotationText() const
{
    return m_rotationValue->text();
}

QString FrameCanvasEditor::hintFor(double scale, bool labelEnabled)
{
    QString hint = QStringLiteral("Drag to move  \u2022  Scroll to zoom (") + QString::number(nearest(scale * 100.0)) +
                   QStringLiteral("%)");
    if (labelEnabled) hint += QStringLiteral("  \u2022  drag near \"Part1\" to move the label");
    return hint;
}

QString FrameCanvasEditor::rotationFor(double degrees)
{
    return QString::number(nearest(degrees)) + QStringLiteral("\u00B0");
}
