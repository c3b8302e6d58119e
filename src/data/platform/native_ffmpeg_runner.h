#pragma once

#include "core/platform/ffmpeg_binary_locator.h"
#include "domain/repositories/ffmpeg_runner.h"

// Starts the encoder program that the locator finds.
class NativeFFmpegRunner : public FFmpegRunner {
public:
    explicit NativeFFmpegRunner(const FFmpegBinaryLocator &locator);

    std::unique_ptr<FFmpegProcess> start(const QStringList &arguments) override;

private:
    const FFmpegBinaryLocator &m_locator;
};
