#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QTimer;

// An endless arc that turns while work without a known end goes on.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(int diameter = 40, int lineWidth = 4, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QSize sizeHint() const override;

    // One picture of the turning arc, for places that show an icon rather than a widget.
    static QPixmap frame(int diameter, int lineWidth, int angle, const QColor &color, qreal devicePixelRatio = 2.0);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    int m_lineWidth;
    int m_angle = 0;
    QColor m_color;
    QTimer *m_timer = nullptr;
};
