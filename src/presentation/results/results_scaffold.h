#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class PageFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

// The frame both results layouts fill: check mark, summary, optional details, the last ZIP
// and the three actions. An absent action disables its button.
class ResultsScaffold : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    // How the run went, shown by the icon and the title: a failure never looks like a success.
    enum class Outcome { success, partial, failure };

    explicit ResultsScaffold(QWidget *parent = nullptr);

    void setOutcome(Outcome outcome);
    // Why the last ZIP was not written, under the buttons' row; empty hides it.
    void setZipError(const QString &reason);
    Outcome outcome() const { return m_outcome; }

    // Takes ownership of details (may be null); the previous block is deleted.
    void setContent(const QString &summary, const std::optional<QString> &lastZipPath, bool zipping, Action openFolder,
                    Action createZip, QWidget *details);

    QPushButton *openFolderButton() const { return m_openFolder; }
    QPushButton *createZipButton() const { return m_createZip; }
    QPushButton *startNewJobButton() const { return m_startNewJob; }

signals:
    void startNewJobRequested();

private:
    void buildOutcome(QVBoxLayout *column);
    void buildZipLines(QVBoxLayout *column);
    QHBoxLayout *buildActions();
    void turnSpinner();

    PageFrame *m_frame = nullptr;
    QLabel *m_check = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_detailsBox = nullptr;
    QVBoxLayout *m_detailsLayout = nullptr;
    QPointer<QWidget> m_details;
    QWidget *m_zipBox = nullptr;
    QLabel *m_zipLine = nullptr;
    QLabel *m_zipError = nullptr;
    QPushButton *m_openFolder = nullptr;
    QPushButton *m_createZip = nullptr;
    QPushButton *m_startNewJob = nullptr;
    QTimer *m_spinnerTimer = nullptr;
    int m_spinnerAngle = 0;
    bool m_zipFocusParked = false;
    Outcome m_outcome = Outcome::success;
    Action m_openFolderAction;
    Action m_createZipAction;
};
