/*
 * Checks where the locator finds ffmpeg and ffprobe: beside the application first, then on the
 * search path, and beside the application again as the last resort. The application folder belongs
 * to the running program, so one test copies this executable into a temporary folder and runs the
 * copy there. An environment variable switches that copy into a mode that prints the two located
 * paths, which the parent reads from its output.
 */
#include "core/platform/ffmpeg_binary_locator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// When set, the executable prints the two paths its locator finds instead of running the tests.
const char printVariable[] = "VORLANE_PRINT_LOCATED_TOOLS";

// Writes a small script that is looked up but not run by these tests. The owner's execute
// permission matters, because on Unix a search for executables passes over files without it.
bool makeExecutable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// This very test program, copied elsewhere and run there in print mode.
QStringList locatedFrom(const QString &folder)
{
    const QString copy = QDir(folder).filePath(QStringLiteral("locator-probe"));
    // QFile::copy() refuses to overwrite an existing file, so an old copy has to go first.
    QFile::remove(copy);
    // An empty list makes the caller's check for two entries fail, so a failed copy does not go
    // unnoticed.
    if (!QFile::copy(QCoreApplication::applicationFilePath(), copy)) return {};
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without this variable the copy would run the whole test suite, and that would start yet
    // another copy.
    environment.insert(QString::fromLatin1(printVariable), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(copy, {});
    process.waitForFinished(60000);
    // The output ends with a newline. Dropping empty parts keeps that from adding a third, blank
    // entry.
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestFFmpegBinaryLocator : public QObject {
    Q_OBJECT
private slots:
    // Nothing beside the test program: the tools on the search path.
    void fallsBackToTheSearchPath()
    {
        const FFmpegBinaryLocator locator;
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
        if (ffmpeg.isEmpty() || ffprobe.isEmpty()) QSKIP("ffmpeg is not installed");
        QCOMPARE(locator.ffmpegPath(), ffmpeg);
        QCOMPARE(locator.ffprobePath(), ffprobe);
    }

    // ffprobe lies in both folders and the one in `second` is created first, so a pass shows that
    // PATH order decides and not the age of the files. ffmpeg lies in neither, which covers the
    // last resort.
    void searchPathOrder()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        QVERIFY(makeExecutable(second.filePath(QStringLiteral("ffprobe"))));
        QVERIFY(makeExecutable(first.filePath(QStringLiteral("ffprobe"))));
        const QByteArray previous = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(first.path() + u':' + second.path()));
        // The guard restores PATH on every way out of the function. QCOMPARE returns early on a
        // failure, so a plain call at the end could be skipped and upset later tests.
        const auto restore = qScopeGuard([&] { qputenv("PATH", previous); });

        const FFmpegBinaryLocator locator;
        QCOMPARE(locator.ffprobePath(), first.filePath(QStringLiteral("ffprobe")));
        // Nowhere at all: the place beside the application, where a start will fail clearly.
        QCOMPARE(locator.ffmpegPath(), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ffmpeg")));
    }

    // Copies beside the application win over the search path.
    void besideTheApplicationFirst()
    {
        QTemporaryDir dir;
        QVERIFY(makeExecutable(dir.filePath(QStringLiteral("ffmpeg"))));
        const QStringList located = locatedFrom(dir.path());
        QCOMPARE(located.size(), 2);
        QCOMPARE(located[0], dir.filePath(QStringLiteral("ffmpeg")));
        const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
        // Only ffmpeg was placed beside the copy, so ffprobe must be looked up on its own: on the
        // search path if installed, otherwise as a path in the copy's folder.
        QCOMPARE(located[1], ffprobe.isEmpty() ? dir.filePath(QStringLiteral("ffprobe")) : ffprobe);
    }
};

int main(int argc, char **argv)
{
    // Checked before any test object exists, so print mode never reaches qExec().
    if (qEnvironmentVariableIsSet(printVariable)) {
        QCoreApplication app(argc, argv);
        const FFmpegBinaryLocator locator;
        // ffmpeg comes first and ffprobe second, one per line. besideTheApplicationFirst() relies
        // on this order for its two indexes.
        std::printf("%s\n%s\n", locator.ffmpegPath().toUtf8().constData(), locator.ffprobePath().toUtf8().constData());
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestFFmpegBinaryLocator test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ffmpeg_binary_locator.moc"
