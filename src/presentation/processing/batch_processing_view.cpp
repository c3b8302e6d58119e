/*
 * Keeps one row per job in step with the list it is given, and swaps the cancel button for the
 * results button once no job is queued or running. Rows belong to jobs by position, not by
 * identity, so widgets are made or deleted only when the number of jobs changes. Rows, skipped
 * note and stretch share one layout, with the rows first. Clicks only leave as signals; the view
 * does not touch the jobs itself.
 */
#include "presentation/processing/batch_processing_view.h"

#include "presentation/processing/batch_job_row.h"
#include "presentation/shared/widgets/page_frame.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Any other status counts as ended, a failure included, for the title as well as for the buttons.
bool isActive(const ProcessingJob &job)
{
    return job.status == JobStatus::queued || job.status == JobStatus::running;
}

} // namespace

BatchProcessingView::BatchProcessingView(QWidget *parent) : QWidget(parent)
{
    auto *body = new QWidget;
    m_frame = new PageFrame(titleFor({}), body, this);
    m_frame->setBodyFillsHeight(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    m_rowsLayout = new QVBoxLayout(body);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    m_skipped = new QLabel;
    m_skipped->setObjectName(QStringLiteral("skippedFiles"));
    m_skipped->setWordWrap(true);
    m_skipped->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_skipped->setProperty("role", QStringLiteral("muted"));
    m_skipped->hide();
    m_rowsLayout->addWidget(m_skipped);
    m_rowsLayout->addStretch(1);

    m_cancel = new QPushButton(tr("Cancel"));
    m_cancel->setProperty("variant", QStringLiteral("outlined"));
    m_viewResults = new QPushButton(tr("View Results"));
    m_viewResults->setProperty("variant", QStringLiteral("filled"));
    m_frame->addAction(m_cancel);
    m_frame->addAction(m_viewResults);
    connect(m_cancel, &QPushButton::clicked, this, &BatchProcessingView::cancelRequested);
    connect(m_viewResults, &QPushButton::clicked, this, &BatchProcessingView::viewResultsRequested);
    setJobs({});
}

void BatchProcessingView::setJobs(const QList<ProcessingJob> &jobs)
{
    m_frame->setTitle(titleFor(jobs));
    // Surplus rows go from the end, so the remaining ones keep their positions. Deleting a widget
    // also takes it out of its layout.
    while (m_rows.size() > jobs.size())
        delete m_rows.takeLast();
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        if (i < m_rows.size()) {
            m_rows[i]->setJob(jobs[i]);
        } else {
            auto *row = new BatchJobRow(jobs[i]);
            // The rows so far fill positions 0 to i - 1, so index i puts the new one below them
            // and above the skipped note. The layout also gives the row its parent, which then
            // owns it.
            m_rowsLayout->insertWidget(int(i), row);
            m_rows.append(row);
        }
    }
    // False for an empty list, which therefore shows the results button.
    const bool anyActive = std::any_of(jobs.begin(), jobs.end(), isActive);
    m_cancel->setVisible(anyActive);
    m_viewResults->setVisible(!anyActive);
}

void BatchProcessingView::setSkipped(const QList<SkippedFile> &skipped)
{
    QStringList lines;
    // Both texts go into one arg call, so a "%2" inside a file name is not taken for a
    // placeholder.
    for (const SkippedFile &file : skipped)
        lines << tr("Skipped: %1 — %2").arg(QFileInfo(file.path).fileName(), file.reason);
    m_skipped->setText(lines.join(QLatin1Char('\n')));
    m_skipped->setVisible(!lines.isEmpty());
}

QString BatchProcessingView::titleFor(const QList<ProcessingJob> &jobs)
{
    // Counts jobs that ended, not those that succeeded: with five jobs, one running and one
    // queued, the title says 3 / 5 even if one of the three failed.
    const auto ended = std::count_if(jobs.begin(), jobs.end(), [](const ProcessingJob &j) { return !isActive(j); });
    const int total = int(jobs.size());
    return (total == 1 ? tr("Processing (%1 / %n file)", nullptr, total) : tr("Processing (%1 / %n files)", nullptr, total))
        .arg(ended);
}

QString BatchProcessingView::title() const
{
    return m_frame->title();
}
