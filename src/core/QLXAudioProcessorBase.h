#pragma once

#include "../presets/PresetManagerModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace juce
{

/** The framework's processor base: buses, the parameter tree, the peak
    readings the editor polls, and the saved state.

    It owns the preset manager; the MIDI-mapping and Live-set models join it
    with the state document.
*/
class QLXAudioProcessorBase : public AudioProcessor,
                              public AudioProcessorValueTreeState::Listener,
                              public PreseteableProcessor
{
public:
    QLXAudioProcessorBase();
    ~QLXAudioProcessorBase() override;

    void getStateInformation (MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void parameterChanged (const String& parameterID, float newValue) override;

    virtual void setInputMode (int newInputMode) { inputMode = newInputMode; }

    void loadPresetFile (const String& path, bool pathOnly) override;
    std::unique_ptr<XmlElement> createPresetXml() override;
    String getPresetTag() const override { return parameters.state.getType().toString(); }

    PresetManagerModel& getPresetManager() noexcept { return *presetManager; }
    String getCurrentPresetPath() const { return currentPresetPath; }

    AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }

    float getInputPeak() const noexcept { return inputPeak.load (std::memory_order_relaxed); }
    float getOutputPeak() const noexcept { return outputPeak.load (std::memory_order_relaxed); }
    double getCurrentSampleRate() const noexcept { return currentSampleRate; }
    int getCurrentBlockSize() const noexcept { return currentBlockSize; }

protected:
    String currentPresetPath;
    std::atomic<float> inputPeak { 0.0f }, outputPeak { 0.0f };
    double currentSampleRate = 44100.0;
    int currentBlockSize = 1024;
    AudioProcessorValueTreeState parameters;
    std::unique_ptr<PresetManagerModel> presetManager;
    int guiLastView = -1;
    int inputMode = 1;
    bool liveSetsEnabled = false;
    bool midiMappingsEnabled = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXAudioProcessorBase)
};

} // namespace juce
