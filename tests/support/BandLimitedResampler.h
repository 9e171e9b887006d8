#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Converts a recording from one whole-number sample rate to another with a
    Kaiser-windowed sinc (128 taps at the source rate, about 120 dB down in the
    stop band), evaluated at the exact rational position of every output
    sample, so that a recording played at another rate holds the same sound
    rather than a resampler's own colour. Upward, the cut-off is the source's
    Nyquist frequency, so 44.1 kHz to 44.1 kHz returns the samples unchanged;
    downward, the stop band starts at the target's Nyquist frequency. */
class BandLimitedResampler
{
public:
    BandLimitedResampler (double sourceRate, double targetRate);

    /** Output sample n is the band-limited source at n / targetRate seconds
        (time 0 being the first source sample), for as long as the source lasts. */
    std::vector<float> process (const float* source, int numSamples) const;

    int getOutputLength (int numSamples) const noexcept;

private:
    void fillTaps (juce::int64 phase, double* taps) const;

    juce::int64 up = 1, down = 1;
    double cutoff = 1.0;
    int halfLength = 0;

    // The taps of every phase when there are few enough of them to keep;
    // otherwise each output sample works out its own.
    std::vector<double> phaseTaps;
};
