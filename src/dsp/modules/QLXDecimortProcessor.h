#pragma once

#include "../framework/QLXProcessorBase.h"

namespace QLX
{

/** Sample-and-hold rate reduction with a (here inaudible) 32-bit quantiser.

    The hold length is counted in periods of 48 kHz, so a factor of 9 holds
    nine samples at 48 kHz, eighteen at 96 kHz and 8.27 on average at
    44.1 kHz: the crushed rate, and with it the sound, is the same at every
    host rate. The hold runs on across block boundaries, so the output does
    not depend on how the host slices the stream; reset() starts a new hold.
*/
class QLXDecimortProcessor : public juce::QLXProcessorBase
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setDownsampleFactor (int factor) noexcept { downsampleFactor.store (factor, std::memory_order_relaxed); }
    int getDownsampleFactor() const noexcept { return downsampleFactor.load (std::memory_order_relaxed); }

    /** Maps the crush proportion 0..1 to a hold length. */
    static const juce::NormalisableRange<float>& factorRange() noexcept;

    /** The rate the hold length is counted in. */
    static constexpr double referenceRateHz = 48000.0;

private:
    float bitDepth = 32.0f;
    std::atomic<int> downsampleFactor { 1 };
    float mix = 1.0f;

    double periodsPerSample = 1.0; // 48 kHz periods that one host sample lasts
    double holdPosition = 0.0; // 48 kHz periods since the held sample was taken
    bool holdStartsNow = true;
    float held[2] {};
};

} // namespace QLX
