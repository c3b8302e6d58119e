#include "data/platform/process_activity.h"

#include <QProcess>
#include <QTest>

class TestProcessActivity : public QObject {
    Q_OBJECT
private slots:
    void countsWhatARunningProgramReads()
    {
#ifndef Q_OS_LINUX
        QSKIP("The count is read from /proc on Linux.");
#endif
        // cat reads only its standard input once it runs, so the count grows by exactly what it is given.
        QProcess cat;
        cat.start(QStringLiteral("cat"), {});
        QTRY_COMPARE(cat.state(), QProcess::Running);
        const ProcessActivity activity(cat.processId());
        cat.write("x\n");
        // The echo shows that cat has loaded and read the first line.
        QByteArray echoed;
        QTRY_VERIFY((echoed += cat.readAllStandardOutput()) == "x\n");
        const std::optional<quint64> before = activity.bytesRead();
        QVERIFY(before);
        QVERIFY(*before >= 2);

        const QByteArray block(100000, 'a');
        cat.write(block);
        QTRY_COMPARE(activity.bytesRead().value_or(0), *before + quint64(block.size()));

        cat.closeWriteChannel();
        QTRY_COMPARE(cat.state(), QProcess::NotRunning);
        QVERIFY(!activity.bytesRead());
    }

    void nothingWithoutAProcess_data()
    {
        QTest::addColumn<qint64>("processId");
        QTest::newRow("no id") << qint64(0);
        QTest::newRow("a negative id") << qint64(-1);
    }

    void nothingWithoutAProcess()
    {
        QFETCH(qint64, processId);
        QVERIFY(!ProcessActivity(processId).bytesRead());
    }
};

QTEST_GUILESS_MAIN(TestProcessActivity)
#include "tst_process_activity.moc"
