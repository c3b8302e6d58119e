#pragma once

#include "domain/repositories/ffmpeg_runner.h"
#include "support/scripted_ffmpeg_process.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

// A stand-in encoder runner: every start gets the script the test chose for that run.
class ScriptedFFmpegRunner : public FFmpegRunner {
public:
    // number counts starts from 1.
    using Scripter = std::function<ClipScript(int number, const QStringList &arguments)>;
    using StartHook = std::function<void(int number, ScriptedFFmpegProcess *process)>;

    Scripter scripter;
    StartHook onStart;
    // Runs just before a process reports its end (a test clock advances here).
    std::function<void()> beforeEnd;

    QList<QStringList> starts;
    QList<QPointer<ScriptedFFmpegProcess>> processes;

    std::unique_ptr<FFmpegProcess> start(const QStringList &arguments) override;
};
