#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

namespace juce
{

/** Holds a stereo signal within a ceiling by a smooth, linked gain instead of
    a clamp, so it adds no aliasing of its own.

    The gain each sample needs is the ceiling over the signal's peak near that
    sample (at most 1). The peak is the true one between the samples, not the
    largest sample: the samples of a steady tone near a simple fraction of the
    rate (fs/4, fs/6, fs/8...) fall on its crests in a slowly turning pattern,
    and a gain that followed them would beat against the tone. The peak is
    read from the signal interpolated eight times between each two samples
    by 32-tap windowed-sinc kernels, sharpened by a parabola through the
    highest points; it is never below the sample itself. The crests of a
    clipped tone are sharp ripples, and coarser points or shorter kernels
    read them a little differently at each sampling phase: a few thousandths
    of a dB, which already shows as sidebands around -60 dBc.

    That gain is held at its minimum over holdMs plus the lookahead, then
    averaged; the signal is delayed by the lookahead, so the gain has reached
    its level before the sample that needs it arrives and no delivered sample
    exceeds the ceiling. A steady signal meets a constant gain: the gain adds
    no components of its own. The delay is getLatencySamples().

    prepare() allocates; everything else is safe on the audio thread.
*/
class QLXCeilingGuard
{
public:
    static constexpr int maximumChannels = 2;
    static constexpr double lookaheadMs = 1.0;
    static constexpr double holdMs = 10.0;

    explicit QLXCeilingGuard (float ceilingToHold) noexcept :
        ceiling (ceilingToHold) {}

    void prepare (double sampleRate);
    void reset() noexcept;

    /** Delay of the guarded signal, in samples: the lookahead (0 before
        prepare). Any thread. */
    int getLatencySamples() const noexcept { return latencySamples.load (std::memory_order_relaxed); }

    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    /** The same delay without any gain, for the dry copy. */
    void alignDry (float* const* channels, int numChannels, int numSamples) noexcept;

    /** The peak of the sample the interpolator's history is centred on
        (half its length behind the newest), between it and the next one. */
    static constexpr int peakHalfLength = 16;
    static constexpr int peakPointsPerSample = 8;

private:
    float truePeakOfCentreSample (int channel) noexcept;

    const float ceiling;
    int lookahead = 0, averageLength = 0, window = 0;
    std::atomic<int> latencySamples { 0 };

    // The interpolation kernels, one for each point between two samples,
    // stored tap by tap so that all points are worked out side by side, and
    // each channel's last 2 * peakHalfLength samples, stored twice so that
    // they are always in order in one run of memory.
    static constexpr int peakLength = 2 * peakHalfLength;
    static constexpr int kernelLanes = 8;
    static_assert (peakPointsPerSample - 1 <= kernelLanes);
    alignas (32) std::array<std::array<float, kernelLanes>, peakLength> kernelTaps {};
    std::array<std::array<float, 2 * peakLength>, maximumChannels> history {};
    std::array<float, maximumChannels> lastPoint {};
    int historyPosition = 0;

    // The signal's and the dry copy's delay lines, and the held gains of the
    // last averageLength samples whose sum makes the average.
    std::vector<float> delayed[maximumChannels], dryDelayed[maximumChannels], held;
    int position = 0, dryPosition = 0, heldPosition = 0;
    double heldSum = 0.0;

    // Running minimum over the window: candidate gains with the time each was
    // needed, oldest first, kept in a ring.
    std::vector<float> candidateGain;
    std::vector<int64> candidateTime;
    int front = 0, count = 0;
    int64 time = 0;
};

} // namespace juce
