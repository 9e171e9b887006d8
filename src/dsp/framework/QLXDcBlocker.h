#pragma once

#include <juce_dsp/juce_dsp.h>

namespace juce
{

/** A first-order high-pass a couple of hertz low, for up to two channels:
    removes the offset an asymmetric curve leaves, while the band from 20 Hz
    up moves by less than 0.05 dB.

    Coefficients and memories are double: with the pole this close to 1, the
    rounding of single precision would be amplified into an audible floor.
    prepare() sets the coefficients; everything else is safe on the audio thread.
*/
class QLXDcBlocker
{
public:
    static constexpr double cutoffHz = 2.0;
    static constexpr int maximumChannels = 2;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** Filters the first numSamples of each channel in place (channels beyond
        two are left alone); does nothing before prepare(). */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

private:
    double gain = 1.0; // b0, and -b1
    double pole = 0.0; // -a1
    bool prepared = false;
    double lastInput[maximumChannels] {}, lastOutput[maximumChannels] {};
};

} // namespace juce
