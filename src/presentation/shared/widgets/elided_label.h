#pragma once

#include <QLabel>

// A one-line label that cuts its text with an ellipsis instead of growing past its space.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    // Where the ellipsis goes; the end by default, the middle for paths.
    void setElideMode(Qt::TextElideMode mode);
    QString fullText() const { return m_fullText; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString m_fullText;
    Qt::TextElideMode m_mode = Qt::ElideRight;
};
