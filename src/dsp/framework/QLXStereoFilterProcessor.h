#pragma once

#include "QLXProcessorBase.h"

#include <array>

namespace juce
{

/** Two single-precision biquads, one per channel, sharing one coefficient
    object.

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

    /** Takes {b0, b1, b2, a0, a1, a2} as JUCE's ArrayCoefficients return them. */
    void setCoefficients (const std::array<float, 6>& values) noexcept;

    const dsp::IIR::Coefficients<float>& getCoefficients() const noexcept { return *coefficients; }
    dsp::IIR::Filter<float>& getFilter (int channel) noexcept { return filter[(size_t) channel]; }

private:
    dsp::IIR::Coefficients<float>::Ptr coefficients;
    std::array<dsp::IIR::Filter<float>, 2> filter;
};

} // namespace juce
