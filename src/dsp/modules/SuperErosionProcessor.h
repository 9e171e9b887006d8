#pragma once

#include "../framework/QLXProcessorBase.h"

namespace QLX
{

/** A 5 ms delay whose read position is shaken by band-passed noise, plus the
    matching whole-sample delay for the dry copy.

    The delay is a whole number of samples, ceil (0.005 * rate) + 1, shaken
    by the noise; the read between samples is a windowed-sinc interpolation,
    flat within hundredths of a dB up to 18 kHz at 44.1 kHz, so the shaking
    roughens the top end without dulling it. The dry copy is delayed by the
    same whole number of samples, the wet path's mean delay.

    The rings are allocated in prepare() (and once at construction) and only
    cleared afterwards. reset() and process() belong to the audio thread;
    setDepth() may be called from any thread.
*/
class SuperErosionProcessor : public juce::QLXProcessorBase
{
public:
    SuperErosionProcessor();

    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** Clears both rings and puts both write positions back to 0, restarts the
        noise from the instance's own seed and clears its filter: after a reset
        the same input gives the same output. */
    void reset() override;

    /** Clears both rings and puts both write positions back to 0 (a mode change). */
    void clearRings() noexcept;

    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;
    void alignDry (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    /** Replaces the instance's own seed, e.g. for a render that must be
        repeatable; the next reset() restarts the noise from it. */
    void setSeed (juce::int64 newSeed) noexcept { seed = newSeed; }

    void setDepth (float newDepth) noexcept { depth.store (newDepth, std::memory_order_relaxed); }
    float getDepth() const noexcept { return depth.load (std::memory_order_relaxed); }
    int getRingLength() const noexcept { return ringLength; }

    /** Ring length for a rate: its integer part plus one, and 1 for a rate that converts to a negative integer. */
    static int ringLengthFor (double rate) noexcept;

    /** Delay of the dry copy in whole samples: ceil (0.005 * rate) + 1. */
    int getDryDelaySamples() const noexcept;

    /** Mean delay of the wet path: the dry copy's delay (the noise has no DC). */
    float getWetDelaySamples() const noexcept;

    /** Length of the interpolator, in samples read around the read position. */
    static constexpr int interpolatorTaps = 32;

    /** Centre of the noise band-pass: 10 kHz, kept below Nyquist at low rates. */
    double getNoiseFrequencyHz() const noexcept;

private:
    void buildRings();
    void designNoiseFilter() noexcept;

    std::atomic<float> depth { 0.001f };
    float mix = 1.0f;
    float noiseFrequency = 10000.0f;
    float noiseQ = 0.3f;
    juce::int64 seed;
    juce::uint64 noiseState = 0;
    float feedback = 0.0f;
    juce::AudioBuffer<float> wetRing;
    int ringLength = 1;
    int writeIndex = 0;
    juce::AudioBuffer<float> dryRing;
    int dryWriteIndex = 0;
    juce::IIRCoefficients noiseCoefficients;
    float noiseV1 = 0.0f, noiseV2 = 0.0f;
};

} // namespace QLX
