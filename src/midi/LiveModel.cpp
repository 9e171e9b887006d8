/*
 * Keeps a grid of groups and scenes, each scene holding a preset path, and two positions in it:
 * the selected one, which browsing moves, and the active one, which moves once a scene's preset
 * file is found to exist. triggerScene() fires a scene of the selected group and tells the
 * listeners; restoreActiveScene() sets the same state silently. The grid travels as a ValueTree,
 * which saveToFile() writes as XML and loadFromFile() reads back.
 */
#include "LiveModel.h"

#include "../core/PluginFolders.h"
#include "../core/QLXSafeXml.h"

using juce::QLXSafeXml;

LiveModel::LiveModel (const juce::String& product, const juce::String& maker, const juce::String& extension) :
    productName (product),
    makerName (maker),
    fileExtension (extension)
{
    // Each slot exists from here on with an id equal to its index, which createTree() writes and
    // restoreFromTree() uses to find the slot again.
    groups.resize (numGroups);

    for (int g = 0; g < numGroups; ++g)
    {
        auto& group = groups[(size_t) g];
        group.id = g;
        group.description = "Untitled group";
        group.scenes.resize (numScenesPerGroup);

        for (int s = 0; s < numScenesPerGroup; ++s)
            group.scenes[(size_t) s].id = s;
    }
}

bool LiveModel::isTriggerable (int group, int scene) const
{
    if (! juce::isPositiveAndBelow (group, (int) groups.size()))
        return false;

    const auto& scenes = groups[(size_t) group].scenes;

    if (! juce::isPositiveAndBelow (scene, (int) scenes.size()))
        return false;

    // The file system is asked on each call, so a preset deleted after loading is refused.
    const auto file = QLXSafeXml::absoluteFile (scenes[(size_t) scene].preset);
    return file != juce::File() && file.existsAsFile();
}

void LiveModel::triggerScene (int scene)
{
    const auto group = selectedGroup.load();
    // The group counts too: with scene 2 of group 0 active, scene 2 fires again after browsing to
    // group 1. Repeating the active scene does nothing.
    const auto changed = scene != activeScene.load() || group != activeGroup.load();

    if (! changed || ! isTriggerable (group, scene))
        return;

    activeScene = scene;
    activeGroup = group;
    selectedGroup = group;
    selectedScene = scene;

    // The state is stored first, so a listener that asks the model sees the new scene. Going
    // backwards lets a listener remove itself without another being skipped.
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->sceneSelected (scene, group);
}

// Returns false when the position is already active or has no preset file, and then leaves the
// state as it was.
bool LiveModel::restoreActiveScene (int group, int scene)
{
    if ((group == activeGroup.load() && scene == activeScene.load()) || ! isTriggerable (group, scene))
        return false;

    activeScene = scene;
    activeGroup = group;
    selectedGroup = group;
    selectedScene = scene;
    return true;
}

void LiveModel::moveSelectedGroup (int step) noexcept
{
    const auto group = juce::jlimit (0, numGroups - 1, selectedGroup.load() + step);
    selectedGroup = group;
    // With scene 5 of group 2 active, browsing to group 3 gives -1, no scene, and coming back
    // gives 5. The ends do not wrap.
    selectedScene = activeGroup.load() == group ? activeScene.load() : -1;
}

void LiveModel::selectPreviousGroup() noexcept
{
    moveSelectedGroup (-1);
}

void LiveModel::selectNextGroup() noexcept
{
    moveSelectedGroup (1);
}

void LiveModel::setSelectedGroup (int group) noexcept
{
    selectedGroup = juce::jlimit (0, numGroups - 1, group);
    selectedScene = activeGroup.load() == selectedGroup.load() ? activeScene.load() : -1;
}

// Only the paths go; descriptions, ids and the selected and active positions stay.
void LiveModel::clearScenes()
{
    for (auto& group : groups)
        for (auto& scene : group.scenes)
            scene.preset = {};
}

juce::String LiveModel::getScenePreset (int group, int scene) const
{
    if (! juce::isPositiveAndBelow (group, (int) groups.size())
        || ! juce::isPositiveAndBelow (scene, (int) groups[(size_t) group].scenes.size()))
        return {};

    return groups[(size_t) group].scenes[(size_t) scene].preset;
}

// The path is stored as given and resolved only in isTriggerable(); an index outside the grid is
// ignored.
void LiveModel::setScenePreset (int group, int scene, const juce::String& presetPath)
{
    if (juce::isPositiveAndBelow (group, (int) groups.size())
        && juce::isPositiveAndBelow (scene, (int) groups[(size_t) group].scenes.size()))
        groups[(size_t) group].scenes[(size_t) scene].preset = presetPath;
}

void LiveModel::loadFromFile (const juce::File& file)
{
    // Only regular files: a FIFO or a device would block or never end.
    if (! QLXSafeXml::isRegularFile (file) || ! file.hasFileExtension (fileExtension))
        return;

    // Set before parsing, so save() aims at this path whatever the contents turn out to be.
    lastFile = file.getFullPathName();

    if (const auto xml = QLXSafeXml::parseFile (file))
        if (xml->hasTagName ("live"))
            restoreFromTree (QLXSafeXml::toValueTree (*xml));
}

// Merges into the grid: slots the tree leaves out keep their preset, and for a repeated id the
// last one wins. A missing id reads as -1 and fails the range check.
void LiveModel::restoreFromTree (const juce::ValueTree& tree)
{
    for (const auto& groupTree : tree.getChildWithName ("groups"))
    {
        const auto groupId = QLXSafeXml::readInt (groupTree.getProperty ("id"), -1);

        if (! juce::isPositiveAndBelow (groupId, (int) groups.size()))
            continue;

        auto& group = groups[(size_t) groupId];
        group.description = groupTree.getProperty ("description").toString();

        for (const auto& sceneTree : groupTree)
        {
            const auto sceneId = QLXSafeXml::readInt (sceneTree.getProperty ("id"), -1);

            if (! juce::isPositiveAndBelow (sceneId, (int) group.scenes.size()))
                continue;

            // Only absolute paths are kept: a relative one would resolve
            // against whatever the working folder happens to be.
            const auto file = QLXSafeXml::absoluteFile (sceneTree.getProperty ("preset").toString());
            group.scenes[(size_t) sceneId].preset = file == juce::File() ? juce::String() : file.getFullPathName();
            group.scenes[(size_t) sceneId].id = sceneId;
        }
    }
}

juce::ValueTree LiveModel::createTree() const
{
    juce::ValueTree root ("live");
    root.setProperty ("product", productName, nullptr);

    juce::ValueTree groupsTree ("groups");

    for (const auto& group : groups)
    {
        juce::ValueTree groupTree ("group");
        groupTree.setProperty ("id", group.id, nullptr);
        groupTree.setProperty ("description", group.description, nullptr);

        for (const auto& scene : group.scenes)
        {
            juce::ValueTree sceneTree ("scene");
            sceneTree.setProperty ("id", scene.id, nullptr);
            sceneTree.setProperty ("preset", scene.preset, nullptr);
            groupTree.appendChild (sceneTree, nullptr);
        }

        groupsTree.appendChild (groupTree, nullptr);
    }

    root.appendChild (groupsTree, nullptr);
    return root;
}

bool LiveModel::saveToFile (const juce::File& file)
{
    const auto xml = createTree().createXml();
    return xml != nullptr && QLXSafeXml::writeToFile (*xml, file);
}

void LiveModel::save()
{
    if (lastFile.isEmpty())
        lastFile = getDefaultFile().getFullPathName();

    auto target = QLXSafeXml::absoluteFile (lastFile);

    // A path elsewhere, or one that did not resolve, falls back to the default file. Subfolders
    // count as inside.
    if (target == juce::File() || ! target.isAChildOf (getFolder()))
        target = getDefaultFile();

    // The kept path names the file really written, so the next state points
    // at what was saved and not at a file outside the folder that was not.
    if (target.hasFileExtension (fileExtension) && saveToFile (target))
        lastFile = target.getFullPathName();
}

juce::File LiveModel::getFolder() const
{
    return PluginFolders::liveSetsFolder();
}

juce::File LiveModel::getDefaultFile() const
{
    // The dot is added here, so the extension must be given without one.
    return getFolder().getChildFile ("Default." + fileExtension);
}
