#pragma once

#include "domain/repositories/storage_accessor.h"

// The file system of the machine the application runs on.
class NativeStorageAccessor : public StorageAccessor {
public:
    QString ensureOutputDirectory(const QString &path) override;
    void writeTextFile(const QString &path, const QString &text) override;
    void deleteFile(const QString &path) override;
    bool pathExists(const QString &path) override;
    QFuture<qint64> availableDiskSpaceBytes(const QString &path) override;
    QString temporaryDirectory() override;

#ifdef Q_OS_WIN
private:
    static QString driveLetters(const QString &path);
#endif
};
