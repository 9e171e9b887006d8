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
}

void QLXOversampledStage::prepare (int maximumBlockSize)
{
    jassert (maximumBlockSize > 0);

    wet.initProcessing ((size_t) maximumBlockSize);
    dry.initProcessing ((size_t) maximumBlockSize);
    preparedBlockSize = maximumBlockSize;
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
