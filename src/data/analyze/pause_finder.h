#pragma once

#include "domain/models/natural_breaks.h"

#include <QByteArrayView>
#include <QList>

#include <chrono>

// Finds the pauses in a sound read as 16-bit mono samples at kSampleRate, fed in pieces as the
// decoder delivers them. The sound's level is kept for every kStep, so the caller can draw it.
//
// What counts as quiet is set from the file itself: the level the quietest 2 % of the file stays
// under (its floor: room noise, breath, silence) and the level only a twentieth exceeds (its
// voice). A pause is at least kShortestPause under the point 40 % of the way up from the floor to
// the voice, or 30 dB under the voice where that is higher (a lead-in of digital silence would
// otherwise pull the point below the room's noise). So a quiet lecture and a loud vlog give their
// pauses alike, while a sound without quiet stretches (music, constant noise: under 10 dB between
// floor and voice) gives none.
class PauseFinder {
public:
    static constexpr int kSampleRate = 8000;
    static constexpr std::chrono::milliseconds kStep{20};
    static constexpr std::chrono::milliseconds kShortestPause{200};
    // The level of digital silence, in dB below full scale.
    static constexpr float kSilence = -100.0f;

    struct Result {
        // The sound's level in dB below full scale, one value per kStep from the start.
        QList<float> levels;
        // The level under which the sound counts as a pause; kSilence when the file has none.
        float threshold = kSilence;
        QList<TimeSpan> pauses;
    };

    void feed(QByteArrayView samples);
    Result finish();

    // The level between floor and voice under which the sound pauses; kSilence when the levels
    // hold no quiet stretches to tell apart.
    static float thresholdFor(QList<float> levels);
    // The runs of levels under the threshold that last at least kShortestPause.
    static QList<TimeSpan> pausesIn(const QList<float> &levels, float threshold);

private:
    void closeStep();

    QList<float> m_levels;
    double m_sumOfSquares = 0.0;
    int m_samplesInStep = 0;
    // A sample's first byte, when a piece ended in the middle of it.
    int m_pendingByte = -1;
};
