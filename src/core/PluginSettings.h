#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The settings file shared by every instance: the editor's preferences in a
    "settings" tree with one "gui" child.

    The editor reads it when it opens and writes it when it closes; while it is
    open, changes only touch the tree. Message thread only.
*/
class PluginSettings
{
public:
    /** Size id used when there is no usable settings file. */
    static constexpr int defaultSizeId = 2;

    /** Size id read when a file lacks "size": names no menu entry, so the
        editor falls back to the full design size. */
    static constexpr int missingSizeId = 0;

    explicit PluginSettings (juce::File settingsFile);
    PluginSettings();

    /** Reads the file. A missing, unreadable or unparsable file (or one whose
        root is not "settings") leaves an empty tree and the built-in defaults. */
    void load();

    /** Writes the whole tree, creating missing folders; false when the write failed. */
    bool save() const;

    bool wasLoadedFromFile() const noexcept { return loadedFromFile; }

    int getSizeId() const;
    bool isAnimationEnabled() const;
    bool showsWelcomeScreen() const;

    void setSizeId (int sizeId);
    void setAnimationEnabled (bool enabled);
    void setShowWelcomeScreen (bool show);

    juce::ValueTree& getTree() noexcept { return tree; }
    juce::File getFile() const { return file; }

private:
    juce::ValueTree getOrCreateGui();

    juce::File file;
    juce::ValueTree tree { "settings" };
    bool loadedFromFile = false;
};
