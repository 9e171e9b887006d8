#pragma once

#include "../framework/QLXProcessorBase.h"

/** The saturation module. Holds its place in the chain and passes audio
    through unchanged until its processing is built. */
class RavlokHeatProcessor : public juce::QLXProcessorBase
{
public:
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setAmount (float value) noexcept { amountPercent.store (value, std::memory_order_relaxed); }
    float getAmountPercent() const noexcept { return amountPercent.load (std::memory_order_relaxed); }
    void setMode (int value) noexcept { mode.store (value, std::memory_order_relaxed); }
    int getMode() const noexcept { return mode.load (std::memory_order_relaxed); }

private:
    std::atomic<float> amountPercent { 0.0f };
    std::atomic<int> mode { 0 };
};
