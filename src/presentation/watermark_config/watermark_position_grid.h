#pragma once

#include "domain/models/watermark_config.h"

#include <QWidget>

#include <functional>
#include <optional>

// Nine cells, one per anchor, row by row from the top left; a tap on any cell (the selected
// one included) reports its position.
class WatermarkPositionGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 180;

    WatermarkPositionGrid(WatermarkPosition selected, std::function<void(WatermarkPosition)> onTap,
                          QWidget *parent = nullptr);

    void setSelected(WatermarkPosition position);
    WatermarkPosition selected() const { return m_selected; }
    QRectF cellRect(WatermarkPosition position) const;

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<WatermarkPosition> cellAt(QPointF point) const;

    WatermarkPosition m_selected;
    std::function<void(WatermarkPosition)> m_onTap;
    std::optional<WatermarkPosition> m_pressed;
};
