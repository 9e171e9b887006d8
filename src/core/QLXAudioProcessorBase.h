#pragma once

#include "../midi/LiveModel.h"
#include "../midi/QLXMidiMappingsModel.h"
#include "../presets/PresetManagerModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <limits>

namespace juce
{

/** The framework's processor base: buses, the parameter tree, the peak
    readings the editor polls, the preset manager, the MIDI-mapping and
    Live-set models, MIDI learn and dispatch, and the saved state.

    The state is the parameter tree as XML plus one "PARAM" child with the id
    "additional_data" that carries the per-instance data of the models. A
    preset file is the same document without the per-instance data.
*/
class QLXAudioProcessorBase : public AudioProcessor,
                              public AudioProcessorValueTreeState::Listener,
                              public PreseteableProcessor,
                              public LiveModel::Listener
{
public:
    QLXAudioProcessorBase();
    ~QLXAudioProcessorBase() override;

    void getStateInformation (MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** MIDI learn and binding dispatch; safe on the audio thread (no
        allocation, no lock of ours, no waiting). */
    virtual void handleMidiEvents (MidiBuffer& midiMessages);

    /** Called by the state save after the framework's own keys. */
    virtual void writeAdditionalState (ValueTree& additional);

    /** Restores the framework's keys from a restored state. */
    virtual void readAdditionalState (ValueTree& additional);

    void parameterChanged (const String& parameterID, float newValue) override;

    std::unique_ptr<XmlElement> createPresetXml() override;
    bool loadPresetFile (const String& path, bool pathOnly) override;

    /** Why the last refused preset file was refused; empty after a load. */
    String getLastPresetRefusal() const override { return lastPresetRefusal; }

    /** Why the last state the host gave was refused (it then changed
        nothing); empty after a state that was taken. */
    String getLastStateRefusal() const { return lastStateRefusal; }

    /** What the last state taken had that could not be kept as it was (a
        path longer than any file system takes), one line each. */
    StringArray getLastStateRepairs() const { return lastStateRepairs; }

    /** The longest path a state may name: what Linux allows, with its
        terminating zero. */
    static constexpr int maxPathBytes = 4095;
    String getPresetTag() const override { return parameters.state.getType().toString(); }

    void setPresetPath (const String& path, ValueTree& additional);

    void sceneSelected (int scene, int group) override;

    virtual void setInputMode (int newInputMode) { inputMode = newInputMode; }

    /** The child of tree whose "id" is "additional_data", appended when missing. */
    static ValueTree getOrCreateAdditionalData (ValueTree& tree);

    /** MIDI learn, armed by the editor: the next matching message completes
        templateMapping (its type, data1 and customValue) with its signal and number. */
    void armMidiLearn (const QLXMidiMapping& templateMapping);
    void cancelMidiLearn() noexcept { midiLearnArmed.store (false); }
    bool isMidiLearnArmed() const noexcept { return midiLearnArmed.load(); }
    QLXMidiMapping getMidiLearnTemplate() const { return midiLearnTemplate; }

    /** Runs at once what MIDI dispatch has posted to the message thread
        (learned bindings, scene triggers, preset loads). Message thread only. */
    void handlePendingMidiRequests();

    PresetManagerModel& getPresetManager() noexcept { return *presetManager; }
    QLXMidiMappingsModel& getMidiMappings() noexcept { return *midiMappings; }
    LiveModel& getLiveModel() noexcept { return *liveModel; }
    String getCurrentPresetPath() const { return currentPresetPath; }
    int getGuiLastView() const noexcept { return guiLastView; }
    void setGuiLastView (int view) noexcept { guiLastView = view; }
    int getInputMode() const noexcept { return inputMode; }

    AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }

    float getInputPeak() const noexcept { return inputPeak.load (std::memory_order_relaxed); }
    float getOutputPeak() const noexcept { return outputPeak.load (std::memory_order_relaxed); }
    double getCurrentSampleRate() const noexcept { return currentSampleRate; }
    int getCurrentBlockSize() const noexcept { return currentBlockSize; }

protected:
    String currentPresetPath;
    String lastPresetRefusal, lastStateRefusal;
    StringArray lastStateRepairs;
    std::atomic<float> inputPeak { 0.0f }, outputPeak { 0.0f };
    double currentSampleRate = 44100.0;
    int currentBlockSize = 1024;
    std::atomic<bool> midiLearnArmed { false };
    QLXMidiMapping midiLearnTemplate;
    AudioProcessorValueTreeState parameters;
    std::unique_ptr<PresetManagerModel> presetManager;
    std::unique_ptr<QLXMidiMappingsModel> midiMappings;
    std::unique_ptr<LiveModel> liveModel;
    int guiLastView = -1;
    int inputMode = 1;
    bool liveSetsEnabled = false;
    bool midiMappingsEnabled = false;

    /** True while requests posted by MIDI dispatch run (preset and scene loads). */
    bool runningMidiRequests = false;

    /** A path the state names, or an empty string when it is too long to
        name a file (it is then removed from the tree and the reason noted). */
    String takePathFrom (ValueTree& additional, const Identifier& key);

private:
    /** Carries requests from MIDI dispatch to the message thread; the
        updater's message is allocated once, here. */
    class PostedRequests : private AsyncUpdater
    {
    public:
        explicit PostedRequests (QLXAudioProcessorBase& ownerToUse) :
            owner (ownerToUse) {}
        ~PostedRequests() override { cancelPendingUpdate(); }

        void post() noexcept { triggerAsyncUpdate(); }
        void runNow() { handleUpdateNowIfNeeded(); }

    private:
        void handleAsyncUpdate() override { owner.runPostedRequests(); }
        QLXAudioProcessorBase& owner;
    };

    void handleMidiSignal (int signal, int number, int value) noexcept;
    void runLiveCommand (const QLXMidiMapping& mapping) noexcept;
    void runPostedRequests();

    /** A document may replace the parameters only when every parameter it
        gives a value has a finite number there; otherwise says which does not. */
    String findUnusableParameterValue (const XmlElement& xml) const;
    void replaceParametersFrom (XmlElement& xml);

    /** The state document: the parameter tree with the per-instance keys;
        without unknown content, only the parameters' values and the keys
        this plug-in writes. */
    std::unique_ptr<XmlElement> createStateXml (bool withUnknownContent);

    static constexpr int noSceneRequest = std::numeric_limits<int>::min();

    std::atomic<uint32> midiLearnGeneration { 0 };
    std::atomic<int> midiLearnTemplateType { QLXMidiMapping::typeNone };
    std::atomic<uint64> learnedSignal { 0 }, presetRequest { 0 };
    std::atomic<int> liveSceneRequest { noSceneRequest };
    PostedRequests postedRequests { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXAudioProcessorBase)
};

} // namespace juce
