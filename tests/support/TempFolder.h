#pragma once

#include "core/PluginFolders.h"

#include <juce_core/juce_core.h>

#include <unistd.h>

/** A folder name no other test process can pick: ctest runs tests in parallel
    processes, and a "first free name" check races between them. */
inline juce::File uniqueTempFolder (const juce::String& prefix)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (prefix + "-" + juce::String ((int) getpid()) + "-"
                       + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
}

/** A fresh folder that every plug-in location points into while the object
    lives; removed afterwards, so tests never touch the real home folder. */
class TempFolder
{
public:
    TempFolder() :
        root (uniqueTempFolder ("ravlok-test"))
    {
        root.createDirectory();
        PluginFolders::setRootForTesting (root);
    }

    ~TempFolder()
    {
        PluginFolders::setRootForTesting ({});
        root.deleteRecursively();
    }

    const juce::File& get() const noexcept { return root; }

    /** Writes text to a file below the folder (creating parents) and returns it. */
    juce::File write (const juce::String& relativePath, const juce::String& text) const
    {
        const auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

private:
    juce::File root;
};
