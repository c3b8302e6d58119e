#pragma once

#include "presentation/shared/screen_context.h"
#include "presentation/shared/screen_id.h"
#include "wizard/wizard_state.h"

#include <QWidget>

class BusySpinner;
class ClipNamesSection;
class ConfigSummary;
class ElidedLabel;
class QLabel;
class QPushButton;
class QVBoxLayout;
class PageFrame;

// The last settings step: the output folder, a summary of every setting, and the start.
class OutputConfigScreen : public QWidget {
    Q_OBJECT
public:
    explicit OutputConfigScreen(const ScreenContext &context, QWidget *parent = nullptr);

    // The example of the job folder ("…\name_<date>\"); empty when no folder or no file is chosen.
    static QString exampleLine(const WizardState &state);
    static QString summaryFileText(const WizardState &state);
    // Why the start is refused, beside its button; empty when it is not.
    // namesProblem: the file names cannot be made as set.
    static QString startBlockedText(const WizardState &state, bool namesProblem);

signals:
    // Where the user wants to go from here.
    void navigationRequested(ScreenId screen);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void buildFolder(QVBoxLayout *column);
    void buildReview(QVBoxLayout *column);
    void buildStartNotes();
    void render(const WizardState &state);
    void browse();
    void start();
    void finishStart(bool started);
    void setStarting(bool starting);
    void checkSpaceAgain();

    ScreenContext m_context;
    PageFrame *m_frame = nullptr;
    ElidedLabel *m_folder = nullptr;
    QPushButton *m_browse = nullptr;
    QWidget *m_exampleBox = nullptr;
    QLabel *m_example = nullptr;
    QWidget *m_warningBox = nullptr;
    QLabel *m_warning = nullptr;
    QPushButton *m_checkAgain = nullptr;
    // Beside the start button: why it cannot start.
    QLabel *m_startBlocked = nullptr;
    QPushButton *m_resetDefaults = nullptr;
    ClipNamesSection *m_names = nullptr;
    ConfigSummary *m_summary = nullptr;
    BusySpinner *m_busy = nullptr;
    bool m_starting = false;
};
