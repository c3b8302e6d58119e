/*
 * Runs NativeFFprobeRunner against scripted and real ffprobe programs and checks the text, the
 * arguments and the failures that come back. The scripted cases write a shell script into a
 * temporary folder and give its path to a FixedLocator, which the runner is built on; two cases
 * use FFmpegBinaryLocator and so need a real ffprobe. Results arrive through a QFuture, which is
 * polled while events are processed before result() is called, since result() rethrows a stored
 * exception.
 */
#include "core/errors.h"
#include "data/platform/native_ffprobe_runner.h"
#include "support/test_media.h"
#include "support/fixed_locator.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

// A stand-in probe: a shell script that writes its arguments to a file, then the given body.
QString writeStandIn(const QTemporaryDir &dir, const QByteArray &body)
{
    const QString path = dir.filePath(QStringLiteral("ffprobe"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    // The arguments are saved before the body runs, so the body may exit with any code. They land
    // beside the script, whatever the working directory, because the folder is taken from $0.
    file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/arguments\"\n" + body +
               "\n");
    // A newly written file has no execute bit and could not be started without this. The buffered
    // text reaches the disk when the QFile is destroyed on return, before a caller can run the
    // script.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Waits for the future and returns the message of the FFprobeException it failed with.
QString probeFailure(QFuture<QString> future)
{
    // The bracketed markers match no expected message, so a timeout or a wrong exception type
    // shows up as a readable mismatch.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 60000)) return QStringLiteral("<not finished>");
    try {
        future.result();
    } catch (const FFprobeException &e) {
        return e.message();
    } catch (...) {
        return QStringLiteral("<other exception>");
    }
    return QStringLiteral("<no exception>");
}

} // namespace

class TestNativeFFprobeRunner : public QObject {
    Q_OBJECT
private slots:
    void probesARealFile()
    {
        QTemporaryDir dir;
        const QString media = dir.filePath(QString::fromUtf8("it's a clip, [ü] 50%.mp4"));
        QVERIFY(TestMedia::generate(media, {.seconds = 1.0}));
        const FFmpegBinaryLocator locator;
        NativeFFprobeRunner runner(locator);
        QFuture<QString> future = runner.probeJson(media);
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 60000);
        const QJsonObject report = QJsonDocument::fromJson(future.result().toUtf8()).object();
        // The report repeats the path that was opened, so equality shows that the quote, brackets,
        // percent sign and umlaut survived both the argument list and the decoding.
        QCOMPARE(report.value(QStringLiteral("format")).toObject().value(QStringLiteral("filename")).toString(), media);
        QCOMPARE(report.value(QStringLiteral("streams")).toArray().size(), 2);
    }

    void passesTheSevenArguments()
    {
        QTemporaryDir dir;
        const QString program = writeStandIn(dir, "printf '{}'");
        const FixedLocator locator(program);
        NativeFFprobeRunner runner(locator);
        const QString media = QString::fromUtf8("/media/My \"talk\" – 'take 2'.mp4");
        QFuture<QString> future = runner.probeJson(media);
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 60000);
        QCOMPARE(future.result(), QStringLiteral("{}"));
        QFile file(dir.filePath(QStringLiteral("arguments")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // SkipEmptyParts drops the empty piece after the last line break. It would drop an empty
        // argument too.
        const QStringList arguments = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Order counts: nine entries, with the path last and still in one piece despite its blanks
        // and quotes. The media file need not exist, as the script never opens it.
        QCOMPARE(arguments, (QStringList{QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-print_format"),
                                         QStringLiteral("json"), QStringLiteral("-show_format"),
                                         QStringLiteral("-show_streams"), QStringLiteral("-protocol_whitelist"),
                                         QStringLiteral("file"), media}));
    }

    void returnsStandardOutputUnchanged()
    {
        QTemporaryDir dir;
        // The shell's printf turns \303\251 into the two UTF-8 bytes of "é". The body ends with
        // status 0, so the text on standard error must neither fail the probe nor mix with the
        // result.
        const QString program =
            writeStandIn(dir, "printf '  {\"name\": \"\\303\\251t\\303\\251\"}\\n'; printf 'noise' >&2");
        const FixedLocator locator(program);
        NativeFFprobeRunner runner(locator);
        QFuture<QString> future = runner.probeJson(QStringLiteral("/x.mp4"));
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 60000);
        QCOMPARE(future.result(), QString::fromUtf8("  {\"name\": \"été\"}\n"));
    }

    void failsWithTheProbesMessage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("code 1, silent") << QByteArray("exit 1") << QStringLiteral("ffprobe exited with code 1");
        // Blank error text counts as none: trimming leaves nothing, so the message falls back to
        // the exit code, here 2.
        QTest::newRow("only blanks and line breaks")
            << QByteArray("printf '  \\n \\r\\n\\t' >&2; exit 2") << QStringLiteral("ffprobe exited with code 2");
        QTest::newRow("text trimmed") << QByteArray("printf '  x.mp4: Invalid data found\\n' >&2; exit 1")
                                      << QStringLiteral("x.mp4: Invalid data found");
        QTest::newRow("UTF-8 text") << QByteArray("printf 'Fichier \\303\\251trange\\n' >&2; exit 1")
                                    << QString::fromUtf8("Fichier étrange");
        // The exit code decides, not the output: valid JSON followed by exit 5 is still a failure.
        QTest::newRow("output ignored on failure")
            << QByteArray("printf '{\"format\":{}}'; exit 5") << QStringLiteral("ffprobe exited with code 5");
    }
    void failsWithTheProbesMessage()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const FixedLocator locator(writeStandIn(dir, body));
        NativeFFprobeRunner runner(locator);
        QCOMPARE(probeFailure(runner.probeJson(QStringLiteral("/x.mp4"))), message);
    }

    void realProbeOfAFileThatIsNotMedia()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.mp4"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("just text, not a movie");
        // Closing flushes the text, so that the separate ffprobe process can read it.
        file.close();
        const FFmpegBinaryLocator locator;
        NativeFFprobeRunner runner(locator);
        // "-v quiet" keeps the probe silent, so the exit code is the message.
        QVERIFY(probeFailure(runner.probeJson(path)).startsWith(QStringLiteral("ffprobe exited with code ")));
    }

    void aProbeThatCannotStartIsNotAProbeError()
    {
        QTemporaryDir dir;
        const FixedLocator locator(dir.filePath(QStringLiteral("missing-ffprobe")));
        NativeFFprobeRunner runner(locator);
        QFuture<QString> future = runner.probeJson(QStringLiteral("/x.mp4"));
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 60000);
        bool startError = false;
        try {
            future.result();
        } catch (const FFprobeException &) {
            QFAIL("a start failure must not look like a probe error");
        } catch (const ProcessException &e) {
            // The text must also name the program that was tried. The flag stays false if result()
            // returns normally, so the final check catches a missing exception as well.
            startError = e.kind() == ProcessException::Kind::failedToStart &&
                         QString::fromUtf8(e.what()).contains(QStringLiteral("missing-ffprobe"));
        }
        QVERIFY(startError);
    }
};

QTEST_GUILESS_MAIN(TestNativeFFprobeRunner)
#include "tst_native_ffprobe_runner.moc"
