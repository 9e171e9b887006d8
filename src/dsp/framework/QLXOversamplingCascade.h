#pragma once

#include "QLXDecimationLowpass.h"
#include "QLXHalfBandOversampler.h"

#include <memory>
#include <vector>

namespace juce
{

/** Runs a stereo module's non-linear part at 2^numStages times the host rate
    through a chain of half-band stages, for the high-quality mode.

    The first stage has a narrow transition band and a deep stopband, so that
    what the curve adds above the host's band is removed before it can fold
    back; its last step down is a steeper elliptic low-pass that also stops
    the band just above the host's Nyquist frequency, where a half-band filter
    lets through half. The later stages only need to clear what would land in
    the host's band and use wide, cheap transitions. Like QLXOversampledStage it holds an
    identical chain for the dry copy, so the dry path gets exactly the wet
    path's delay and filtering. Only the first two channels are touched.

    prepare() allocates; everything else is safe on the audio thread.
*/
class QLXOversamplingCascade
{
public:
    static constexpr int maximumChannels = 2;
    static constexpr int maximumStages = 4;

    explicit QLXOversamplingCascade (int numStages);

    void prepare (int maximumBlockSize);
    void reset() noexcept;

    bool isPrepared() const noexcept { return preparedBlockSize > 0; }
    int getFactor() const noexcept { return 1 << numStages; }

    /** Delay of the way up and back down, in samples at the host rate. */
    float getLatencySamples() const noexcept { return latencySamples; }

    /** Up-samples wetChannels and dryChannels through their chains, hands the
        top-rate blocks to wetWork and dryWork (each called once per chunk with
        a juce::dsp::AudioBlock<float>&), and down-samples both back in place.
        dryChannels may be nullptr: then only the wet path runs. */
    template <typename WetWork, typename DryWork>
    void process (float** wetChannels, float** dryChannels, int numSamples, int numChannels, WetWork&& wetWork, DryWork&& dryWork) noexcept
    {
        run (wet, wetChannels, wetTopChannels, dryChannels != nullptr ? &dry : nullptr, dryChannels, numSamples, numChannels, wetWork, dryWork, [] (float**, const float* const*, int) {});
    }

    /** process(), which after each chunk's way down also
        calls afterDown (float** wetChunk, const float* const* halfway, int
        numSamples) on the wet channels: halfway[c][i] is the band-limited wet
        signal half a sample before wetChunk[c][i], from the last filter. */
    template <typename WetWork, typename DryWork, typename AfterDown>
    void processWithHalfway (float** wetChannels, float** dryChannels, int numSamples, int numChannels, WetWork&& wetWork,
                             DryWork&& dryWork, AfterDown&& afterDown) noexcept
    {
        run (wet, wetChannels, wetTopChannels, dryChannels != nullptr ? &dry : nullptr, dryChannels, numSamples, numChannels, wetWork,
             dryWork, afterDown);
    }

private:
    using Chain = std::array<std::unique_ptr<QLXHalfBandOversampler>, maximumStages>;

    // Through one chain, or two side by side when second is given.
    void up (Chain& first, float** firstChunk, Chain* second, float** secondChunk, int numChannels, int numSamples) noexcept;
    void down (Chain& first, float** firstChunk, Chain* second, float** secondChunk, int numChannels, int numSamples) noexcept;
    // The block wraps the channel list it is given, which must outlive it.
    dsp::AudioBlock<float> topBlock (Chain& chain, float** channels, int numChannels, int numSamples) noexcept;

    // One chain, or two side by side, in chunks of the prepared size; the
    // second chain's channels are read only when it is given.
    template <typename FirstWork, typename SecondWork, typename AfterDown>
    void run (Chain& first, float** firstChannels, float** firstTop, Chain* second, float** secondChannels, int numSamples,
              int numChannels, FirstWork&& firstWork, SecondWork&& secondWork, AfterDown&& afterDown) noexcept
    {
        numChannels = jmin (numChannels, maximumChannels);

        if (! isPrepared() || numChannels <= 0)
            return;

        for (int start = 0; start < numSamples; start += preparedBlockSize)
        {
            const auto n = jmin (preparedBlockSize, numSamples - start);
            float* firstChunk[maximumChannels] = {};
            float* secondChunk[maximumChannels] = {};

            for (int c = 0; c < numChannels; ++c)
            {
                firstChunk[c] = firstChannels[c] + start;

                if (second != nullptr)
                    secondChunk[c] = secondChannels[c] + start;
            }

            up (first, firstChunk, second, secondChunk, numChannels, n);

            auto firstBlock = topBlock (first, firstTop, numChannels, n);
            firstWork (firstBlock);

            if (second != nullptr)
            {
                auto secondBlock = topBlock (*second, dryTopChannels, numChannels, n);
                secondWork (secondBlock);
            }

            down (first, firstChunk, second, secondChunk, numChannels, n);
            afterDown (firstChunk, halfwayChannels, n);
        }
    }

    const int numStages;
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
