#pragma once

#include "presentation/shared/screen_context.h"
#include "presentation/shared/screen_id.h"

#include <QStringList>
#include <QWidget>

class DropZone;
class QLabel;

// The first screen: files enter the wizard here, dropped on the drop area or picked in the dialog.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(const ScreenContext &context, QWidget *parent = nullptr);

    bool isDragging() const { return m_dragging; }
    // The message under the drop zone; empty when none is shown.
    QString message() const;
    DropZone *dropZone() const { return m_zone; }
    // The area that accepts drops (the zone and the message under it).
    QWidget *dropArea() const { return m_dropArea; }

    void acceptFiles(const QStringList &paths);

signals:
    // Where the user wants to go from here.
    void navigationRequested(ScreenId screen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setDragging(bool dragging);
    void onDragDone(const QStringList &paths);
    void browseFiles();
    void setMessage(const QString &message);

    ScreenContext m_context;
    bool m_dragging = false;
    QWidget *m_dropArea = nullptr;
    DropZone *m_zone = nullptr;
    QLabel *m_message = nullptr;
};
