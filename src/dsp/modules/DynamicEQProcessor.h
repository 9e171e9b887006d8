#pragma once

#include "../framework/QLXAttRelEnvelope.h"
#include "../framework/QLXStereoFilterProcessor.h"

#include <array>
#include <limits>

namespace QLX
{

/** A peak filter whose gain follows the level in a band around its centre.

    Everything here is touched by the audio thread only: the owner sets the
    values and calls design() from its own process(). The peak's coefficient
    object is rewritten in place, and only when the gain really moved, so
    following the level never allocates.
*/
class DynamicEQProcessor : public juce::QLXProcessorBase
{
public:
    DynamicEQProcessor();

    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** Clears the filters and the envelopes; the peak goes back to 0 dB. */
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setFrequency (float hz) noexcept { frequency = hz; }
    void setQ (float newQ) noexcept { q = newQ; }
    void setThresholdDb (float db) noexcept { thresholdDb = db; }
    void setRangeDb (float db) noexcept { rangeDb = db; }
    void setOffsetDb (float db) noexcept { offsetDb = db; }

    /** Designs the detection band and the peak for the current frequency and Q. */
    void design() noexcept;

    float getFrequency() const noexcept { return frequency; }
    float getQ() const noexcept { return q; }
    float getThresholdDb() const noexcept { return thresholdDb; }
    float getRangeDb() const noexcept { return rangeDb; }
    float getCurrentGain() const noexcept { return currentGain; }
    float getEnvelope (int channel) const noexcept { return envelope[(size_t) channel]; }
    const juce::dsp::IIR::Coefficients<float>& getPeakCoefficients() const noexcept { return peak.getCoefficients(); }

    /** Ratio of the band edges to the centre: fl = f / b, fh = f * b. */
    static float bandEdgeRatio (float q) noexcept;

    static constexpr float levelOffset = 1.0e-25f;

private:
    void designPeak() noexcept;

    float frequency = 270.0f;
    float q = 0.8f;
    float thresholdDb = -16.0f;
    float rangeDb = 0.0f;
    float offsetDb = 0.0f;
    float currentGain = 1.0f;
    float currentGainDb = 0.0f;

    // Band magnitudes under this are below the threshold for certain.
    float quietThresholdDb = std::numeric_limits<float>::quiet_NaN(), quietMagnitude = 0.0f;

    // The parts of the peak design that depend on frequency and Q only,
    // computed as JUCE's peak factory computes them.
    float peakAlpha = 0.0f, peakCosTerm = 0.0f;
    std::array<float, 2> envelope { { levelOffset, levelOffset } };
    std::array<juce::QLXAttRelEnvelope, 2> follower;
    juce::QLXStereoFilterProcessor peak, bandHighPass, bandLowPass;
};

} // namespace QLX
