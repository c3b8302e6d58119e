#pragma once

#include "presentation/watermark_config/frame_canvas_view.h"

#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

// The placement editor: the canvas, the hint under it and the rotation row. It keeps no copy
// of the settings; every change goes out through the two callbacks and comes back as inputs.
class FrameCanvasEditor : public QWidget {
    Q_OBJECT
public:
    using Inputs = FrameCanvasView::Inputs;
    using FrameCallback = std::function<void(const FrameConfig &)>;
    using LabelCallback = std::function<void(const PartLabelConfig &)>;

    // The slider counts hundredths of a degree, so that it moves without visible steps.
    static constexpr int kRotationSteps = 100;

    FrameCanvasEditor(FrameCallback onFrame, LabelCallback onLabel, QWidget *parent = nullptr);

    void setInputs(const Inputs &inputs);
    void setWatermark(const WatermarkConfig &config, const QImage &image);
    void setStill(const QImage &still);

    FrameCanvasView *canvas() const { return m_canvas; }
    QSlider *rotationSlider() const { return m_rotationSlider; }
    QString hintText() const;
    QString rotationText() const;

    static QString hintFor(double scale, bool labelEnabled);
    static QString rotationFor(double degrees);

private:
    FrameCallback m_onFrame;
    FrameCanvasView *m_canvas = nullptr;
    QLabel *m_hint = nullptr;
    QSlider *m_rotationSlider = nullptr;
    QLabel *m_rotationValue = nullptr;
};
