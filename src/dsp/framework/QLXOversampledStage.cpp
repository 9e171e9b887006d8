#include "QLXOversampledStage.h"

namespace juce
{

namespace
{
constexpr size_t oversamplingStages = 1;
} // namespace

QLXOversampledStage::QLXOversampledStage() :
    wet ((size_t) maximumChannels, oversamplingStages, dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false),
    dry ((size_t) maximumChannels, oversamplingStages, dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false)
{
    // The filters' delay does not depend on the rate or the block size: it is
    // known before prepare, so a host asking for the latency early gets it.
    latencySamples = wet.getLatencyInSamples();
}

void QLXOversampledStage::prepare (int maximumBlockSize)
{
    jassert (maximumBlockSize > 0);

    wet.initProcessing ((size_t) maximumBlockSize);
    dry.initProcessing ((size_t) maximumBlockSize);
    preparedBlockSize = maximumBlockSize;
    latencySamples = wet.getLatencyInSamples();
    reset();
}

void QLXOversampledStage::reset() noexcept
{
    // Oversampling::reset() does nothing until initProcessing() has run.
    wet.reset();
    dry.reset();
}

void QLXOversampledStage::alignDry (float** channels, int numSamples, int numChannels) noexcept
{
    forEachChunk (channels, numSamples, numChannels, [this] (dsp::AudioBlock<float>& block)
                  {
        dry.processSamplesUp (block);
        dry.processSamplesDown (block); });
}

} // namespace juce
