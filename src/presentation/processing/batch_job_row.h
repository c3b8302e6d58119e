#pragma once

#include "domain/models/processing_job.h"

#include <QFrame>

class ElidedLabel;
class JobFigures;
class JobStatusLabel;
class QLabel;
class QProgressBar;

// One job of a batch as a card: name and status, bar, "40% (2 / 5 clips)", and the same figures
// as a single job's.
class BatchJobRow : public QFrame {
    Q_OBJECT
public:
    explicit BatchJobRow(const ProcessingJob &job, QWidget *parent = nullptr);

    void setJob(const ProcessingJob &job);

private:
    ElidedLabel *m_name = nullptr;
    JobStatusLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_detail = nullptr;
    JobFigures *m_figures = nullptr;
    QLabel *m_reason = nullptr;
};
