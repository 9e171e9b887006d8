#pragma once

#include "QLXHalfBandOversampler.h"

namespace juce
{

/** Runs a stereo module's non-linear part at twice the host rate.

    It owns two identical oversamplers: one for the wet path and one that only
    goes up and straight back down, so a dry copy gets exactly the wet path's
    delay and band-limiting. Blocks longer than the prepared size are handled
    in chunks of that size. Only the first two channels are touched.

    prepare() allocates; everything else is safe on the audio thread.
*/
class QLXOversampledStage
{
public:
    static constexpr int maximumChannels = 2;

    QLXOversampledStage();

    void prepare (int maximumBlockSize);
    void reset() noexcept;

    bool isPrepared() const noexcept { return preparedBlockSize > 0; }

    /** Delay of the way up and back down, in samples at the host rate. */
    float getLatencySamples() const noexcept { return latencySamples; }

    /** Up-samples the channels in place, hands the up-sampled block (only the
        channels handed in) to work, then down-samples back into the channels.
        work is called once per chunk with a juce::dsp::AudioBlock<float>&.
    */
    template <typename Work>
    void processWet (float** channels, int numSamples, int numChannels, Work&& work) noexcept
    {
        forEachChunk (channels, numSamples, numChannels, [this, &work] (dsp::AudioBlock<float>& block)
                      {
            const auto n = (int) block.getNumSamples();
            const auto chunkChannels = (int) block.getNumChannels();
            float* chunk[maximumChannels] = {};
            float* up[maximumChannels] = {};

            for (int c = 0; c < chunkChannels; ++c)
            {
                chunk[c] = block.getChannelPointer ((size_t) c);
                up[c] = wet.getUpsampledChannel (c);
            }

            wet.up (chunk, chunkChannels, n);
            dsp::AudioBlock<float> upsampled (up, (size_t) chunkChannels, (size_t) (2 * n));
            work (upsampled);
            wet.down (chunk, chunkChannels, n); });
    }

    /** processWet() on wetChannels, and on dryChannels the same way up and
        down without the work, in one go: the two paths share each pass up and
        down, side by side in one vector register. */
    template <typename Work>
    void processWetAndAlignDry (float** wetChannels, float** dryChannels, int numSamples, int numChannels, Work&& work) noexcept
    {
        numChannels = jmin (numChannels, maximumChannels);

        if (! isPrepared() || numChannels <= 0)
            return;

        for (int start = 0; start < numSamples; start += preparedBlockSize)
        {
            const auto n = jmin (preparedBlockSize, numSamples - start);
            float* wetChunk[maximumChannels] = {};
            float* dryChunk[maximumChannels] = {};
            float* up[maximumChannels] = {};

            for (int c = 0; c < numChannels; ++c)
            {
                wetChunk[c] = wetChannels[c] + start;
                dryChunk[c] = dryChannels[c] + start;
                up[c] = wet.getUpsampledChannel (c);
            }

            QLXHalfBandOversampler::upTogether (wet, wetChunk, dry, dryChunk, numChannels, n);
            dsp::AudioBlock<float> upsampled (up, (size_t) numChannels, (size_t) (2 * n));
            work (upsampled);
            QLXHalfBandOversampler::downTogether (wet, wetChunk, dry, dryChunk, numChannels, n);
        }
    }

private:
    template <typename ChunkFunction>
    void forEachChunk (float** channels, int numSamples, int numChannels, ChunkFunction&& chunkFunction) noexcept
    {
        numChannels = jmin (numChannels, maximumChannels);

        if (! isPrepared() || numChannels <= 0)
            return;

        for (int start = 0; start < numSamples; start += preparedBlockSize)
        {
            float* chunk[maximumChannels] = {};

            for (int c = 0; c < numChannels; ++c)
                chunk[c] = channels[c] + start;

            dsp::AudioBlock<float> block (chunk, (size_t) numChannels, (size_t) jmin (preparedBlockSize, numSamples - start));
            chunkFunction (block);
        }
    }

    QLXHalfBandOversampler wet, dry;
    int preparedBlockSize = 0;
    float latencySamples = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (QLXOversampledStage)
};

} // namespace juce
