/*
 * Does real file work through Qt and notes the requested paths. Folder creation, writing, deletion
 * and folder removal log the path before acting, so refused and failed attempts are listed too.
 * Renames and existence checks are not logged.
 */
#include "support/recording_storage_accessor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

RecordingStorageAccessor::RecordingStorageAccessor(QString temporaryDirectory)
    : m_temporaryDirectory(std::move(temporaryDirectory))
{}

QString RecordingStorageAccessor::ensureOutputDirectory(const QString &path)
{
    ensuredDirectories.append(path);
    if (refuseDirectories || !QDir().mkpath(path)) throw std::runtime_error("Cannot create the folder");
    return path;
}

void RecordingStorageAccessor::writeTextFile(const QString &path, const QString &text)
{
    writtenFiles.append(path);
    QFile file(path);
    if (refuseWrites || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Cannot write the text file");
    file.write(text.toUtf8());
}

void RecordingStorageAccessor::deleteFile(const QString &path)
{
    deletedFiles.append(path);
    // Folders and missing paths are left alone, though the request is already logged.
    if (QFileInfo(path).isFile()) QFile::remove(path);
}

void RecordingStorageAccessor::renameFile(const QString &from, const QString &to)
{
    // QFile::rename does not overwrite, so an existing target ends in this exception too.
    if (!QFile::rename(from, to)) throw std::runtime_error("rename refused");
}

bool RecordingStorageAccessor::pathExists(const QString &path)
{
    return QFileInfo::exists(path);
}

QFuture<qint64> RecordingStorageAccessor::availableDiskSpaceBytes(const QString &)
{
    // A fixed 2^40 bytes (1 TiB), whatever the real disk has free.
    return QtFuture::makeReadyFuture<qint64>(qint64(1) << 40);
}

void RecordingStorageAccessor::removeEmptyFolder(const QString &path)
{
    removedFolders.append(path);
    // rmdir() fails on a folder that still holds something; that result is ignored and the folder
    // stays.
    QDir().rmdir(path);
}

QString RecordingStorageAccessor::temporaryDirectory()
{
    return m_temporaryDirectory;
}
