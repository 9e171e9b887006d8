#include "PresetListBuilder.h"

#include "../core/QLXSafeXml.h"

#include "PresetManagerModel.h"

#include <algorithm>

namespace
{
bool hasNumberPrefix (const juce::String& name)
{
    return name.length() >= 4 && name[0] == '_' && juce::CharacterFunctions::isDigit (name[1])
           && juce::CharacterFunctions::isDigit (name[2]) && name[3] == ' ';
}
} // namespace

PresetListBuilder::PresetListBuilder (const PresetManagerModel& modelToUse, Ordering orderingToUse) :
    model (modelToUse),
    ordering (orderingToUse)
{
}

juce::String PresetListBuilder::folderDisplayName (const juce::String& folderName)
{
    return hasNumberPrefix (folderName) ? folderName.substring (4) : folderName;
}

int PresetListBuilder::folderSortKey (const juce::String& folderName)
{
    return hasNumberPrefix (folderName) ? folderName.substring (1, 3).getIntValue() : 999;
}

void PresetListBuilder::build (PresetList& list) const
{
    list.clear();

    const auto root = model.getPresetsFolder();
    const auto currentPath = model.getCurrentPresetPath();
    const auto defaultFile = model.getDefaultPresetFile();

    if (juce::QLXSafeXml::isRegularFile (defaultFile))
        addFile (defaultFile, list.menu, list, currentPath);

    juce::PopupMenu factory, community, user;
    scan (root.getChildFile ("Factory"), factory, list, currentPath);

    if (ordering == Ordering::framework)
        scan (root.getChildFile ("QLX Community"), community, list, currentPath);

    scan (root.getChildFile ("User"), user, list, currentPath);

    list.menu.addSubMenu ("Factory Presets", factory);

    if (ordering == Ordering::framework)
        list.menu.addSubMenu ("QLX Community Presets", community);

    list.menu.addSubMenu ("User Presets", user);
}

void PresetListBuilder::scan (const juce::File& folder, juce::PopupMenu& menu, PresetList& list,
                              const juce::String& currentPath) const
{
    std::vector<juce::uint64> openFolders;
    scan (folder, menu, list, currentPath, openFolders);
}

bool PresetListBuilder::scan (const juce::File& folder, juce::PopupMenu& menu, PresetList& list,
                              const juce::String& currentPath, std::vector<juce::uint64>& openFolders) const
{
    // A linked folder that leads back to one of its own parents would make
    // the menu endless; such a link is left out.
    const auto identity = folder.getFileIdentifier();

    if (std::find (openFolders.begin(), openFolders.end(), identity) != openFolders.end() || openFolders.size() >= maxDepth)
        return false;

    openFolders.push_back (identity);

    for (const auto& child : sortedChildren (folder))
    {
        if (child.isFolder)
        {
            juce::PopupMenu subMenu;

            if (! scan (child.file, subMenu, list, currentPath, openFolders))
                continue;

            const auto ticked = juce::File::isAbsolutePath (currentPath) && juce::File (currentPath).isAChildOf (child.file);
            menu.addSubMenu (folderDisplayName (child.file.getFileName()), subMenu, true, nullptr, ticked);
        }
        else
        {
            addFile (child.file, menu, list, currentPath);
        }
    }

    openFolders.pop_back();
    return true;
}

std::vector<PresetListBuilder::Child> PresetListBuilder::sortedChildren (const juce::File& folder) const
{
    std::vector<Child> children;

    if (! folder.isDirectory())
        return children;

    // Hidden entries are left out: they are never presets, and an interrupted
    // write leaves only a hidden temporary file behind.
    const auto found = folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*",
                                              juce::File::FollowSymlinks::noCycles);

    for (const auto& file : found)
    {
        Child child { file, file.isDirectory(), 0 };

        if (child.isFolder)
        {
            if (ordering == Ordering::framework)
                child.key = folderSortKey (file.getFileName());
        }
        else
        {
            // Each file is read once: only presets of this product are
            // listed, and the framework bar sorts them by their "order".
            const auto xml = model.readPresetFile (file);

            if (xml == nullptr)
                continue;

            if (ordering == Ordering::framework)
                child.key = xml->getIntAttribute ("order", 0);
        }

        children.push_back (child);
    }

    // Equal keys fall back to the natural path order, so the menu is the same
    // on every opening and on every file system.
    std::sort (children.begin(), children.end(), [] (const Child& a, const Child& b)
               {
                   if (a.isFolder != b.isFolder)
                       return a.isFolder;

                   if (a.key != b.key)
                       return a.key < b.key;

                   return a.file.getFullPathName().compareNatural (b.file.getFullPathName(), false) < 0; });

    return children;
}

void PresetListBuilder::addFile (const juce::File& file, juce::PopupMenu& menu, PresetList& list, const juce::String& currentPath)
{
    const auto id = (int) list.entries.size() + 1;
    const auto path = file.getFullPathName();

    list.entries.push_back ({ id, path });
    menu.addItem (id, file.getFileNameWithoutExtension(), true, path == currentPath);
}
