#pragma once

#include "QLXProcessorBase.h"

namespace QLX
{

/** Narrows a stereo pair by cross-feeding each channel into the other.

    The factor n runs from 0 (no change) towards 1 (strongest narrowing); the
    make-up gain (1 - n) / 2 + 1/2 keeps a centred signal near its level.
    Only stereo blocks are touched.
*/
class NarrowerProcessor : public juce::QLXProcessorBase
{
public:
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    /** Any thread; read by the audio thread at its next block. */
    void setNarrowFactor (float factor) noexcept { narrowFactor.store (factor, std::memory_order_relaxed); }
    float getNarrowFactor() const noexcept { return narrowFactor.load (std::memory_order_relaxed); }

private:
    std::atomic<float> narrowFactor { 0.0f };
};

} // namespace QLX
