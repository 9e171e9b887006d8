#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** A short linear crossfade between a module's input and its output, so
    switching the module on or off never clicks.

    The level runs from 0 (module out) to its length (module in); a switch in
    the middle of a fade turns it around where it stands. Audio thread only,
    after prepare().
*/
class QLXSwitchFade
{
public:
    static constexpr double fadeSeconds = 0.005;

    void prepare (double sampleRate, bool isRunning) noexcept;

    /** Lands on the given state at once. */
    void reset (bool isRunning) noexcept;

    /** Sets the state the module should reach, once per block before it runs;
        starts a fade when it differs. Before the first block after prepare()
        or reset() nothing has played yet, so the state lands at once. */
    void setTarget (bool shouldRun) noexcept
    {
        target = shouldRun;

        if (! started)
            reset (shouldRun);

        started = true;
    }

    /** True when the module's output is needed in this block at all. */
    bool needsProcessing() const noexcept { return target || level > 0; }

    /** True while the output is a mix of both states. */
    bool isFading() const noexcept { return level != (target ? length : 0); }

    /** Mixes before (the module's input) into after (its output) along the
        fade, per sample, and advances it. */
    void apply (const float* const* before, float* const* after, int numChannels, int numSamples) noexcept;

    int getLengthSamples() const noexcept { return length; }

private:
    int length = 1, level = 0;
    bool target = false, started = false;
};

} // namespace juce
