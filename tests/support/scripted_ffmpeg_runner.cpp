/*
 * Logs each start and builds a process that plays the scripter's answer; without a scripter, the
 * default script prints nothing and exits with 0.
 */
#include "support/scripted_ffmpeg_runner.h"

std::unique_ptr<FFmpegProcess> ScriptedFFmpegRunner::start(const QStringList &arguments)
{
    starts.append(arguments);
    const int number = int(starts.size());
    ClipScript script;
    if (scripter) script = scripter(number, arguments);
    auto process = std::make_unique<ScriptedFFmpegProcess>(script, arguments.value(arguments.size() - 1), beforeEnd);
    processes.append(process.get());
    if (onStart) onStart(number, process.get());
    return process;
}
