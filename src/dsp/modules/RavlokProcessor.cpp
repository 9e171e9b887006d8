/*
 * Carries each block through input gain, nine modules, the dry/wet mix, output gain and polarity,
 * working in place on the output channels. process() first keeps a copy of the input, and
 * runModule() sends that copy through the modules that delay the signal, so both sides of the mix
 * arrive together. The amount setters keep the raw percentage, and the apply methods combine it
 * with the shared magnitude, so a change to either one updates the module. prepare() has to run
 * before process(), because it sizes the work buffers and the switch fades.
 */
#include "RavlokProcessor.h"
#include "../framework/QLXTouchBuffer.h"

RavlokProcessor::RavlokProcessor() = default;

float RavlokProcessor::decibelsToGain (float decibels) noexcept
{
    return juce::Decibels::decibelsToGain (decibels, -100.0f);
}

// prepare() and reset() pair entry k with fades[k], while runModules() picks the fade by
// ModuleIndex. A different order here would start one module's fade from another module's state.
std::array<juce::QLXProcessorBase*, 9> RavlokProcessor::modules() noexcept
{
    return { &filter, &eq, &punch, &boost, &body, &heat, &sizzle, &width, &clip };
}

void RavlokProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The base class goes first, because the fades and buffers below read sampleRate and
    // maximumBlockSize.
    QLXProcessorBase::prepare (spec);

    inputGain.prepare (spec);
    outputGain.prepare (spec);
    mix.prepare (spec);

    const auto all = modules();

    for (size_t k = 0; k < all.size(); ++k)
    {
        all[k]->prepare (spec);
        // Each fade starts settled on the module's present state, so a module that is already on
        // does not fade in during the first block.
        fades[k].prepare (sampleRate, all[k]->isActive());
    }

    snapshot.setSize (2, maximumBlockSize);
    dry.setSize (2, maximumBlockSize);
    fadeInput.setSize (2, maximumBlockSize);

    // Touch every page now rather than in the first blocks.
    for (auto* buffer : { &snapshot, &dry, &fadeInput })
        juce::touchEverySample (*buffer);
}

void RavlokProcessor::reset()
{
    inputGain.reset();
    outputGain.reset();
    mix.reset();

    const auto all = modules();

    for (size_t k = 0; k < all.size(); ++k)
    {
        all[k]->reset();
        fades[k].reset (all[k]->isActive());
    }

    dry.clear();
}

int RavlokProcessor::getLatencySamples() const noexcept
{
    auto oversampled = 0.0;

    if (heat.isActive())
        oversampled += heat.getLatencySamples();

    if (clip.isActive())
        oversampled += clip.getLatencySamples();

    // The oversamplers' half-band filters hold the top of the band back a
    // little longer than the lows, whose delay the figures above give: a drum
    // hit peaks about half a sample later, so the total is rounded from there.
    if (oversampled > 0.0)
        oversampled += 0.5;

    const auto total = oversampled + (sizzle.isActive() ? sizzle.getLatencySamples() : 0.0f);
    return (int) std::lround (total);
}

int RavlokProcessor::getMaximumLatencySamples() const noexcept
{
    const auto heatMaximum = juce::jmax (heat.getStandardLatencySamples(), heat.getHighQualityLatencySamples());
    // The extra sample covers the half sample and the rounding in getLatencySamples(): an
    // oversampler sum of exactly 30 becomes 30.5 there and rounds to 31.
    return sizzle.getMaximumLatencySamples() + (int) std::ceil (heatMaximum + clip.getMaximumLatencySamples()) + 1;
}

float RavlokProcessor::peakOfChannel (const float* data, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0f;

    // One pass finds both extremes, and the larger magnitude wins: a block spanning -0.8 to 0.5
    // gives 0.8.
    const auto range = juce::FloatVectorOperations::findMinAndMax (data, numSamples);
    return juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
}

void RavlokProcessor::process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels)
{
    jassert (numSamples <= dry.getNumSamples());
    jassert (numChannels <= dry.getNumChannels());

    auto** dryChannels = const_cast<float**> (dry.getArrayOfWritePointers());

    // The copy is taken ahead of the input gain, so the dry side of the mix does not carry that
    // gain. input must supply numChannels channels.
    if (numSamples > 0)
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::copy (dryChannels[c], input[c], numSamples);

    // With the gain inactive nothing has written output yet, so the caller's output must already
    // hold the signal.
    if (inputGain.isActive())
        inputGain.process (input, output, numSamples, numInputChannels, numChannels);

    // Both peak readings look at channel 0 alone; this one is taken after the input gain.
    inputPeak.store (numChannels > 0 ? peakOfChannel (output[0], numSamples) : 0.0f, std::memory_order_relaxed);

    const auto path = getSignalPath();

    // Any other path value skips all nine modules and leaves the snapshot as it was, while gains,
    // mix and polarity still apply.
    if (path == 0 || path == 1)
        runModules (input, output, numSamples, numChannels);

    // This must come after the modules, which have by now delayed the dry copy to match output.
    if (mix.isActive())
        mix.process (const_cast<const float**> (dryChannels), output, numSamples, numInputChannels, numChannels);

    if (outputGain.isActive())
        outputGain.process (input, output, numSamples, numInputChannels, numChannels);

    outputPeak.store (numChannels > 0 ? peakOfChannel (output[0], numSamples) : 0.0f, std::memory_order_relaxed);

    // Polarity comes last and so flips the dry share too; the peak above ignores sign and is the
    // same either way.
    if (getInvertPolarity())
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::multiply (output[c], -1.0f, numSamples);
}

void RavlokProcessor::runModules (const float** input, float** output, int numSamples, int numChannels)
{
    auto run = [&] (juce::QLXProcessorBase& module, ModuleIndex index, bool alignsDry)
    {
        runModule (module, fades[(size_t) index], alignsDry, input, output, numSamples, numChannels);

        // A settled, switched-off Punch was skipped by runModule(), so output still holds the
        // signal it would have received, and its envelopes track that.
        if (index == punchIndex && ! fades[(size_t) index].needsProcessing())
            punch.follow (output, numSamples, numChannels);
    };

    // Path 0 puts Heat first and Punch last. The other order puts Punch ahead of Heat, so the
    // curve receives hits that are already raised.
    if (getSignalPath() == 0)
    {
        run (heat, heatIndex, true);
        run (body, bodyIndex, false);
        run (boost, boostIndex, false);
        run (sizzle, sizzleIndex, true);
        run (punch, punchIndex, true);
    }
    else
    {
        run (body, bodyIndex, false);
        run (boost, boostIndex, false);
        run (punch, punchIndex, true);
        run (heat, heatIndex, true);
        run (sizzle, sizzleIndex, true);
    }

    run (width, widthIndex, false);

    // The snapshot always holds both channels of the two-channel work buffer.
    if (numSamples >= 1)
        for (int c = 0; c < 2; ++c)
            snapshot.copyFrom (c, 0, output[c], numSamples);

    // These three run after the snapshot in both orders, so their effect does not show in it.
    run (filter, filterIndex, false);
    run (eq, eqIndex, false);
    run (clip, clipIndex, true);
}

// Runs one module in place on output. The dry copy is aligned only while the module is active, in
// step with getLatencySamples(), which leaves inactive modules out.
void RavlokProcessor::runModule (juce::QLXProcessorBase& module, juce::QLXSwitchFade& fade, bool alignsDry, const float** input,
                                 float** output, int numSamples, int numChannels)
{
    auto** dryChannels = const_cast<float**> (dry.getArrayOfWritePointers());

    fade.setTarget (module.isActive());

    // A block longer than prepared has no room for the fade: the switch lands at once.
    if (numSamples > fadeInput.getNumSamples())
        fade.reset (module.isActive());

    // Off and settled: output and the dry copy both stay untouched.
    if (! fade.needsProcessing())
        return;

    // While a switch fades, the module still runs and its output is blended
    // with what it was given.
    const auto fading = fade.isFading();

    // The module overwrites output, so its input has to be saved first for the blend at the end.
    if (fading)
        for (int c = 0; c < numChannels; ++c)
            fadeInput.copyFrom (c, 0, output[c], numSamples);

    // Modules that delay or filter the wet path do the same to the dry copy,
    // so the final mix stays time-aligned.
    if (alignsDry && module.isActive())
        module.processAndAlignDry (input, output, dryChannels, numSamples, numChannels);
    else
        module.process (input, output, numSamples, numChannels, numChannels);

    if (fading)
        fade.apply (fadeInput.getArrayOfReadPointers(), output, numChannels, numSamples);
}

void RavlokProcessor::setInputGainDecibels (float decibels) noexcept { inputGain.setTargetValue (decibelsToGain (decibels)); }
void RavlokProcessor::setOutputGainDecibels (float decibels) noexcept { outputGain.setTargetValue (decibelsToGain (decibels)); }
void RavlokProcessor::setMixPercent (float percent) noexcept { mix.setTargetValue (percent / 100.0f); }
void RavlokProcessor::setInvertPolarity (bool shouldInvert) noexcept { invertPolarity.store (shouldInvert, std::memory_order_relaxed); }
void RavlokProcessor::setSignalPath (int newSignalPath) noexcept { signalPath.store (newSignalPath, std::memory_order_relaxed); }

// Both modules must be switched together, because isHighQuality() asks Heat alone.
void RavlokProcessor::setHighQuality (bool shouldUseHighQuality) noexcept
{
    heat.setHighQuality (shouldUseHighQuality);
    clip.setHighQuality (shouldUseHighQuality);
}

void RavlokProcessor::setMagnitude (float percent) noexcept
{
    // Stored before the apply calls, since each of them reads it back through getMagnitude().
    // Filter and EQ do not depend on it.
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

// Scales percent to the shaper's range of 0 to 4.5: an amount of 80 at magnitude 0.5 gives 1.8.
void RavlokProcessor::applyPunch() noexcept { punch.setAttackAmount (punchAmount.load() * getMagnitude() * 4.5f / 100.0f); }
void RavlokProcessor::applyBoost() noexcept { boost.setAmount (getMagnitude() * boostAmount.load()); }
void RavlokProcessor::applyBody() noexcept { body.setAmount (bodyAmount.load() * getMagnitude()); }
void RavlokProcessor::applyHeat() noexcept { heat.setAmount (heatAmount.load() * getMagnitude()); }
void RavlokProcessor::applySizzle() noexcept { sizzle.setAmount (getMagnitude() * sizzleAmount.load()); }
void RavlokProcessor::applyClip() noexcept { clip.setAmount (clipAmount.load() * getMagnitude()); }
// Width takes the two values separately; a plain product would give 0 at zero magnitude, not the
// default amount of 50.
void RavlokProcessor::applyWidth() noexcept { width.setWidth (widthAmount.load(), getMagnitude()); }
