/*
 * Logs each query before answering it from the test's settings; a set spaceError wins over
 * freeBytes and travels in the future instead of being thrown.
 */
#include "support/fake_storage.h"

#include <QFuture>

bool FakeStorage::pathExists(const QString &path)
{
    existsQueries.append(path);
    return existing.contains(path);
}

QFuture<qint64> FakeStorage::availableDiskSpaceBytes(const QString &path)
{
    spaceQueries.append(path);
    if (spaceError) return QtFuture::makeExceptionalFuture<qint64>(spaceError);
    return QtFuture::makeReadyFuture(freeBytes);
}
