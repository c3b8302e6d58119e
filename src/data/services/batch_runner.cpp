/*
 * Works through a list of jobs strictly one after another and relays their updates and errors to a
 * single stream. runAll returns a JobStream whose callback creates a Batch; the Batch starts one
 * job, listens to it, and queues the next start once that job has ended. The cancelled flag and
 * the job runner belong to the BatchRunner, so cancel() reaches both the running job and the loop
 * that would start another. A batch whose listener has gone ends itself without a further signal.
 */
#include "data/services/batch_runner.h"

#include <QMetaObject>
#include <QPointer>

// One runAll: walks the jobs and relays the stream of the job that runs.
class BatchRunner::Batch : public QObject {
public:
    Batch(BatchRunner &owner, QList<ProcessingJob> jobs, JobStream *stream)
        : QObject(&owner), m_owner(owner), m_jobs(std::move(jobs)), m_stream(stream)
    {}

    void begin()
    {
        // Clears a cancel left by an earlier batch; otherwise startNextJob would finish at once
        // without running anything.
        m_owner.m_cancelled = false;
        startNextJob();
    }

private:
    bool listening() const { return m_stream && m_stream->hasListener(); }

    void startNextJob()
    {
        if (!listening()) {
            end();
            return;
        }
        // With three jobs, positions 0, 1 and 2 are started and position 3 ends the batch.
        if (m_next >= m_jobs.size() || m_owner.m_cancelled) {
            const QPointer<JobStream> stream = m_stream;
            end();
            emit stream->finished();
            return;
        }
        const ProcessingJob &job = m_jobs.at(m_next++);
        m_current = m_owner.m_jobRunner->run(job);
        m_current->setParent(this);
        const QString id = job.id;
        connect(m_current, &JobStream::update, this, &Batch::relayUpdate);
        connect(m_current, &JobStream::error, this, [this, id](const QString &message) {
            dropCurrent();
            if (!listening()) {
                end();
                return;
            }
            // A failed job does not end the batch: its id and message are passed on and the next
            // job follows.
            emit m_stream->jobError(id, message);
            scheduleNextJob();
        });
        connect(m_current, &JobStream::finished, this, [this] {
            dropCurrent();
            scheduleNextJob();
        });
        m_current->start();
    }

    void relayUpdate(const ProcessingJob &value)
    {
        if (listening()) emit m_stream->update(value);
        if (!listening()) {
            // The job runs on to its next emission, sees nobody listening and stops there.
            dropCurrent();
            end();
        }
    }

    // The next job starts from the event loop, not from inside the previous job's last signal.
    void scheduleNextJob()
    {
        QMetaObject::invokeMethod(
            this, [this] { startNextJob(); }, Qt::QueuedConnection);
    }

    void dropCurrent()
    {
        if (!m_current) return;
        // Disconnecting first keeps late signals of this job out of the batch. Deletion is
        // deferred because this usually runs inside one of that stream's own signals.
        m_current->disconnect(this);
        m_current->deleteLater();
        m_current = nullptr;
    }

    void end()
    {
        if (m_ended) return;
        m_ended = true;
        dropCurrent();
        deleteLater();
    }

    BatchRunner &m_owner;
    const QList<ProcessingJob> m_jobs;
    QPointer<JobStream> m_stream;
    QPointer<JobStream> m_current;
    qsizetype m_next = 0;
    bool m_ended = false;
};

BatchRunner::BatchRunner(JobRunner &jobRunner, QObject *parent) : QObject(parent), m_jobRunner(&jobRunner) {}

BatchRunner::BatchRunner(QObject *parent) : QObject(parent) {}

BatchRunner::~BatchRunner() = default;

JobStream *BatchRunner::runAll(const QList<ProcessingJob> &jobs)
{
    // The callback can outlive the runner, so it holds a guarded pointer and does nothing once the
    // runner is gone.
    const QPointer<BatchRunner> self(this);
    return new JobStream([self, jobs](JobStream *stream) {
        if (self) (new Batch(*self, jobs, stream))->begin();
    });
}

void BatchRunner::cancel()
{
    m_cancelled = true;
    if (m_jobRunner) m_jobRunner->cancel();
}
