#pragma once

#include "../framework/NarrowerProcessor.h"
#include "../framework/QLXStereoizerProcessor.h"

#include <array>

/** Stereo width. 50 % leaves the signal untouched, below narrows down to mono
    at 0 %, above adds a synthetic side signal above a crossover so the low end
    stays centred. The crossover is 60 Hz, or the Width frequency when the
    high-pass switch is on.

    Setters may run on any thread and only store values; the crossover is
    redesigned by the audio thread before the next block it processes.
*/
class RavlokWidthProcessor : public juce::QLXProcessorBase
{
public:
    enum WidthMode
    {
        unchanged = 0,
        narrow = 1,
        mono = 2,
        widen = 3
    };

    RavlokWidthProcessor();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    /** The width law: widthPercent 0..100 (50 neutral) and the Magnitude as a fraction. */
    void setWidth (float widthPercent, float magnitude) noexcept;
    int getWidthMode() const noexcept { return widthMode.load (std::memory_order_relaxed); }

    void setUseHighPass (bool value) noexcept;
    bool getUseHighPass() const noexcept { return useHighPass.load (std::memory_order_relaxed); }
    void setHighPassFrequency (float frequencyHz) noexcept;
    float getHighPassFrequency() const noexcept { return highPassFrequency.load (std::memory_order_relaxed); }

    /** The frequency the crossover follows with the present settings. */
    float getCrossoverFrequency() const noexcept;

    /** The crossover's low-pass on one channel, as the audio thread last designed it. */
    juce::IIRCoefficients getCrossoverCoefficients (int) const noexcept { return crossoverCoefficients; }

    const juce::QLXStereoizerProcessor& getStereoizer() const noexcept { return stereoizer; }
    const QLX::NarrowerProcessor& getNarrower() const noexcept { return narrower; }

    static constexpr float defaultCrossoverHz = 60.0f;

private:
    void designCrossover() noexcept;
    void mixToMono (float** channels, int numSamples, int numChannels) noexcept;
    void widenAboveCrossover (float** channels, int numSamples, int numChannels) noexcept;
    void lowPassInto (float* const* low, const float* const* input, int bands, int numSamples) noexcept;

    std::atomic<int> widthMode { unchanged };
    std::atomic<bool> useHighPass { false };
    std::atomic<float> highPassFrequency { defaultCrossoverHz };
    std::atomic<bool> crossoverChanged { false };

    // The crossover's low-pass, one set of coefficients for both channels and
    // a state per channel, run as JUCE's IIRFilter runs a block.
    juce::IIRCoefficients crossoverCoefficients;
    std::array<float, 2> crossoverV1 {}, crossoverV2 {};
    juce::QLXStereoizerProcessor stereoizer;
    QLX::NarrowerProcessor narrower;

    juce::AudioBuffer<float> lowBand;
};
