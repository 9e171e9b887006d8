/*
 * Smooths a level one step per call, with the attack coefficient while it rises and the release
 * coefficient otherwise.
 */
#include "QLXAttRelEnvelope.h"

namespace juce
{

QLXAttRelEnvelope::QLXAttRelEnvelope()
{
    secondRelease.setEnabled (false);
}

float QLXAttRelEnvelope::getActiveReleaseMs() const
{
    return releaseStage == 0 ? release.getTimeMs() : secondRelease.getTimeMs();
}

void QLXAttRelEnvelope::prepare (double sampleRate)
{
    attack.setSampleRate (sampleRate);
    release.setSampleRate (sampleRate);
    secondRelease.setSampleRate (sampleRate);
    holdSamples = (int) (sampleRate * (double) holdMs / 1000.0);
    holdCounter = 0;
}

float QLXAttRelEnvelope::follow (float h, float g) noexcept
{
    // The coefficient weighs the old level g: at 0.9, g = 0 and h = 1 give 0.1. A disabled stage
    // jumps to h.
    if (h > g)
        return attack.isEnabled() ? (g - h) * attack.getCoefficient() + h : h;

    releaseStage = 0;
    return release.isEnabled() ? h + (g - h) * release.getCoefficient() : h;
}

} // namespace juce
