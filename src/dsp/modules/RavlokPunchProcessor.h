#pragma once

#include "../framework/QLXProcessorBase.h"

/** The transient shaper module. Holds its place in the chain and passes audio
    through unchanged until its processing is built. */
class RavlokPunchProcessor : public juce::QLXProcessorBase
{
public:
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setAttackAmount (float value) noexcept { attackAmount.store (value, std::memory_order_relaxed); }
    float getAttackAmount() const noexcept { return attackAmount.load (std::memory_order_relaxed); }

private:
    std::atomic<float> attackAmount { 0.0f };
};
