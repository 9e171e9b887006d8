#pragma once

#include "../framework/QLXProcessorBase.h"

/** The parallel sustain compressor module. Holds its place in the chain and passes audio
    through unchanged until its processing is built. */
class RavlokBodyProcessor : public juce::QLXProcessorBase
{
public:
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setAmount (float value) noexcept { amount.store (value, std::memory_order_relaxed); }
    float getAmount() const noexcept { return amount.load (std::memory_order_relaxed); }

private:
    std::atomic<float> amount { 0.0f };
};
