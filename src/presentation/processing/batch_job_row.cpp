/*
 * Fills one card of a batch list from a job snapshot. The constructor builds the widgets once, and
 * setJob then overwrites their contents on every call, so a row can be updated in place.
 * Percentages and the face-search text come from JobProgressView's static helpers, which keeps a
 * row's wording and rounding equal to the single-job page.
 */
#include "presentation/processing/batch_job_row.h"

#include "presentation/shared/widgets/elided_label.h"
#include "presentation/processing/job_figures.h"
#include "presentation/processing/job_progress_view.h"
#include "presentation/processing/job_status_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kBarSteps = 1000;
}

BatchJobRow::BatchJobRow(const ProcessingJob &job, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("card"));
    setFrameShape(QFrame::StyledPanel);

    m_name = new ElidedLabel({}, this);
    m_status = new JobStatusLabel(job.status, this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, kBarSteps);
    m_bar->setTextVisible(false);
    m_detail = new QLabel(this);
    m_figures = new JobFigures(this);
    m_reason = new QLabel(this);
    m_reason->setObjectName(QStringLiteral("failureReason"));
    m_reason->setWordWrap(true);
    m_reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reason->setProperty("role", QStringLiteral("error"));

    auto *top = new QHBoxLayout;
    top->addWidget(m_name, 1);
    top->addWidget(m_status);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addWidget(m_bar);
    layout->addWidget(m_detail);
    layout->addWidget(m_figures);
    layout->addWidget(m_reason);
    // Comes last because setJob writes to every widget created above.
    setJob(job);
}

void BatchJobRow::setJob(const ProcessingJob &job)
{
    const JobProgress &p = job.progress;
    m_name->setFullText(job.mediaFile.fileName);
    m_status->setJob(job);
    // The bar counts in thousandths, so it moves in finer steps than the whole-percent text: 33.37
    // gives 333.7, rounded to 334.
    m_bar->setValue(int(std::lround(JobProgressView::barPercent(p) / 100.0 * kBarSteps)));
    const int total = int(p.totalClips);
    // While facesPercent is set, its text replaces the clip count; otherwise 40 percent on clip 2
    // of 5 reads "40% (2 / 5 clips)".
    if (p.facesPercent)
        m_detail->setText(JobProgressView::facesText(*p.facesPercent));
    else
        m_detail->setText(
            (total == 1 ? tr("%1 (%2 / %n clip)", nullptr, total) : tr("%1 (%2 / %n clips)", nullptr, total))
                .arg(JobProgressView::percentText(p.percent))
                .arg(p.currentClip));
    m_figures->setProgress(p);
    // A failed job says why, in the row where the user looks for it.
    const bool failed = job.status == JobStatus::failed && !job.failureReason.isEmpty();
    m_reason->setVisible(failed);
    m_reason->setText(job.failureReason);
}
