#pragma once

#include <array>

namespace juce
{

/** The last step down to the host rate in the high-quality mode: an elliptic
    low-pass at twice the host rate, then every second sample.

    A half-band filter is only 6 dB down at the host's Nyquist frequency, so
    what a curve puts just above it (the third harmonic of an 8 kHz tone at
    48 kHz) would come back a few hertz below it, beating against the
    harmonics there. This filter passes up to 0.45 of the host rate and is
    100 dB down from 0.5 on, where nothing can fold back.

    Up to four lanes (a wet pair and its dry copy) run side by side in one
    vector register, each alone. The constructor designs it; nothing here
    allocates.
*/
class QLXDecimationLowpass
{
public:
    static constexpr int maximumLanes = 4;
    static constexpr int maximumSections = 10;

    QLXDecimationLowpass();

    void reset() noexcept;

    /** Filters in[lane][0 .. 2 * numSamples) and keeps every second sample in
        out[lane][0 .. numSamples), for the lanes whose in and out are both
        given (maximumLanes of each; the others are left alone).

        When halfway is given, the lanes it names also receive the filtered
        samples that are not kept: halfway[lane][i] lies half a sample before
        out[lane][i]. With them the band-limited output is known at twice its
        rate, where its peaks between samples are easy to read. */
    void process (const float* const* in, float* const* out, int numSamples, float* const* halfway = nullptr) noexcept;

    /** Delay at low frequencies, in samples of the lower rate. */
    float getLatencySamples() const noexcept { return latencySamples; }

    int getNumSections() const noexcept { return numSections; }

    /** One second-order section, normalised to a0 = 1. */
    struct Section
    {
        float b0, b1, b2, a1, a2;
    };

private:
    std::array<Section, maximumSections> sections {};
    int numSections = 0;
    float latencySamples = 0.0f;

    // Transposed direct form II: two memories per section and lane.
    float first[maximumSections][maximumLanes] = {};
    float second[maximumSections][maximumLanes] = {};
};

} // namespace juce
