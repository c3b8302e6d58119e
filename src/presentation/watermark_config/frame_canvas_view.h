#pragma once

#include "domain/models/caption_config.h"
#include "domain/models/captions.h"
#include "domain/models/frame_config.h"
#include "domain/models/part_label_config.h"
#include "domain/models/watermark_config.h"
#include "presentation/watermark_config/caption_preview.h"
#include "presentation/watermark_config/follow_preview.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QWidget>

#include <chrono>
#include <functional>

// The output frame in miniature, as the clips will show it: the source picture placed as the
// frame filter places it over black (or its blurred copy), the watermark and the "Part1" label
// at their true size, font and opacity, and the captions shown at the chosen time as the subtitle
// renderer lays them out. Dragging moves the picture, the label when the drag starts near it, or
// the captions up and down when it starts on them; once the canvas has focus, the wheel and +/- zoom and the arrows move.
// The original frame is the source's own picture: there it is shown as it is and only the
// label moves.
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
        // The label is shown as the first clip draws it: "Part 1/12" needs the count.
        qint64 clipCount = 1;

        bool operator==(const Inputs &) const = default;
    };

    enum class DragTarget { video, label, caption };

    static constexpr double kLongerSide = 280.0;
    static constexpr double kLabelGrabRadius = 28.0;
    // A drag starting this close around the captions' letters moves them.
    static constexpr double kCaptionGrabMargin = 6.0;
    // Keyboard steps: a hundredth of the frame per arrow (a tenth with Shift), 5 zoom points per +/-.
    static constexpr double kArrowStep = 0.01;
    static constexpr double kLargeArrowStep = 0.1;
    static constexpr double kZoomStep = 0.05;
    static constexpr double kMinScale = 0.2;
    static constexpr double kMaxScale = 8.0;

    explicit FrameCanvasView(QWidget *parent = nullptr);

    void setFrameCallback(std::function<void(const FrameConfig &)> callback);
    void setLabelCallback(std::function<void(const PartLabelConfig &)> callback);
    // Gets where the dragged captions' bottom should lie, as a share of the frame's height.
    void setCaptionCallback(std::function<void(double)> callback);

    void setInputs(const Inputs &inputs);
    const Inputs &inputs() const { return m_inputs; }
    // The watermark drawn over the picture; the image is the chosen file, null when unreadable.
    void setWatermark(const WatermarkConfig &config, const QImage &image);
    // The captions as set and as read (none while they are off or being read).
    void setCaptions(const CaptionConfig &config, const QList<CaptionCue> &cues);
    // The moment of the source the canvas shows: its still and the captions then.
    void setTime(std::chrono::microseconds at);
    std::chrono::microseconds time() const { return m_time; }
    // While the frame follows the faces: the frame its window moves in and the faces found. The
    // picture is then drawn where the clip has it at the time, the faces outlined on it; a drag
    // still moves the user's own placement, where the window rests when nobody is in view.
    void setFollow(const std::optional<FollowFrame> &frame, const std::optional<FaceTrack> &track);
    bool isFollowing() const { return m_follow.isActive() && m_inputs.frame.effective().followFaces; }
    // The offsets (as FrameConfig has them) the picture is drawn at now.
    QPointF shownOffsets() const;
    // Where the faces outlined at the time lie on the canvas (each outline's bounding box).
    QList<QRectF> faceRects() const;
    // A still of the source shown inside the picture rectangle; a null image shows black.
    void setStill(const QImage &still);
    bool hasStill() const { return !m_still.isNull(); }
    // The canvas's longer side in logical pixels; the screen grows it with the room it has.
    void setLongerSide(double side);
    double longerSide() const { return m_longerSide; }

    // False when the frame has no size: the canvas then only explains why it is empty.
    bool hasFrame() const;
    // True on the original frame, which takes no move, zoom or turn of the picture.
    bool isPlacementLocked() const { return m_inputs.frame.mode == FrameSizeMode::original; }
    QSizeF canvasSize() const;
    // Frame pixels to canvas pixels.
    double previewFactor() const;
    // The picture before its rotation about its centre; empty when it cannot be placed.
    QRectF pictureRect() const;
    QPointF labelAnchor() const;
    // The label's font size on the canvas: its size in the clip times the preview factor.
    double labelFontPixelSize() const;
    // Where the label's letters land on the canvas (as the encoder measures text: advance width
    // by the height of the letters' ink).
    QRectF labelRect() const;
    // The first clip's label, as the encoder draws it: "Part1", "1/12".
    QString labelText() const;
    // Where the captions shown at the time land on the canvas; empty when none is.
    QRectF captionRect() const;
    // Where the bottom of the captions lies, as a share of the frame's height.
    double captionBottomShare() const;
    // Where the watermark lands on the canvas; empty when none is drawn.
    QRectF watermarkRect() const;
    // The family of the font file the encoder draws with, or the default family without one.
    static QString encoderFontFamily();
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
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Text as drawtext sets it, in frame pixels: the ink's box with (0, 0) at its top-left
    // corner, the advance width as its width, and the baseline.
    struct TextShape {
        QSizeF size;
        double baseline = 0;
    };
    static QFont encoderFont(qint64 pixelSize);
    static TextShape textShape(const QFont &font, const QString &text);
    qint64 frameTextWidth() const;
    QRectF labelFrameRect() const;
    QRectF watermarkFrameRect() const;
    CaptionPreview::Look captionLook() const;
    // The captions shown at the time, in frame pixels.
    QList<CaptionPreview::Block> captionBlocks() const;
    void paintBackground(QPainter &painter) const;
    void paintText(QPainter &painter, const QRectF &frameRect, const QFont &font, const QString &text, double opacity,
                   bool outline) const;
    void paintPicture(QPainter &painter) const;
    void paintFaces(QPainter &painter, const QRectF &local) const;
    // From the picture's own rectangle, centred on (0, 0) before its turn, to the canvas.
    QTransform pictureTransform(const QRectF &picture) const;
    void paintWatermark(QPainter &painter) const;
    void paintLabel(QPainter &painter) const;
    void paintCaptions(QPainter &painter) const;
    void paintEmpty(QPainter &painter) const;
    void describe();
    void refreshBackground();

    Inputs m_inputs;
    WatermarkConfig m_watermark;
    QImage m_watermarkImage;
    QImage m_still;
    // The blurred background at the encoder's small size, and the frame it was made for.
    QImage m_background;
    QSize m_backgroundFrame;
    double m_longerSide = kLongerSide;
    std::function<void(const FrameConfig &)> m_onFrame;
    std::function<void(const PartLabelConfig &)> m_onLabel;
    std::function<void(double)> m_onCaption;
    CaptionConfig m_captions;
    QList<CaptionCue> m_cues;
    std::chrono::microseconds m_time{0};
    FollowPreview m_follow;
    DragTarget m_dragTarget = DragTarget::video;
    bool m_dragging = false;
    QPointF m_lastDragPosition;
};
