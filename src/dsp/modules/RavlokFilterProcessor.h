#pragma once

#include "../framework/QLXProcessorBase.h"

/** The high-pass, low-pass and tilt module. Holds its place in the chain and passes audio
    through unchanged until its processing is built. */
class RavlokFilterProcessor : public juce::QLXProcessorBase
{
public:
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setHighPassFrequency (float value) noexcept { highPassFrequency.store (value, std::memory_order_relaxed); }
    float getHighPassFrequency() const noexcept { return highPassFrequency.load (std::memory_order_relaxed); }
    void setLowPassFrequency (float value) noexcept { lowPassFrequency.store (value, std::memory_order_relaxed); }
    float getLowPassFrequency() const noexcept { return lowPassFrequency.load (std::memory_order_relaxed); }
    void setTilt (float value) noexcept { tilt.store (value, std::memory_order_relaxed); }
    float getTilt() const noexcept { return tilt.load (std::memory_order_relaxed); }

private:
    std::atomic<float> highPassFrequency { 16.0f };
    std::atomic<float> lowPassFrequency { 20000.0f };
    std::atomic<float> tilt { 50.0f };
};
