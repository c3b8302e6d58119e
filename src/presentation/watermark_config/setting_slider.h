#pragma once

#include <QSlider>

// A horizontal slider for a setting: the wheel moves it only once it has focus, so a page
// scrolled with the wheel passes over it without changing anything. A centred slider draws
// its groove filled from the middle of its range (for values around a neutral zero) with
// ticks at the quarters.
class SettingSlider : public QSlider {
    Q_OBJECT
public:
    explicit SettingSlider(QWidget *parent = nullptr);

    void setCentred(bool centred);
    bool isCentred() const { return m_centred; }

protected:
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_centred = false;
};
