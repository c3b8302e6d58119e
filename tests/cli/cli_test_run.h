/*
 * Starts the command-line program with the given arguments, waits for it within time limits and
 * returns its exit code and decoded output for a test to check.
 */
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

// Runs the built vorlane-cli to its end, as a script would.
namespace CliTestRun {

struct Result {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

inline QString program()
{
    // The path is a macro that the build has to define.
    return QStringLiteral(VORLANE_CLI_PATH);
}

// environment: as this process's when empty.
inline Result run(const QStringList &arguments, int timeoutMs = 120000,
                  const QProcessEnvironment &environment = QProcessEnvironment())
{
    QProcess process;
    if (!environment.isEmpty()) process.setProcessEnvironment(environment);
    process.start(program(), arguments);
    Result r;
    if (!process.waitForStarted(30000) || !process.waitForFinished(timeoutMs)) {
        // A failed start and a timeout end alike: crashed is set, exitCode stays -1 and any output
        // is dropped. The second wait lets the killed process end before QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        r.crashed = true;
        return r;
    }
    r.crashed = process.exitStatus() != QProcess::NormalExit;
    r.exitCode = process.exitCode();
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

inline QStringList lines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace CliTestRun
