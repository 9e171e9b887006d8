#pragma once

#include "QLXOversamplingCascade.h"
#include "QLXSwitchFade.h"

namespace juce
{

/** Runs a stereo module's non-linear part oversampled, the standard way (twice
    the host rate) or the high-quality way (a steeper, longer cascade), and
    crosses between the two in a few milliseconds when the choice changes
    while audio plays. Both ways are a QLXOversamplingCascade, each built from
    its list of stage designs.

    During the crossfade both ways run, each on its own copy of the wet block
    and the dry copy, and both are blended along the same ramp, so the dry
    copy keeps matching the wet path. A way that sat idle is restarted from
    silence before it runs again, so nothing stale from long ago is heard.

    The module supplies only what it does at the top rate. Its Work has:
    - void top (dsp::AudioBlock<float>& wet, dsp::AudioBlock<float>* dry,
      bool highQuality): the curve on wet, and on dry (when there is a dry
      copy) whatever delay the curve adds at the top rate;
    - void afterDown (float** wet, float** dry, const float* const* halfway,
      int numSamples, bool highQuality): after each chunk's way down; halfway
      is the wet signal half a sample before each sample (high quality only,
      else nullptr), dry is nullptr without a dry copy;
    - void restart (bool highQuality): clears the module's own memories of
      the way about to run after sitting idle.

    prepare() allocates; process() is safe on the audio thread.
*/
class QLXQualityOversampler
{
public:
    static constexpr int maximumChannels = QLXOversamplingCascade::maximumChannels;

    /** Standard is twice the rate; high quality 2^highQualityStages times. */
    explicit QLXQualityOversampler (int highQualityStages);

    void prepare (double sampleRate, int maximumBlockSize, bool useHighQuality);

    /** Clears both ways and lands on the given one at once. */
    void reset (bool useHighQuality) noexcept;

    bool isPrepared() const noexcept { return standard.isPrepared(); }

    /** Delay of a way up and back down, in samples at the host rate. */
    float getLatencySamples (bool highQuality) const noexcept
    {
        return highQuality ? highQualityCascade.getLatencySamples() : standard.getLatencySamples();
    }

    /** How many times the host rate a way runs at. */
    int getFactor (bool highQuality) const noexcept { return highQuality ? highQualityCascade.getFactor() : standard.getFactor(); }

    /** Runs wet (and dry, which may be nullptr) in place through the chosen
        way, or both while they cross. */
    template <typename Work>
    void process (bool useHighQuality, float** wet, float** dry, int numSamples, int numChannels, Work& work) noexcept
    {
        numChannels = jmin (numChannels, maximumChannels);

        if (! isPrepared() || numChannels <= 0 || numSamples <= 0)
            return;

        fade.setTarget (useHighQuality);

        // A block longer than prepared has no room for the fade: the switch lands at once.
        if (numSamples > scratch.getNumSamples())
            fade.reset (useHighQuality);

        const auto fading = fade.isFading();
        const auto runStandard = fading || ! useHighQuality;
        const auto runHighQuality = fading || useHighQuality;

        if (runStandard && ! standardRan)
            restart (false, work);

        if (runHighQuality && ! highQualityRan)
            restart (true, work);

        standardRan = runStandard;
        highQualityRan = runHighQuality;

        if (! fading)
        {
            run (useHighQuality, wet, dry, numSamples, numChannels, work);
            return;
        }

        // The standard way runs on copies, the high-quality one in place; the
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

        run (false, before, dry != nullptr ? before + numChannels : nullptr, numSamples, numChannels, work);
        run (true, wet, dry, numSamples, numChannels, work);
        fade.apply (before, after, numBlended, numSamples);
    }

private:
    template <typename Work>
    void run (bool highQuality, float** wet, float** dry, int numSamples, int numChannels, Work& work) noexcept
    {
        (highQuality ? highQualityCascade : standard)
            .process (
                wet, dry, numSamples, numChannels,
                [&work, highQuality] (dsp::AudioBlock<float>& wetTop, dsp::AudioBlock<float>* dryTop)
                { work.top (wetTop, dryTop, highQuality); },
                [&work, highQuality] (float** wetChunk, float** dryChunk, const float* const* halfway, int n)
                { work.afterDown (wetChunk, dryChunk, halfway, n, highQuality); });
    }

    template <typename Work>
    void restart (bool highQuality, Work& work) noexcept
    {
        (highQuality ? highQualityCascade : standard).reset();
        work.restart (highQuality);
    }

    QLXOversamplingCascade standard, highQualityCascade;
    QLXSwitchFade fade;
    AudioBuffer<float> scratch;
    bool standardRan = true, highQualityRan = true;

    JUCE_DECLARE_NON_COPYABLE (QLXQualityOversampler)
};

} // namespace juce
