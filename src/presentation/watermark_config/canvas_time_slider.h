#pragma once

#include <QWidget>

#include <chrono>

class QLabel;
class SettingSlider;
class QSlider;

// Picks the moment of the source a preview shows: a track from the start to the end with the
// time beside it ("00:01:23"). It holds only where it stands, which is no setting of the clips;
// each move by the user is reported as it happens, so previews can follow a drag.
class CanvasTimeSlider : public QWidget {
    Q_OBJECT
public:
    explicit CanvasTimeSlider(QWidget *parent = nullptr);

    // The source's length; the time is kept within it.
    void setDuration(std::chrono::microseconds duration);
    std::chrono::microseconds duration() const { return m_duration; }
    // Moves the handle without reporting it.
    void setTime(std::chrono::microseconds at);
    std::chrono::microseconds time() const;

    QSlider *slider() const;
    QString timeText() const;

    // Whole seconds as "HH:MM:SS", the fraction dropped.
    static QString format(std::chrono::microseconds at);

signals:
    // The user moved the handle.
    void timeChanged(std::chrono::microseconds at);

private:
    void showTime();

    SettingSlider *m_slider = nullptr;
    QLabel *m_time = nullptr;
    std::chrono::microseconds m_duration{0};
};
