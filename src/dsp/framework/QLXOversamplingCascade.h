#pragma once

#include "QLXDecimationLowpass.h"
#include "QLXHalfBandOversampler.h"

#include <array>
#include <memory>
#include <vector>

namespace juce
{

/** Runs a stereo module's non-linear part at 2^numStages times the host rate
    through a chain of half-band stages, described by a Plan.

    The standard plan is one stage with JUCE's standard-quality filters. In
    the high-quality plan the first stage has a narrow transition band and a
    deep stopband, so that what the curve adds above the host's band is
    removed before it can fold back, and its last step down is a steeper
    elliptic low-pass that also stops the band just above the host's Nyquist
    frequency, where a half-band filter lets through half; the later stages
    only need to clear what would land in the host's band and use wide, cheap
    transitions. An identical chain runs the dry copy, so the dry path gets
    exactly the wet path's delay and filtering. Only the first two channels
    are touched.

    prepare() allocates; everything else is safe on the audio thread.
*/
class QLXOversamplingCascade
{
public:
    static constexpr int maximumChannels = 2;
    static constexpr int maximumStages = 4;

    /** The stages, first (nearest the host rate) to last, and whether the
        last step down is the elliptic low-pass. */
    struct Plan
    {
        std::array<QLXHalfBandOversampler::Design, maximumStages> stages {};
        int numStages = 1;
        bool ellipticLastStep = false;

        /** Twice the rate through JUCE's standard-quality half-band filters. */
        static Plan standard() noexcept;

        /** 2^numStages times the rate, steep where it matters, cheap elsewhere. */
        static Plan highQuality (int numStages) noexcept;
    };

    explicit QLXOversamplingCascade (const Plan& plan);

    void prepare (int maximumBlockSize);
    void reset() noexcept;

    bool isPrepared() const noexcept { return preparedBlockSize > 0; }
    int getFactor() const noexcept { return 1 << numStages; }

    /** Delay of the way up and back down, in samples at the host rate. */
    float getLatencySamples() const noexcept { return latencySamples; }

    /** Up-samples wetChannels and dryChannels through their chains, hands
        the top-rate blocks to top (dsp::AudioBlock<float>& wet,
        dsp::AudioBlock<float>* dry), once per chunk, and down-samples both
        back in place; then calls afterDown (float** wetChunk, float**
        dryChunk, const float* const* halfway, int numSamples) for the chunk:
        halfway[c][i] is the band-limited wet signal half a sample before
        wetChunk[c][i], from the elliptic low-pass (nullptr without one).
        dryChannels may be nullptr: then only the wet path runs, and top and
        afterDown get nullptr for the dry copy. */
    template <typename Top, typename AfterDown>
    void process (float** wetChannels, float** dryChannels, int numSamples, int numChannels, Top&& top, AfterDown&& afterDown) noexcept
    {
        numChannels = jmin (numChannels, maximumChannels);

        if (! isPrepared() || numChannels <= 0)
            return;

        auto* second = dryChannels != nullptr ? &dry : nullptr;

        for (int start = 0; start < numSamples; start += preparedBlockSize)
        {
            const auto n = jmin (preparedBlockSize, numSamples - start);
            float* wetChunk[maximumChannels] = {};
            float* dryChunk[maximumChannels] = {};

            for (int c = 0; c < numChannels; ++c)
            {
                wetChunk[c] = wetChannels[c] + start;

                if (second != nullptr)
                    dryChunk[c] = dryChannels[c] + start;
            }

            up (wet, wetChunk, second, dryChunk, numChannels, n);

            auto wetBlock = topBlock (wet, wetTopChannels, numChannels, n);

            if (second != nullptr)
            {
                auto dryBlock = topBlock (*second, dryTopChannels, numChannels, n);
                top (wetBlock, &dryBlock);
            }
            else
            {
                top (wetBlock, static_cast<dsp::AudioBlock<float>*> (nullptr));
            }

            down (wet, wetChunk, second, dryChunk, numChannels, n);
            afterDown (wetChunk, second != nullptr ? dryChunk : nullptr, ellipticLastStep ? halfwayChannels : nullptr, n);
        }
    }

private:
    using Chain = std::array<std::unique_ptr<QLXHalfBandOversampler>, maximumStages>;

    // Through one chain, or two side by side when second is given.
    void up (Chain& first, float** firstChunk, Chain* second, float** secondChunk, int numChannels, int numSamples) noexcept;
    void down (Chain& first, float** firstChunk, Chain* second, float** secondChunk, int numChannels, int numSamples) noexcept;
    // The block wraps the channel list it is given, which must outlive it.
    dsp::AudioBlock<float> topBlock (Chain& chain, float** channels, int numChannels, int numSamples) noexcept;

    const int numStages;
    const bool ellipticLastStep;
    Chain wet, dry;
    // The last step down, for the wet pair (lanes 0 and 1) and the dry pair (2 and 3).
    static_assert (2 * maximumChannels <= QLXDecimationLowpass::maximumLanes);
    QLXDecimationLowpass last;
    // The first chain's last filter output between the kept samples, one chunk long.
    std::vector<float> halfway[maximumChannels];
    float* halfwayChannels[maximumChannels] = {};
    float* wetTopChannels[maximumChannels] = {};
    float* dryTopChannels[maximumChannels] = {};
    int preparedBlockSize = 0;
    float latencySamples = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (QLXOversamplingCascade)
};

} // namespace juce
