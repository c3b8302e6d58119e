#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

// Packs finished clips into one ZIP file on a worker thread.
class ZipService {
    Q_DECLARE_TR_FUNCTIONS(ZipService)

public:
    struct Entry {
        QString sourcePath;
        QString entryName; // may hold "/" to place the entry in a folder
    };

    // Entries named by their base names, in list order. Delivers zipPath once the file is complete.
    QFuture<QString> zipFiles(const QStringList &files, const QString &zipPath) const;
    // The same with chosen entry names.
    QFuture<QString> zipEntries(const QList<Entry> &entries, const QString &zipPath) const;
};
