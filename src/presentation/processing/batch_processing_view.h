#pragma once

#include "domain/models/processing_job.h"
#include "wizard/wizard_state.h"

#include <QList>
#include <QWidget>

class BatchJobRow;
class PageFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A batch's jobs as a list of rows, with "Cancel" while any job waits or runs and
// "View Results" once none does.
class BatchProcessingView : public QWidget {
    Q_OBJECT
public:
    explicit BatchProcessingView(QWidget *parent = nullptr);

    void setJobs(const QList<ProcessingJob> &jobs);
    // Files of the batch that got no job, each with its reason.
    void setSkipped(const QList<SkippedFile> &skipped);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *viewResultsButton() const { return m_viewResults; }

    QString title() const;

    static QString titleFor(const QList<ProcessingJob> &jobs);

signals:
    void cancelRequested();
    void viewResultsRequested();

private:
    PageFrame *m_frame = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QList<BatchJobRow *> m_rows;
    QLabel *m_skipped = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_viewResults = nullptr;
};
