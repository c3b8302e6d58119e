/*
 * Hands out caption futures that are settled at once from a preset answer or problem, or later by
 * the test. Each request shares its promise with the list, which is how later calls reach it.
 */
#include "support/fake_caption_reader.h"

#include "core/errors.h"

QFuture<Captions> FakeCaptionReader::captions(const MediaFile &media, const CaptionConfig &config)
{
    auto promise = std::make_shared<QPromise<Captions>>();
    promise->start();
    // Must be appended before answering, because succeed() and fail() act on the last request. A
    // set answer wins over a problem.
    requests.append({media.path, config, promise});
    if (answer)
        succeed(*answer);
    else if (problem)
        fail(*problem);
    return promise->future();
}

void FakeCaptionReader::cancel()
{
    ++cancels;
    for (Request &r : requests) {
        // Readings already settled keep their result; only open ones get the cancelled exception.
        if (!r.isOpen()) continue;
        r.promise->setException(std::make_exception_ptr(
            ProcessException(ProcessException::Kind::cancelled, QStringLiteral("ffmpeg was stopped."))));
        r.promise->finish();
    }
}

bool FakeCaptionReader::succeed(const Captions &captions)
{
    if (requests.isEmpty() || !requests.last().isOpen()) return false;
    requests.last().promise->addResult(captions);
    requests.last().promise->finish();
    return true;
}

bool FakeCaptionReader::fail(const QString &message)
{
    if (requests.isEmpty() || !requests.last().isOpen()) return false;
    requests.last().promise->setException(std::make_exception_ptr(CaptionException(message)));
    requests.last().promise->finish();
    return true;
}
