#pragma once

#include "domain/repositories/ffmpeg_runner.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What one stand-in encoder run does: print lines one per event-loop turn, then exit or fail.
struct ClipScript {
    QStringList lines;
    int exitCode = 0;
    // After the lines, keep running until cancel() (then exit with cancelExitCode).
    bool holdUntilCancelled = false;
    int cancelExitCode = 255;
    // Report a start failure instead of running.
    std::optional<QString> failMessage;
    // Create the output file (the last argument) when the run starts, as ffmpeg does.
    bool writesOutput = true;
};

// A stand-in encoder process whose output and end a test scripts.
class ScriptedFFmpegProcess : public FFmpegProcess {
    Q_OBJECT
public:
    ScriptedFFmpegProcess(ClipScript script, QString outputPath, std::function<void()> beforeEnd,
                          QObject *parent = nullptr);

    void cancel() override;
    bool wasCancelled() const { return m_cancelled; }
    bool hasEnded() const { return m_ended; }

private:
    void step();
    void end(int exitCode);

    ClipScript m_script;
    QString m_outputPath;
    std::function<void()> m_beforeEnd;
    qsizetype m_nextLine = 0;
    bool m_cancelled = false;
    bool m_ended = false;
    bool m_waiting = false;
};
