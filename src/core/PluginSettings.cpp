#include "PluginSettings.h"

#include "PluginFolders.h"
#include "QLXSafeXml.h"

using juce::QLXSafeXml;

namespace
{
const juce::Identifier guiType { "gui" };
const juce::Identifier sizeKey { "size" };
const juce::Identifier animationKey { "enable_animation" };
const juce::Identifier welcomeKey { "show_welcome_screen" };

bool readFlag (const juce::ValueTree& gui, const juce::Identifier& key, bool fallback)
{
    if (! gui.hasProperty (key))
        return fallback;

    return QLXSafeXml::readInt (gui.getProperty (key), 0) != 0
           || gui.getProperty (key).toString().trim().equalsIgnoreCase ("true");
}
} // namespace

PluginSettings::PluginSettings (juce::File settingsFile) :
    file (std::move (settingsFile))
{
}

PluginSettings::PluginSettings() :
    PluginSettings (PluginFolders::settingsFile())
{
}

void PluginSettings::load()
{
    tree = juce::ValueTree ("settings");
    loadedFromFile = false;

    const auto xml = QLXSafeXml::parseFile (file);

    if (xml == nullptr || ! xml->hasTagName ("settings"))
        return;

    tree = QLXSafeXml::toValueTree (*xml);
    loadedFromFile = true;
    getOrCreateGui();
}

bool PluginSettings::save() const
{
    auto xml = tree.createXml();

    if (xml == nullptr)
        return false;

    // A file read with content this build does not know is written back with
    // it, unless that would no longer read (escaped, text can grow several
    // times over): then only what the editor itself keeps is written.
    if (QLXSafeXml::parseText (xml->toString()) == nullptr)
    {
        const auto gui = tree.getChildWithName (guiType);
        xml = std::make_unique<juce::XmlElement> ("settings");
        auto* known = xml->createNewChildElement (guiType.toString());

        for (const auto& key : { sizeKey, animationKey, welcomeKey })
            if (gui.hasProperty (key))
                known->setAttribute (key, gui.getProperty (key).toString().substring (0, 16));
    }

    return QLXSafeXml::writeToFile (*xml, file);
}

juce::ValueTree PluginSettings::getOrCreateGui()
{
    auto gui = tree.getChildWithName (guiType);

    if (! gui.isValid())
    {
        gui = juce::ValueTree (guiType);
        tree.appendChild (gui, nullptr);
    }

    return gui;
}

// An attribute present in the tree always wins; otherwise a file that was read
// gives the missing-attribute values, and no file gives the built-in defaults.
int PluginSettings::getSizeId() const
{
    const auto gui = tree.getChildWithName (guiType);

    if (gui.hasProperty (sizeKey))
        return QLXSafeXml::readInt (gui.getProperty (sizeKey), missingSizeId);

    return loadedFromFile ? missingSizeId : defaultSizeId;
}

bool PluginSettings::isAnimationEnabled() const
{
    return readFlag (tree.getChildWithName (guiType), animationKey, false);
}

bool PluginSettings::showsWelcomeScreen() const
{
    return readFlag (tree.getChildWithName (guiType), welcomeKey, true);
}

void PluginSettings::setSizeId (int sizeId)
{
    getOrCreateGui().setProperty (sizeKey, sizeId, nullptr);
}

void PluginSettings::setAnimationEnabled (bool enabled)
{
    getOrCreateGui().setProperty (animationKey, enabled ? 1 : 0, nullptr);
}

void PluginSettings::setShowWelcomeScreen (bool show)
{
    getOrCreateGui().setProperty (welcomeKey, show ? 1 : 0, nullptr);
}
