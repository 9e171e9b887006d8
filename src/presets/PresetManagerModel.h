#pragma once

#include "PreseteableProcessor.h"

#include <atomic>

/** The per-instance preset manager: which preset file is current and whether
    the parameters changed since it was loaded or saved.

    The store operations (listing, load, save, rename, delete, import) live
    here too once the preset store is built; the changed flag and the current
    path are what the processor and its state document need now.
*/
class PresetManagerModel
{
public:
    PresetManagerModel (PreseteableProcessor& processorToUse, const juce::String& product, const juce::String& maker,
                        const juce::String& fileExtension);

    juce::String getProductName() const { return productName; }
    juce::String getMakerName() const { return makerName; }
    juce::String getExtension() const { return extension; }
    void setExtension (const juce::String& newExtension) { extension = newExtension; }

    juce::File getPresetsFolder() const;
    juce::File getDefaultPresetFile() const;

    juce::String getCurrentPresetPath() const { return currentPresetPath; }
    void setCurrentPresetPath (const juce::String& path) { currentPresetPath = path; }

    /** Written by any thread that changes a parameter. */
    void setChanged (bool isChanged) noexcept { changed.store (isChanged, std::memory_order_relaxed); }
    bool isChanged() const noexcept { return changed.load (std::memory_order_relaxed); }

private:
    PreseteableProcessor& processor;
    juce::String productName, makerName, extension;
    juce::String currentPresetPath;
    std::atomic<bool> changed { false };
};
