#pragma once

#include "../dsp/framework/QLXSampleDelay.h"
#include "../dsp/framework/QLXShortTermLoudness.h"
#include "../dsp/modules/RavlokProcessor.h"
#include "QLXAudioProcessorBase.h"
#include "RavlokCompareSlots.h"
#include "RavlokEditHistory.h"

/** The plug-in: the parameter catalogue, the DSP chain, and the routing of
    every parameter change into the chain. */
class TorvanisRavlokAudioProcessor : public juce::QLXAudioProcessorBase,
                                     private juce::Timer
{
public:
    TorvanisRavlokAudioProcessor();
    ~TorvanisRavlokAudioProcessor() override;

    const juce::String getName() const override { return "Torvanis Ravlok"; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;
    void reset() override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool canAddBus (bool) const override { return false; }
    bool canRemoveBus (bool) const override { return false; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    bool canApplyBusesLayout (const BusesLayout& layouts) const override { return isBusesLayoutSupported (layouts); }

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // One program, named: validators reject a program without a name.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** A preset loaded by the user is one step of the edit history. */
    bool loadPresetFile (const juce::String& path, bool pathOnly) override;

    /** A state from the host starts a new history: its steps would mix old
        values into the restored ones. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The high-quality mode is kept with the instance, never in a preset. */
    void writeAdditionalState (juce::ValueTree& additional) override;
    void readAdditionalState (juce::ValueTree& additional) override;
    std::unique_ptr<juce::XmlElement> createPresetXml() override;

    /** Runs Heat and Clip at a higher rate with steeper filters. Not a host
        parameter: it belongs to the instance and is saved with its state.
        Switching it moves the latency, which is reported like a module switch. */
    void setHighQuality (bool shouldUseHighQuality);
    bool isHighQuality() const noexcept { return chain.isHighQuality(); }

    /** The key of the mode in the state's additional data. */
    static constexpr const char* highQualityKey = "high_quality";

    /** The editor's undo history and the A/B slots; they live as long as the
        instance, not the editor, and are not saved in the state. */
    RavlokEditHistory& getEditHistory() noexcept { return *editHistory; }
    RavlokCompareSlots& getCompareSlots() noexcept { return *compareSlots; }

    /** The short-term loudness (last three seconds, K-weighted) of what the
        instance received and of what it played, measured on the audio thread. */
    float getInputLoudnessLufs() const noexcept { return inputLoudness.getLoudnessLufs(); }
    float getOutputLoudnessLufs() const noexcept { return outputLoudness.getLoudnessLufs(); }

    /** Empty when matchOutputLevel() can act, else why not, as the help line says it. */
    juce::String whyOutputLevelCannotBeMatched() const;

    /** Message thread: sets Output so that the output is as loud as the input
        over the last three seconds, to the Output's whole-dB step and within
        its range, as one undoable step. The measurement then starts again, so
        a second match waits for audio played at the new level. Returns false,
        changing nothing, when there is a reason not to or Output is already there. */
    bool matchOutputLevel();

    /** Reports the chain's delay at the current settings when it changed. On
        the audio thread the new figure is only stored; a message-thread timer
        hands it to the host. */
    void updateReportedLatency();
    int computeLatencySamples() const noexcept;

    /** Reports the chain's delay from the calling thread: construction and
        prepareToPlay, which never run on the audio thread. */
    void reportLatencyNow();

    /** Message thread: reports a latency stored by another thread, if any. A
        timer calls it; tests may call it directly. */
    void reportPendingLatency();

    /** Message thread: after a state restored on another thread, forgets the
        history and the A/B slots as a restore on this thread does at once. A
        timer calls it; tests may call it directly. */
    void forgetEditsOfAnEarlierState();

    float getMagnitudePercent() const noexcept { return magnitudePercent.load (std::memory_order_relaxed); }
    RavlokProcessor& getChain() noexcept { return chain; }

    /** Boost frequency text law: the text shows the frequency the stored
        position selects for the chain's current Boost mode. */
    static float boostFrequencyScale (int boostMode) noexcept;

private:
    void createAndAddParameters();
    void timerCallback() override;
    void reportLatency (int latency);

    /** The message thread, or no message thread at all (the renderer): the
        thread that may touch the history, the slots and the host's latency. */
    bool isMessageThreadOrNone() const noexcept;
    void processChunk (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, int numIn, int numOut);
    void passThroughUnprepared (juce::AudioBuffer<float>& buffer);
    static void replaceNonFinite (float* samples, int numSamples) noexcept;
    static bool isFinite (float* const* channels, int numChannels, int numSamples) noexcept;

    std::atomic<float> magnitudePercent { 100.0f };
    std::unique_ptr<RavlokEditHistory> editHistory;
    std::unique_ptr<RavlokCompareSlots> compareSlots;
    // The chain works on pieces of at most this many samples, whatever block
    // the host announces: its buffers (eight times longer in the
    // high-quality stages) stay small even for a host's 65,536-sample bounce.
    static constexpr int maximumChunkSamples = 1024;

    RavlokProcessor chain;
    juce::AudioBuffer<float> work;
    juce::QLXSampleDelay bypassDelay;
    std::atomic<int> pendingLatency { -1 }, reportedLatency { 0 };
    std::atomic<bool> restoredElsewhere { false };
    juce::QLXShortTermLoudness inputLoudness, outputLoudness;
    std::atomic<bool> loudnessRestartRequested { false };

    // JUCE's own check for the message thread takes a lock; the audio thread
    // compares against this copy instead, refreshed by the timer.
    std::atomic<juce::Thread::ThreadID> messageThread { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvanisRavlokAudioProcessor)
};
