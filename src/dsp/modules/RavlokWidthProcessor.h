#pragma once

#include "../framework/QLXProcessorBase.h"

/** The stereo width module. Holds its place in the chain and passes audio
    through unchanged until its processing is built. */
class RavlokWidthProcessor : public juce::QLXProcessorBase
{
public:
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setWidth (float widthPercent, float magnitude) noexcept { width.store (widthPercent * magnitude, std::memory_order_relaxed); }
    void setUseHighPass (bool value) noexcept { useHighPass.store (value, std::memory_order_relaxed); }
    bool getUseHighPass() const noexcept { return useHighPass.load (std::memory_order_relaxed); }
    void setHighPassFrequency (float value) noexcept { highPassFrequency.store (value, std::memory_order_relaxed); }
    float getHighPassFrequency() const noexcept { return highPassFrequency.load (std::memory_order_relaxed); }

private:
    std::atomic<bool> useHighPass { false };
    std::atomic<float> highPassFrequency { 60.0f };
    std::atomic<float> width { 50.0f };
};
