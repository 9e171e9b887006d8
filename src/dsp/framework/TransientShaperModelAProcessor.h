#pragma once

#include "QLXProcessorBase.h"

namespace QLX
{

/** Single-channel transient shaper built on two envelope followers.

    The fast follower settles at 2|x| and the slow one at 3|x|, so on a steady
    signal their difference is negative; it turns positive only while the level
    rises faster than the slow follower can track. The positive difference,
    times the attack amount, is added to a gain of 1. The followers were voiced
    at 44.1 kHz; at other rates their coefficients are derived so that they
    keep the same time constants.
*/
class TransientShaperModelAProcessor : public juce::QLXProcessorBase
{
public:
    TransientShaperModelAProcessor() = default;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void prepareToPlay (double newSampleRate, int newMaximumBlockSize) override;
    void reset() override;

    /** Works in place on output[0]; only one channel is treated. */
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    /** Moves the envelopes along with the signal without changing it, so the
        shaper comes in on a running signal without taking it for a new hit. */
    void follow (const float* samples, int numSamples) noexcept;

    /** process() for two shapers, one per channel, in one pass. */
    static void processPair (TransientShaperModelAProcessor& left, TransientShaperModelAProcessor& right, float* leftSamples,
                             float* rightSamples, int numSamples) noexcept;

    /** follow() for two shapers, one per channel, in one pass. */
    static void followPair (TransientShaperModelAProcessor& left, TransientShaperModelAProcessor& right, const float* leftSamples,
                            const float* rightSamples, int numSamples) noexcept;

    void setAttackAmount (float newAmount) noexcept { attackAmount.store (newAmount, std::memory_order_relaxed); }
    float getAttackAmount() const noexcept { return attackAmount.load (std::memory_order_relaxed); }

    float getFastEnvelope() const noexcept { return fastEnvelope; }
    float getSlowEnvelope() const noexcept { return slowEnvelope; }

    /** Per-sample follower coefficients at the voicing rate. */
    static constexpr float fastCoefficient = 0.8991f;
    static constexpr float slowCoefficient = 0.9991f;
    static constexpr double voicingSampleRate = 44100.0;

    /** A voicing-rate coefficient carried to another rate with the same time constant. */
    static float coefficientAtRate (float coefficientAtVoicingRate, double rate) noexcept;

    float getFastCoefficient() const noexcept { return fast; }
    float getSlowCoefficient() const noexcept { return slow; }

private:
    void updateCoefficients() noexcept;

    float fast = fastCoefficient, slow = slowCoefficient;
    std::atomic<float> attackAmount { 0.0f };
    float fastEnvelope = 0.0f;
    float sustainAmount = 0.0f;
    float slowEnvelope = 0.0f;
    float mix = 1.0f;
};

} // namespace QLX
