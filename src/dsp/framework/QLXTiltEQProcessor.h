#pragma once

#include "QLXDesignLimits.h"
#include "QLXStereoFilterProcessorDouble.h"

namespace juce
{

/** A low shelf and a high shelf at one pivot frequency, each with its own
    gain, for tilting a spectrum. The shelves run in double precision: their
    pivot lies far below the sample rate, where single precision is noisy.

    setGainsDb() may be called from any thread; the audio thread redesigns
    both shelves at the start of its next block (in place, no allocation).
*/
class QLXTiltEQProcessor : public QLXProcessorBase
{
public:
    QLXTiltEQProcessor();

    /** Records the rate here and in both shelves, then redesigns them. */
    void prepare (const dsp::ProcessSpec& spec) override;
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setGainsDb (float newLowShelfGainDb, float newHighShelfGainDb) noexcept;
    float getLowShelfGainDb() const noexcept { return lowShelfGainDb.load (std::memory_order_relaxed); }
    float getHighShelfGainDb() const noexcept { return highShelfGainDb.load (std::memory_order_relaxed); }
    float getPivotFrequency() const noexcept { return pivotFrequency; }

    /** Applies a pending redesign and writes the two shelves, in the order
        they run, to shelves[0] and shelves[1], so that a caller can run them
        in one pass with its own filters. Audio thread. */
    void takeShelves (QLXStereoFilterProcessorDouble* shelves[2]) noexcept;

    const QLXStereoFilterProcessorDouble& getLowShelf() const noexcept { return lowShelf; }
    const QLXStereoFilterProcessorDouble& getHighShelf() const noexcept { return highShelf; }

    static constexpr float shelfQ = 0.707f;

private:
    void design() noexcept;

    float pivotFrequency = 300.0f;
    std::atomic<float> lowShelfGainDb { 0.0f }, highShelfGainDb { 0.0f };
    QLXStereoFilterProcessorDouble lowShelf, highShelf;
    std::atomic<bool> redesignPending { false };
};

} // namespace juce
