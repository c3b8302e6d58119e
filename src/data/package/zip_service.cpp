#include "data/package/zip_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <zip.h>

#include <stdexcept>

namespace {

// Clips are already compressed: deflate gains a fraction of a percent on them at any level,
// and the fastest level costs the least time (figures in bench/zip_bench.sh).
constexpr zip_uint32_t compressionLevel = 1;

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString archiveError(zip_t *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

// A second entry of the same name would overwrite the first on extraction (and libzip
// refuses it): later ones get " (2)", " (3)" before the extension.
QString uniqueName(const QString &name, QSet<QString> &taken)
{
    if (!taken.contains(name)) {
        taken.insert(name);
        return name;
    }
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype cut = dot > slash + 1 ? dot : name.size();
    for (int n = 2;; ++n) {
        const QString candidate =
            name.left(cut) + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + name.mid(cut);
        if (!taken.contains(candidate)) {
            taken.insert(candidate);
            return candidate;
        }
    }
}

void addEntry(zip_t *archive, const ZipService::Entry &entry, const QString &name)
{
    // libzip reads the sources only when the archive is closed; finding an unreadable file now
    // stops the work at this entry.
    QFile source(entry.sourcePath);
    if (!QFileInfo(entry.sourcePath).isFile() || !source.open(QIODevice::ReadOnly))
        fail(ZipService::tr("Could not read %1: %2")
                 .arg(shown(entry.sourcePath),
                      source.error() == QFileDevice::NoError ? ZipService::tr("not a file") : source.errorString()));
    source.close();

    const QByteArray sourcePath = QFile::encodeName(entry.sourcePath);
    zip_source_t *data = zip_source_file(archive, sourcePath.constData(), 0, -1); // -1: to the end of the file
    if (!data) fail(ZipService::tr("Could not read %1: %2").arg(shown(entry.sourcePath), archiveError(archive)));
    const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(data);
        fail(ZipService::tr("Could not add %1: %2").arg(shown(entry.sourcePath), archiveError(archive)));
    }
    const auto modified = QFileInfo(entry.sourcePath).lastModified().toSecsSinceEpoch();
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, compressionLevel) != 0 ||
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), static_cast<time_t>(modified), 0) != 0)
        fail(ZipService::tr("Could not add %1: %2").arg(shown(entry.sourcePath), archiveError(archive)));
}

// libzip deletes an archive that ends up without entries instead of writing one; an empty
// ZIP is just its end-of-directory record.
void writeEmptyZip(const QString &zipPath)
{
    static const char endOfDirectory[22] = {'P', 'K', 5, 6};
    QFile file(zipPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(endOfDirectory, sizeof endOfDirectory) != qint64(sizeof endOfDirectory) || !file.flush())
        fail(ZipService::tr("Could not write %1: %2").arg(shown(zipPath), file.errorString()));
}

// libzip asks this while it writes; a cancelled future stops the writing and no file is left.
int stopWhenCancelled(zip_t *, void *state)
{
    return static_cast<QPromise<QString> *>(state)->isCanceled() ? 1 : 0;
}

void writeZip(const QList<ZipService::Entry> &entries, const QString &zipPath, QPromise<QString> &promise)
{
    const QFileInfo target(zipPath);
    if (!QDir().mkpath(target.absolutePath()))
        fail(ZipService::tr("Could not create the folder %1").arg(shown(target.absolutePath())));

    int errorCode = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        fail(ZipService::tr("Could not create %1: %2").arg(shown(zipPath), reason));
    }

    zip_register_cancel_callback_with_state(archive, stopWhenCancelled, nullptr, &promise);

    QSet<QString> taken;
    qsizetype added = 0;
    try {
        for (const ZipService::Entry &entry : entries) {
            if (promise.isCanceled()) fail(ZipService::tr("Cancelled"));
            addEntry(archive, entry, uniqueName(entry.entryName, taken));
            ++added;
        }
    } catch (...) {
        // The entries added so far are kept: what was packed is written before the error goes on.
        // A cancelled run keeps nothing.
        if (promise.isCanceled()) {
            zip_discard(archive);
        } else if (added == 0) {
            zip_discard(archive);
            writeEmptyZip(zipPath);
        } else if (zip_close(archive) != 0) {
            zip_discard(archive);
        }
        throw;
    }
    if (added == 0) {
        zip_discard(archive);
        writeEmptyZip(zipPath);
        return;
    }
    if (zip_close(archive) != 0) {
        const QString reason = archiveError(archive);
        zip_discard(archive);
        if (promise.isCanceled()) QFile::remove(zipPath);
        fail(ZipService::tr("Could not write %1: %2").arg(shown(zipPath), reason));
    }
}

} // namespace

QFuture<QString> ZipService::zipFiles(const QStringList &files, const QString &zipPath) const
{
    QList<Entry> entries;
    entries.reserve(files.size());
    for (const QString &file : files)
        entries.append({file, QFileInfo(file).fileName()});
    return zipEntries(entries, zipPath);
}

QFuture<QString> ZipService::zipEntries(const QList<Entry> &entries, const QString &zipPath) const
{
    // The worker gets its own copies; its error reaches the future as it was thrown.
    return QtConcurrent::run(
        [](QPromise<QString> &promise, const QList<Entry> &work, const QString &target) {
            try {
                writeZip(work, target, promise);
                promise.addResult(target);
            } catch (...) {
                promise.setException(std::current_exception());
            }
        },
        entries, zipPath);
}
