#include "data/platform/native_storage_accessor.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#ifdef Q_OS_WIN
#include "data/platform/windows_commands.h"

#include <optional>
#else
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString NativeStorageAccessor::ensureOutputDirectory(const QString &path)
{
    if (QFileInfo(path).isDir()) return path;
    if (path.isEmpty() || !QDir().mkpath(path) || !QFileInfo(path).isDir())
        fail(tr("Could not create the folder %1").arg(shown(path)));
    return path;
}

void NativeStorageAccessor::writeTextFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(tr("Could not write %1: %2").arg(shown(path), file.errorString()));
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail(tr("Could not write %1: %2").arg(shown(path), file.errorString()));
    file.close();
}

void NativeStorageAccessor::deleteFile(const QString &path)
{
    const QFileInfo info(path);
    // A link is removed itself, even when it points at a folder or at nothing.
    if (!info.isSymLink() && (!info.exists() || info.isDir())) return;
    QFile file(path);
    if (!file.remove()) fail(tr("Could not delete %1: %2").arg(shown(path), file.errorString()));
}

void NativeStorageAccessor::renameFile(const QString &from, const QString &to)
{
    // QFile::rename refuses to replace an existing file.
    QFile file(from);
    if (!file.rename(to)) fail(tr("Could not rename %1 to %2: %3").arg(shown(from), shown(to), file.errorString()));
}

bool NativeStorageAccessor::pathExists(const QString &path)
{
    // A dangling link still takes the name.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void NativeStorageAccessor::removeEmptyFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir()) return;
    // rmdir refuses a folder that holds anything, which is exactly the rule.
    QDir().rmdir(path);
}

#ifdef Q_OS_WIN

void NativeStorageAccessor::cancel()
{
    m_processes.cancel();
}

QFuture<qint64> NativeStorageAccessor::availableDiskSpaceBytes(const QString &path)
{
    const QString letters = WindowsCommands::driveLetters(path);
    if (letters.isEmpty()) {
        return QtFuture::makeExceptionalFuture<qint64>(
            std::make_exception_ptr(StorageException(tr("Could not determine drive letter for %1").arg(path))));
    }

    const QStringList arguments = WindowsCommands::freeSpaceArguments(letters);
    return m_processes.run(QStringLiteral("powershell"), arguments).then([path](const ProcessResult &result) {
        if (!result.succeeded()) throw StorageException(tr("Unable to determine free disk space for %1").arg(path));
        const std::optional<qint64> bytes = WindowsCommands::parseFreeSpace(result.standardOutput);
        if (!bytes) throw StorageException(tr("Unexpected disk-space output for %1").arg(path));
        return *bytes;
    });
}

QString NativeStorageAccessor::temporaryDirectory()
{
    // The user's own temporary folder is not shared with other users on Windows.
    return QDir::toNativeSeparators(QDir::tempPath());
}

#else

void NativeStorageAccessor::cancel()
{
    // The answer comes from the system at once: nothing runs that could be ended.
}

QFuture<qint64> NativeStorageAccessor::availableDiskSpaceBytes(const QString &path)
{
    const auto unable = [&path] {
        return QtFuture::makeExceptionalFuture<qint64>(
            std::make_exception_ptr(StorageException(tr("Unable to determine free disk space for %1").arg(path))));
    };
    if (path.isEmpty() || QDir::isRelativePath(path)) return unable();

    // The output folder is usually not created yet: measure the nearest folder that exists.
    QFileInfo existing(QDir::cleanPath(path));
    while (!existing.exists()) {
        const QString parent = existing.absolutePath();
        if (parent == existing.absoluteFilePath()) return unable();
        existing = QFileInfo(parent);
    }
    const QStorageInfo storage(existing.absoluteFilePath());
    if (!storage.isValid() || !storage.isReady() || storage.bytesAvailable() < 0) return unable();
    return QtFuture::makeReadyFuture(storage.bytesAvailable());
}

QString NativeStorageAccessor::temporaryDirectory()
{
    // The system temporary folder is shared by every user: anyone could plant a link under
    // a predictable name there. Our files go into a folder that only this user can enter.
    const uid_t uid = ::geteuid();
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("vorlane-") + QString::number(uid));
    const QByteArray native = QFile::encodeName(path);

    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST) {
        fail(
            tr("Could not create the temporary folder %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid)
        fail(tr("The temporary folder %1 does not belong to this user").arg(path));
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(native.constData(), S_IRWXU) != 0) {
        fail(tr("Could not make the temporary folder %1 private: %2")
                 .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return path;
}

#endif
