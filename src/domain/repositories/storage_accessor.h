#pragma once

#include <QFuture>
#include <QString>

// The file-system operations of the domain. The quick ones complete before they return and
// throw std::runtime_error (with a message in the user's words) when the file system refuses;
// the free-space query may run an external program and so completes later.
class StorageAccessor {
public:
    virtual ~StorageAccessor() = default;

    // Creates the folder with its missing parents; returns the path unchanged.
    virtual QString ensureOutputDirectory(const QString &path) = 0;
    // Creates or replaces the file with the text in UTF-8, without byte-order mark.
    virtual void writeTextFile(const QString &path, const QString &text) = 0;
    // Deletes a file; a missing path or a directory is left alone without error.
    virtual void deleteFile(const QString &path) = 0;
    // Gives a file another name; never replaces a file that already has that name.
    virtual void renameFile(const QString &from, const QString &to) = 0;
    // True when a file or a directory exists at the path.
    virtual bool pathExists(const QString &path) = 0;
    // Removes the folder only when it is empty; anything else is left alone without error.
    virtual void removeEmptyFolder(const QString &path) = 0;
    // Free bytes on the drive that holds the path; fails with StorageException.
    virtual QFuture<qint64> availableDiskSpaceBytes(const QString &path) = 0;
    // Ends a free-space query that is still running; its future fails as cancelled.
    virtual void cancel() = 0;
    // A folder for the job's temporary text files that other users cannot write into.
    virtual QString temporaryDirectory() = 0;
};
