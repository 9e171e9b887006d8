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
    and a gain that followed them would beat against the tone. The guard is
    given the band-limited signal at twice its rate (each sample and the one
    halfway before it, straight from the last down-sampling filter), where
    everything lies below a quarter of that rate and 16-tap windowed-sinc
    kernels read three more points between each two with an error near
    -90 dB. Read from the samples alone, the crests of a component just under
    the host's Nyquist frequency cannot be found that exactly by any short
    kernel: a few thousandths of a dB of error that turns with the sampling
    phase already shows as sidebands around -60 dBc. The highest points are
    sharpened by a parabola; the peak is never below the sample itself.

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

    /** Holds channels[c][0 .. numSamples) under the ceiling; halfway[c][i]
        is the same band-limited signal half a sample before channels[c][i]. */
    void process (float* const* channels, const float* const* halfway, int numChannels, int numSamples) noexcept;

    /** The same delay without any gain, for the dry copy. */
    void alignDry (float* const* channels, int numChannels, int numSamples) noexcept;

    /** Kernel length at twice the rate, and how many samples after a sample
        arrives its peak is known: its second half-interval's kernel reaches
        half a kernel ahead. */
    static constexpr int peakTaps = 16;
    static constexpr int peakDelaySamples = (peakTaps / 2 + 1) / 2;

private:
    // The peaks are read a run of samples at a time, side by side.
    static constexpr int runLength = 64;

    // The kernels for the points a quarter, half and three quarters of the
    // way between two samples at twice the rate, each split into its even
    // and its odd taps: between a sample and the next halfway point the even
    // taps fall on halfway points, between a halfway point and the next
    // sample on samples.
    static constexpr int pointsBetween = 3, halfTaps = peakTaps / 2;
    struct Kernels
    {
        float even[pointsBetween][halfTaps], odd[pointsBetween][halfTaps];
    };

    // A channel's halfway points and samples: the last lineTail of each from
    // before the run, then the run's own. Entry m of the two together is the
    // signal at twice the rate, halfway[m] then samples[m].
    static constexpr int lineTail = halfTaps;
    struct Line
    {
        alignas (32) float halfway[lineTail + runLength];
        alignas (32) float samples[lineTail + runLength];
        float lastPoint;
    };

    // Raises peaks[0 .. n) to the true peak of each settled sample's
    // interval: from the sample peakDelaySamples + 1 back from the one that
    // arrived at that index, to the next.
    static void readPeaks (const Kernels&, Line&, int n, float* peaks) noexcept;

    const float ceiling;
    int lookahead = 0, averageLength = 0, window = 0;
    std::atomic<int> latencySamples { 0 };

    Kernels kernels {};
    std::array<Line, maximumChannels> lines {};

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
