/*
 * Keeps one promise for each reading in a list that only grows, so it also serves as the record of
 * calls. The test's answers go to the last entry, while cancel() walks them all.
 */
#include "support/fake_break_finder.h"

#include "core/errors.h"

QFuture<NaturalBreaks> FakeBreakFinder::naturalBreaks(const MediaFile &media, BreakKinds kinds)
{
    auto promise = std::make_shared<QPromise<NaturalBreaks>>();
    promise->start();
    // QPromise ignores values outside this range, so progress(120) leaves the reported progress as
    // it was.
    promise->setProgressRange(0, 100);
    requests.append({media.path, kinds, promise});
    return promise->future();
}

void FakeBreakFinder::cancel()
{
    ++cancels;
    for (Request &r : requests) {
        // A finished reading keeps its answer; only an open one can still take the exception.
        if (!r.isOpen()) continue;
        r.promise->setException(std::make_exception_ptr(
            ProcessException(ProcessException::Kind::cancelled, QStringLiteral("ffmpeg was stopped."))));
        r.promise->finish();
    }
}

bool FakeBreakFinder::progress(int percent)
{
    if (requests.isEmpty() || !requests.last().isOpen()) return false;
    requests.last().promise->setProgressValue(percent);
    return true;
}

bool FakeBreakFinder::succeed(const NaturalBreaks &breaks)
{
    if (requests.isEmpty() || !requests.last().isOpen()) return false;
    requests.last().promise->addResult(breaks);
    requests.last().promise->finish();
    return true;
}

bool FakeBreakFinder::fail(const QString &message)
{
    if (requests.isEmpty() || !requests.last().isOpen()) return false;
    requests.last().promise->setException(std::make_exception_ptr(AnalysisException(message)));
    requests.last().promise->finish();
    return true;
}
