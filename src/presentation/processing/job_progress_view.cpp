/*
 * Shows one job as a scrolling column and supplies the percent helpers that other progress widgets
 * share. The constructor builds the column once; setJob then refreshes all of it from a job
 * snapshot, hiding the rows that do not apply. The bar and its caption both prefer the face-search
 * percentage while there is one and fall back to the clip progress afterwards.
 */
#include "presentation/processing/job_progress_view.h"

#include "presentation/processing/job_figures.h"
#include "presentation/processing/job_status_label.h"
#include "presentation/shared/widgets/failed_clip_list.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The bar's range is finer than whole percents, so a long job still moves visibly: 12.34 percent
// lands on step 123.
constexpr int kBarSteps = 1000;

} // namespace

JobProgressView::JobProgressView(QWidget *parent) : QScrollArea(parent)
{
    // Lets the content follow the viewport's width, which the wrapping labels and the figures'
    // switch between one and two rows depend on.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);

    // Has no parent yet; setWidget at the end hands it to the scroll area, which then owns it and
    // everything in it.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_file = new QLabel(content);
    m_file->setWordWrap(true);
    m_status = new JobStatusLabel(JobStatus::queued, content);
    m_status->setObjectName(QStringLiteral("jobStatus"));
    // The status shows only once the run ends; its place is kept meanwhile, so the bar stays put.
    QSizePolicy keepPlace = m_status->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_status->setSizePolicy(keepPlace);
    m_bar = new QProgressBar(content);
    m_bar->setRange(0, kBarSteps);
    m_bar->setTextVisible(false);
    m_percent = new QLabel(content);
    m_percent->setObjectName(QStringLiteral("percent"));
    QFont big = m_percent->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setWeight(QFont::DemiBold);
    m_percent->setFont(big);

    m_figures = new JobFigures(content);

    m_reason = new QLabel(content);
    m_reason->setObjectName(QStringLiteral("failureReason"));
    m_reason->setProperty("role", QStringLiteral("error"));
    m_reason->setWordWrap(true);
    m_reason->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_failedCount = new QLabel(content);
    m_failedCount->setObjectName(QStringLiteral("failedCount"));
    m_failedCount->setProperty("role", QStringLiteral("error"));
    QFont bold = m_failedCount->font();
    bold.setBold(true);
    m_failedCount->setFont(bold);
    m_failures = new FailedClipList(FailedClipList::Layout::Compact, content);

    layout->addWidget(m_file);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    layout->addWidget(m_percent);
    layout->addWidget(m_reason);
    layout->addWidget(m_figures);
    layout->addWidget(m_failedCount);
    layout->addWidget(m_failures);
    // Takes up the spare height, so the rows stay together at the top of a tall page.
    layout->addStretch(1);
    setWidget(content);
}

void JobProgressView::setJob(const ProcessingJob &job)
{
    const JobProgress &p = job.progress;
    m_file->setText(tr("File: %1").arg(job.mediaFile.fileName));
    // Needs both a failed status and a reason text, so a failure without a text leaves no empty
    // line.
    m_reason->setVisible(job.status == JobStatus::failed && !job.failureReason.isEmpty());
    m_reason->setText(job.failureReason);
    m_status->setJob(job);
    // Hidden only while running; a queued job shows its status too.
    m_status->setVisible(job.status != JobStatus::running);
    m_bar->setValue(int(std::lround(barPercent(p) / 100.0 * kBarSteps)));
    m_percent->setText(p.facesPercent ? facesText(*p.facesPercent) : percentText(p.percent));
    m_figures->setProgress(p);

    // Depends on the failed clips alone, not on the job's status, so failures are listed even
    // while the run goes on.
    const bool anyFailed = !job.failedFiles.isEmpty();
    m_failedCount->setVisible(anyFailed);
    m_failures->setVisible(anyFailed);
    const int failed = int(job.failedFiles.size());
    m_failedCount->setText(failed == 1 ? tr("%n clip failed", nullptr, failed) : tr("%n clips failed", nullptr, failed));
    m_failures->setFailures(job.failedFiles);
}

QString JobProgressView::facesText(double percent)
{
    return tr("Finding faces… %1").arg(percentText(percent));
}

// An unset facesPercent falls back to the clip percentage. The clamp keeps the result within the
// bar's range: 104 becomes 100, which setJob turns into step 1000.
double JobProgressView::barPercent(const JobProgress &progress)
{
    return std::clamp(progress.facesPercent.value_or(progress.percent), 0.0, 100.0);
}

// Rounds to the nearest whole number, so 39.4 reads "39%" and 39.5 reads "40%". At 99.5 the
// caption already says "100%" while the bar stands at 995 of 1000.
QString JobProgressView::percentText(double percent)
{
    return QString::number(std::llround(percent)) + QLatin1Char('%');
}
