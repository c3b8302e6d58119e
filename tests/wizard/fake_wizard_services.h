/*
 * Fakes for probing, storage and the two job runners that record their calls and leave the answers
 * to the test. A probe stays open as a promise until the test settles it by path, storage answers
 * from public fields, and the runners hand out streams for the test to drive. Cancelling the probe
 * settles its open promises, whereas storage and the runners only count the call.
 */
#pragma once

#include "core/errors.h"
#include "data/run/batch_running.h"
#include "data/run/job_running.h"
#include "data/probe/media_probing.h"
#include "data/run/job_stream.h"
#include "support/manual_job_stream.h"
#include "domain/repositories/storage_accessor.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

// Stand-ins for the controller's services. Every answer is given by hand from the test, so the
// order in which results arrive is the test's choice.

class FakeProbe : public MediaProbing {
public:
    // QPromise can only be moved, while the list copies its entries, so the promise is held by a
    // shared pointer.
    struct Request {
        QString path;
        std::shared_ptr<QPromise<MediaFile>> promise;
    };

    // Starts the promise but adds no result, so the caller gets a running future. Asking twice for
    // one path makes two separate requests.
    QFuture<MediaFile> analyze(const QString &path) override
    {
        auto promise = std::make_shared<QPromise<MediaFile>>();
        promise->start();
        requests.append({path, promise});
        return promise->future();
    }

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const Request &r : requests)
            paths.append(r.path);
        return paths;
    }

    // Answers the oldest open request for the path; false when there is none.
    bool succeed(const QString &path, const MediaFile &media)
    {
        Request *r = open(path);
        if (!r) return false;
        r->promise->addResult(media);
        r->promise->finish();
        return true;
    }
    // Takes any exception, so a test can also send an error that is not about an unreadable file.
    bool fail(const QString &path, std::exception_ptr error)
    {
        Request *r = open(path);
        if (!r) return false;
        r->promise->setException(error);
        r->promise->finish();
        return true;
    }
    bool failUnreadable(const QString &path, const QString &message)
    {
        return fail(path, std::make_exception_ptr(FFprobeException(message)));
    }

    // Like the real probe: every probe still running fails as cancelled.
    void cancel() override
    {
        ++cancels;
        for (Request &r : requests) {
            // An answered request keeps its result; only open ones are turned into cancellations.
            if (r.promise->future().isFinished()) continue;
            r.promise->setException(std::make_exception_ptr(
                ProcessException(ProcessException::Kind::cancelled, QStringLiteral("ffprobe was stopped."))));
            r.promise->finish();
        }
    }

    QList<Request> requests;
    int cancels = 0;

private:
    // Searches from the oldest request and skips finished ones, so repeated requests for a path
    // are answered in order. The pointer leads into the list and holds only until the next request
    // is added.
    Request *open(const QString &path)
    {
        for (Request &r : requests) {
            if (r.path == path && !r.promise->future().isFinished()) return &r;
        }
        return nullptr;
    }
};

class FakeStorage : public StorageAccessor {
public:
    QString ensureOutputDirectory(const QString &path) override { return path; }
    void writeTextFile(const QString &, const QString &) override {}
    void deleteFile(const QString &) override {}
    bool pathExists(const QString &path) override
    {
        // The query is recorded before the answer, so a test can check which names were tried and
        // in what order.
        existsQueries.append(path);
        return existing.contains(path);
    }
    QFuture<qint64> availableDiskSpaceBytes(const QString &path) override
    {
        spaceQueries.append(path);
        // A set error takes precedence over freeBytes.
        if (spaceError) return QtFuture::makeExceptionalFuture<qint64>(spaceError);
        return QtFuture::makeReadyFuture(freeBytes);
    }
    QString temporaryDirectory() override { return QStringLiteral("/tmp"); }
    void removeEmptyFolder(const QString &) override {}
    void cancel() override { ++cancels; }
    int cancels = 0;

    QSet<QString> existing;
    // 2 to the power of 50 bytes is one pebibyte, so space checks pass unless a test lowers it.
    qint64 freeBytes = qint64(1) << 50;
    std::exception_ptr spaceError;
    QStringList existsQueries;
    QStringList spaceQueries;
};

// Hands out streams that the test drives by emitting their signals.
class FakeJobRunner : public JobRunning {
public:
    JobStream *run(const ProcessingJob &job) override
    {
        jobs.append(job);
        // The stream has no parent, so deleting it is left to the receiver. The QPointer in the
        // list turns null once that happens.
        auto *stream = new ManualJobStream();
        streams.append(stream);
        return stream;
    }
    void cancel() override { ++cancels; }

    QList<ProcessingJob> jobs;
    QList<QPointer<ManualJobStream>> streams;
    int cancels = 0;
};

// Records one list per call and returns a single stream for all jobs in it, so the values of
// different jobs arrive on the same stream.
class FakeBatchRunner : public BatchRunning {
public:
    JobStream *runAll(const QList<ProcessingJob> &jobs) override
    {
        batches.append(jobs);
        auto *stream = new ManualJobStream();
        streams.append(stream);
        return stream;
    }
    void cancel() override { ++cancels; }

    QList<QList<ProcessingJob>> batches;
    QList<QPointer<ManualJobStream>> streams;
    int cancels = 0;
};
