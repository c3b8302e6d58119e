#pragma once

#include "presentation/shared/screen_context.h"
#include "presentation/shared/screen_id.h"
#include "wizard/wizard_state.h"

#include <QWidget>

class BatchProcessingView;
class BusySpinner;
class CloseWhileRunningGuard;
class JobProgressView;
class PageFrame;
class QPushButton;
class QStackedLayout;
class QStackedWidget;

// Follows the running job or batch; cancels it, or leads on to the results.
class ProcessingScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProcessingScreen(const ScreenContext &context, QWidget *parent = nullptr);

signals:
    // Where the user wants to go from here.
    void navigationRequested(ScreenId screen);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render(const WizardState &state);
    // Asks once when more than one clip is already finished, then cancels.
    void requestCancel();
    void goBack();
    void showResults();
    bool isTopPage() const;

    ScreenContext m_context;
    QStackedLayout *m_views = nullptr;
    PageFrame *m_single = nullptr;
    QStackedWidget *m_singleBody = nullptr;
    BusySpinner *m_spinner = nullptr;
    JobProgressView *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_viewResults = nullptr;
    BatchProcessingView *m_batch = nullptr;
    CloseWhileRunningGuard *m_closeGuard = nullptr;
};
