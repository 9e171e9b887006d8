/*
 * Supplies the default behaviour of a module: it stores the playback settings, publishes tempo and
 * the active flag through atomics, and routes the combined wet and dry call to process() and then
 * alignDry(). The per-sample and dry hooks do nothing until a subclass overrides them.
 */
#include "QLXProcessorBase.h"

namespace juce
{

void QLXProcessorBase::prepareToPlay (double newSampleRate, int newMaximumBlockSize)
{
    prepared = true;
    sampleRate = newSampleRate;
    // The rate is a divisor here, so it must not be zero.
    inverseSampleRate = 1.0 / newSampleRate;
    maximumBlockSize = newMaximumBlockSize;
}

void QLXProcessorBase::prepare (const dsp::ProcessSpec& spec)
{
    // The qualified name bypasses virtual dispatch, so a subclass's prepareToPlay() is not reached
    // from here. The channel count in spec is not used.
    QLXProcessorBase::prepareToPlay (spec.sampleRate, (int) spec.maximumBlockSize);
}

void QLXProcessorBase::setMaximumBlockSize (int newMaximumBlockSize)
{
    maximumBlockSize = newMaximumBlockSize;
}

void QLXProcessorBase::callHookIfActive()
{
    if (isActive())
        hook();
}

void QLXProcessorBase::setTempo (double bpm)
{
    // Relaxed order is enough because the value stands alone and no other data is published with
    // it.
    tempo.store (bpm, std::memory_order_relaxed);
}

void QLXProcessorBase::setActive (bool shouldBeActive)
{
    active.store (shouldBeActive, std::memory_order_relaxed);
}

void QLXProcessorBase::alignDry (const float**, float**, int, int, int)
{
}

void QLXProcessorBase::processAndAlignDry (const float** input, float** output, float** dry, int numSamples, int numChannels)
{
    process (input, output, numSamples, numChannels, numChannels);
    // The cast adds the inner const, which C++ does not convert implicitly from float**. Dry is
    // both source and destination.
    alignDry (const_cast<const float**> (dry), dry, numSamples, numChannels, numChannels);
}

void QLXProcessorBase::processSample (float&, int)
{
}

void QLXProcessorBase::processInPlace (float** channels, int numSamples, int, int numChannels)
{
    if (numSamples <= 0 || numChannels <= 0)
        return;

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            processSample (channels[c][i], c);
}

} // namespace juce
