#include "QLXOversampledStage.h"

namespace juce
{

QLXOversampledStage::QLXOversampledStage()
{
    // The filters' delay does not depend on the rate or the block size: it is
    // known before prepare, so a host asking for the latency early gets it.
    latencySamples = wet.getLatencySamples();
}

void QLXOversampledStage::prepare (int maximumBlockSize)
{
    jassert (maximumBlockSize > 0);

    wet.prepare (maximumBlockSize);
    dry.prepare (maximumBlockSize);
    preparedBlockSize = maximumBlockSize;
    reset();
}

void QLXOversampledStage::reset() noexcept
{
    wet.reset();
    dry.reset();
}

void QLXOversampledStage::alignDry (float** channels, int numSamples, int numChannels) noexcept
{
    forEachChunk (channels, numSamples, numChannels, [this] (dsp::AudioBlock<float>& block)
                  {
        const auto n = (int) block.getNumSamples();
        float* chunk[maximumChannels] = {};

        for (size_t c = 0; c < block.getNumChannels(); ++c)
            chunk[c] = block.getChannelPointer (c);

        dry.up (chunk, (int) block.getNumChannels(), n);
        dry.down (chunk, (int) block.getNumChannels(), n); });
}

} // namespace juce
