#include "data/run/batch_runner.h"

#include <QMetaObject>
#include <QPointer>

// One runAll: runs the jobs one after another and reports their values as its own. A job that
// fails ends `failed` with its reason and the batch goes on with the next one.
class BatchRunner::Batch : public JobStream {
public:
    Batch(BatchRunner &owner, QList<ProcessingJob> jobs) : m_owner(&owner), m_jobs(std::move(jobs)) {}

    ~Batch() override
    {
        // The job's own handle stops its encoder and removes what it made.
        delete m_current.data();
        if (m_owner && m_owner->m_active == this) m_owner->m_active = nullptr;
    }

    void abandon()
    {
        delete m_current.data();
        m_owner = nullptr;
        endQuietly();
    }

protected:
    void begin() override
    {
        if (m_owner && m_owner->m_active && m_owner->m_active != this) {
            // A second batch would run a second encoder beside the first one.
            for (const ProcessingJob &job : m_jobs)
                report(job.copyWith({.status = JobStatus::failed,
                                     .failureReason = tr("Another job is still running; it was not started.")}));
            end();
            return;
        }
        if (m_owner) m_owner->m_active = this;
        startNextJob();
    }

    void stopRequested() override
    {
        if (m_current) m_current->cancel();
    }

private:
    void startNextJob()
    {
        if (hasEnded()) return;
        if (m_next >= m_jobs.size() || isCancelled() || !m_owner) {
            finishBatch();
            return;
        }
        const ProcessingJob &job = m_jobs.at(m_next++);
        m_current = m_owner->m_jobRunner.run(job);
        m_current->setParent(this);
        connect(m_current, &JobStream::update, this, [this](const ProcessingJob &value) { report(value); });
        connect(m_current, &JobStream::finished, this, [this] {
            m_current->disconnect(this);
            m_current->deleteLater();
            m_current = nullptr;
            // The next job starts from the event loop, not from inside the previous job's last signal.
            QMetaObject::invokeMethod(
                this, [this] { startNextJob(); }, Qt::QueuedConnection);
        });
        m_current->start();
    }

    void finishBatch()
    {
        if (m_owner && m_owner->m_active == this) m_owner->m_active = nullptr;
        end();
    }

    QPointer<BatchRunner> m_owner;
    const QList<ProcessingJob> m_jobs;
    QPointer<JobStream> m_current;
    qsizetype m_next = 0;
};

BatchRunner::BatchRunner(JobRunning &jobRunner, QObject *parent) : QObject(parent), m_jobRunner(jobRunner) {}

BatchRunner::~BatchRunner()
{
    if (m_active) m_active->abandon();
}

JobStream *BatchRunner::runAll(const QList<ProcessingJob> &jobs)
{
    return new Batch(*this, jobs);
}

void BatchRunner::cancel()
{
    if (m_active) m_active->cancel();
}

bool BatchRunner::isRunning() const
{
    return m_active != nullptr;
}
