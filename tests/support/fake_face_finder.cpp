/*
 * Hands out face-search futures that the test can advance, answer or fail, or that settle before
 * faces() returns when an answer or problem is preset. All later calls work through the promises
 * kept in the request list.
 */
#include "support/fake_face_finder.h"

#include "core/errors.h"

QFuture<FaceTrack> FakeFaceFinder::faces(const MediaFile &media)
{
    auto promise = std::make_shared<QPromise<FaceTrack>>();
    promise->start();
    // Lets progress() pass its percentage on unchanged as the progress value.
    promise->setProgressRange(0, 100);
    requests.append({media.path, promise});
    if (answer)
        succeed(*answer);
    else if (problem)
        fail(*problem);
    return promise->future();
}

void FakeFaceFinder::cancel()
{
    ++cancels;
    for (Request &r : requests) {
        // A finished promise takes no second outcome, so settled searches are passed over.
        if (!r.isOpen()) continue;
        r.promise->setException(std::make_exception_ptr(
            ProcessException(ProcessException::Kind::cancelled, QStringLiteral("ffmpeg was stopped."))));
        r.promise->finish();
    }
}

bool FakeFaceFinder::progress(int percent)
{
    if (requests.isEmpty() || !requests.last().isOpen()) return false;
    requests.last().promise->setProgressValue(percent);
    return true;
}

bool FakeFaceFinder::succeed(const FaceTrack &track)
{
    if (requests.isEmpty() || !requests.last().isOpen()) return false;
    // The result goes in before finish(), so whoever waits on the future finds the track there.
    requests.last().promise->addResult(track);
    requests.last().promise->finish();
    return true;
}

bool FakeFaceFinder::fail(const QString &message)
{
    if (requests.isEmpty() || !requests.last().isOpen()) return false;
    requests.last().promise->setException(std::make_exception_ptr(AnalysisException(message)));
    requests.last().promise->finish();
    return true;
}
