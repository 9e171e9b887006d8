#pragma once

#include "../dsp/modules/RavlokProcessor.h"
#include "QLXAudioProcessorBase.h"

/** The plug-in: the parameter catalogue, the DSP chain, and the routing of
    every parameter change into the chain. */
class TorvanisRavlokAudioProcessor : public juce::QLXAudioProcessorBase,
                                     private juce::AsyncUpdater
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
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Recomputes the latency Sizzle's Grit delay implies and reports it when it changed. */
    void updateReportedLatency();
    int computeLatencySamples() const noexcept;

    float getMagnitudePercent() const noexcept { return magnitudePercent.load (std::memory_order_relaxed); }
    RavlokProcessor& getChain() noexcept { return chain; }

    /** Boost frequency text law: the text shows the frequency the stored
        position selects for the chain's current Boost mode. */
    static float boostFrequencyScale (int boostMode) noexcept;

private:
    void createAndAddParameters();
    void handleAsyncUpdate() override;
    void processChunk (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, int numIn, int numOut);

    std::atomic<float> magnitudePercent { 100.0f };
    RavlokProcessor chain;
    juce::AudioBuffer<float> work;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvanisRavlokAudioProcessor)
};
