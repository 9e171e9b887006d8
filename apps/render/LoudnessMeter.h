#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Loudness of a whole recording as a loudness meter reads it (ITU-R BS.1770-4,
    EBU R 128), measured by libebur128: K-weighting, gating, and a 4x
    oversampled true peak. A mono buffer is measured as one channel. */
struct LoudnessMeter
{
    struct Figures
    {
        /** -inf where the gates leave nothing (silence, or shorter than 400 ms). */
        double integratedLufs = -std::numeric_limits<double>::infinity();
        double loudnessRangeLu = 0.0;
        /** Of the last three seconds (all of it, if shorter). */
        double shortTermLufs = -std::numeric_limits<double>::infinity();
        /** The largest of the channels' true peaks. */
        double truePeakDbtp = -std::numeric_limits<double>::infinity();
    };

    /** False only when libebur128 refuses the rate or the channel count. */
    static bool measure (const juce::AudioBuffer<float>& buffer, double sampleRate, Figures& figures);
};
