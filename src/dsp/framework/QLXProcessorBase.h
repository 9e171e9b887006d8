#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

namespace juce
{

/** Base of every DSP module and of the chain.

    prepare() is the only place that allocates; process() runs on the audio
    thread. Settings that other threads write are atomics; everything else is
    owned by whoever calls prepare()/process().
*/
class QLXProcessorBase
{
public:
    QLXProcessorBase() = default;
    virtual ~QLXProcessorBase() = default;

    virtual void prepareToPlay (double newSampleRate, int newMaximumBlockSize);
    virtual void prepare (const dsp::ProcessSpec& spec);
    virtual void setMaximumBlockSize (int newMaximumBlockSize);
    virtual void reset() {}
    virtual void callHookIfActive();
    virtual void setTempo (double bpm);
    virtual void setActive (bool shouldBeActive);
    virtual void alignDry (const float** input, float** output, int numSamples, int numInputChannels, int numChannels);

    /** process() on output, then alignDry() on dry (in place). A module whose
        two paths share work overrides it to do both in one go. */
    virtual void processAndAlignDry (const float** input, float** output, float** dry, int numSamples, int numChannels);
    virtual void hook() {}
    virtual void processSample (float& sample, int channel);
    virtual void processInPlace (float** channels, int numSamples, int numInputChannels, int numChannels);
    virtual void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) = 0;

    bool isPrepared() const noexcept { return prepared; }
    bool isActive() const noexcept { return active.load (std::memory_order_relaxed); }
    double getSampleRate() const noexcept { return sampleRate; }
    double getInverseSampleRate() const noexcept { return inverseSampleRate; }
    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }
    double getTempo() const noexcept { return tempo.load (std::memory_order_relaxed); }

protected:
    bool prepared = false;
    double sampleRate = 44100.0;
    double inverseSampleRate = 1.0 / 44100.0;
    int maximumBlockSize = 64;
    std::atomic<bool> active { true };
    std::atomic<double> tempo { 120.0 };

private:
    JUCE_DECLARE_NON_COPYABLE (QLXProcessorBase)
};

} // namespace juce
