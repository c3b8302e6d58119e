/*
 * Packs real files into ZIPs in temporary folders and reads them back through libzip, so that what
 * is checked is the archive on disk and not the service's own account of it. The packing runs
 * behind a QFuture that yields the ZIP's path or throws. The tests therefore wait for the future
 * first, then take its result or its error text, and only then open the archive.
 */
#include "data/package/zip_service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <stdexcept>

namespace {

// One entry as read back from the archive: its unpacked bytes, its time in seconds since the epoch
// and libzip's number for the compression method.
struct ReadEntry {
    QString name;
    QByteArray content;
    qint64 modified = 0;
    int method = -1;
};

// Reads a ZIP file back with libzip; nullopt when it is not a readable archive.
std::optional<QList<ReadEntry>> readZip(const QString &path)
{
    int error = 0;
    // ZIP_CHECKCONS adds libzip's consistency checks on opening, so an archive with contradictory
    // headers counts as unreadable instead of giving odd entries.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) return std::nullopt;
    QList<ReadEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        // libzip expects this structure to be initialised before it is filled.
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0) break;
        ReadEntry entry;
        entry.name = QString::fromUtf8(stat.name);
        entry.modified = qint64(stat.mtime);
        entry.method = stat.comp_method;
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file) break;
        entry.content.resize(qsizetype(stat.size));
        // stat.size is the unpacked size, so one call should deliver the whole entry; a shorter
        // read ends the loop.
        const zip_int64_t read = zip_fread(file, entry.content.data(), stat.size);
        zip_fclose(file);
        if (read != zip_int64_t(stat.size)) break;
        entries << entry;
    }
    zip_close(archive);
    // Each early break leaves the list shorter than the count, so this one comparison turns all of
    // them into "not readable". The names and contents are copies and outlive the closed archive.
    if (entries.size() != count) return std::nullopt;
    return entries;
}

QStringList namesOf(const QList<ReadEntry> &entries)
{
    QStringList names;
    for (const ReadEntry &entry : entries)
        names << entry.name;
    return names;
}

// A file with content of its own, in a way that deflate can shrink a little.
QString makeFile(const QString &path, int size, char seed)
{
    // Creates the parent folders as needed, so tests can name nested paths directly. An empty path
    // comes back if the file cannot be opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    QByteArray bytes(size, Qt::Uninitialized);
    // The bytes repeat every 13 positions: seed 'a' gives a, h, b, i and so on. Another seed
    // shifts the whole pattern, so contents swapped between two entries would show.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + (i * 7) % 13);
    file.write(bytes);
    return path;
}

// A file that cannot be opened reads as empty, which then fails the comparison with an entry that
// has content.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the event loop running for at most 60 s. A future that ended with an exception also counts
// as finished, so true does not mean success.
template <typename T> bool finishes(const QFuture<T> &future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 60000);
}

// Returns the error text of a packing that is expected to fail. The other outcomes become texts in
// angle brackets, so a failed check prints what happened instead.
QString failureOf(QFuture<QString> future)
{
    if (!finishes(future)) return QStringLiteral("<not finished>");
    try {
        future.result();
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("<other exception>");
    }
    return QStringLiteral("<no exception>");
}

} // namespace

class TestZipService : public QObject {
    Q_OBJECT
private slots:
    void packsClipsInOrderUnderTheirBaseNames()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("job"));
        const QStringList files{makeFile(folder + QStringLiteral("/Part-1.mp4"), 5000, 'a'),
                                makeFile(folder + QStringLiteral("/Part-2.mp4"), 70000, 'b'),
                                makeFile(folder + QStringLiteral("/Part-3.mp4"), 1, 'c')};
        // An old date on one file shows that entry times are taken from the files. The others were
        // written just now and could not be told from the time of packing.
        const QDateTime old = QDateTime::fromString(QStringLiteral("2023-04-05T06:07:08"), Qt::ISODate);
        QFile second(files[1]);
        // setFileTime() works only on an open file.
        QVERIFY(second.open(QIODevice::ReadWrite));
        QVERIFY(second.setFileTime(old, QFileDevice::FileModificationTime));
        second.close();

        const QString zipPath = folder + QStringLiteral("/talk_Clips.zip");
        // The service is a temporary that is gone at the end of this statement, while the packing
        // may still be running. The work behind the future must therefore not depend on the
        // service object.
        QFuture<QString> future = ZipService().zipFiles(files, zipPath);
        QVERIFY(finishes(future));
        QCOMPARE(future.result(), zipPath);

        const auto entries = readZip(zipPath);
        QVERIFY(entries);
        QCOMPARE(namesOf(*entries), (QStringList{QStringLiteral("Part-1.mp4"), QStringLiteral("Part-2.mp4"),
                                                 QStringLiteral("Part-3.mp4")}));
        for (qsizetype i = 0; i < files.size(); ++i) {
            QCOMPARE(entries->at(i).content, contentOf(files[i]));
            // DOS times have two-second steps.
            const qint64 modified = QFileInfo(files[i]).lastModified().toSecsSinceEpoch();
            QVERIFY2(qAbs(entries->at(i).modified - modified) <= 2, qPrintable(entries->at(i).name));
        }
        // Checked on the 70000-byte entry, whose repeating pattern deflate can shrink; a single
        // byte as in Part-3 would gain nothing.
        QCOMPARE(entries->at(1).method, ZIP_CM_DEFLATE);
    }

    void namesAndPathsOutsideAscii()
    {
        QTemporaryDir dir;
        const QString source =
            makeFile(dir.filePath(QString::fromUtf8("Vidéo – it's [1], 50%/Teil ü 'eins'.mp4")), 300, 'x');
        // Neither this folder nor its parent exists yet, so the service has to create both.
        const QString zipPath = dir.filePath(QString::fromUtf8("new folder/ünter 'zip'/clips, all.zip"));
        QFuture<QString> future = ZipService().zipFiles({source}, zipPath);
        QVERIFY(finishes(future));
        QCOMPARE(future.result(), zipPath);
        const auto entries = readZip(zipPath);
        QVERIFY(entries);
        QCOMPARE(namesOf(*entries), QStringList{QString::fromUtf8("Teil ü 'eins'.mp4")});

        // Flagged as UTF-8, so every unzip tool reads the same name.
        int error = 0;
        zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error);
        QVERIFY(archive);
        // In strict mode libzip reads a name without the UTF-8 flag as code page 437, so "ü" would
        // come back as other characters. The pointer belongs to the archive and has to be used
        // before it is closed.
        const char *strict = zip_get_name(archive, 0, ZIP_FL_ENC_STRICT);
        QCOMPARE(QString::fromUtf8(strict ? strict : ""), QString::fromUtf8("Teil ü 'eins'.mp4"));
        zip_close(archive);
    }

    void replacesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString zipPath = dir.filePath(QStringLiteral("clips.zip"));
        const QString a = makeFile(dir.filePath(QStringLiteral("a/Part-1.mp4")), 100, 'a');
        const QString b = makeFile(dir.filePath(QStringLiteral("a/Part-2.mp4")), 100, 'b');
        const QString c = makeFile(dir.filePath(QStringLiteral("b/Other.mp4")), 100, 'c');
        QVERIFY(finishes(ZipService().zipFiles({a, b}, zipPath)));
        QFuture<QString> second = ZipService().zipFiles({c}, zipPath);
        QVERIFY(finishes(second));
        QCOMPARE(second.result(), zipPath);
        const auto entries = readZip(zipPath);
        QVERIFY(entries);
        // Just the new entry may be left. Adding to the archive already there would have given
        // three.
        QCOMPARE(namesOf(*entries), QStringList{QStringLiteral("Other.mp4")});

        // A file that is not a ZIP at all is replaced as well.
        QFile junk(zipPath);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a zip");
        junk.close();
        QVERIFY(finishes(ZipService().zipFiles({a}, zipPath)));
        // An unreadable archive becomes an empty list here, so the comparison fails cleanly
        // instead of reading a missing value.
        QCOMPARE(namesOf(readZip(zipPath).value_or(QList<ReadEntry>{})), QStringList{QStringLiteral("Part-1.mp4")});
    }

    void emptyListGivesAnEmptyZip()
    {
        QTemporaryDir dir;
        const QString zipPath = dir.filePath(QStringLiteral("sub/empty.zip"));
        QFuture<QString> future = ZipService().zipFiles({}, zipPath);
        QVERIFY(finishes(future));
        QCOMPARE(future.result(), zipPath);
        const auto entries = readZip(zipPath);
        // libzip by default leaves no file behind for an archive without entries, so a readable
        // empty ZIP does not come about by itself.
        QVERIFY(entries);
        QVERIFY(entries->isEmpty());
    }

    // Extracting two entries of one name would lose one; the later one is renamed.
    void sameBaseNamesStayApart()
    {
        QTemporaryDir dir;
        const QString first = makeFile(dir.filePath(QStringLiteral("talk_2025/Part-1.mp4")), 100, 'a');
        const QString second = makeFile(dir.filePath(QStringLiteral("walk_2025/Part-1.mp4")), 200, 'b');
        const QString third = makeFile(dir.filePath(QStringLiteral("third/Part-1.mp4")), 300, 'c');
        const QString zipPath = dir.filePath(QStringLiteral("batch.zip"));
        QVERIFY(finishes(ZipService().zipFiles({first, second, third}, zipPath)));
        const auto entries = readZip(zipPath);
        QVERIFY(entries);
        // The number goes before the suffix, which keeps the file type. The third file finds both
        // the plain name and (2) in use and becomes (3).
        QCOMPARE(namesOf(*entries), (QStringList{QStringLiteral("Part-1.mp4"), QStringLiteral("Part-1 (2).mp4"),
                                                 QStringLiteral("Part-1 (3).mp4")}));
        // The renamed entry has to carry the 200 bytes of the second file, not a copy of the
        // first.
        QCOMPARE(entries->at(1).content, contentOf(second));
    }

    void chosenEntryNamesWithFolders()
    {
        QTemporaryDir dir;
        const QString first = makeFile(dir.filePath(QStringLiteral("talk_2025/Part-1.mp4")), 100, 'a');
        const QString second = makeFile(dir.filePath(QStringLiteral("walk_2025/Part-1.mp4")), 200, 'b');
        const QString zipPath = dir.filePath(QStringLiteral("batch.zip"));
        // Given entry names are used as they stand, folders included. Both end in Part-1.mp4 but
        // differ as whole paths, so neither gets a number.
        QFuture<QString> future = ZipService().zipEntries(
            {{first, QStringLiteral("talk_2025/Part-1.mp4")}, {second, QString::fromUtf8("wälk 2025/Part-1.mp4")}},
            zipPath);
        QVERIFY(finishes(future));
        QCOMPARE(future.result(), zipPath);
        const auto entries = readZip(zipPath);
        QVERIFY(entries);
        QCOMPARE(namesOf(*entries),
                 (QStringList{QStringLiteral("talk_2025/Part-1.mp4"), QString::fromUtf8("wälk 2025/Part-1.mp4")}));
        QCOMPARE(entries->at(0).content, contentOf(first));
        QCOMPARE(entries->at(1).content, contentOf(second));
    }

    // What was packed before the missing file stays in the file left behind.
    void missingSourceFailsAndLeavesTheFile()
    {
        QTemporaryDir dir;
        const QString present = makeFile(dir.filePath(QStringLiteral("Part-1.mp4")), 100, 'a');
        const QString missing = dir.filePath(QStringLiteral("Part-2.mp4"));
        const QString after = makeFile(dir.filePath(QStringLiteral("Part-3.mp4")), 100, 'c');
        const QString zipPath = dir.filePath(QStringLiteral("clips.zip"));

        // The gap is in the middle of the list, and the message has to name the file that is
        // missing.
        const QString message = failureOf(ZipService().zipFiles({present, missing, after}, zipPath));
        QVERIFY2(message.contains(QStringLiteral("Part-2.mp4")), qPrintable(message));
        QVERIFY(QFileInfo::exists(zipPath));
        // Packing stops at the missing file: Part-3 exists but is no longer added, and the archive
        // is still closed properly, or it would not be readable here.
        QCOMPARE(namesOf(readZip(zipPath).value_or(QList<ReadEntry>{})), QStringList{QStringLiteral("Part-1.mp4")});
    }

    // Ctrl-C while packing: the writing stops and no ZIP, whole or partial, is left.
    void cancelledZipLeavesNoFile()
    {
        QTemporaryDir dir;
        QStringList files;
        // Eight files of 4 MiB make 32 MiB, enough work that the cancel below is likely to arrive
        // while packing is under way.
        for (int i = 1; i <= 8; ++i)
            files << makeFile(dir.filePath(QStringLiteral("Part-%1.mp4").arg(i)), 4 * 1024 * 1024, char('a' + i));
        const QString zipPath = dir.filePath(QStringLiteral("clips.zip"));
        QFuture<QString> future = ZipService().zipFiles(files, zipPath);
        future.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 60000);
        future.waitForFinished(); // the worker has stopped
        QVERIFY(!QFileInfo::exists(zipPath));
        // The pattern also catches temporary files whose names start with that of the ZIP, hidden
        // ones included.
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("clips.zip*")}, QDir::Files | QDir::Hidden).isEmpty());
    }

    void missingFirstSourceStillLeavesAFile()
    {
        QTemporaryDir dir;
        const QString zipPath = dir.filePath(QStringLiteral("clips.zip"));
        // Here the failure comes before a single entry is packed. The test asks only that a file
        // exists, not what it contains.
        const QString message = failureOf(ZipService().zipFiles({dir.filePath(QStringLiteral("gone.mp4"))}, zipPath));
        QVERIFY2(message.contains(QStringLiteral("gone.mp4")), qPrintable(message));
        QVERIFY(QFileInfo::exists(zipPath));
    }

    void unwritableTargetFails()
    {
        QTemporaryDir dir;
        // A plain file stands where the target path needs a folder, so creating the folder fails
        // whatever rights the user has.
        const QString blocker = makeFile(dir.filePath(QStringLiteral("blocker")), 1, 'a');
        const QString source = makeFile(dir.filePath(QStringLiteral("Part-1.mp4")), 10, 'a');
        const QString message = failureOf(ZipService().zipFiles({source}, blocker + QStringLiteral("/clips.zip")));
        QVERIFY2(message.contains(QStringLiteral("blocker")), qPrintable(message));
    }

    // A directory in the list is not a file to pack.
    void folderInTheListFails()
    {
        QTemporaryDir dir;
        // The folder exists, so a check for existence alone would let it through; it has to fail
        // as something that cannot be read.
        const QString message =
            failureOf(ZipService().zipFiles({dir.path()}, dir.filePath(QStringLiteral("clips.zip"))));
        QVERIFY(message.startsWith(QStringLiteral("Could not read ")));
    }
};

QTEST_GUILESS_MAIN(TestZipService)
#include "tst_zip_service.moc"
