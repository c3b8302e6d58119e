#pragma once

#include "domain/models/processing_job.h"

#include <QObject>

// The handle of one run, a job or a batch. The caller owns it, starts it, may cancel it and
// listens to its signals: update()* and then finished() exactly once. Every way a run can end
// is a job value: an error ends its job `failed` with the reason in failureReason. Deleting the
// handle ends the run at once; the running program is stopped and nothing partial is left.
class JobStream : public QObject {
    Q_OBJECT
public:
    explicit JobStream(QObject *parent = nullptr);

    // Starts the run once; later calls do nothing.
    void start();
    // Ends whatever program runs now; the run then reports its job(s) cancelled and finishes.
    // Before start() the run will end cancelled as soon as it is started. Returns at once.
    void cancel();

    bool isStarted() const { return m_started; }
    bool isCancelled() const { return m_cancelled; }
    bool hasEnded() const { return m_ended; }

signals:
    void update(const ProcessingJob &job);
    void finished();

protected:
    // The run itself; called once from start().
    virtual void begin() = 0;
    // Called once, on the first cancel() after start() and before the end.
    virtual void stopRequested() = 0;

    void report(const ProcessingJob &job);
    // Emits finished() the first time; later calls do nothing.
    void end();
    // Ends without a signal: nobody is left to tell (the handle or its producer is going away).
    void endQuietly() { m_ended = true; }

private:
    bool m_started = false;
    bool m_cancelled = false;
    bool m_ended = false;
};
