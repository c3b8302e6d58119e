#pragma once

#include "domain/models/watermark_config.h"

#include <QWidget>

#include <functional>
#include <optional>

// Nine cells, one per anchor, row by row from the top left; a tap on any cell (the selected
// one included) reports its position. Each cell shows where it puts the watermark (an arrow
// towards its side or corner, a dot in the middle) and is named for assistive tools.
class WatermarkPositionGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 180;

    WatermarkPositionGrid(WatermarkPosition selected, std::function<void(WatermarkPosition)> onTap,
                          QWidget *parent = nullptr);

    void setSelected(WatermarkPosition position);
    WatermarkPosition selected() const { return m_selected; }
    QRectF cellRect(WatermarkPosition position) const;
    std::optional<WatermarkPosition> cellAt(QPointF point) const;
    // Reports the position as a tap on its cell does (assistive tools press cells this way).
    void press(WatermarkPosition position);

    // "Top left", ..., "Centre", ..., "Bottom right".
    static QString cellName(WatermarkPosition position);

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    WatermarkPosition m_selected;
    std::function<void(WatermarkPosition)> m_onTap;
    std::optional<WatermarkPosition> m_pressed;
};
