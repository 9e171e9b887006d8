#pragma once

#include "../framework/ClassicClipProcessor.h"

/** The clipper module, last in both signal paths: up to +12 dB of drive into
    a soft or hard clipper, with every output sample held within +-0.99.
    All audio work is done by the clipper it holds.
*/
class RavlokClipProcessor : public juce::QLXProcessorBase
{
public:
    RavlokClipProcessor() = default;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;
    void processAndAlignDry (const float** input, float** output, float** dry, int numSamples, int numChannels) override;

    /** Clip amount in percent with the Magnitude already applied (0..100):
        a drive of 0..+12 dB, reached along a 50 ms ramp. */
    void setAmount (float percent) noexcept;

    /** 0 Soft, 1 Hard; takes effect at the next block. */
    void setMode (int newMode) noexcept;

    /** Standard or high quality (see QLX::ClassicClipProcessor). Any thread. */
    void setHighQuality (bool shouldUseHighQuality) noexcept { clipper.setHighQuality (shouldUseHighQuality); }

    /** The clipper's delay while the clipper runs, else 0. */
    float getLatencySamples() const noexcept { return clipper.isActive() ? clipper.getLatencySamples() : 0.0f; }

    /** The larger delay of the two paths. */
    float getMaximumLatencySamples() const noexcept
    {
        return juce::jmax (clipper.getStandardLatencySamples(), clipper.getHighQualityLatencySamples());
    }

    int getMode() const noexcept { return mode.load (std::memory_order_relaxed); }
    float getGainTarget() const noexcept { return clipper.getGainTarget(); }
    const QLX::ClassicClipProcessor& getClipper() const noexcept { return clipper; }

private:
    std::atomic<int> mode { QLX::ClassicClipProcessor::hard };
    QLX::ClassicClipProcessor clipper;
};
