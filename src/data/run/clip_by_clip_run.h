#pragma once

#include "data/run/clip_writing.h"

class JobRun;

// Writes each clip of the plan with an encoder run of its own, one after the other.
class ClipByClipRun : public ClipWriting {
public:
    explicit ClipByClipRun(JobRun &run) : m_run(run) {}

    void startNextRun() override;
    bool takeLine(const QString &) override { return false; }
    std::optional<std::chrono::microseconds> timeInClip(std::chrono::microseconds runTime) const override;

private:
    void clipExited(int exitCode);

    JobRun &m_run;
};
