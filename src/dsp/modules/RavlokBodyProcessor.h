#pragma once

#include "../framework/CookbookBiquad.h"
#include "../framework/QLXProcessorBase.h"
#include "../framework/QLXSwitchFade.h"

#include <array>

/** The sustain module: a parallel compressor with a fixed voicing, processed
    in double precision.

    A fast peak follower on a bass-reduced copy drives an infinite-ratio gain
    computer at -30 dB; the compressed branch gets +24.3 dB of make-up and a
    soft saturator, is mixed at 25 % under the dry signal, and the result is
    raised by 4 dB. The amount only moves a bias added to the detector input:
    at 1.0 the detector sees a nearly constant level and the branch acts as a
    fixed gain; at 0 it follows the signal and compresses fully.

    The amount may be set from any thread; the 3 Hz bias smoother hides the change.
*/
class RavlokBodyProcessor : public juce::QLXProcessorBase
{
public:
    /** Peak follower with hold and a -96 dB gate, one per channel. */
    struct Follower
    {
        void prepare (double newSampleRate) noexcept;

        /** One step with the rectified detector level; returns the new envelope. */
        double follow (double level) noexcept;

        double attackCoefficient = 0.0;
        double attackMs = (double) 0.01f;
        double releaseCoefficient = 0.0;
        double releaseMs = 28.0035;
        int holdSamples = 0;
        double holdMs = 13.138125;
        int sampleRate = 44100;
        double gateLevel = 1.584893192461114e-05;
        double gateDb = -96.0;
        double rectified = 0.0;
        double envelope = 0.0;
        int holdCounter = 0;
    };

    /** One-pole low-pass that glides the detector bias. */
    struct BiasSmoother
    {
        void prepare (double newSampleRate, double initialState) noexcept;
        double next (double target) noexcept;

        double frequencyHz = 1000.0;
        double b0 = 0.0;
        double pole = 0.0;
        double state = 0.0;
    };

    RavlokBodyProcessor() = default;

    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** Clears filters and envelopes; the bias lands on its target. */
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    /** Body amount in percent with the Magnitude already applied (0..100). */
    void setAmount (float percent) noexcept;

    bool isEngaged() const noexcept { return engaged.load (std::memory_order_relaxed); }
    double getBias() const noexcept { return bias.load (std::memory_order_relaxed); }
    double getExponent() const noexcept { return exponent.load (std::memory_order_relaxed); }

    static constexpr float outputGain = 1.5848932f; // +4 dB

private:
    static float flushDenormal (float value) noexcept;

    template <int numChannels>
    void processSamples (const float* const* input, float* const* output, int numSamples, double targetBias) noexcept;

    std::atomic<bool> engaged { false };
    float mix = 0.25f;
    float inputGain = 0.7328245f; // -2.7 dB
    double threshold = 0.0316227766; // -30 dB
    std::atomic<double> exponent { 1.0 };
    std::atomic<double> bias { 1.0 };
    double makeupGain = 16.405899047851562; // +24.3 dB
    bool saturate = true;
    std::array<Follower, 2> follower;
    std::array<CookbookBiquad, 2> preFilter, postFilter;
    BiasSmoother biasSmoother;

    // Engaging or releasing the branch fades over a few milliseconds instead
    // of jumping; the input is kept for the fade.
    juce::QLXSwitchFade engageFade;
    juce::AudioBuffer<float> fadeInput;
};
