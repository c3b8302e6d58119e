/*
 * Checks NativeStorageAccessor on real files and folders in temporary directories: creating output
 * folders, writing, deleting and finding paths, free space, and the private temporary folder. The
 * file and folder calls return or throw directly, while availableDiskSpaceBytes() answers through
 * a QFuture that has to be waited for. The temporary folder cases point TMPDIR at a fresh
 * directory before they call the accessor, since its folder is expected there. That variable
 * belongs to the whole process, so each of these cases sets it for itself.
 */
#include "core/errors.h"
#include "data/platform/native_storage_accessor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names that a shell or a careless quoting would trip over.
const QString awkwardName = QString::fromUtf8("Clips – it's [1], 50% ü");

// An unreadable file gives a marker and not empty bytes, so it can't pass for the empty file that
// one case expects.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed QVERIFY leaves only this helper: the test is marked as failed, but the calling slot
// runs on. The bytes are on disk at return, because the QFile is closed when it is destroyed.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString freeSpaceError(QFuture<qint64> future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000)) return QStringLiteral("<not finished>");
    try {
        future.result();
    } catch (const StorageException &e) {
        return e.message();
    } catch (...) {
        return QStringLiteral("<other exception>");
    }
    return QStringLiteral("<no exception>");
}

mode_t modeOf(const QString &path)
{
    // lstat describes a link itself, not its target. The struct starts zeroed, so if the call
    // fails the mode reads 0 and can't match the expected 0700.
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    // Drops the file type bits and keeps the permissions with the setuid, setgid and sticky bits,
    // so a comparison with 0700 is exact.
    return info.st_mode & 07777;
}

} // namespace

class TestNativeStorageAccessor : public QObject {
    Q_OBJECT
private slots:
    void ensureOutputDirectoryLeavesAnExistingFolder()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(awkwardName);
        QVERIFY(QDir().mkdir(folder));
        writeBytes(folder + QStringLiteral("/keep.txt"), "kept");
        NativeStorageAccessor storage;
        QCOMPARE(storage.ensureOutputDirectory(folder), folder);
        // The file's survival shows that the folder was left in place, not removed and made anew.
        QCOMPARE(readAll(folder + QStringLiteral("/keep.txt")), QByteArray("kept"));
    }

    void ensureOutputDirectoryCreatesMissingLevels()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(awkwardName + QStringLiteral("/b 'two'/c, three"));
        NativeStorageAccessor storage;
        QCOMPARE(storage.ensureOutputDirectory(folder), folder);
        QVERIFY(QFileInfo(folder).isDir());
    }

    void ensureOutputDirectoryRefusesAFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("taken"));
        writeBytes(file, "x");
        NativeStorageAccessor storage;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, storage.ensureOutputDirectory(file));
        // The second path has a file where a parent folder would be, so no level can be created
        // below it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, storage.ensureOutputDirectory(file + QStringLiteral("/below")));
    }

    void writeTextFileWritesUtf8WithoutMark()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(awkwardName + QStringLiteral(".txt"));
        NativeStorageAccessor storage;
        storage.writeTextFile(path, QString::fromUtf8("Grüße 'aus' \"Köln\": 100%\nPart 1"));
        // The literal is split after \x9f because a hex escape takes in every hex digit that
        // follows, and the "e" would be one. The bytes start with "Gr", which rules out a byte
        // order mark.
        QCOMPARE(readAll(path), QByteArray("Gr\xc3\xbc\xc3\x9f"
                                           "e 'aus' \"K\xc3\xb6ln\": 100%\nPart 1"));

        // A shorter text must replace the longer one completely, with no old bytes left behind it.
        storage.writeTextFile(path, QStringLiteral("2"));
        QCOMPARE(readAll(path), QByteArray("2"));
        // A null string still leaves a file, an empty one.
        storage.writeTextFile(path, QString());
        QCOMPARE(readAll(path), QByteArray());
    }

    void writeTextFileNeedsItsFolder()
    {
        QTemporaryDir dir;
        NativeStorageAccessor storage;
        // Unlike ensureOutputDirectory(), writing doesn't create missing parent folders; it
        // throws.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 storage.writeTextFile(dir.filePath(QStringLiteral("missing/file.txt")), {}));
    }

    void deleteFile()
    {
        QTemporaryDir dir;
        NativeStorageAccessor storage;
        const QString file = dir.filePath(awkwardName + QStringLiteral(".mp4"));
        writeBytes(file, "partial clip");
        storage.deleteFile(file);
        QVERIFY(!QFileInfo::exists(file));

        storage.deleteFile(file); // already gone: no error

        const QString folder = dir.filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkdir(folder));
        // A folder is left alone without an error, even an empty one.
        storage.deleteFile(folder);
        QVERIFY(QFileInfo(folder).isDir());

        const QString dangling = dir.filePath(QStringLiteral("dangling"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), dangling));
        storage.deleteFile(dangling);
        // exists() follows links and would report false for this one even if it were still there,
        // so the link itself is looked for.
        QVERIFY(!QFileInfo(dangling).isSymLink());
    }

    void pathExists()
    {
        QTemporaryDir dir;
        NativeStorageAccessor storage;
        const QString file = dir.filePath(awkwardName);
        writeBytes(file, "x");
        QVERIFY(storage.pathExists(file));
        QVERIFY(storage.pathExists(dir.path()));
        QVERIFY(!storage.pathExists(dir.filePath(QStringLiteral("absent"))));
        const QString dangling = dir.filePath(QStringLiteral("dangling"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), dangling));
        // A link with no target counts as existing, because its name is taken in the folder.
        QVERIFY(storage.pathExists(dangling));
    }

    void freeSpaceOfAnExistingAndAMissingFolder()
    {
        QTemporaryDir dir;
        NativeStorageAccessor storage;
        const qint64 expected = QStorageInfo(dir.path()).bytesAvailable();
        // QStorageInfo reports -1 when it can't tell, and the comparison below would then mean
        // nothing.
        QVERIFY(expected > 0);

        QFuture<qint64> existing = storage.availableDiskSpaceBytes(dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(existing.isFinished(), 30000);
        QVERIFY(existing.result() > 0);

        // Not created yet: the drive is that of the nearest existing folder.
        QFuture<qint64> missing =
            storage.availableDiskSpaceBytes(dir.filePath(awkwardName + QStringLiteral("/not/yet")));
        QTRY_VERIFY_WITH_TIMEOUT(missing.isFinished(), 30000);
        const qint64 bytes = missing.result();
        // Checked separately because on a nearly full drive the tolerance below, a tenth plus 64
        // MiB, can be larger than the expected figure itself.
        QVERIFY(bytes > 0);
        // Same file system; other writers may change the figure a little in between.
        QVERIFY(qAbs(bytes - expected) < expected / 10 + 64 * 1024 * 1024);
    }

    void freeSpaceFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("relative") << QStringLiteral("clips/out");
        QTest::newRow("empty") << QString();
    }
    void freeSpaceFailures()
    {
        QFETCH(QString, path);
        NativeStorageAccessor storage;
        // The failure has to arrive through the future: an exception thrown by the call itself
        // would pass by freeSpaceError(), whose argument is evaluated first. For the empty path
        // the message ends in a blank.
        QCOMPARE(freeSpaceError(storage.availableDiskSpaceBytes(path)),
                 QStringLiteral("Unable to determine free disk space for ") + path);
    }

    void temporaryDirectoryIsPrivate()
    {
        QTemporaryDir tmp;
        const QByteArray previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        const auto restore = qScopeGuard([&] { qputenv("TMPDIR", previous); });

        NativeStorageAccessor storage;
        const QString folder = storage.temporaryDirectory();
        // The folder sits directly in TMPDIR, not deeper.
        QCOMPARE(QFileInfo(folder).absolutePath(), QFileInfo(tmp.path()).absoluteFilePath());
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(QFileInfo(folder).ownerId(), uint(::geteuid()));
        QCOMPARE(storage.temporaryDirectory(), folder); // reused

        // Left open by someone (or an old version): made private again.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        // chmod isn't limited by the umask, so the folder really was open to all. The call must
        // tighten the same folder, not choose another name.
        QCOMPARE(storage.temporaryDirectory(), folder);
        QCOMPARE(modeOf(folder), mode_t(0700));
    }

    void temporaryDirectoryRefusesAPlantedLink()
    {
        QTemporaryDir tmp;
        QTemporaryDir elsewhere;
        const QByteArray previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        const auto restore = qScopeGuard([&] { qputenv("TMPDIR", previous); });

        // The name has to match the one the accessor builds, a fixed prefix and the effective user
        // id; otherwise the link would not be in its way and nothing would throw.
        const QString expected = tmp.filePath(QStringLiteral("vorlane-") + QString::number(::geteuid()));
        // The target is a real folder of the same user, so a check that followed the link would
        // find nothing wrong. Only a look at the link itself can refuse it.
        QVERIFY(QFile::link(elsewhere.path(), expected));
        NativeStorageAccessor storage;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, storage.temporaryDirectory());
    }

    void temporaryDirectoryRefusesAFolderOfAnotherUser()
    {
        if (::geteuid() != 0) QSKIP("only root can give a folder to another user");
        QTemporaryDir tmp;
        const QByteArray previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        const auto restore = qScopeGuard([&] { qputenv("TMPDIR", previous); });

        // The 0 can be written out, since the skip above leaves only user id 0 here.
        const QString planted = tmp.filePath(QStringLiteral("vorlane-0"));
        QVERIFY(QDir().mkdir(planted));
        QVERIFY(::chown(QFile::encodeName(planted).constData(), 4242, 4242) == 0);
        NativeStorageAccessor storage;
        // Root could use the folder whatever its mode, so the refusal has to rest on the owner and
        // not on a failed access.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, storage.temporaryDirectory());
    }
};

QTEST_GUILESS_MAIN(TestNativeStorageAccessor)
#include "tst_native_storage_accessor.moc"
