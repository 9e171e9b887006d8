#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <vector>

/** A Live set: 10 groups of 6 scenes, each scene naming a preset file.
    Triggering a scene of the selected group tells the listeners (the
    processor, which loads that preset).

    Message thread only, except group navigation, which runs where MIDI
    dispatch runs; the selection and the active pair are atomics for it.
*/
class LiveModel
{
public:
    static constexpr int numGroups = 10;
    static constexpr int numScenesPerGroup = 6;

    struct Listener
    {
        virtual ~Listener() = default;
        virtual void sceneSelected (int scene, int group) = 0;
    };

    struct Scene
    {
        juce::String preset;
        int id = 0;
    };

    struct Group
    {
        std::vector<Scene> scenes;
        int id = 0;
        juce::String description;
    };

    LiveModel (const juce::String& productName, const juce::String& makerName, const juce::String& fileExtension);

    /** Makes scene of the selected group the active one and tells the
        listeners, when it differs from the active pair and its preset file exists. */
    void triggerScene (int scene);

    /** Group navigation: any thread, no allocation, no listener. */
    void selectPreviousGroup() noexcept;
    void selectNextGroup() noexcept;

    /** The active pair of a restored state: the same checks as triggerScene,
        with group instead of the selected one; no listener is told. */
    bool restoreActiveScene (int group, int scene);

    void clearScenes();

    void loadFromFile (const juce::File& file);
    void restoreFromTree (const juce::ValueTree& tree);
    juce::ValueTree createTree() const;

    bool saveToFile (const juce::File& file);

    /** As QLXMidiMappingsModel::save: a last file outside the Live folder
        (one named by a host state) is never written to, and the last file is
        then the file written. */
    void save();

    juce::File getFolder() const;
    juce::File getDefaultFile() const;
    juce::String getLastFile() const { return lastFile; }
    juce::String getFileExtension() const { return fileExtension; }

    int getSelectedGroup() const noexcept { return selectedGroup.load(); }
    int getSelectedScene() const noexcept { return selectedScene.load(); }
    int getActiveGroup() const noexcept { return activeGroup.load(); }
    int getActiveScene() const noexcept { return activeScene.load(); }
    void setSelectedGroup (int group) noexcept;

    const std::vector<Group>& getGroups() const noexcept { return groups; }
    juce::String getScenePreset (int group, int scene) const;
    void setScenePreset (int group, int scene, const juce::String& presetPath);

    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

private:
    bool isTriggerable (int group, int scene) const;
    void moveSelectedGroup (int step) noexcept;

    std::atomic<int> selectedGroup { 0 }, selectedScene { -1 };
    juce::String productName, makerName, fileExtension;
    juce::String lastFile;
    std::atomic<int> activeGroup { 0 }, activeScene { -1 };
    juce::Array<Listener*> listeners;
    std::vector<Group> groups;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LiveModel)
};
