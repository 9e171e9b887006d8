#pragma once

#include "../core/QLXSafeXml.h"
#include "PresetList.h"
#include "PreseteableProcessor.h"

#include <atomic>
#include <functional>

/** The per-instance preset manager: which preset file is current, whether the
    parameters changed since it was loaded or saved, and the operations on the
    preset folder tree (list, load, save, overwrite, rename, delete, import).

    Preset documents are made and applied by the processor through
    PreseteableProcessor; this class only moves files.

    Every bank or preset name that comes from the user, and every file name
    met while importing, must pass PresetNames::isSafe, so no typed name can
    reach outside the preset root.

    Message thread, except the changed flag (any thread that changes a
    parameter) and the current path (read and written under a lock).
*/
class PresetManagerModel
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** A preset was loaded; path is the new current preset. */
        virtual void presetLoaded (const juce::String& path) = 0;
    };

    /** Shows a message to the user: title and text. */
    using MessageHandler = std::function<void (const juce::String& title, const juce::String& text)>;

    PresetManagerModel (PreseteableProcessor& processorToUse, const juce::String& product, const juce::String& maker,
                        const juce::String& fileExtension);

    juce::String getProductName() const { return productName; }
    juce::String getMakerName() const { return makerName; }
    juce::String getExtension() const { return extension; }
    void setExtension (const juce::String& newExtension) { extension = newExtension; }

    juce::File getPresetsFolder() const;
    juce::File getDefaultPresetFile() const;

    juce::String getCurrentPresetPath() const;
    void setCurrentPresetPath (const juce::String& path);

    /** Written by any thread that changes a parameter. */
    void setChanged (bool isChanged) noexcept { changed.store (isChanged, std::memory_order_relaxed); }
    bool isChanged() const noexcept { return changed.load (std::memory_order_relaxed); }

    //==============================================================================
    /** An existing file with the extension whose XML root carries the preset
        tag. Otherwise whyNot, when given, gets why, as a phrase that
        completes "it ...". */
    bool isPresetFile (const juce::File& file, juce::String* whyNot = nullptr) const;

    /** The root element of a preset file of this product (its extension, a
        regular file within the size limit, a document the reader takes, the
        product's tag), read without building the document's tree; false for
        any other file, with the reason in whyNot when given. */
    bool readPresetRoot (const juce::File& file, juce::QLXSafeXml::RootElement& root, juce::String* whyNot = nullptr) const;

    /** An existing file with the extension whose XML root's first attribute is "factory". */
    bool isFactoryPreset (const juce::File& file) const;

    /** The list of the framework preset bar: default, factory, community and
        user presets, ordered by folder prefixes and "order" attributes. */
    void buildFrameworkPresetList (PresetList& list) const;

    /** The list of the product preset bar: default, factory and user presets
        in natural path order. */
    void buildProductPresetList (PresetList& list) const;

    /** The names of the bank folders below "User" (names no save could use are left out). */
    juce::StringArray getUserBanks() const;

    /** The bank folder, created with its parents when missing; an invalid
        File when the name is not safe or the folder cannot be made. */
    juce::File getUserBankFolder (const juce::String& bankName) const;

    //==============================================================================
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Loads a preset file unless it is the current one or not a preset.
        True when it was loaded; a refused file changes nothing and, when
        whyNot is given, puts there why ("it is a FIFO, not a file"). */
    bool loadPreset (const juce::File& file, juce::String* whyNot = nullptr);

    /** Writes the current parameters as a new user preset and loads it. An
        empty name does nothing; any other failure shows a message. */
    bool saveNewPreset (const juce::String& bankName, const juce::String& presetName);

    /** Names a preset again as undo, redo or an A/B switch bring back its
        settings: the path, the changed flag, and what the listeners show.
        Nothing is read from disk. */
    void showRestoredPreset (const juce::String& path, bool isChanged);

    /** The file a save as new of that bank and name would replace, or no file
        when nothing of that name is there. Creates nothing. */
    juce::File getPresetFileASaveWouldReplace (const juce::String& bankName, const juce::String& presetName) const;

    /** True when the current preset's path lies inside the preset root: only
        such a file may be overwritten, renamed or deleted. */
    bool currentPresetIsInsidePresetRoot() const;

    /** Writes the current parameters over the current preset file. A write
        that fails leaves the file as it was and shows a message saying why. */
    bool overwriteCurrentPreset();

    /** Renames the current preset file in its folder and loads it under its new name. */
    void renameCurrentPreset (const juce::String& newName);

    /** Deletes the current preset (never a factory one) and loads the default preset. */
    void deleteCurrentPreset();

    /** Copies every preset file below sourceFolder into the bank and returns
        how many were copied (files of equal name end up as one). A file whose
        name could not be typed as a preset name, or that is not a regular
        file within the size limit, is not copied: when skipped is given, it
        gets one line per such file, its name and why. */
    int importPresets (const juce::File& sourceFolder, const juce::String& bankName, juce::StringArray* skipped = nullptr);

    void loadPrevious (const PresetList& list);
    void loadNext (const PresetList& list);

    /** Replaces how messages reach the user (the default shows an alert window). */
    void setMessageHandler (MessageHandler handler);

    /** Files larger than this are not read as presets. */
    static constexpr juce::int64 maxPresetFileBytes = 8 * 1024 * 1024;

private:
    void tellListenersPresetLoaded (const juce::String& path);
    bool readRootWithExtension (const juce::File& file, juce::QLXSafeXml::RootElement& root, juce::String* whyNot) const;
    bool liesInsidePresetRoot (const juce::File& file) const;
    void loadByOffset (const PresetList& list, int idToIndexOffset);
    void showMessage (const juce::String& title, const juce::String& text) const;

    PreseteableProcessor& processor;
    juce::String productName, makerName, extension;
    mutable juce::SpinLock currentPathLock;
    juce::String currentPresetPath;
    std::atomic<bool> changed { false };
    juce::Array<Listener*> listeners;
    MessageHandler messageHandler;

    JUCE_DECLARE_NON_COPYABLE (PresetManagerModel)
};
