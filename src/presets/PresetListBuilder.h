#pragma once

#include "PresetList.h"

class PresetManagerModel;

/** Turns the preset folder tree into a PresetList.

    Two orderings exist: the framework bar sorts by the "_NN Name" prefix of
    folders and the "order" attribute of files; the product bar sorts by the
    natural order of full paths. Both put folders before files, show a
    prefixed folder under its name without the prefix, and give ids 1, 2, 3...
    in list order, so the default preset, listed first, always has id 1.
*/
class PresetListBuilder
{
public:
    enum class Ordering
    {
        framework,
        product
    };

    PresetListBuilder (const PresetManagerModel& model, Ordering ordering);

    void build (PresetList& list) const;

    /** "_05 Bass" shows as "Bass"; any other name shows as it is. */
    static juce::String folderDisplayName (const juce::String& folderName);

    /** "_05 Bass" sorts by 5; any other folder by 999. */
    static int folderSortKey (const juce::String& folderName);

private:
    struct Child
    {
        juce::File file;
        bool isFolder = false;
        int key = 0;
    };

    void scan (const juce::File& folder, juce::PopupMenu& menu, PresetList& list, const juce::String& currentPath) const;
    bool scan (const juce::File& folder, juce::PopupMenu& menu, PresetList& list, const juce::String& currentPath,
               std::vector<juce::uint64>& openFolders) const;
    /** The folders and preset files of a folder, in list order; what cannot
        be listed goes to leftOut with the reason. */
    std::vector<Child> sortedChildren (const juce::File& folder, juce::StringArray& leftOut) const;
    static void addFile (const juce::File& file, juce::PopupMenu& menu, PresetList& list, const juce::String& currentPath);

public:
    /** Folders nested deeper below a bank are left out (and said so): the
        menu nests one sub-menu per folder, and the scan one call. */
    static constexpr size_t maxDepth = 128;

private:
    const PresetManagerModel& model;
    Ordering ordering;
};
