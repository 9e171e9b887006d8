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

    void clear()
    {
        entries.clear();
        menu.clear();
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
