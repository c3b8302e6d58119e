#pragma once

#include "domain/models/frame_config.h"
#include "domain/models/part_label_config.h"
#include "domain/models/watermark_config.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <functional>

// The output frame in miniature: the source picture placed as the frame filter places it,
// the watermark where it will be burned in and the "Part1" label on top. Dragging moves
// the picture, or the label when the drag starts near it; the wheel zooms.
class FrameCanvasView : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        FrameConfig frame;
        qint64 sourceWidth = 0;
        qint64 sourceHeight = 0;
        qint64 frameWidth = 0;
        qint64 frameHeight = 0;
        PartLabelConfig label;

        bool operator==(const Inputs &) const = default;
    };

    enum class DragTarget { video, label };

    static constexpr double kLongerSide = 280.0;
    static constexpr double kLabelGrabRadius = 28.0;

    explicit FrameCanvasView(QWidget *parent = nullptr);

    void setFrameCallback(std::function<void(const FrameConfig &)> callback);
    void setLabelCallback(std::function<void(const PartLabelConfig &)> callback);

    void setInputs(const Inputs &inputs);
    const Inputs &inputs() const { return m_inputs; }
    // The watermark drawn over the picture; the image is the chosen file, null when unreadable.
    void setWatermark(const WatermarkConfig &config, const QImage &image);
    // A still of the source shown inside the picture rectangle; a null image shows black.
    void setStill(const QImage &still);
    bool hasStill() const { return !m_still.isNull(); }

    // False when the frame has no size: the canvas then only explains why it is empty.
    bool hasFrame() const;
    QSizeF canvasSize() const;
    // Frame pixels to canvas pixels.
    double previewFactor() const;
    // The picture before its rotation about its centre; empty when it cannot be placed.
    QRectF pictureRect() const;
    QPointF labelAnchor() const;
    double labelFontPixelSize() const;
    QRectF labelRect() const;
    // Where the watermark lands on the canvas; empty when none is drawn.
    QRectF watermarkRect() const;
    DragTarget dragTarget() const { return m_dragTarget; }

    static QString emptyText();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QFont labelFont() const;
    QFont watermarkFont() const;
    QSizeF watermarkTextSize() const;
    void paintPicture(QPainter &painter) const;
    void paintWatermark(QPainter &painter) const;
    void paintLabel(QPainter &painter) const;
    void paintEmpty(QPainter &painter) const;

    Inputs m_inputs;
    WatermarkConfig m_watermark;
    QImage m_watermarkImage;
    QImage m_still;
    std::function<void(const FrameConfig &)> m_onFrame;
    std::function<void(const PartLabelConfig &)> m_onLabel;
    DragTarget m_dragTarget = DragTarget::video;
    bool m_dragging = false;
    QPointF m_lastDragPosition;
};
