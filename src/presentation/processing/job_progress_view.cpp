#include "presentation/processing/job_progress_view.h"

#include "core/format_utils.h"
#include "presentation/processing/job_status_label.h"
#include "presentation/processing/progress_stat.h"
#include "presentation/shared/widgets/failed_clip_list.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kBarSteps = 1000;
// Below this width the four figures take two rows.
constexpr int kOneRowMinWidth = 520;

} // namespace

JobProgressView::JobProgressView(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_file = new QLabel(content);
    m_file->setWordWrap(true);
    m_status = new JobStatusLabel(JobStatus::queued, content);
    m_status->setObjectName(QStringLiteral("jobStatus"));
    m_bar = new QProgressBar(content);
    m_bar->setRange(0, kBarSteps);
    m_bar->setTextVisible(false);
    m_percent = new QLabel(content);
    m_percent->setObjectName(QStringLiteral("percent"));
    QFont big = m_percent->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setWeight(QFont::DemiBold);
    m_percent->setFont(big);

    auto *stats = new QWidget(content);
    m_statsGrid = new QGridLayout(stats);
    m_statsGrid->setContentsMargins(0, 8, 0, 8);
    m_statsGrid->setHorizontalSpacing(32);
    m_statsGrid->setVerticalSpacing(12);
    m_currentClip = new ProgressStat(tr("Current Clip"), {}, stats);
    m_speed = new ProgressStat(tr("Speed"), {}, stats);
    m_elapsed = new ProgressStat(tr("Elapsed"), {}, stats);
    m_eta = new ProgressStat(tr("ETA"), {}, stats);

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
    layout->addWidget(stats);
    layout->addWidget(m_failedCount);
    layout->addWidget(m_failures);
    layout->addStretch(1);
    setWidget(content);
    arrangeStats();
}

void JobProgressView::setJob(const ProcessingJob &job)
{
    const JobProgress &p = job.progress;
    m_file->setText(tr("File: %1").arg(job.mediaFile.fileName));
    m_reason->setVisible(job.status == JobStatus::failed && !job.failureReason.isEmpty());
    m_reason->setText(job.failureReason);
    m_status->setJob(job);
    m_status->setVisible(job.status != JobStatus::running);
    m_bar->setValue(int(std::lround(std::clamp(p.percent, 0.0, 100.0) / 100.0 * kBarSteps)));
    m_percent->setText(percentText(p.percent));
    m_currentClip->setValue(QString::number(p.currentClip) + QStringLiteral(" / ") + QString::number(p.totalClips));
    m_speed->setValue(speedText(p.speed));
    m_elapsed->setValue(FormatUtils::duration(p.elapsed));
    m_eta->setValue(p.eta ? FormatUtils::duration(*p.eta) : QStringLiteral("—"));

    const bool anyFailed = !job.failedFiles.isEmpty();
    m_failedCount->setVisible(anyFailed);
    m_failures->setVisible(anyFailed);
    const int failed = int(job.failedFiles.size());
    m_failedCount->setText(failed == 1 ? tr("%n clip failed", nullptr, failed) : tr("%n clips failed", nullptr, failed));
    m_failures->setFailures(job.failedFiles);
}

QString JobProgressView::percentText(double percent)
{
    return QString::number(std::llround(percent)) + QLatin1Char('%');
}

QString JobProgressView::speedText(double speed)
{
    // No measured speed (a stream copy, or nothing encoded yet) is shown as absent, not as 0.0x.
    if (!(speed > 0.0)) return QStringLiteral("—");
    // One decimal with halves away from zero: 1.25 reads 1.3x, which printf would make 1.2x.
    return QString::number(std::round(speed * 10.0) / 10.0, 'f', 1) + QLatin1Char('x');
}

void JobProgressView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    arrangeStats();
}

void JobProgressView::arrangeStats()
{
    const int columns = viewport()->width() >= kOneRowMinWidth ? 4 : 2;
    if (columns == m_statColumns) return;
    m_statColumns = columns;
    const QList<ProgressStat *> stats{m_currentClip, m_speed, m_elapsed, m_eta};
    for (ProgressStat *stat : stats)
        m_statsGrid->removeWidget(stat);
    for (int i = 0; i < int(stats.size()); ++i)
        m_statsGrid->addWidget(stats[i], i / columns, i % columns, Qt::AlignLeft);
}
