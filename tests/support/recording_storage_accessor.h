/*
 * Lets a test run code against real folders while steering it through flags set beforehand and
 * checking it through lists read afterwards.
 */
#pragma once

#include "domain/repositories/storage_accessor.h"

#include <QStringList>

// A storage accessor on the real file system that records its calls and can be told to refuse.
class RecordingStorageAccessor : public StorageAccessor {
public:
    explicit RecordingStorageAccessor(QString temporaryDirectory);

    // Checked before mkpath(), so even a folder that already exists is refused.
    bool refuseDirectories = false;
    // Checked before the file is opened, so a refused write does not truncate an existing file.
    bool refuseWrites = false;

    QStringList ensuredDirectories;
    QStringList writtenFiles;
    // Holds requests, not successes.
    QStringList deletedFiles;
    QStringList removedFolders;

    QString ensureOutputDirectory(const QString &path) override;
    void writeTextFile(const QString &path, const QString &text) override;
    void deleteFile(const QString &path) override;
    void renameFile(const QString &from, const QString &to) override;
    bool pathExists(const QString &path) override;
    QFuture<qint64> availableDiskSpaceBytes(const QString &path) override;
    QString temporaryDirectory() override;
    void removeEmptyFolder(const QString &path) override;
    void cancel() override {}

private:
    QString m_temporaryDirectory;
};
