#include "presentation/processing/job_figures.h"

#include "core/format_utils.h"
#include "presentation/processing/progress_stat.h"

#include <QGridLayout>
#include <QResizeEvent>

#include <cmath>

namespace {

// Below this width the four figures take two rows.
constexpr int kOneRowMinWidth = 520;

} // namespace

JobFigures::JobFigures(QWidget *parent) : QWidget(parent)
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 8, 0, 8);
    m_grid->setHorizontalSpacing(32);
    m_grid->setVerticalSpacing(12);
    m_currentClip = new ProgressStat(tr("Current Clip"), {}, this);
    m_speed = new ProgressStat(tr("Speed"), {}, this);
    m_elapsed = new ProgressStat(tr("Elapsed"), {}, this);
    m_eta = new ProgressStat(tr("ETA"), {}, this);
    setProgress({});
    arrange();
}

void JobFigures::setProgress(const JobProgress &p)
{
    m_currentClip->setValue(QString::number(p.currentClip) + QStringLiteral(" / ") + QString::number(p.totalClips));
    m_speed->setValue(speedText(p.speed));
    m_elapsed->setValue(FormatUtils::duration(p.elapsed));
    m_eta->setValue(p.eta ? FormatUtils::duration(*p.eta) : QStringLiteral("—"));
}

QString JobFigures::speedText(double speed)
{
    // No measured speed (a stream copy, or nothing encoded yet) is shown as absent, not as 0.0x.
    if (!(speed > 0.0)) return QStringLiteral("—");
    // One decimal with halves away from zero: 1.25 reads 1.3x, which printf would make 1.2x.
    return QString::number(std::round(speed * 10.0) / 10.0, 'f', 1) + QLatin1Char('x');
}

void JobFigures::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void JobFigures::arrange()
{
    const int columns = width() >= kOneRowMinWidth ? 4 : 2;
    if (columns == m_columns) return;
    m_columns = columns;
    const QList<ProgressStat *> stats{m_currentClip, m_speed, m_elapsed, m_eta};
    for (ProgressStat *stat : stats)
        m_grid->removeWidget(stat);
    for (int i = 0; i < int(stats.size()); ++i)
        m_grid->addWidget(stats[i], i / columns, i % columns, Qt::AlignLeft);
}
