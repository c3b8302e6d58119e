#pragma once

#include "core/platform/ffmpeg_binary_locator.h"

#include <QString>

// Points both ffmpeg and ffprobe at one chosen program (a stand-in script, or the real one).
class FixedLocator : public FFmpegBinaryLocator {
public:
    explicit FixedLocator(QString program) : m_program(std::move(program)) {}
    QString ffmpegPath() const override { return m_program; }
    QString ffprobePath() const override { return m_program; }

private:
    QString m_program;
};
