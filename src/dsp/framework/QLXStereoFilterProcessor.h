#pragma once

#include "QLXBiquadSection.h"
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
    float filterSample (float x, int channel) noexcept { return section.filterSample (x, channel); }

    /** Takes {b0, b1, b2, a0, a1, a2} as JUCE's ArrayCoefficients return them. */
    void setCoefficients (const std::array<float, 6>& values) noexcept;
    const dsp::IIR::Coefficients<float>& getCoefficients() const noexcept { return *coefficients; }

    /** True when the coefficients leave the signal as it is (b0 = 1, b1 = a1,
        b2 = a2 exactly, as a 0 dB shelf or peak designs them). */
    bool passesThrough() const noexcept { return section.identity; }

    /** True when the filter can be left out: it passes through and its memory is empty. */
    bool canSkip() const noexcept { return section.canSkip(); }

private:
    dsp::IIR::Coefficients<float>::Ptr coefficients;
    QLXBiquadSection<float> section;
};

} // namespace juce
