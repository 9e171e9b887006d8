#pragma once

#include "../framework/QLXProcessorBase.h"

#include <array>

namespace QLX
{

/** Saturates everything above a 1 kHz split and leaves the low band clean.
    The low band is taken out with one classic low-pass per channel, with
    the arithmetic of JUCE's IIRFilter, run sample by sample here: no lock
    around the coefficients, and the states are cleared only on their way
    to subnormal (JUCE clears them under 1e-8 at the end of every block,
    which makes the output depend on where blocks end). */
class TwoBandSaturationProcessor : public juce::QLXProcessorBase
{
public:
    TwoBandSaturationProcessor();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    /** Saturation amount 0..1. */
    void setAmount (float newAmount) noexcept { amount.store (newAmount, std::memory_order_relaxed); }
    float getAmount() const noexcept { return amount.load (std::memory_order_relaxed); }
    float getCrossoverFrequency() const noexcept { return crossoverFrequency; }

    /** The curve shared with Heat's Blaze: (1 + t) h / (1 + t |h|). */
    static float shape (float h, float t) noexcept { return (1.0f + t) * h / (1.0f + t * std::abs (h)); }

private:
    void designLowPass() noexcept;

    std::atomic<float> amount { 0.0f };
    float crossoverFrequency = 1000.0f;
    juce::IIRCoefficients lowPass;
    std::array<float, 2> lowPassV1 {}, lowPassV2 {};
};

} // namespace QLX
