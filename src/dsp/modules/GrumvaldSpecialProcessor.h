#pragma once

#include "../framework/QLXProcessorBase.h"

#include <array>

namespace QLX
{

/** Splits the signal at one frequency, shelves the low band, runs the high
    band through a resonant high-pass, sums both and adds a fixed +6 dB peak
    at the split.

    The owner sets the values and calls design() on the audio thread. The
    classic filters take their own spin lock for each coefficient update and
    each block; the two work buffers come from prepare().
*/
class GrumvaldSpecialProcessor : public juce::QLXProcessorBase
{
public:
    GrumvaldSpecialProcessor();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setFrequency (float hz) noexcept { frequency = hz; }
    void setHighPassQ (float q) noexcept { highPassQ = q; }
    void setLowShelfGain (float gain) noexcept { lowShelfGain = gain; }

    /** Recomputes all four sections for the current settings. */
    void design() noexcept;

    float getFrequency() const noexcept { return frequency; }
    float getHighPassQ() const noexcept { return highPassQ; }
    float getLowShelfGain() const noexcept { return lowShelfGain; }

    static juce::IIRCoefficients makeSplitLowPass (double sampleRate, double frequency) noexcept;
    static juce::IIRCoefficients makeResonantHighPass (double sampleRate, double frequency, double q) noexcept;
    static juce::IIRCoefficients makeOutputPeak (double sampleRate, double frequency) noexcept;

private:
    float frequency = 20.0f;
    float highPassQ = 0.707f;
    float lowShelfGain = 1.0f;
    std::array<juce::IIRFilter, 2> splitLowPass, lowShelf, highPass, outputPeak;
    juce::AudioBuffer<float> lowBand, highBand;
};

} // namespace QLX
