#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace juce
{

/** Writes zeros into every sample of a buffer, whatever it believes about
    itself. A freshly allocated large buffer may be zero pages the system has
    not mapped yet (AudioBuffer::clear() skips a buffer it thinks is clear);
    writing them in prepare() keeps the page faults off the audio thread. */
inline void touchEverySample (AudioBuffer<float>& buffer) noexcept
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        FloatVectorOperations::clear (buffer.getWritePointer (c), buffer.getNumSamples());
}

} // namespace juce
