/*
 * Each start asks the locator for the encoder's path and hands the caller a parentless process
 * object.
 */
#include "data/platform/native_ffmpeg_runner.h"

#include "data/platform/native_ffmpeg_process.h"

NativeFFmpegRunner::NativeFFmpegRunner(const FFmpegBinaryLocator &locator) : m_locator(locator) {}

std::unique_ptr<FFmpegProcess> NativeFFmpegRunner::start(const QStringList &arguments)
{
    return std::make_unique<NativeFFmpegProcess>(m_locator.ffmpegPath(), arguments);
}
