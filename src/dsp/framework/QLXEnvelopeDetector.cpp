#include "QLXEnvelopeDetector.h"

#include <cmath>

namespace juce
{

void QLXEnvelopeDetector::setTimeMs (float newTimeMs)
{
    timeMs = newTimeMs;
    recompute();
}

void QLXEnvelopeDetector::setSampleRate (double newSampleRate)
{
    sampleRate = newSampleRate;
    recompute();
}

void QLXEnvelopeDetector::recompute()
{
    // Only the analog time constant is used by this program.
    (void) digitalTimeConstant;
    const auto t = (double) timeMs * sampleRate;
    coefficient = (float) std::exp (-1000.0 / t);
}

} // namespace juce
