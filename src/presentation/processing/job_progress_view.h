#pragma once

#include "domain/models/processing_job.h"

#include <QScrollArea>

class FailedClipList;
class JobFigures;
class JobStatusLabel;
class QLabel;
class QProgressBar;

// One job in detail: file, status, bar, percentage, four figures and the failed clips.
class JobProgressView : public QScrollArea {
    Q_OBJECT
public:
    explicit JobProgressView(QWidget *parent = nullptr);

    void setJob(const ProcessingJob &job);

    // Whole percent, halves up, as the bar's caption and the batch rows show it.
    static QString percentText(double percent);
    // The step before any clip, while the faces the frame follows are sought: "Finding faces… 40%".
    static QString facesText(double percent);
    // What the bar shows: the search for faces while it runs, then the clips.
    static double barPercent(const JobProgress &progress);

private:
    QLabel *m_file = nullptr;
    JobStatusLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_percent = nullptr;
    JobFigures *m_figures = nullptr;
    QLabel *m_reason = nullptr;
    QLabel *m_failedCount = nullptr;
    FailedClipList *m_failures = nullptr;
};
