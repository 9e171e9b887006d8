/*
 * Builds the settings, preset and manual paths from a base folder chosen afresh on each call: the
 * test root when one is set, otherwise the platform's own location. Paths are only composed, not
 * created or checked on disk, so a caller may get one that doesn't exist. Changing the test root
 * affects later calls, not File objects already handed out.
 */
#include "PluginFolders.h"

juce::File PluginFolders::testRoot;

namespace
{
juce::File xdgFolder (const char* variable, const char* fallbackBelowHome)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});

    // An unset, empty or relative value falls through to the home folder: XDG_CONFIG_HOME=cfg
    // still gives ~/.config.
    if (juce::File::isAbsolutePath (value))
        return juce::File (value);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackBelowHome);
}
} // namespace

void PluginFolders::setRootForTesting (const juce::File& root)
{
    testRoot = root;
}

juce::File PluginFolders::userSettingsFolder()
{
    if (testRoot != juce::File())
        return testRoot.getChildFile ("config").getChildFile (makerName).getChildFile (productName);

#if JUCE_MAC
    // JUCE returns ~/Library here, so "Application Support" has to be appended.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Application Support")
        .getChildFile (makerName)
        .getChildFile (productName);
#else
    return xdgFolder ("XDG_CONFIG_HOME", ".config").getChildFile (makerName).getChildFile (productName);
#endif
}

juce::File PluginFolders::settingsFile() { return userSettingsFolder().getChildFile ("plugin.settings"); }
juce::File PluginFolders::midiMappingsFolder() { return userSettingsFolder().getChildFile ("MIDI"); }
juce::File PluginFolders::liveSetsFolder() { return userSettingsFolder().getChildFile ("Live"); }

juce::File PluginFolders::presetRoot()
{
    // The test layout is the same on every platform: root /tmp/t gives
    // /tmp/t/data/Torvanis/Torvanis Ravlok/Presets, on macOS too.
    if (testRoot != juce::File())
        return testRoot.getChildFile ("data").getChildFile (makerName).getChildFile (productName).getChildFile ("Presets");

#if JUCE_MAC
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
        .getChildFile ("Audio")
        .getChildFile ("Presets")
        .getChildFile (makerName)
        .getChildFile (productName);
#else
    return xdgFolder ("XDG_DATA_HOME", ".local/share").getChildFile (makerName).getChildFile (productName).getChildFile ("Presets");
#endif
}

juce::File PluginFolders::manualFile()
{
    // The juce::String wrapper is needed because two plain C strings can't be joined with +.
    const auto name = juce::String (productName) + " Manual.pdf";

    if (testRoot != juce::File())
        return testRoot.getChildFile ("data").getChildFile (makerName).getChildFile (name);

#if JUCE_MAC
    return juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory).getChildFile (makerName).getChildFile (name);
#else
    // The manual sits directly in the maker's folder, beside the product's folder rather than
    // inside it.
    return xdgFolder ("XDG_DATA_HOME", ".local/share").getChildFile (makerName).getChildFile (name);
#endif
}
