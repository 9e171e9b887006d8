#pragma once

#include "CookbookBiquad.h"
#include "QLXProcessorBase.h"

#include <array>
#include <vector>

namespace juce
{

/** Widens a stereo band by adding a synthetic side signal made from the
    delayed, all-pass-smeared channel sum.

    The sections were voiced at 44.1 kHz; prepare() designs them, the sum
    delay and the one-poles for the host rate from the same times and
    frequencies, so the widening sounds the same at every rate.

    setWidthAmount() may be called from any thread; the audio thread picks the
    value up at the start of the next block.
*/
class QLXStereoizerProcessor : public QLXProcessorBase
{
public:
    QLXStereoizerProcessor();

    /** Records the rate and block size, designs every section for it, sets
        the 50 ms width ramp and lands it on its target. Allocates. */
    void prepare (const dsp::ProcessSpec& spec) override;

    /** Clears the delay and every section and lands both gains on their targets. */
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    /** Raw width 0..100; 0 switches the widening off entirely. */
    void setWidthAmount (float amount) noexcept { widthAmount.store (amount, std::memory_order_relaxed); }
    float getWidthAmount() const noexcept { return widthAmount.load (std::memory_order_relaxed); }

    /** Audio-thread view of the width ramp. */
    const SmoothedValue<float, ValueSmoothingTypes::Linear>& getWidthSmoother() const noexcept { return widthSmoother; }

    static constexpr int voicingSampleRate = 44100;
    static constexpr double sumDelayMs = 8.5;

    /** Whole samples of the sum delay at a rate: 374 at 44.1 kHz. */
    static int sumDelaySamplesAt (double rate) noexcept;
    int getSumDelaySamples() const noexcept { return sumDelayLength; }
    static constexpr double sideGain = 1.5;
    static constexpr float rampSeconds = 0.05f;

private:
    void design (double rate);
    static double onePoleCoefficient (double frequencyHz, double rate) noexcept;

    std::atomic<float> widthAmount { 0.0f };
    SmoothedValue<float, ValueSmoothingTypes::Linear> widthSmoother { 0.0f };

    std::vector<double> sumDelay;
    int sumDelayLength = 0, sumDelayIndex = 0;
    double sumGain = 1.0;

    std::array<CookbookBiquad, 4> allpass;
    double smoothingCoefficient = 0.0, smoothingState = 0.0;
    CookbookBiquad highPass;

    // (w / 100)^1.5 for the last width w it was computed for.
    float lawWidth = -1.0f;
    double lawValue = 0.0;

    // The whole band fades in from silence the first time the widening runs.
    double outputGainCoefficient = 0.0, outputGainTarget = 1.0, outputGain = 0.0;
};

} // namespace juce
