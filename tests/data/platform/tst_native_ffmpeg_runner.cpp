/*
 * Runs NativeFFmpegRunner against real child processes, mostly /bin/sh scripts that stand in for
 * the encoder, and checks what the returned FFmpegProcess reports. Signals for lines, the exit and
 * failures go through record() into a Run, and each test waits on the event loop until that Run
 * has ended. The listeners are connected after start() has returned, so the tests also rely on
 * nothing being reported before control is back in the event loop. Exactly one ending, either an
 * exit or a failure, is expected per run unless the process object is destroyed first. The last
 * two tests use the real ffmpeg.
 */
#include "data/platform/native_ffmpeg_runner.h"
#include "support/test_media.h"
#include "support/fixed_locator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Puts another program in the encoder's place.
// Everything one run reported, in order.
struct Run {
    // Standard output and standard error both end up here, in order of arrival.
    QStringList lines;
    // The number of lines seen when the exit was reported, with -1 for no exit yet. Lines that
    // come after the exit make it smaller than lines.size().
    qsizetype linesAtExit = -1;
    int exitCode = 0;
    int exitedCount = 0;
    QStringList failures;

    // True after either kind of ending, so a wait on it also stops early when the program couldn't
    // be started.
    bool ended() const { return exitedCount + failures.size() > 0; }
};

// Keeps a reference to run, which must outlive the process. The tests declare the Run before the
// process, so it is destroyed later. With the process as context object the connections end
// together with it.
void record(FFmpegProcess *process, Run &run)
{
    QObject::connect(process, &FFmpegProcess::lineReceived, process,
                     [&run](const QString &line) { run.lines << line; });
    // Takes the line count at the moment of the exit. Counting the exits rather than setting a
    // flag lets a second one be noticed.
    QObject::connect(process, &FFmpegProcess::exited, process, [&run](int code) {
        run.exitCode = code;
        run.linesAtExit = run.lines.size();
        ++run.exitedCount;
    });
    QObject::connect(process, &FFmpegProcess::failed, process,
                     [&run](const QString &message) { run.failures << message; });
}

// The scripts double their backslashes, so the shell's printf receives \n or \303 as an escape and
// produces the byte itself.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

QStringList u8s(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// Arguments for sh -c. A caller may append one more, which the shell hands to the script as $0;
// the tests pass a file path that way without quoting it.
QStringList shellScript(const QString &script)
{
    return {QStringLiteral("-c"), script};
}

// Looks the process up in Linux's /proc. An ended child keeps its entry until its parent has
// collected it, so false also means that it has been reaped.
bool processAlive(const QString &pid)
{
    return QFileInfo::exists(QStringLiteral("/proc/") + pid);
}

} // namespace

class TestNativeFFmpegRunner : public QObject {
    Q_OBJECT
private slots:
    void splitsOutputIntoLines_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("line feeds") << u8("printf 'one\\ntwo\\n'") << u8s({"one", "two"});
        // ffmpeg redraws its progress line with a lone carriage return. Each one must end a line,
        // or the progress would arrive in one piece at the end.
        QTest::newRow("progress redrawn with carriage returns")
            << u8("printf 'frame=1\\rframe=2\\rframe=3\\n'") << u8s({"frame=1", "frame=2", "frame=3"});
        QTest::newRow("CRLF") << u8("printf 'a\\r\\nb\\r\\n'") << u8s({"a", "b"});
        // The pause makes the CR and the LF arrive in separate reads. The LF must be recognised as
        // the second half of one line end, or an empty line would appear between a and b.
        QTest::newRow("CRLF split across two reads")
            << u8("printf 'a\\r'; sleep 0.3; printf '\\nb\\n'") << u8s({"a", "b"});
        // The counterpart: after a CR at the end of a read comes ordinary text, which must not be
        // swallowed with the expected LF.
        QTest::newRow("CR at a read's end, then text")
            << u8("printf 'a\\r'; sleep 0.3; printf 'b\\n'") << u8s({"a", "b"});
        QTest::newRow("last line without terminator") << u8("printf 'first\\nlast'") << u8s({"first", "last"});
        // The end of the output can't turn a CR that is still waiting for its LF into another,
        // empty line.
        QTest::newRow("output ending in CR") << u8("printf 'x\\r'") << u8s({"x"});
        // An empty line between two LFs is real output, so dropping empty strings to deal with
        // CRLF would be wrong.
        QTest::newRow("empty lines kept") << u8("printf 'a\\n\\nb\\n'") << u8s({"a", "", "b"});
        QTest::newRow("standard error") << u8("printf 'oops\\n' >&2") << u8s({"oops"});
        // The pauses fix the order in which the two pipes are written, which would otherwise be
        // open. The last piece has no line end and is still delivered.
        QTest::newRow("both pipes in one stream")
            << u8("printf 'out1\\n'; sleep 0.3; printf 'err1\\n' >&2; sleep 0.3; printf 'out2'")
            << u8s({"out1", "err1", "out2"});
        QTest::newRow("UTF-8") << u8("printf 'Gr\\303\\274\\303\\237e \\342\\234\\223\\n'") << u8s({"Grüße ✓"});
        // \303 \251 are the two bytes of é, sent 0.3 s apart. Decoding each read by itself would
        // give replacement characters, so the incomplete byte has to wait for the next read.
        QTest::newRow("UTF-8 character split across reads")
            << u8("printf '\\303'; sleep 0.3; printf '\\251t\\303'; sleep 0.3; printf '\\251\\n'") << u8s({"été"});
        QTest::newRow("no output") << u8("exit 0") << QStringList{};
    }
    void splitsOutputIntoLines()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, expected);

        // Puts the shell in the encoder's place, so a script decides exactly what is written and
        // when.
        const FixedLocator locator(QStringLiteral("/bin/sh"));
        NativeFFmpegRunner runner(locator);
        Run run;
        const std::unique_ptr<FFmpegProcess> process = runner.start(shellScript(script));
        record(process.get(), run);

        // Keeps the event loop turning while it waits, and the process's signals can arrive only
        // through it.
        QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 30000);
        QVERIFY(run.failures.isEmpty());
        QCOMPARE(run.exitedCount, 1);
        QCOMPARE(run.lines, expected);
        // All the lines were there when the exit was reported, including a last one without a line
        // end.
        QCOMPARE(run.linesAtExit, expected.size());
    }

    // Codes from 0 to 255, the full range that a shell can return. 255 also shows that the value
    // isn't read as a signed byte, which would give -1.
    void reportsTheExitCode_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("code");
        QTest::newRow("success") << u8("printf 'done\\n'; exit 0") << 0;
        QTest::newRow("failure") << u8("printf 'bad\\n' >&2; exit 3") << 3;
        QTest::newRow("high code") << u8("exit 255") << 255;
    }
    void reportsTheExitCode()
    {
        QFETCH(QString, script);
        QFETCH(int, code);
        const FixedLocator locator(QStringLiteral("/bin/sh"));
        NativeFFmpegRunner runner(locator);
        Run run;
        const auto process = runner.start(shellScript(script));
        record(process.get(), run);
        QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 30000);
        QCOMPARE(run.exitedCount, 1);
        QCOMPARE(run.exitCode, code);
    }

    // Lines of a long, fast output all arrive, in order, before the end.
    void deliversEveryLineOfALongOutput()
    {
        const FixedLocator locator(QStringLiteral("/bin/sh"));
        NativeFFmpegRunner runner(locator);
        Run run;
        // Enough output to fill many reads, followed at once by the exit. Lines still in the pipe
        // when the program ends must be read before the exit is reported.
        const auto process = runner.start(shellScript(QStringLiteral("i=1; while [ $i -le 5000 ]; do echo \"line $i\"; "
                                                                     "i=$((i+1)); done; exit 4")));
        record(process.get(), run);
        QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 60000);
        QCOMPARE(run.lines.size(), 5000);
        QCOMPARE(run.lines.first(), QStringLiteral("line 1"));
        QCOMPARE(run.lines.last(), QStringLiteral("line 5000"));
        // A smaller number here would mean that the exit overtook some of the output.
        QCOMPARE(run.linesAtExit, 5000);
        QCOMPARE(run.exitCode, 4);
    }

    void passesEachArgumentUnchanged()
    {
        // Spaces, both kinds of quotes, filter characters, non-ASCII letters, an empty argument
        // and shell syntax: each would change if the arguments were joined into one command line
        // or passed through a shell.
        const QStringList awkward{QStringLiteral("two words"),  QStringLiteral("it's \"quoted\""),
                                  QStringLiteral("a,b[c]:d%e"), QString::fromUtf8("Ünïcødé ✓"),
                                  QStringLiteral(""),           QStringLiteral("$HOME `id` ; |")};
        const FixedLocator locator(QStringLiteral("/bin/sh"));
        NativeFFmpegRunner runner(locator);
        Run run;
        // The word sh takes the place of $0, so the awkward arguments start at $1. "$@" expands to
        // each one whole, and printf repeats its format for each, which gives one line per
        // argument, an empty one included.
        const auto process = runner.start(
            QStringList{QStringLiteral("-c"), QStringLiteral("printf '%s\\n' \"$@\""), QStringLiteral("sh")} + awkward);
        record(process.get(), run);
        QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 30000);
        QCOMPARE(run.lines, awkward);
    }

    // The program that is not there: one failure with its path, nothing else; connecting after
    // start() returned still catches it.
    void reportsAStartFailure()
    {
        // A path inside a fresh temporary directory is certain not to exist. Its spaces show that
        // the message carries the whole path.
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("no such ffmpeg"));
        const FixedLocator locator(missing);
        NativeFFmpegRunner runner(locator);
        Run run;
        const auto process = runner.start({QStringLiteral("-version")});
        record(process.get(), run);
        QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 30000);
        QCOMPARE(run.failures.size(), 1);
        QVERIFY2(run.failures.first().contains(missing), qPrintable(run.failures.first()));
        QCOMPARE(run.exitedCount, 0);
        QVERIFY(run.lines.isEmpty());
        // Gives a late second report time to arrive. Without the wait the counts below would be
        // compared too early to prove anything.
        QTest::qWait(200);
        QCOMPARE(run.failures.size(), 1);
        QCOMPARE(run.exitedCount, 0);
    }

    void cancelEndsARunningProgram()
    {
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        const FixedLocator locator(QStringLiteral("/bin/sh"));
        NativeFFmpegRunner runner(locator);
        Run run;
        // $0 is the pid file. The number is written before "started", so the file is ready once
        // that line arrives, and exec turns the shell into sleep under the same process id,
        // leaving no child behind.
        const auto process =
            runner.start(shellScript(QStringLiteral("echo $$ > \"$0\"; echo started; exec sleep 600")) << pidFile);
        record(process.get(), run);
        // Makes sure that the program is running, so this covers another case than
        // cancelBeforeTheProgramStarted().
        QTRY_COMPARE_WITH_TIMEOUT(run.lines, QStringList{QStringLiteral("started")}, 30000);

        // A second cancel while the first is still under way must add no second exit and no
        // failure.
        process->cancel();
        process->cancel();
        QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 30000);
        QCOMPARE(run.exitedCount, 1);
        QVERIFY(run.failures.isEmpty());
        // A cancelled run ends as an exit with a code other than 0, so a listener can't take it
        // for a finished job.
        QVERIFY(run.exitCode != 0);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The exit is reported only once the program is really gone, so a caller may then remove
        // its output file.
        QVERIFY(!processAlive(QString::fromLatin1(file.readAll().trimmed())));

        process->cancel(); // after the end: nothing happens
        QTest::qWait(100);
        QCOMPARE(run.exitedCount, 1);
    }

    // A program that ignores the polite request is killed after a grace period.
    void cancelKillsAProgramThatIgnoresTermination()
    {
        const FixedLocator locator(QStringLiteral("/bin/sh"));
        NativeFFmpegRunner runner(locator);
        Run run;
        // An ignored signal stays ignored across exec, so sleep doesn't react to TERM either and
        // only a kill can end it.
        const auto process = runner.start(shellScript(QStringLiteral("trap '' TERM; echo started; exec sleep 600")));
        record(process.get(), run);
        QTRY_COMPARE_WITH_TIMEOUT(run.lines, QStringList{QStringLiteral("started")}, 30000);
        process->cancel();
        // The limit leaves room for the grace period and is far below the 600 s of the sleep, so
        // passing means that the program was killed.
        QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 60000);
        QCOMPARE(run.exitedCount, 1);
        QVERIFY(run.exitCode != 0);
    }

    // Cancelled in the same turn as the start: the program never runs, the run still ends.
    void cancelBeforeTheProgramStarted()
    {
        QTemporaryDir dir;
        // The script would create this file, so its absence is the proof that the script didn't
        // run.
        const QString marker = dir.filePath(QStringLiteral("ran"));
        const FixedLocator locator(QStringLiteral("/bin/sh"));
        NativeFFmpegRunner runner(locator);
        Run run;
        const auto process = runner.start(shellScript(QStringLiteral("touch \"$0\"")) << marker);
        record(process.get(), run);
        // No event loop runs between start() and this call, so the cancel comes before any report
        // of the start.
        process->cancel();
        QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 30000);
        QCOMPARE(run.exitedCount, 1);
        QVERIFY(run.exitCode != 0);
        // Gives a program that was started after all the time to leave its marker.
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(marker));
    }

    // Dropping the process object while its program runs ends the program without a hang.
    void droppingTheProcessEndsTheProgram()
    {
        // Uses the same pid file as cancelEndsARunningProgram(), but here the process object's
        // destructor has to end the program.
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        const FixedLocator locator(QStringLiteral("/bin/sh"));
        NativeFFmpegRunner runner(locator);
        Run run;
        auto process =
            runner.start(shellScript(QStringLiteral("echo $$ > \"$0\"; echo started; exec sleep 600")) << pidFile);
        record(process.get(), run);
        QTRY_COMPARE_WITH_TIMEOUT(run.lines.size(), 1, 30000);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString pid = QString::fromLatin1(file.readAll().trimmed());
        // Without this check the later one could pass because the pid was wrong from the start.
        QVERIFY(processAlive(pid));
        // Destroys the object while the program still runs. The connections go with it, so no exit
        // is recorded and the test has to watch /proc instead.
        process.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(pid), 30000);
        QCOMPARE(run.exitedCount, 0);
    }

    // A listener may delete the process as soon as it has ended.
    void deletingInTheExitHandlerIsSafe()
    {
        const FixedLocator locator(QStringLiteral("/bin/sh"));
        NativeFFmpegRunner runner(locator);
        // Ownership is released because the handler deletes the object; a unique_ptr would delete
        // it a second time.
        FFmpegProcess *process = runner.start(shellScript(QStringLiteral("printf 'x\\n'; exit 2"))).release();
        int code = 0;
        bool ended = false;
        // The context is the test object, not the process that gets deleted. The delete comes
        // last, after the results are stored, and whatever emitted the signal must not touch the
        // process once the handler returns.
        connect(process, &FFmpegProcess::exited, this, [&](int exitCode) {
            code = exitCode;
            ended = true;
            delete process;
        });
        QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
        QCOMPARE(code, 2);
    }

    // The real encoder through the default locator: progress records on standard output.
    void runsTheRealEncoder()
    {
        const FFmpegBinaryLocator locator;
        NativeFFmpegRunner runner(locator);
        Run run;
        // -progress pipe:1 writes key=value records to standard output and -nostats turns off the
        // usual status line. The null format throws the encoded frames away, so no file is left
        // behind.
        const auto process =
            runner.start({QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-progress"),
                          QStringLiteral("pipe:1"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("color=c=red:s=64x64:d=0.2"), QStringLiteral("-f"), QStringLiteral("null"),
                          QStringLiteral("-")});
        record(process.get(), run);
        QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 60000);
        QCOMPARE(run.exitCode, 0);
        // ffmpeg closes its last record with this line, so finding it shows that the output was
        // read to the end.
        QVERIFY(run.lines.contains(QStringLiteral("progress=end")));
    }

    // The program starts properly and fails by itself, so this is an exit with a code and not a
    // failed() signal.
    void realEncoderFailureExitsNonZero()
    {
        const FFmpegBinaryLocator locator;
        NativeFFmpegRunner runner(locator);
        Run run;
        QTemporaryDir dir;
        const auto process = runner.start({QStringLiteral("-hide_banner"), QStringLiteral("-i"),
                                           dir.filePath(QStringLiteral("absent.mp4")), QStringLiteral("-f"),
                                           QStringLiteral("null"), QStringLiteral("-")});
        record(process.get(), run);
        QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 60000);
        QVERIFY(run.exitCode != 0);
        QVERIFY(!run.lines.isEmpty());
        // The reason is the last thing ffmpeg writes to standard error, and a caller can show it
        // as the cause.
        QVERIFY(run.lines.last().contains(QStringLiteral("No such file")));
    }
};

QTEST_GUILESS_MAIN(TestNativeFFmpegRunner)
#include "tst_native_ffmpeg_runner.moc"
