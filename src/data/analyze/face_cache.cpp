/*
 * Looks up faces by the file's path through the shared reads, which are handed the finder's search
 * to run.
 */
#include "data/analyze/face_cache.h"

FaceCache::FaceCache(FaceFinding &finder, QObject *parent) : QObject(parent), m_finder(finder) {}

QFuture<FaceTrack> FaceCache::faces(const MediaFile &media)
{
    return m_reads.get(media.path, QStringLiteral("faces"), this, [this, &media] { return m_finder.faces(media); });
}

void FaceCache::cancel()
{
    m_reads.forgetRunning();
    m_finder.cancel();
}
