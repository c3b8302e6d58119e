/*
 * Turns a stream of 16-bit samples into one level per step, then picks a threshold from those
 * levels and collects the long enough runs below it. Pieces may be cut anywhere, so the running
 * sum, the sample count and a leftover byte carry over from one feed to the next. The finish call
 * comes last: it closes the open step, hands out the result and leaves the object empty for
 * another sound.
 */
#include "data/analyze/pause_finder.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <utility>

using std::chrono::microseconds;

namespace {

// 8000 samples a second over 20 ms make 160 samples.
constexpr int kSamplesPerStep = PauseFinder::kSampleRate * int(PauseFinder::kStep.count()) / 1000;

float levelOf(double sumOfSquares, int samples)
{
    // The logarithm of zero has no finite value, so silence gets the lowest level directly.
    if (samples <= 0 || sumOfSquares <= 0.0) return PauseFinder::kSilence;
    const double rms = std::sqrt(sumOfSquares / samples) / 32768.0;
    return std::max(PauseFinder::kSilence, float(20.0 * std::log10(rms)));
}

} // namespace

void PauseFinder::feed(QByteArrayView samples)
{
    qsizetype at = 0;
    // The byte kept from the last piece is the low half of a little-endian sample; the first byte
    // here completes it, and the pairs then start at 1.
    if (m_pendingByte >= 0 && !samples.isEmpty()) {
        const auto low = quint8(m_pendingByte);
        const auto high = quint8(samples.at(0));
        const double value = double(qint16(quint16(low | (high << 8))));
        m_sumOfSquares += value * value;
        m_pendingByte = -1;
        at = 1;
        if (++m_samplesInStep == kSamplesPerStep) closeStep();
    }
    for (; at + 1 < samples.size(); at += 2) {
        const double value = double(qFromLittleEndian<qint16>(samples.data() + at));
        m_sumOfSquares += value * value;
        if (++m_samplesInStep == kSamplesPerStep) closeStep();
    }
    if (at < samples.size()) m_pendingByte = quint8(samples.at(at));
}

void PauseFinder::closeStep()
{
    m_levels.append(levelOf(m_sumOfSquares, m_samplesInStep));
    m_sumOfSquares = 0.0;
    m_samplesInStep = 0;
}

PauseFinder::Result PauseFinder::finish()
{
    // A last step of fewer than 160 samples is averaged over those it has.
    if (m_samplesInStep > 0) closeStep();
    Result result;
    result.levels = std::exchange(m_levels, {});
    result.threshold = thresholdFor(result.levels);
    result.pauses = pausesIn(result.levels, result.threshold);
    m_pendingByte = -1;
    return result;
}

float PauseFinder::thresholdFor(QList<float> levels)
{
    if (levels.isEmpty()) return kSilence;
    std::sort(levels.begin(), levels.end());
    const auto at = [&levels](double share) {
        // With 100 levels, a share of 0.02 reads index 2 and 0.95 reads index 95.
        return levels.at(std::clamp<qsizetype>(qsizetype(share * double(levels.size())), 0, levels.size() - 1));
    };
    const float floor = at(0.02);
    const float voice = at(0.95);
    // Closer than this, floor and voice are one sound (music, steady noise): nothing pauses.
    constexpr float kLeastContrast = 10.0f;
    if (voice - floor < kLeastContrast) return kSilence;
    // A moment of digital silence (a file's lead-in) sets the floor far below the room's noise;
    // a pause in that noise is still one when it is 30 dB under the voice.
    constexpr float kDeepestThreshold = 30.0f;
    // Floor -60 and voice -20 give -44, above the -50 limit; floor -100 would give -68, so -50 is
    // used.
    return std::max(floor + 0.4f * (voice - floor), voice - kDeepestThreshold);
}

QList<TimeSpan> PauseFinder::pausesIn(const QList<float> &levels, float threshold)
{
    QList<TimeSpan> pauses;
    if (threshold <= kSilence) return pauses;
    const microseconds step = kStep;
    qsizetype runStart = -1;
    // The extra turn past the last level counts as loud, which closes a run that reaches the end.
    for (qsizetype i = 0; i <= levels.size(); ++i) {
        const bool quiet = i < levels.size() && levels.at(i) < threshold;
        if (quiet && runStart < 0) runStart = i;
        if (quiet || runStart < 0) continue;
        const TimeSpan run{step * runStart, step * i};
        if (run.length() >= kShortestPause) pauses.append(run);
        runStart = -1;
    }
    return pauses;
}
