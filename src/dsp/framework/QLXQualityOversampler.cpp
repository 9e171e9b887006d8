#include "QLXQualityOversampler.h"
#include "QLXTouchBuffer.h"

namespace juce
{

QLXQualityOversampler::QLXQualityOversampler (int highQualityStages) :
    standard (QLXOversamplingCascade::Plan::standard()),
    highQualityCascade (QLXOversamplingCascade::Plan::highQuality (highQualityStages))
{
}

void QLXQualityOversampler::prepare (double sampleRate, int maximumBlockSize, bool useHighQuality)
{
    jassert (maximumBlockSize > 0);

    // Both ways are allocated here, whichever is in use, so that switching
    // while audio plays allocates nothing.
    standard.prepare (maximumBlockSize);
    highQualityCascade.prepare (maximumBlockSize);
    scratch.setSize (2 * maximumChannels, jmax (1, maximumBlockSize));
    touchEverySample (scratch);
    fade.prepare (sampleRate, useHighQuality);
    reset (useHighQuality);
}

void QLXQualityOversampler::reset (bool useHighQuality) noexcept
{
    standard.reset();
    highQualityCascade.reset();
    fade.reset (useHighQuality);
    // Both ways start clean after a prepare or a reset of the module.
    standardRan = highQualityRan = true;
}

} // namespace juce
