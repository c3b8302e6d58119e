#include "core/errors.h"
#include "data/platform/process_runner.h"

#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace std::chrono_literals;

namespace {

struct Outcome {
    std::optional<ProcessResult> result;
    std::optional<ProcessException::Kind> failure;
};

Outcome await(QFuture<ProcessResult> future)
{
    Outcome outcome;
    // Far less than the minute the stand-in would sleep.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000)) return outcome;
    try {
        outcome.result = future.result();
    } catch (const ProcessException &e) {
        outcome.failure = e.kind();
    }
    return outcome;
}

const QString shell = QStringLiteral("/bin/sh");

} // namespace

class TestProcessRunner : public QObject {
    Q_OBJECT
private slots:
    void collectsCodeAndBothOutputs()
    {
        ProcessRunner runner;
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
        QFuture<ProcessResult> future =
            runner.run(shell, {QStringLiteral("-c"), QStringLiteral("exec sleep 60")}, byCancel ? 60s : 300ms);
        QCOMPARE(runner.runningCount(), 1);
        if (byCancel) {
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
        const Outcome o = await(runner.run(dir.filePath(QStringLiteral("no-such-program")), {}));
        QVERIFY(o.failure);
        QCOMPARE(*o.failure, ProcessException::Kind::failedToStart);
    }

    void aRunnerThatGoesEndsItsPrograms()
    {
        QFuture<ProcessResult> future;
        {
            ProcessRunner runner;
            future = runner.run(shell, {QStringLiteral("-c"), QStringLiteral("exec sleep 60")});
        }
        QVERIFY(future.isFinished());
        const Outcome o = await(future);
        QVERIFY(o.failure);
        QCOMPARE(*o.failure, ProcessException::Kind::cancelled);
    }

    void theLimitIsNamedOnce()
    {
        // Probe and trial share this one value; long enough for a slow disk, short of "for ever".
        QCOMPARE(ProcessRunner::toolTimeLimit, std::chrono::milliseconds(30s));
    }
};

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_process_runner.moc"
