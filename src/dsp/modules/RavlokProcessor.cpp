#include "RavlokProcessor.h"

RavlokProcessor::RavlokProcessor() = default;

float RavlokProcessor::decibelsToGain (float decibels) noexcept
{
    return juce::Decibels::decibelsToGain (decibels, -100.0f);
}

void RavlokProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);

    inputGain.prepare (spec);
    outputGain.prepare (spec);
    mix.prepare (spec);

    for (auto* module : std::initializer_list<juce::QLXProcessorBase*> { &filter, &eq, &punch, &boost, &body, &heat, &sizzle, &width, &clip })
        module->prepare (spec);

    snapshot.setSize (2, maximumBlockSize);
    dry.setSize (2, maximumBlockSize);
}

void RavlokProcessor::reset()
{
    eq.reset();
    heat.reset();
    sizzle.reset();
}

float RavlokProcessor::peakOfChannel (const float* data, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0f;

    const auto range = juce::FloatVectorOperations::findMinAndMax (data, numSamples);
    return juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
}

void RavlokProcessor::process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels)
{
    jassert (numSamples <= dry.getNumSamples());
    jassert (numChannels <= dry.getNumChannels());

    auto** dryChannels = const_cast<float**> (dry.getArrayOfWritePointers());

    if (numSamples > 0)
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::copy (dryChannels[c], input[c], numSamples);

    if (inputGain.isActive())
        inputGain.process (input, output, numSamples, numInputChannels, numChannels);

    inputPeak.store (numChannels > 0 ? peakOfChannel (output[0], numSamples) : 0.0f, std::memory_order_relaxed);

    const auto path = getSignalPath();

    if (path == 0 || path == 1)
        runModules (input, output, numSamples, numChannels);

    if (mix.isActive())
        mix.process (const_cast<const float**> (dryChannels), output, numSamples, numInputChannels, numChannels);

    if (outputGain.isActive())
        outputGain.process (input, output, numSamples, numInputChannels, numChannels);

    outputPeak.store (numChannels > 0 ? peakOfChannel (output[0], numSamples) : 0.0f, std::memory_order_relaxed);

    if (getInvertPolarity())
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::multiply (output[c], -1.0f, numSamples);
}

void RavlokProcessor::runModules (const float** input, float** output, int numSamples, int numChannels)
{
    auto** dryChannels = const_cast<float**> (dry.getArrayOfWritePointers());
    auto* dryIn = const_cast<const float**> (dryChannels);

    // Modules that delay or filter the wet path do the same to the dry copy,
    // so the final mix stays time-aligned.
    auto run = [&] (juce::QLXProcessorBase& module, bool alignsDry)
    {
        if (! module.isActive())
            return;

        module.process (input, output, numSamples, numChannels, numChannels);

        if (alignsDry)
            module.alignDry (dryIn, dryChannels, numSamples, numChannels, numChannels);
    };

    if (getSignalPath() == 0)
    {
        run (heat, true);
        run (body, false);
        run (boost, false);
        run (sizzle, true);
        run (punch, true);
    }
    else
    {
        run (body, false);
        run (boost, false);
        run (punch, true);
        run (heat, true);
        run (sizzle, true);
    }

    run (width, false);

    // The snapshot always holds both channels of the two-channel work buffer.
    if (numSamples >= 1)
        for (int c = 0; c < 2; ++c)
            snapshot.copyFrom (c, 0, output[c], numSamples);

    run (filter, false);
    run (eq, false);
    run (clip, true);
}

void RavlokProcessor::setInputGainDecibels (float decibels) noexcept { inputGain.setTargetValue (decibelsToGain (decibels)); }
void RavlokProcessor::setOutputGainDecibels (float decibels) noexcept { outputGain.setTargetValue (decibelsToGain (decibels)); }
void RavlokProcessor::setMixPercent (float percent) noexcept { mix.setTargetValue (percent / 100.0f); }
void RavlokProcessor::setInvertPolarity (bool shouldInvert) noexcept { invertPolarity.store (shouldInvert, std::memory_order_relaxed); }
void RavlokProcessor::setSignalPath (int newSignalPath) noexcept { signalPath.store (newSignalPath, std::memory_order_relaxed); }

void RavlokProcessor::setMagnitude (float percent) noexcept
{
    magnitude.store (percent / 100.0f, std::memory_order_relaxed);
    applyPunch();
    applyBoost();
    applyBody();
    applyHeat();
    applySizzle();
    applyClip();
    applyWidth();
}

void RavlokProcessor::setPunchAmount (float percent) noexcept
{
    punchAmount.store (percent);
    applyPunch();
}
void RavlokProcessor::setBoostAmount (float percent) noexcept
{
    boostAmount.store (percent);
    applyBoost();
}
void RavlokProcessor::setBodyAmount (float percent) noexcept
{
    bodyAmount.store (percent);
    applyBody();
}
void RavlokProcessor::setHeatAmount (float percent) noexcept
{
    heatAmount.store (percent);
    applyHeat();
}
void RavlokProcessor::setSizzleAmount (float percent) noexcept
{
    sizzleAmount.store (percent);
    applySizzle();
}
void RavlokProcessor::setClipAmount (float percent) noexcept
{
    clipAmount.store (percent);
    applyClip();
}
void RavlokProcessor::setWidthAmount (float percent) noexcept
{
    widthAmount.store (percent);
    applyWidth();
}

void RavlokProcessor::applyPunch() noexcept { punch.setAttackAmount (punchAmount.load() * getMagnitude() * 4.5f / 100.0f); }
void RavlokProcessor::applyBoost() noexcept { boost.setAmount (getMagnitude() * boostAmount.load()); }
void RavlokProcessor::applyBody() noexcept { body.setAmount (bodyAmount.load() * getMagnitude()); }
void RavlokProcessor::applyHeat() noexcept { heat.setAmount (heatAmount.load() * getMagnitude()); }
void RavlokProcessor::applySizzle() noexcept { sizzle.setAmount (getMagnitude() * sizzleAmount.load()); }
void RavlokProcessor::applyClip() noexcept { clip.setAmount (clipAmount.load() * getMagnitude()); }
void RavlokProcessor::applyWidth() noexcept { width.setWidth (widthAmount.load(), getMagnitude()); }
