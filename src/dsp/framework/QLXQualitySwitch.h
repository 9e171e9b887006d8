#pragma once

#include "QLXSwitchFade.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace juce
{

/** Chooses between a module's standard and high-quality paths, with a short
    crossfade when the choice changes while audio plays.

    During the fade both paths run, each on its own copy of the wet block and
    the dry copy, and both blocks are blended along the same ramp, so the dry
    copy keeps matching the wet path. A path that sat idle is restarted from
    silence before it runs again, so nothing stale from long ago is heard.

    prepare() allocates; process() is safe on the audio thread.
*/
class QLXQualitySwitch
{
public:
    static constexpr int maximumChannels = 2;

    void prepare (double sampleRate, int maximumBlockSize, bool useHighQuality);

    /** Lands on the given path at once. */
    void reset (bool useHighQuality) noexcept;

    /** Runs standard (float** wet, float** dry), highQuality (same) or both
        in place; dry may be nullptr. restart (bool highQualityPath) clears the
        memory of a path about to run after sitting idle. */
    template <typename Standard, typename HighQuality, typename Restart>
    void process (bool useHighQuality, float** wet, float** dry, int numSamples, int numChannels, Standard&& standard,
                  HighQuality&& highQuality, Restart&& restart) noexcept
    {
        numChannels = jmin (numChannels, maximumChannels);
        fade.setTarget (useHighQuality);

        // A block longer than prepared has no room for the fade: the switch lands at once.
        if (numSamples > scratch.getNumSamples())
            fade.reset (useHighQuality);

        const auto fading = fade.isFading();
        const auto runStandard = fading || ! useHighQuality;
        const auto runHighQuality = fading || useHighQuality;

        if (runStandard && ! standardRan)
            restart (false);

        if (runHighQuality && ! highQualityRan)
            restart (true);

        standardRan = runStandard;
        highQualityRan = runHighQuality;

        if (! fading)
        {
            if (useHighQuality)
                highQuality (wet, dry);
            else
                standard (wet, dry);

            return;
        }

        // The standard path runs on copies, the high-quality one in place; the
        // fade then blends the copies into the block.
        float* before[2 * maximumChannels] = {};
        float* after[2 * maximumChannels] = {};
        auto numBlended = 0;

        for (int c = 0; c < numChannels; ++c)
        {
            before[numBlended] = scratch.getWritePointer (c);
            after[numBlended++] = wet[c];
        }

        if (dry != nullptr)
            for (int c = 0; c < numChannels; ++c)
            {
                before[numBlended] = scratch.getWritePointer (maximumChannels + c);
                after[numBlended++] = dry[c];
            }

        for (int k = 0; k < numBlended; ++k)
            FloatVectorOperations::copy (before[k], after[k], numSamples);

        standard (before, dry != nullptr ? before + numChannels : nullptr);
        highQuality (wet, dry);
        fade.apply (before, after, numBlended, numSamples);
    }

private:
    QLXSwitchFade fade;
    AudioBuffer<float> scratch;
    bool standardRan = true, highQualityRan = true;
};

} // namespace juce
