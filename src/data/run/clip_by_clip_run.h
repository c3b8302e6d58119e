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
    // A re-encode held to a size: how far its rate caps are lowered, for this clip and those after
    // it, and how often the clip at the current position came out larger.
    double m_rateScale = 1.0;
    int m_triesOverLimit = 0;
};
