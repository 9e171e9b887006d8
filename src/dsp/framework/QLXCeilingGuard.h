#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

namespace juce
{

/** Holds a stereo signal within a ceiling by a smooth, linked gain instead of
    a clamp, so it adds no aliasing of its own.

    The gain each sample needs (ceiling / peak of both channels, at most 1) is
    held at its minimum over the last holdMs plus the lookahead, then averaged
    over the lookahead; the signal is delayed by the lookahead, so the gain has
    reached its level before the sample that needs it arrives and no delivered
    sample exceeds the ceiling. A steady periodic signal meets a constant gain:
    the gain adds no components of its own. The delay is getLatencySamples().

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

private:
    const float ceiling;
    int lookahead = 0, window = 0;
    std::atomic<int> latencySamples { 0 };

    // The signal's and the dry copy's delay lines, and the held gains of the
    // last lookahead samples whose sum makes the average.
    std::vector<float> delayed[maximumChannels], dryDelayed[maximumChannels], held;
    int position = 0, dryPosition = 0;
    double heldSum = 0.0;

    // Running minimum over the window: candidate gains with the time each was
    // needed, oldest first, kept in a ring.
    std::vector<float> candidateGain;
    std::vector<int64> candidateTime;
    int front = 0, count = 0;
    int64 time = 0;
};

} // namespace juce
