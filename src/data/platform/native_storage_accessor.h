/*
 * Changes files directly on the calling thread, while free space is answered through a future. On
 * Windows that answer comes from a program run, which is what cancel() ends.
 */
#pragma once

#include "domain/repositories/storage_accessor.h"

#include <QCoreApplication>

#ifdef Q_OS_WIN
#include "data/platform/process_runner.h"
#endif

// The file system of the machine the application runs on.
class NativeStorageAccessor : public StorageAccessor {
    Q_DECLARE_TR_FUNCTIONS(NativeStorageAccessor)

public:
    QString ensureOutputDirectory(const QString &path) override;
    void writeTextFile(const QString &path, const QString &text) override;
    void deleteFile(const QString &path) override;
    void renameFile(const QString &from, const QString &to) override;
    bool pathExists(const QString &path) override;
    // Leaves a link, a missing path or a folder that holds anything as it is, and reports no
    // failure.
    void removeEmptyFolder(const QString &path) override;
    QFuture<qint64> availableDiskSpaceBytes(const QString &path) override;
    void cancel() override;
    QString temporaryDirectory() override;

#ifdef Q_OS_WIN
private:
    // The free-space query asks powershell.
    ProcessRunner m_processes;
#endif
};
