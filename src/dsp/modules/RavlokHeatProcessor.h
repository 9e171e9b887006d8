#pragma once

#include "../framework/QLXDcBlocker.h"
#include "../framework/QLXParametricTanhProcessor.h"
#include "../framework/QLXQualityOversampler.h"
#include "RavlokHeatAntialiasing.h"

/** The saturation module: one of four static curves, run at twice the host
    rate so the harmonics it creates do not fold back; in high quality at
    eight times the rate through steeper filters and through the curves'
    antiderivatives (RavlokHeatAntialiasing), so that they do not fold back
    audibly even from the top octave.

    Demon, Flame and Pyro are not symmetric around zero and leave an offset;
    a DC blocker after the curve removes it, and the dry copy goes through an
    identical blocker so the two paths still line up.

    Setters may be called from any thread; they only store atomics, which the
    audio thread reads once per block.
*/
class RavlokHeatProcessor : public juce::QLXProcessorBase
{
public:
    enum Mode
    {
        blaze = 0,
        demon,
        flame,
        pyro
    };

    RavlokHeatProcessor();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    /** process() on output, and on dry the oversamplers' delay and filtering
        without the curve, sharing each pass up and down. */
    void processAndAlignDry (const float** input, float** output, float** dry, int numSamples, int numChannels) override;

    /** Heat amount in percent with the Magnitude already applied (0..100):
        sets the Blaze amount and the 0..+10 dB drive of the other curves. */
    void setAmount (float percent) noexcept;
    void setMode (int newMode) noexcept { mode.store (newMode, std::memory_order_relaxed); }

    /** Switches between the standard and the high-quality path; while audio
        plays the two cross over in a few milliseconds. Any thread. */
    void setHighQuality (bool shouldUseHighQuality) noexcept { highQuality.store (shouldUseHighQuality, std::memory_order_relaxed); }
    bool isHighQuality() const noexcept { return highQuality.load (std::memory_order_relaxed); }

    /** The oversamplers' delay of the path in use, whatever the amount: the
        module always runs the curve at the higher rate. In high quality it
        includes the antiderivatives' sample at the top rate. */
    float getLatencySamples() const noexcept { return isHighQuality() ? getHighQualityLatencySamples() : getStandardLatencySamples(); }
    float getStandardLatencySamples() const noexcept { return oversampling.getLatencySamples (false); }
    float getHighQualityLatencySamples() const noexcept
    {
        return oversampling.getLatencySamples (true) + (float) (RavlokHeatAntialiasing::delaySamples / oversampling.getFactor (true));
    }

    /** In high quality every curve runs at eight times the host rate, where
        the antiderivatives take the harmonics near the top rate down far
        enough (as a plain curve, Pyro's sweep showed an alias 80 dB down near
        19 kHz and Demon's one 58 dB down; at sixteen times, which cost more,
        Demon's still 68 dB). Every mode has the same delay. */
    static constexpr int highQualityStages = 3;

    int getMode() const noexcept { return mode.load (std::memory_order_relaxed); }
    float getAmount() const noexcept { return amount.load (std::memory_order_relaxed); }
    float getDrive() const noexcept { return drive.load (std::memory_order_relaxed); }
    float getPyroDrive() const noexcept { return pyroDrive.load (std::memory_order_relaxed); }

    const juce::QLXParametricTanhProcessor& getShaper() const noexcept { return shaper; }

    /** The four curves, for one sample. */
    static float blazeCurve (float x, float blazeAmount) noexcept;
    static float demonCurve (float x, float gain) noexcept;
    static float flameCurve (float x, float gain) noexcept;

    /** Flame over a block, eight samples at a time where the compiler and
        lanes allow: the same curve, its exponential to within an ulp or two
        of flameCurve()'s (the plain curve at its fastest, against which the
        benchmarks weigh the high-quality path's means). */
    static void flameBlock (float* samples, int numSamples, float gain, juce::QLXTanh::Lanes lanes = juce::QLXTanh::Lanes::widest) noexcept;

private:
    // The curve with one block's settings, applied at twice the rate with
    // the one-sample curves' exact values.
    struct Curve
    {
        int mode;
        float blazeAmount, gain, pyroGain;
        const juce::QLXParametricTanhProcessor* shaper;

        void operator() (juce::dsp::AudioBlock<float>& upsampled) const noexcept;
    };

    Curve curveForThisBlock() const noexcept;

    // What the oversampler asks of the module at the top rate: the plain
    // curve in the standard way, the curve's means through its antiderivative
    // in high quality (and the same delay for the dry copy).
    struct Shaping
    {
        RavlokHeatProcessor& heat;
        Curve curve;
        RavlokHeatAntialiasing::Curve highQualityCurve;

        void top (juce::dsp::AudioBlock<float>& wet, juce::dsp::AudioBlock<float>* dry, bool highQuality) noexcept;
        void afterDown (float**, float**, const float* const*, int, bool) noexcept {}
        void restart (bool highQuality) noexcept;
    };

    // Both paths through the switch; dry may be nullptr.
    void run (float** output, float** dry, int numSamples, int numChannels) noexcept;

    std::atomic<int> mode { blaze };
    std::atomic<float> amount { 0.0f };
    std::atomic<float> drive { 1.0f };
    std::atomic<float> pyroDrive { 1.0f };
    juce::QLXParametricTanhProcessor shaper;
    juce::QLXQualityOversampler oversampling { highQualityStages };
    RavlokHeatAntialiasing antialiasing;
    // Pyro's pieces for the high-quality curves, worked out once: the shaper never changes.
    RavlokHeatAntialiasing::Curve highQualityShape;
    juce::QLXDcBlocker wetDcBlocker, dryDcBlocker;
    std::atomic<bool> highQuality { false };
};
