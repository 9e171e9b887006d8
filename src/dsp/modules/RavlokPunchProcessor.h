#pragma once

#include "../framework/TransientShaperModelAProcessor.h"

#include <array>

/** The transient shaper module: one single-channel shaper per channel, so a
    transient on one side never changes the other. It only ever amplifies. */
class RavlokPunchProcessor : public juce::QLXProcessorBase
{
public:
    RavlokPunchProcessor() = default;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;
    void alignDry (const float**, float**, int, int, int) override {}

    /** While the module is off or at 0 %, the envelopes still follow the
        signal, so switching it on does not boost the first sound as a hit. */
    void follow (const float* const* channels, int numSamples, int numChannels) noexcept;

    /** Gain added per unit of envelope difference, 0..4.5; written to both shapers. */
    void setAttackAmount (float value) noexcept;
    float getAttackAmount() const noexcept { return shaper[0].getAttackAmount(); }

    const QLX::TransientShaperModelAProcessor& getShaper (int channel) const noexcept { return shaper[(size_t) channel]; }

private:
    std::array<QLX::TransientShaperModelAProcessor, 2> shaper;
};
