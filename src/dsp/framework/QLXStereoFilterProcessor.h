#pragma once

#include "QLXProcessorBase.h"

#include <array>

namespace juce
{

/** One single-precision biquad per channel for two channels, both with the
    same coefficients, in transposed direct form II.

    The arithmetic is JUCE's IIR filter's, term for term, so it sounds the
    same; but a block runs both channels in one inlined loop, and several
    filters in a row can run in one pass (processCascade). A filter whose
    coefficients pass the signal through unchanged and whose memory is empty
    is skipped: its output would equal its input bit for bit.

    The coefficient object is created once; setCoefficients() rewrites its
    values in place, so redesigning never allocates. Call it from the thread
    that processes (the audio thread once audio runs).
*/
class QLXStereoFilterProcessor : public QLXProcessorBase
{
public:
    QLXStereoFilterProcessor();

    void reset() override;
    void processSample (float& sample, int channel) override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    /** Runs filters one after the other over channels[0..numChannels) (at most
        two), in place, in one pass over the block. Skipped filters (see above)
        are left out. */
    static void processCascade (QLXStereoFilterProcessor* const* filters, int numFilters, float** channels, int numChannels,
                                int numSamples) noexcept;

    /** One sample of one channel. */
    float filterSample (float x, int channel) noexcept
    {
        auto& s = state[(size_t) channel];
        const auto y = b0 * x + s[0];
        s[0] = b1 * x - a1 * y + s[1];
        s[1] = b2 * x - a2 * y;
        return y;
    }

    /** Takes {b0, b1, b2, a0, a1, a2} as JUCE's ArrayCoefficients return them. */
    void setCoefficients (const std::array<float, 6>& values) noexcept;
    const dsp::IIR::Coefficients<float>& getCoefficients() const noexcept { return *coefficients; }

    /** True when the coefficients leave the signal as it is (b0 = 1, b1 = a1,
        b2 = a2 exactly, as a 0 dB shelf or peak designs them). */
    bool passesThrough() const noexcept { return identity; }

    /** True when the filter can be left out: it passes through and its memory is empty. */
    bool canSkip() const noexcept;

private:
    dsp::IIR::Coefficients<float>::Ptr coefficients;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    bool identity = true;
    std::array<std::array<float, 2>, 2> state {};
};

} // namespace juce
