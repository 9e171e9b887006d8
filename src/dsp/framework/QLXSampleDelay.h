#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace juce
{

/** A whole-sample delay for up to two channels, fed and read separately.

    The processor feeds it every block, processed or bypassed, so a host that
    switches to bypass hears the input delayed by the reported latency with
    the history already in place. prepare() allocates; the rest is safe on the
    audio thread.
*/
class QLXSampleDelay
{
public:
    static constexpr int maximumChannels = 2;

    void prepare (int maximumDelaySamples, int maximumBlockSize);
    void reset() noexcept;

    /** Appends numSamples of each channel to the history (a single channel feeds both). */
    void push (const float* const* channels, int numChannels, int numSamples) noexcept;

    /** Writes the last numSamples pushed, delayed by delaySamples, into channels. */
    void read (float* const* channels, int numChannels, int numSamples, int delaySamples) const noexcept;

    int getMaximumDelaySamples() const noexcept { return maximumDelay; }

private:
    AudioBuffer<float> ring;
    int length = 0, maximumDelay = 0, writeIndex = 0;
};

} // namespace juce
