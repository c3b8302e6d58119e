/*
 * Turns each analyze() call into a stored, open promise that the test settles later by path. The
 * lookup in open() skips finished requests, so two probes of the same path are answered in the
 * order they were made. Settled entries stay in the list, which is what lets requestedPaths() give
 * the whole history.
 */
#include "support/fake_probe.h"

#include "core/errors.h"

QFuture<MediaFile> FakeProbe::analyze(const QString &path)
{
    auto promise = std::make_shared<QPromise<MediaFile>>();
    promise->start();
    requests.append({path, promise});
    return promise->future();
}

QStringList FakeProbe::requestedPaths() const
{
    QStringList paths;
    for (const Request &r : requests)
        paths.append(r.path);
    return paths;
}

bool FakeProbe::succeed(const QString &path, const MediaFile &media)
{
    Request *r = open(path);
    if (!r) return false;
    r->promise->addResult(media);
    r->promise->finish();
    return true;
}

bool FakeProbe::fail(const QString &path, std::exception_ptr error)
{
    Request *r = open(path);
    if (!r) return false;
    r->promise->setException(error);
    r->promise->finish();
    return true;
}

bool FakeProbe::failUnreadable(const QString &path, const QString &message)
{
    return fail(path, std::make_exception_ptr(FFprobeException(message)));
}

void FakeProbe::cancel()
{
    ++cancels;
    for (Request &r : requests) {
        if (r.promise->future().isFinished()) continue;
        r.promise->setException(std::make_exception_ptr(
            ProcessException(ProcessException::Kind::cancelled, QStringLiteral("ffprobe was stopped."))));
        r.promise->finish();
    }
}

// The pointer leads into the list itself, so use it before another analyze() appends to the list.
FakeProbe::Request *FakeProbe::open(const QString &path)
{
    for (Request &r : requests) {
        if (r.path == path && !r.promise->future().isFinished()) return &r;
    }
    return nullptr;
}
