#pragma once

#include "../framework/QLXProcessorBase.h"

/** The high-frequency colour module. Holds its place in the chain and passes audio
    through unchanged until its processing is built. */
class RavlokSizzleProcessor : public juce::QLXProcessorBase
{
public:
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setAmount (float value) noexcept { amount.store (value, std::memory_order_relaxed); }
    float getAmount() const noexcept { return amount.load (std::memory_order_relaxed); }
    void setMode (int value) noexcept { mode.store (value, std::memory_order_relaxed); }
    int getMode() const noexcept { return mode.load (std::memory_order_relaxed); }

    bool isActiveByAmount() const noexcept { return getAmount() > 0.0f; }

private:
    std::atomic<float> amount { 0.0f };
    std::atomic<int> mode { 0 };
};
