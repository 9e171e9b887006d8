#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>

namespace juce
{

/** The short-term loudness of a stream as a loudness meter shows it (ITU-R
    BS.1770 K-weighting; the mean square of the last three seconds, moved on
    every 100 ms; channels summed with equal weight), for the audio thread.

    process() never allocates or locks; the latest figure and how much audio
    it covers are atomics any thread may read. prepare() and reset() belong
    to the thread that processes.
*/
class QLXShortTermLoudness
{
public:
    static constexpr int maximumChannels = 2;
    static constexpr int blocksPerWindow = 30; // 30 x 100 ms

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** Measures the first numSamples of up to two channels. */
    void process (const float* const* channels, int numChannels, int numSamples) noexcept;

    /** LUFS of the last three seconds; -inf for digital silence. Meaningful
        once getMeasuredSeconds() reaches three. */
    float getLoudnessLufs() const noexcept { return loudnessLufs.load (std::memory_order_relaxed); }

    /** Audio measured since prepare() or reset(), in seconds (it stops growing at ten). */
    float getMeasuredSeconds() const noexcept { return measuredSeconds.load (std::memory_order_relaxed); }

private:
    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double z1[maximumChannels] {}, z2[maximumChannels] {};

        double process (double x, int channel) noexcept
        {
            const auto y = b0 * x + z1[channel];
            z1[channel] = b1 * x - a1 * y + z2[channel];
            z2[channel] = b2 * x - a2 * y;
            return y;
        }
    };

    void finishBlock() noexcept;

    Biquad shelf, highPass;
    std::array<double, blocksPerWindow> blockEnergy {};
    double energy = 0.0; // of the block being measured
    int blockLength = 4800, samplesInBlock = 0, nextBlock = 0, blocksMeasured = 0;
    bool prepared = false;

    std::atomic<float> loudnessLufs { -std::numeric_limits<float>::infinity() };
    std::atomic<float> measuredSeconds { 0.0f };
};

} // namespace juce
