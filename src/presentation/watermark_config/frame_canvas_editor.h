#pragma once

#include "presentation/watermark_config/frame_canvas_view.h"

#include <QWidget>

#include <chrono>
#include <functional>

class CanvasTimeSlider;
class QLabel;
class QLayout;
class QPushButton;
class QSlider;
class SettingSlider;

// The placement editor: the canvas, the time it shows, the hint under it and the rotation row. It keeps no copy
// of the settings; every change goes out through the two callbacks and comes back as inputs.
class FrameCanvasEditor : public QWidget {
    Q_OBJECT
public:
    using Inputs = FrameCanvasView::Inputs;
    using FrameCallback = std::function<void(const FrameConfig &)>;
    using LabelCallback = std::function<void(const PartLabelConfig &)>;

    // The slider counts whole degrees: what it shows is what the clips get. Dragged to within
    // this many degrees of 0, ±90 or 180 it snaps there (a pixel of the track is about two).
    static constexpr int kSnapDegrees = 3;

    FrameCanvasEditor(FrameCallback onFrame, LabelCallback onLabel, QWidget *parent = nullptr);

    void setInputs(const Inputs &inputs);
    void setWatermark(const WatermarkConfig &config, const QImage &image);
    void setStill(const QImage &still);
    void setCaptions(const CaptionConfig &config, const QList<CaptionCue> &cues);
    void setCaptionCallback(std::function<void(double)> callback);
    // The frame and the faces the window follows; none while the frame does not follow them.
    void setFollow(const std::optional<FollowFrame> &frame, const std::optional<FaceTrack> &track);
    // The source's length, which the time slider spans.
    void setDuration(std::chrono::microseconds duration);

    FrameCanvasView *canvas() const { return m_canvas; }
    CanvasTimeSlider *timeSlider() const { return m_timeSlider; }
    QSlider *rotationSlider() const;
    QPushButton *fitButton() const { return m_fit; }
    QPushButton *fillButton() const { return m_fill; }
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *turnLeftButton() const { return m_turnLeft; }
    QPushButton *turnRightButton() const { return m_turnRight; }
    QString hintText() const;
    QString rotationText() const;
    // Shown on the original frame, which takes no placement: why the controls are off.
    QLabel *placementNote() const { return m_placementNote; }

    // On the original frame (placementLocked) only the label can be dragged; the hint says no more.
    // label: the part label as drawn; empty when there is none.
    static QString hintFor(double scale, const QString &label, bool placementLocked = false);
    static QString rotationFor(double degrees);
    // The angle a dragged slider stores: whole degrees, snapped to 0, ±90 and 180 when close.
    static int snappedDegrees(int degrees);
    // The angle after a quarter turn (+90 clockwise, -90 anticlockwise), kept within -180 to 180.
    static double turnedDegrees(double degrees, int quarterTurns);
    // The zoom at which the turned picture covers the whole frame (no bars); 1 when it cannot be placed.
    static double fillScale(const Inputs &inputs);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildNotes();
    QLayout *buildRotationRow();
    QLayout *buildButtonRow();
    void connectButtons();
    void turn(int quarterTurns);
    void updateIcons();
    void fitTimeSlider();

    FrameCallback m_onFrame;
    FrameCanvasView *m_canvas = nullptr;
    CanvasTimeSlider *m_timeSlider = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_placementNote = nullptr;
    SettingSlider *m_rotationSlider = nullptr;
    QLabel *m_rotationValue = nullptr;
    QPushButton *m_fit = nullptr;
    QPushButton *m_fill = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_turnLeft = nullptr;
    QPushButton *m_turnRight = nullptr;
};
