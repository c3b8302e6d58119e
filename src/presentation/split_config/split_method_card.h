#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <functional>

// One selectable card per split method: icon, bold title and a muted subtitle.
class SplitMethodCard : public QAbstractButton {
    Q_OBJECT
public:
    // The icon is drawn in the colour the card asks for (primary when selected, muted otherwise).
    using IconPainter = std::function<QPixmap(int size, const QColor &color, qreal ratio)>;

    SplitMethodCard(const QString &title, const QString &subtitle, IconPainter icon, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString title() const { return m_title; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_subtitle;
    IconPainter m_icon;
    bool m_selected = false;
};
