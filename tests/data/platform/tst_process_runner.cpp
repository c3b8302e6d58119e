/*
 * Runs small real programs (sh, seq, yes) through ProcessRunner and checks how a run ends, what it
 * hands out and in what order. Tests that need just the end call run() and let await() turn the
 * future into an Outcome. Tests that follow the output call start() and have record() store the
 * handle's signals in a Recording. Both ways depend on a turning event loop, which qWaitFor, qWait
 * and the QTRY macros supply. A recording has to be connected straight after start(), before the
 * loop turns, or early signals would be missed.
 */
#include "core/errors.h"
#include "data/platform/process_runner.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <optional>

using namespace std::chrono_literals;

namespace {

// At most one of result and failure is set; both stay empty when await() gives up waiting.
struct Outcome {
    std::optional<ProcessResult> result;
    std::optional<ProcessException::Kind> failure;
    QString message;
};

// Waits while the event loop turns, then unpacks the future. The wait comes first because result()
// on an unfinished future would block this thread and the loop with it. A stored ProcessException
// is thrown again by result() and caught here, so tests can compare its kind and message.
Outcome await(QFuture<ProcessResult> future)
{
    Outcome outcome;
    // Far less than the minute the stand-in would sleep.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000)) return outcome;
    try {
        outcome.result = future.result();
    } catch (const ProcessException &e) {
        outcome.failure = e.kind();
        outcome.message = e.message();
    }
    return outcome;
}

const QString shell = QStringLiteral("/bin/sh");

// Everything one handle reported, in the order it came.
struct Recording {
    // Piece borders are arbitrary, so tests compare the joined output() and not single chunks.
    QList<QByteArray> chunks;
    QList<QByteArray> lines;
    QList<qint64> readCounts;
    std::optional<ProcessResult> result;
    std::optional<ProcessException> failure;
    // Set with |= and never cleared, so one late delivery stays visible however much follows.
    bool deliveredAfterEnd = false;

    bool ended() const { return result || failure; }
    QByteArray output() const { return chunks.join(); }
};

// Stores the signals of one run in r. The handlers hold r by reference, so it must outlive the
// run: tests declare the Recording before the runner, which is then destroyed first. With run as
// context object, the connections go when the handle goes.
void record(ProcessRun *run, Recording &r)
{
    QObject::connect(run, &ProcessRun::outputReady, run, [&r](const QByteArray &chunk) {
        // Tested before the chunk is stored: ended() is true here only if finished or failed has
        // already been seen.
        r.deliveredAfterEnd |= r.ended();
        r.chunks.append(chunk);
    });
    QObject::connect(run, &ProcessRun::lineReady, run, [&r](const QByteArray &line) {
        r.deliveredAfterEnd |= r.ended();
        r.lines.append(line);
    });
    QObject::connect(run, &ProcessRun::bytesReadChanged, run, [&r](qint64 bytes) { r.readCounts.append(bytes); });
    QObject::connect(run, &ProcessRun::finished, run, [&r](const ProcessResult &result) { r.result = result; });
    QObject::connect(run, &ProcessRun::failed, run, [&r](const ProcessException &error) { r.failure = error; });
}

// What `seq 1 count` prints.
QByteArray numbersUpTo(int count)
{
    QByteArray text;
    // A count of 3 gives "1\n2\n3\n"; a count of 0 gives an empty text.
    for (int i = 1; i <= count; ++i)
        text += QByteArray::number(i) + '\n';
    return text;
}

// Signal 0 delivers nothing and only asks whether the process exists. ESRCH has to be checked too,
// because a refusal for lack of rights also returns non-zero although the process is there. An
// ended process still exists until its parent has collected it, so callers poll. The pid must be
// positive, as 0 and negative values address groups of processes.
bool processIsGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

class TestProcessRunner : public QObject {
    Q_OBJECT
private slots:
    void collectsCodeAndBothOutputs()
    {
        ProcessRunner runner;
        // A non-zero exit code is an ordinary result, not an exception: the shell ended by itself,
        // so crashed is false, yet succeeded() is false as well.
        const Outcome o = await(
            runner.run(shell, {QStringLiteral("-c"), QStringLiteral("echo out; echo 'err two' >&2; exit 3")}));
        QVERIFY(o.result);
        QCOMPARE(o.result->exitCode, 3);
        QVERIFY(!o.result->crashed);
        QVERIFY(!o.result->succeeded());
        QCOMPARE(o.result->standardOutput, QByteArray("out\n"));
        QCOMPARE(o.result->standardError, QByteArray("err two\n"));
        QCOMPARE(runner.runningCount(), 0);
    }

    void argumentsReachTheProgramUnchanged()
    {
        ProcessRunner runner;
        // Holds what a shell would split or expand: spaces, a semicolon, a command substitution
        // and both kinds of quote. In the call below "sh" becomes $0 and this text $1, and printf
        // adds no line end, so the output must equal the text exactly.
        const QString odd = QStringLiteral("a b; $(touch x) 'q' \"d\"");
        const Outcome o =
            await(runner.run(shell, {QStringLiteral("-c"), QStringLiteral("printf %s \"$1\""), QStringLiteral("sh"), odd}));
        QVERIFY(o.result && o.result->succeeded());
        QCOMPARE(QString::fromUtf8(o.result->standardOutput), odd);
    }

    // A probe or trial that never ends: only a stand-in can show it.
    void endingAProgram_data()
    {
        QTest::addColumn<bool>("byCancel");
        QTest::addColumn<int>("kind");
        QTest::newRow("past its time limit") << false << int(ProcessException::Kind::timedOut);
        QTest::newRow("cancelled") << true << int(ProcessException::Kind::cancelled);
    }
    void endingAProgram()
    {
        QFETCH(bool, byCancel);
        QFETCH(int, kind);
        ProcessRunner runner;
        // exec replaces the shell with sleep, so the process being ended is the sleeper itself and
        // no child stays behind. In the cancel row the 60 s limit lies far beyond the 10 s that
        // await() allows, so only the cancel can end the run in time.
        QFuture<ProcessResult> future =
            runner.run(shell, {QStringLiteral("-c"), QStringLiteral("exec sleep 60")}, byCancel ? 60s : 300ms);
        // The run counts as soon as run() returns, before the event loop has turned.
        QCOMPARE(runner.runningCount(), 1);
        if (byCancel) {
            // Turns the loop for a moment so that the program can start before it is cancelled;
            // cancelBeforeTheProgramStarted() covers the other order.
            QTest::qWait(100);
            runner.cancel();
        }
        const Outcome o = await(future);
        QVERIFY(!o.result);
        QVERIFY(o.failure);
        QCOMPARE(int(*o.failure), kind);
        QCOMPARE(runner.runningCount(), 0);
    }

    void aProgramThatCannotStart()
    {
        ProcessRunner runner;
        QTemporaryDir dir;
        // The folder is new and empty, so the path cannot exist. The error has to come through the
        // future, not as an exception from run() itself.
        const Outcome o = await(runner.run(dir.filePath(QStringLiteral("no-such-program")), {}));
        QVERIFY(o.failure);
        QCOMPARE(*o.failure, ProcessException::Kind::failedToStart);
    }

    void aRunnerThatGoesEndsItsPrograms()
    {
        // Declared outside the block so that it outlives the runner.
        QFuture<ProcessResult> future;
        {
            ProcessRunner runner;
            future = runner.run(shell, {QStringLiteral("-c"), QStringLiteral("exec sleep 60")});
        }
        // No event loop turns between the end of the block and this check, so the runner's
        // destructor itself must have finished the future.
        QVERIFY(future.isFinished());
        const Outcome o = await(future);
        QVERIFY(o.failure);
        QCOMPARE(*o.failure, ProcessException::Kind::cancelled);
    }

    void theLimitsAreNamedOnce()
    {
        // Trial and system query share this one value; long enough for a slow disk, short of "for ever".
        QCOMPARE(ProcessRunner::toolTimeLimit, std::chrono::milliseconds(30s));
        // Longer than a sleeping disk takes to spin up, and no longer than the old fixed limit.
        QCOMPARE(ProcessRunner::toolStallLimit, std::chrono::milliseconds(30s));
    }

    // Short limits stand in for the real ones; the quick steps are a fifth of the stall limit
    // apart, and every program that must live runs for twice the limit.
    void endsStuckProgramsOnly_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<bool>("ended");
        // Compared only for programs that end by themselves. The row "goes quiet after a first
        // line" does print, but its run ends in an exception, which has no output to compare.
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("message");

        // The name is that of the program started, /bin/sh, even where the script has replaced the
        // shell with sleep or cat. The 1 second is the rows' stall limit of 1000 ms.
        const QString stalled = QStringLiteral("sh made no progress for 1 second and was stopped.");
        const QString late = QStringLiteral("sh did not answer in time and was stopped.");
        const QByteArray tenLines = numbersUpTo(10);
        // The steps run in a child that this shell only waits for: the shell itself reads nothing.
        const QString printer = QStringLiteral("for i in 1 2 3 4 5 6 7 8 9 10; do sleep 0.2; echo $i; done & wait");
        // Standard output stays empty here, so only the error output can show progress.
        const QString errorPrinter =
            QStringLiteral("for i in 1 2 3 4 5 6 7 8 9 10; do sleep 0.2; echo $i >&2; done & wait");
        // The program watched is cat: it reads a line a step from a pipe and writes nowhere we see.
        const QString reader =
            QStringLiteral("mkfifo \"$1\"; (for i in 1 2 3 4 5 6 7 8 9 10; do sleep 0.2; echo $i; done) > \"$1\" & "
                           "exec cat \"$1\" > /dev/null");
        // The sleeper opens the pipe for writing and sends nothing. Without a writer cat would
        // hang while opening the pipe, not while reading it. Its own error output goes to
        // /dev/null so that it does not hold the run's error pipe open after cat is stopped.
        const QString blockedReader =
            QStringLiteral("mkfifo \"$1\"; (exec sleep 10) > \"$1\" 2>/dev/null & exec cat \"$1\" > /dev/null");

        // Ten steps of 0.2 s take 2 s, but the silence between two lines stays near 200 ms, well
        // below the limit of 1000 ms.
        QTest::newRow("prints now and then, for longer than the limit")
            << printer << 1000 << 0 << false << tenLines << QString();
        QTest::newRow("writes errors now and then") << errorPrinter << 1000 << 0 << false << QByteArray() << QString();
        QTest::newRow("reads now and then without a word") << reader << 1000 << 0 << false << QByteArray() << QString();
        QTest::newRow("says nothing and reads nothing")
            << QStringLiteral("exec sleep 60") << 1000 << 0 << true << QByteArray() << stalled;
        QTest::newRow("goes quiet after a first line")
            << QStringLiteral("echo first; exec sleep 60") << 1000 << 0 << true << QByteArray() << stalled;
        QTest::newRow("waits for input that never comes")
            << blockedReader << 1000 << 0 << true << QByteArray() << stalled;
        // Lines come at about 200, 400 and 600 ms, so the stall limit is never reached; the time
        // limit strikes at 700 ms and gives the other message.
        QTest::newRow("a time limit ends even a busy program")
            << printer << 1000 << 700 << true << QByteArray() << late;
        QTest::newRow("without a stall limit silence alone ends nothing")
            << QStringLiteral("sleep 2") << 0 << 0 << false << QByteArray() << QString();
    }

    void endsStuckProgramsOnly()
    {
        QFETCH(QString, script);
        QFETCH(int, stallMs);
        QFETCH(int, limitMs);
        QFETCH(bool, ended);
        QFETCH(QByteArray, output);
        QFETCH(QString, message);

        // Declared before the runner, so the folder with the named pipe is removed only after the
        // runner has ended its programs.
        QTemporaryDir dir;
        ProcessOptions options;
        // A zero in the table leaves the option unset; it is not passed on as a limit of 0 ms.
        if (stallMs > 0) options.stallLimit = std::chrono::milliseconds(stallMs);
        if (limitMs > 0) options.timeLimit = std::chrono::milliseconds(limitMs);
        ProcessRunner runner;
        const Outcome o = await(runner.run(
            shell, {QStringLiteral("-c"), script, QStringLiteral("sh"), dir.filePath(QStringLiteral("pipe"))},
            options));
        if (ended) {
            QVERIFY(!o.result);
            QVERIFY(o.failure);
            QCOMPARE(*o.failure, ProcessException::Kind::timedOut);
            QCOMPARE(o.message, message);
        } else {
            // With neither result nor failure, await() ran out of time, which the second text
            // reports.
            QVERIFY2(o.result, o.failure ? "ended by a limit" : "still running");
            QVERIFY(o.result->succeeded());
            QCOMPARE(o.result->standardOutput, output);
        }
        QCOMPARE(runner.runningCount(), 0);
    }

    void tellsWhatAProgramReads()
    {
        QTemporaryDir dir;
        Recording r;
        ProcessRunner runner;
        // Six steps of 0.2 s last 1.2 s, longer than the stall limit of 1 s, and cat's output goes
        // to /dev/null. The run therefore succeeds only if reading counts as progress.
        ProcessRun *run = runner.start(shell,
                                       {QStringLiteral("-c"),
                                        QStringLiteral("mkfifo \"$1\"; (for i in 1 2 3 4 5 6; do sleep 0.2; echo $i; "
                                                       "done) > \"$1\" & exec cat \"$1\" > /dev/null"),
                                        QStringLiteral("sh"), dir.filePath(QStringLiteral("pipe"))},
                                       {.stallLimit = 1s});
        record(run, r);
        QTRY_VERIFY_WITH_TIMEOUT(r.ended(), 10000);
        QVERIFY(r.result && r.result->succeeded());
        // Each step's two bytes show up as a larger count.
        QVERIFY(r.readCounts.size() >= 2);
        // Strictly larger, because an equal neighbour would mean a signal without a change.
        for (qsizetype i = 1; i < r.readCounts.size(); ++i)
            QVERIFY(r.readCounts.at(i) > r.readCounts.at(i - 1));
    }

    // Megabytes come out in many pieces, in order, none after the end.
    void streamsOutputAsItArrives_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("handed out only") << false;
        QTest::newRow("handed out and kept") << true;
    }

    void streamsOutputAsItArrives()
    {
        QFETCH(bool, keep);
        const int count = 700000; // about 4.9 MB
        Recording r;
        ProcessRunner runner;
        // The keep option decides only whether the final result carries the output as well; the
        // chunks must arrive in both rows.
        ProcessRun *run = runner.start(QStringLiteral("seq"), {QStringLiteral("1"), QString::number(count)},
                                       {.stallLimit = 10s, .keepStandardOutput = keep});
        record(run, r);
        QTRY_VERIFY_WITH_TIMEOUT(r.ended(), 30000);
        QVERIFY(r.result && r.result->succeeded());
        const QByteArray expected = numbersUpTo(count);
        QVERIFY(r.chunks.size() > 1);
        QVERIFY(r.output() == expected);
        QVERIFY(!r.deliveredAfterEnd);
        // Lines are reported only on request, and splitLines is not set here.
        QVERIFY(r.lines.isEmpty());
        if (keep)
            QVERIFY(r.result->standardOutput == expected);
        else
            QVERIFY(r.result->standardOutput.isEmpty());
    }

    void splitsOutputIntoLines_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("ended lines") << QStringLiteral("printf 'a\\nbb\\n'") << QList<QByteArray>{"a", "bb"};
        QTest::newRow("Windows line ends")
            << QStringLiteral("printf 'a\\r\\nbb\\r\\n'") << QList<QByteArray>{"a", "bb"};
        // The text after the last line end is handed out when the output ends.
        QTest::newRow("an unended last line") << QStringLiteral("printf 'a\\nbb'") << QList<QByteArray>{"a", "bb"};
        // Two leading line ends give two empty lines, but the final one ends "a" and opens no
        // fourth line.
        QTest::newRow("empty lines stay") << QStringLiteral("printf '\\n\\na\\n'") << QList<QByteArray>{"", "", "a"};
        // "ab" must be held back until "c" and the line end arrive 0.2 s later, giving "abc"; "d"
        // follows at the end of the output.
        QTest::newRow("a line split across writes")
            << QStringLiteral("printf 'ab'; sleep 0.2; printf 'c\\nd'") << QList<QByteArray>{"abc", "d"};
        QTest::newRow("nothing") << QStringLiteral("true") << QList<QByteArray>{};
    }

    void splitsOutputIntoLines()
    {
        QFETCH(QString, script);
        QFETCH(QList<QByteArray>, lines);
        Recording r;
        ProcessRunner runner;
        ProcessRun *run = runner.start(shell, {QStringLiteral("-c"), script}, {.splitLines = true});
        record(run, r);
        QTRY_VERIFY_WITH_TIMEOUT(r.ended(), 10000);
        QVERIFY(r.result && r.result->succeeded());
        QCOMPARE(r.lines, lines);
        // Also covers the unended last line, which must come before finished.
        QVERIFY(!r.deliveredAfterEnd);
    }

    void splitsLongOutputIntoLines()
    {
        const int count = 200000;
        Recording r;
        ProcessRunner runner;
        ProcessRun *run = runner.start(QStringLiteral("seq"), {QStringLiteral("1"), QString::number(count)},
                                       {.keepStandardOutput = false, .splitLines = true});
        record(run, r);
        QTRY_VERIFY_WITH_TIMEOUT(r.ended(), 30000);
        QVERIFY(r.result && r.result->succeeded());
        QCOMPARE(r.lines.size(), qsizetype(count));
        // The list counts from 0, so entry i holds the number i + 1. The first wrong line is named
        // and stops the test.
        for (int i = 0; i < count; ++i)
            if (r.lines.at(i) != QByteArray::number(i + 1)) QFAIL(qPrintable(QStringLiteral("line %1").arg(i + 1)));
    }

    // A cancel ends the program at once and is told before cancel() returns, even from the
    // handler of the output itself; nothing is handed out after it.
    void cancelWhileStreaming_data()
    {
        QTest::addColumn<bool>("fromTheHandler");
        QTest::newRow("from the output's handler") << true;
        QTest::newRow("between two reads") << false;
    }

    void cancelWhileStreaming()
    {
        QFETCH(bool, fromTheHandler);
        Recording r;
        ProcessRunner runner;
        // yes prints without end, so only the cancel can finish this run; not keeping the output
        // stops the result from growing meanwhile.
        ProcessRun *run = runner.start(QStringLiteral("yes"), {}, {.keepStandardOutput = false, .splitLines = true});
        // Turns null when the handle is destroyed, which the plain pointer cannot show.
        QPointer<ProcessRun> handle(run);
        // Has to be connected before the cancelling handler below. Qt calls handlers in the order
        // of connection, so the first chunk is stored before the cancel; the other way round it
        // would count as delivered after the end.
        record(run, r);
        qint64 pid = 0;
        bool toldWithinCancel = false;
        QObject::connect(run, &ProcessRun::outputReady, run, [&, run] {
            // A pid already set means the cancel has been made, so only the first chunk triggers
            // it.
            if (pid != 0 || !fromTheHandler) return;
            // Taken before the cancel, since the run may have no process to name afterwards.
            pid = run->processId();
            run->cancel();
            // No event loop turns in between, so this is true only if failed was emitted inside
            // cancel().
            toldWithinCancel = r.failure.has_value();
        });
        if (fromTheHandler) {
            QTRY_VERIFY_WITH_TIMEOUT(r.ended(), 10000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(r.chunks.size() >= 2, 10000);
            pid = run->processId();
            run->cancel();
            toldWithinCancel = r.failure.has_value();
        }
        QVERIFY(toldWithinCancel);
        QVERIFY(pid > 0);
        QCOMPARE(r.failure->kind(), ProcessException::Kind::cancelled);
        QVERIFY(!r.result);
        QCOMPARE(runner.runningCount(), 0);
        // Remember the sizes now: the wait for the process below turns the event loop, which would
        // let leftover output through if the run still handed it out.
        const qsizetype chunks = r.chunks.size();
        const qsizetype lines = r.lines.size();
        QTRY_VERIFY_WITH_TIMEOUT(processIsGone(pid), 5000);
        QCOMPARE(r.chunks.size(), chunks);
        QCOMPARE(r.lines.size(), lines);
        QVERIFY(!r.deliveredAfterEnd);
        // The handle has gone by itself.
        QTRY_VERIFY(handle.isNull());
    }

    void cancelBeforeTheProgramStarted()
    {
        Recording r;
        ProcessRunner runner;
        ProcessRun *run = runner.start(shell, {QStringLiteral("-c"), QStringLiteral("echo hi")}, {});
        record(run, r);
        // The loop has not turned since start(), so the run is cancelled before it could report a
        // start. The failure must be there as soon as cancel() returns.
        run->cancel();
        QVERIFY(r.failure);
        QCOMPARE(r.failure->kind(), ProcessException::Kind::cancelled);
        // Gives a late "hi" or a late result the chance to show up. The run pointer is not used
        // from here on, as the handle may be gone.
        QTest::qWait(200);
        QVERIFY(!r.result);
        QVERIFY(r.chunks.isEmpty());
    }
};

// Supplies a main() with a QCoreApplication, enough for an event loop without a display. The
// include after it brings in the generated code that a Q_OBJECT class in a .cpp needs.
QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_process_runner.moc"
