#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace juce
{

/** Twice the rate and back for up to two channels, with half-band filters
    made of two paths of first-order allpass sections (polyphase IIR).

    The sections, their coefficients and their arithmetic are those of JUCE's
    2x polyphase IIR oversampler with the same design settings, including its
    flushing of tiny filter memories after every call, so the output is the
    same sample for sample; but both channels run in one loop whose section
    count the compiler knows.

    prepare() allocates; up() and down() are safe on the audio thread.
*/
class QLXHalfBandOversampler
{
public:
    static constexpr int maximumChannels = 2;
    static constexpr int maximumSections = 10;

    /** The half-band filters' design: transition widths relative to
        the doubled rate and stopband levels, for the way up and the way down. */
    struct Design
    {
        float upTransitionWidth, upStopbandDb, downTransitionWidth, downStopbandDb;

        /** JUCE's oversampler's standard (not maximum) quality for one stage. */
        static constexpr Design standard() noexcept { return { 0.12f * 0.5f, -70.0f, 0.15f * 0.5f, -60.0f }; }
    };

    explicit QLXHalfBandOversampler (Design design = Design::standard());

    /** Room for blocks of up to maximumBlockSize host samples. */
    void prepare (int maximumBlockSize);
    void reset() noexcept;

    /** Up-samples channels[c][0..numSamples) into the internal buffer, whose
        channel c holds 2 * numSamples samples afterwards. */
    void up (const float* const* channels, int numChannels, int numSamples) noexcept;

    /** Down-samples the internal buffer back into channels[c][0..numSamples). */
    void down (float* const* channels, int numChannels, int numSamples) noexcept;

    /** up() for two oversamplers at once, each with its own channels (a wet
        path and the dry copy that must match it): the four channels run side
        by side in one vector register. Each gets exactly what its own up()
        would give it. */
    static void upTogether (QLXHalfBandOversampler& a, const float* const* aChannels, QLXHalfBandOversampler& b,
                            const float* const* bChannels, int numChannels, int numSamples) noexcept;

    /** down() for two oversamplers at once, as upTogether(). */
    static void downTogether (QLXHalfBandOversampler& a, float* const* aChannels, QLXHalfBandOversampler& b, float* const* bChannels,
                              int numChannels, int numSamples) noexcept;

    float* getUpsampledChannel (int channel) noexcept { return upsampled.getWritePointer (channel); }

    /** Delay of the way up and back down at low frequencies, in host samples. */
    float getLatencySamples() const noexcept { return latencySamples; }

    int getNumUpSections() const noexcept { return numUp; }
    int getNumDownSections() const noexcept { return numDown; }

private:
    std::array<float, maximumSections> upCoefficients {}, downCoefficients {};
    int numUp = 0, numDown = 0;
    float latencySamples = 0.0f;

    // Allpass memories per channel and section, and the delayed path's last
    // output on the way down.
    float upMemory[maximumChannels][maximumSections] = {};
    float downMemory[maximumChannels][maximumSections] = {};
    float downDelay[maximumChannels] = {};

    AudioBuffer<float> upsampled;

    JUCE_DECLARE_NON_COPYABLE (QLXHalfBandOversampler)
};

} // namespace juce
