/*
 * Turns a size limit into bit rates for a re-encode, and a bit rate back into a clip length.
 * outputOf() gathers the frame, frame rate and sound streams that the other methods work from.
 * capFor() goes from a length to a picture rate, lengthWithin() solves the same budget for the
 * length, and problem() holds the cap of the longest clip against the floor.
 */
#include "data/plan/rate_budget.h"

#include "core/format_utils.h"
#include "data/plan/size_planner.h"

#include <algorithm>
#include <cmath>

using std::chrono::microseconds;

namespace {

// Room left for what the encoders do not quite hold to: the sound's rate and the picture's last
// buffer.
constexpr double kMargin = 0.96;
// The picture may fill its one-second buffer on top of its rate.
constexpr double kBufferSeconds = 1.0;

double secondsOf(microseconds length)
{
    return std::max(0.1, double(length.count()) / 1e6);
}

// The bits a clip of this length may take, its container's bytes left out.
double bitsFor(const RateBudget::Output &output, double seconds, qint64 limit)
{
    // One packet a frame and 50 a second for each sound stream: 10 s at 25 fps with one sound
    // stream makes 750 packets, so 26,000 bytes of overhead.
    const double packets = seconds * (output.frameRate + 50.0 * double(output.soundStreams));
    const double bytes = double(limit) * kMargin - double(SizePlanner::overheadBytes(qint64(std::ceil(packets))));
    // A limit smaller than the overhead gives no bits at all rather than a negative budget.
    return std::max(0.0, bytes * 8.0);
}

} // namespace

RateBudget::Output RateBudget::outputOf(const ProcessingJob &job, const JobPlanner::ClipRecipe &recipe)
{
    Output output;
    output.frame = recipe.labelFrame.value_or(QSize(int(job.mediaFile.width), int(job.mediaFile.height)));
    output.frameRate = job.mediaFile.frameRate > 0.0 ? job.mediaFile.frameRate : 25.0;
    // Without a stream choice in the recipe, a source with sound counts as having one sound
    // stream.
    output.soundStreams = recipe.streams ? recipe.streams->audio.size() : (job.mediaFile.audioCodec ? 1 : 0);
    const double seconds = double(job.mediaFile.duration.count()) / 1e6;
    output.sourceBitsPerSecond = job.mediaFile.bitRate > 0 ? job.mediaFile.bitRate
                                 : seconds > 0.0           ? qint64(double(job.mediaFile.sizeBytes) * 8.0 / seconds)
                                                           : 0;
    return output;
}

RateCap RateBudget::capFor(const Output &output, microseconds length, qint64 limit, double scale)
{
    const double seconds = secondsOf(length);
    // The scale shrinks the whole budget before the sound is taken off, so the sound keeps its
    // rate and the picture bears the full cut.
    const double bits = bitsFor(output, seconds, limit) * scale;
    RateCap cap;
    cap.audioBitsPerSecond = output.soundStreams > 0 ? kSoundBitsPerSecond : 0;
    const double sound = double(cap.audioBitsPerSecond) * double(output.soundStreams) * seconds;
    // For 10 s within 10,000,000 bytes at 25 fps with one sound stream: 76,592,000 bits less
    // 1,280,000 of sound, over 11 s, gives about 6,846 kbit/s. The minimum of 1000 keeps the rate
    // positive when the sound uses up everything; it lies far below any floor, so problem() still
    // reports such a clip.
    cap.videoBitsPerSecond = std::max<qint64>(1000, qint64((bits - sound) / (seconds + kBufferSeconds)));
    return cap;
}

qint64 RateBudget::floorFor(const Output &output)
{
    const double pixels = double(output.frame.width()) * double(output.frame.height());
    return std::max<qint64>(100'000, qint64(0.02 * pixels * output.frameRate));
}

qint64 RateBudget::plannedRateFor(const Output &output)
{
    const double pixels = double(output.frame.width()) * double(output.frame.height());
    const qint64 plenty = qint64(0.05 * pixels * output.frameRate);
    const qint64 sound = kSoundBitsPerSecond * output.soundStreams;
    // An unknown source rate is 0 and so falls back to plenty, as does one no higher than the
    // sound alone.
    const qint64 source = output.sourceBitsPerSecond > sound ? output.sourceBitsPerSecond - sound : plenty;
    // The floor has the last word: 320×180 at 25 fps has a plenty of only 72 kbit/s, but is
    // planned at 200.
    return std::max(2 * floorFor(output), std::min(source, plenty));
}

microseconds RateBudget::lengthWithin(const Output &output, qint64 limit)
{
    // The longest clip whose picture still gets the planned rate: bits ≥ rate × (t + 1) + sound × t.
    const double rate = double(plannedRateFor(output));
    const double sound = double(kSoundBitsPerSecond * output.soundStreams);
    double seconds = 1.0;
    for (int i = 0; i < 4; ++i) {
        // The container's bytes grow with the length: a few rounds settle it.
        const double bits = bitsFor(output, seconds, limit);
        // With 10,000,000 bytes, a picture at 2,592 kbit/s and one sound stream at 25 fps, the
        // first round gives about 27.3 s and the second 27.1 s.
        seconds = std::max(0.1, (bits - rate * kBufferSeconds) / (rate + sound));
    }
    return microseconds(qint64(seconds * 1e6));
}

std::optional<QString> RateBudget::problem(const Output &output, const QList<ClipSpec> &clips, qint64 limit)
{
    if (clips.isEmpty()) return std::nullopt;
    // The longest clip gets the lowest picture rate, as its bits are spread over more time, so
    // when it passes the shorter ones do too.
    const auto longest = std::max_element(clips.cbegin(), clips.cend(), [](const ClipSpec &a, const ClipSpec &b) {
        return a.duration < b.duration;
    });
    const RateCap cap = capFor(output, longest->duration, limit);
    const qint64 floor = floorFor(output);
    if (cap.videoBitsPerSecond >= floor) return std::nullopt;
    return tr("A clip of %1 s within %2 leaves %3 kbit/s for a %4×%5 picture, below the %6 kbit/s it needs to be "
              "worth watching: choose a larger size, shorter clips or a lower frame size.")
        .arg(QString::number(secondsOf(longest->duration), 'f', 1), FormatUtils::decimalBytes(limit))
        .arg(cap.videoBitsPerSecond / 1000)
        .arg(output.frame.width())
        .arg(output.frame.height())
        .arg(floor / 1000);
}
