#include "QLXQualitySwitch.h"
#include "QLXTouchBuffer.h"

namespace juce
{

void QLXQualitySwitch::prepare (double sampleRate, int maximumBlockSize, bool useHighQuality)
{
    scratch.setSize (2 * maximumChannels, jmax (1, maximumBlockSize));
    touchEverySample (scratch);
    fade.prepare (sampleRate, useHighQuality);
    reset (useHighQuality);
}

void QLXQualitySwitch::reset (bool useHighQuality) noexcept
{
    fade.reset (useHighQuality);
    // Both paths start clean after a prepare or a reset of the module.
    standardRan = highQualityRan = true;
}

} // namespace juce
