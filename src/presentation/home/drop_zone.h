#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The box that invites a drop: icon, title, the supported extensions and "Browse Files".
// It only shows the dragging flag; the home screen owns the drop target and the browse action.
class DropZone : public QWidget {
    Q_OBJECT
public:
    explicit DropZone(QWidget *parent = nullptr);

    void setDragging(bool dragging);
    bool isDragging() const { return m_dragging; }
    QPushButton *browseButton() const { return m_browse; }

signals:
    void browseRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateIcons();

    bool m_dragging = false;
    QLabel *m_icon = nullptr;
    QPushButton *m_browse = nullptr;
};
