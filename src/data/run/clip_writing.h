#pragma once

#include <QString>

#include <chrono>
#include <optional>

// How a planned run writes its clips: one encoder run each, or one run for many. A job run
// hands over to one of these once it knows its clips and its encoder.
class ClipWriting {
public:
    virtual ~ClipWriting() = default;

    // Starts the encoder run for the clip, or the clips, from the run's current position on.
    virtual void startNextRun() = 0;
    // Reads a line the encoder printed that only this way of writing understands; true when it
    // took the line.
    virtual bool takeLine(const QString &line) = 0;
    // How far the encoder is in the clip at the current position, from its time in the run; none
    // once the run is past its last clip.
    virtual std::optional<std::chrono::microseconds> timeInClip(std::chrono::microseconds runTime) const = 0;
    // Removes what only this way of writing leaves behind.
    virtual void cleanUp() {}
};
