#pragma once

#include "domain/models/processing_job.h"

#include <QFrame>

class ElidedLabel;
class JobStatusLabel;
class QLabel;
class QProgressBar;

// One job of a batch as a card: name and status, bar, "40% (2 / 5 clips)".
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
    QLabel *m_reason = nullptr;
};
