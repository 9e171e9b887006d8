#pragma once

#include "../framework/QLXProcessorBase.h"

/** The three-band equaliser module. Holds its place in the chain and passes audio
    through unchanged until its processing is built. */
class RavlokEQProcessor : public juce::QLXProcessorBase
{
public:
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setLowShelfGainDecibels (float value) noexcept { lowShelfGainDb.store (value, std::memory_order_relaxed); }
    float getLowShelfGainDb() const noexcept { return lowShelfGainDb.load (std::memory_order_relaxed); }
    void setMidPeakGainDecibels (float value) noexcept { midPeakGainDb.store (value, std::memory_order_relaxed); }
    float getMidPeakGainDb() const noexcept { return midPeakGainDb.load (std::memory_order_relaxed); }
    void setHighShelfGainDecibels (float value) noexcept { highShelfGainDb.store (value, std::memory_order_relaxed); }
    float getHighShelfGainDb() const noexcept { return highShelfGainDb.load (std::memory_order_relaxed); }
    void setLowShelfFrequency (float value) noexcept { lowShelfFrequency.store (value, std::memory_order_relaxed); }
    float getLowShelfFrequency() const noexcept { return lowShelfFrequency.load (std::memory_order_relaxed); }
    void setMidPeakFrequency (float value) noexcept { midPeakFrequency.store (value, std::memory_order_relaxed); }
    float getMidPeakFrequency() const noexcept { return midPeakFrequency.load (std::memory_order_relaxed); }
    void setHighShelfFrequency (float value) noexcept { highShelfFrequency.store (value, std::memory_order_relaxed); }
    float getHighShelfFrequency() const noexcept { return highShelfFrequency.load (std::memory_order_relaxed); }

private:
    std::atomic<float> lowShelfGainDb { 0.0f };
    std::atomic<float> midPeakGainDb { 0.0f };
    std::atomic<float> highShelfGainDb { 0.0f };
    std::atomic<float> lowShelfFrequency { 50.0f };
    std::atomic<float> midPeakFrequency { 195.0f };
    std::atomic<float> highShelfFrequency { 5000.0f };
};
