#pragma once

#include "domain/repositories/storage_accessor.h"

#include <QSet>
#include <QStringList>

#include <exception>

// A stand-in for the controller's storage: writes nothing, answers which paths exist and how much
// space is free from what the test has set, and records what was asked.
class FakeStorage : public StorageAccessor {
public:
    QString ensureOutputDirectory(const QString &path) override { return path; }
    void writeTextFile(const QString &, const QString &) override {}
    void deleteFile(const QString &) override {}
    void renameFile(const QString &, const QString &) override {}
    bool pathExists(const QString &path) override;
    QFuture<qint64> availableDiskSpaceBytes(const QString &path) override;
    QString temporaryDirectory() override { return QStringLiteral("/tmp"); }
    void removeEmptyFolder(const QString &) override {}
    void cancel() override { ++cancels; }
    int cancels = 0;

    QSet<QString> existing;
    qint64 freeBytes = qint64(1) << 50;
    std::exception_ptr spaceError;
    QStringList existsQueries;
    QStringList spaceQueries;
};
