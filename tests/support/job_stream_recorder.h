#pragma once

#include "data/run/job_stream.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

// Listens to a job stream and keeps everything it says, in order.
class JobStreamRecorder : public QObject {
    Q_OBJECT
public:
    // Connects to the stream (which it does not own) and starts it unless told otherwise.
    explicit JobStreamRecorder(JobStream *stream, bool start = true);

    QList<ProcessingJob> updates;
    int finishedCount = 0;
    // Called after each update is recorded.
    std::function<void(const ProcessingJob &)> onUpdate;

    bool ended() const { return finishedCount > 0; }
    // The reasons of the updates that ended a job `failed`, in order.
    QStringList failureReasons() const
    {
        QStringList reasons;
        for (const ProcessingJob &job : updates) {
            if (job.status == JobStatus::failed) reasons.append(job.failureReason);
        }
        return reasons;
    }
    JobStream *stream() const { return m_stream; }

private:
    JobStream *m_stream;
};
