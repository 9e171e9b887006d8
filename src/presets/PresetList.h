#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** One scan of the preset tree: every listed preset file in menu order, and
    the same files as a popup menu whose item ids are the entry ids. */
struct PresetList
{
    struct Entry
    {
        int id = 0;
        juce::String path;
    };

    std::vector<Entry> entries;
    juce::PopupMenu menu;

    /** Every file with the preset extension, and every folder, that the scan
        met but could not list, one line each: the path and why. */
    juce::StringArray leftOut;

    void clear()
    {
        entries.clear();
        menu.clear();
        leftOut.clear();
    }

    /** The id of the last entry with this path, or -1. */
    int findLastIdOf (const juce::String& path) const
    {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->path == path)
                return it->id;

        return -1;
    }

    /** The path of the entry with this id, or an empty string. */
    juce::String getPathOf (int id) const
    {
        for (const auto& entry : entries)
            if (entry.id == id)
                return entry.path;

        return {};
    }
};
