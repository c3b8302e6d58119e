#pragma once

#include "domain/models/processing_job.h"

#include <QWidget>

class ProgressStat;
class QGridLayout;

// A job's four figures side by side: current clip, speed, elapsed time and ETA; two rows when
// narrow. The single job and each job of a batch show them alike.
class JobFigures : public QWidget {
    Q_OBJECT
public:
    explicit JobFigures(QWidget *parent = nullptr);

    void setProgress(const JobProgress &progress);

    static QString speedText(double speed);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    QGridLayout *m_grid = nullptr;
    ProgressStat *m_currentClip = nullptr;
    ProgressStat *m_speed = nullptr;
    ProgressStat *m_elapsed = nullptr;
    ProgressStat *m_eta = nullptr;
    int m_columns = 0;
};
