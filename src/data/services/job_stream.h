#pragma once

#include "domain/models/processing_job.h"

#include <QObject>
#include <QString>

#include <functional>

// A lazy stream of job values. Nothing happens until the listener calls start(); the
// listener unsubscribes by disconnecting from update() or by deleting the stream. The
// producer checks hasListener() before each emission and stops (cleaning up) when it is false.
// Sequence: update()* then exactly one of finished() or error(). A batch stream may also
// report jobError() for one of its jobs and go on with the next.
class JobStream : public QObject {
    Q_OBJECT
public:
    using Starter = std::function<void(JobStream *)>;

    explicit JobStream(Starter starter, QObject *parent = nullptr);

    // Starts the producer once; later calls do nothing.
    void start();
    bool isStarted() const { return m_started; }
    // Whether anyone still listens to update().
    bool hasListener() const;

signals:
    void update(const ProcessingJob &job);
    void error(const QString &message);
    void finished();
    // One job of a batch ended with an error; the batch stream goes on.
    void jobError(const QString &jobId, const QString &message);

private:
    Starter m_starter;
    bool m_started = false;
};
