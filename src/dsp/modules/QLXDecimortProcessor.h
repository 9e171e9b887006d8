#pragma once

#include "../framework/QLXProcessorBase.h"

namespace QLX
{

/** Sample-and-hold rate reduction with a (here inaudible) 32-bit quantiser.
    Hold groups restart at every block start; nothing is kept across blocks. */
class QLXDecimortProcessor : public juce::QLXProcessorBase
{
public:
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setDownsampleFactor (int factor) noexcept { downsampleFactor.store (factor, std::memory_order_relaxed); }
    int getDownsampleFactor() const noexcept { return downsampleFactor.load (std::memory_order_relaxed); }

    /** Maps the crush proportion 0..1 to a hold length. */
    static const juce::NormalisableRange<float>& factorRange() noexcept;

private:
    float bitDepth = 32.0f;
    std::atomic<int> downsampleFactor { 1 };
    float mix = 1.0f;
};

} // namespace QLX
