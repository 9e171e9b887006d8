/*
 * Walks the preset folders depth first and fills a list of entries and a nested popup menu in the
 * same pass, so that an item id in the menu leads back to a path in the list. Each folder is read
 * and sorted in one step, then its files are added and its sub-folders scanned in that order,
 * which makes the ids follow the menu from top to bottom. The ordering decides the sort keys and
 * whether the community bank appears. What cannot be shown is noted in the list's leftOut, with a
 * reason, while the scan goes on.
 */
#include "PresetListBuilder.h"

#include "../core/QLXSafeXml.h"

#include "PresetManagerModel.h"

#include <algorithm>
#include <cstring>

#if ! JUCE_WINDOWS
#include <dirent.h>
#endif

namespace
{
// The length is tested first so that the four characters exist. "_05 Bass" passes; "_5 Bass" and
// "_05Bass" do not.
bool hasNumberPrefix (const juce::String& name)
{
    return name.length() >= 4 && name[0] == '_' && juce::CharacterFunctions::isDigit (name[1])
           && juce::CharacterFunctions::isDigit (name[2]) && name[3] == ' ';
}
} // namespace

// Only a reference to the model is kept, so the builder must not outlive it.
PresetListBuilder::PresetListBuilder (const PresetManagerModel& modelToUse, Ordering orderingToUse) :
    model (modelToUse),
    ordering (orderingToUse)
{
}

juce::String PresetListBuilder::folderDisplayName (const juce::String& folderName)
{
    // The prefix is four characters long, so a folder named just "_05 " ends up with an empty
    // name.
    return hasNumberPrefix (folderName) ? folderName.substring (4) : folderName;
}

int PresetListBuilder::folderSortKey (const juce::String& folderName)
{
    // Characters 1 and 2 are the digits: "_05 Bass" gives "05", hence 5. Two digits reach 99 at
    // most, so 999 puts folders without a prefix after all numbered ones.
    return hasNumberPrefix (folderName) ? folderName.substring (1, 3).getIntValue() : 999;
}

void PresetListBuilder::build (PresetList& list) const
{
    // Must come first: ids are derived from the number of entries, so leftovers would shift them.
    list.clear();

    const auto root = model.getPresetsFolder();
    const auto currentPath = model.getCurrentPresetPath();
    const auto defaultFile = model.getDefaultPresetFile();

    // The default preset lies directly in the root, which is not scanned itself, so it cannot be
    // listed twice. Without it, the first preset found takes id 1.
    if (juce::QLXSafeXml::isRegularFile (defaultFile))
        addFile (defaultFile, list.menu, list, currentPath);

    // The banks are filled before they are attached, because addSubMenu stores a copy and later
    // additions would not show. The order of the scans sets the order of the ids and must match
    // the order of the sub-menus below.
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
    // Each bank starts with an empty chain, so depth is counted from the bank and not from the
    // preset root.
    std::vector<juce::uint64> openFolders;
    scan (folder, menu, list, currentPath, openFolders);
}

// openFolders holds the chain from the bank down to the folder being read, not every folder seen,
// so a folder linked in two separate places is listed in both. A false result means the folder was
// refused before anything was added to the chain or the list, and the caller drops its sub-menu.
bool PresetListBuilder::scan (const juce::File& folder, juce::PopupMenu& menu, PresetList& list,
                              const juce::String& currentPath, std::vector<juce::uint64>& openFolders) const
{
    // A linked folder that leads back to one of its own parents would make
    // the menu endless; such a link is left out.
    const auto identity = folder.getFileIdentifier();

    if (std::find (openFolders.begin(), openFolders.end(), identity) != openFolders.end())
        return false;

    // The bank itself is met with 0 open folders and its direct sub-folders with 1, so a folder
    // 128 levels below the bank is the first to be refused. This also bounds the recursion.
    if (openFolders.size() >= maxDepth)
    {
        list.leftOut.add (folder.getFullPathName() + ": more than " + juce::String ((int) maxDepth)
                          + " folders deep, which the preset menu does not show");
        return false;
    }

    openFolders.push_back (identity);

    for (const auto& child : sortedChildren (folder, list.leftOut))
    {
        if (child.isFolder)
        {
            juce::PopupMenu subMenu;

            if (! scan (child.file, subMenu, list, currentPath, openFolders))
                continue;

            // Every folder on the way to the current preset is ticked, so the user can follow the
            // ticks down to it. The path is checked first because it may be empty.
            const auto ticked = juce::File::isAbsolutePath (currentPath) && juce::File (currentPath).isAChildOf (child.file);
            menu.addSubMenu (folderDisplayName (child.file.getFileName()), subMenu, true, nullptr, ticked);
        }
        else
        {
            addFile (child.file, menu, list, currentPath);
        }
    }

    // Has to balance the push above, or a later sibling leading to the same folder would be taken
    // for a loop.
    openFolders.pop_back();
    return true;
}

std::vector<PresetListBuilder::Child> PresetListBuilder::sortedChildren (const juce::File& folder, juce::StringArray& leftOut) const
{
    std::vector<Child> children;
    const auto extension = model.getExtension();

    // Each file is read once, and only its root element: only presets of
    // this product are listed, and the framework bar sorts them by their
    // "order".
    const auto addEntry = [&] (const juce::File& file, juce::QLXSafeXml::FileKind kind)
    {
        using Kind = juce::QLXSafeXml::FileKind;

        if (kind == Kind::folder)
        {
            // Without the framework ordering all keys are 0, which leaves the sorting to the path.
            children.push_back ({ file, true, ordering == Ordering::framework ? folderSortKey (file.getFileName()) : 0 });
            return;
        }

        // Other files are not presets, and need no word.
        if (! file.hasFileExtension (extension))
            return;

        juce::QLXSafeXml::RootElement root;
        juce::String whyNot;

        if (! model.readPresetRoot (file, root, &whyNot))
        {
            // The reasons from readPresetRoot start with a verb, such as "does not exist", and
            // "it" completes the sentence.
            leftOut.add (file.getFullPathName() + ": it " + whyNot);
            return;
        }

        const auto order = ordering == Ordering::framework ? juce::QLXSafeXml::readInt (root.getAttribute ("order"), 0) : 0;
        children.push_back ({ file, false, order });
    };

#if JUCE_WINDOWS
    if (! folder.isDirectory())
        return children;

    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*",
                                                   juce::File::FollowSymlinks::noCycles))
        addEntry (file, juce::QLXSafeXml::kindOf (file));
#else
    // The folder is read here rather than through juce::File: a name that is
    // not UTF-8 would come back altered there, naming nothing, and the file
    // would vanish without a word.
    auto* directory = ::opendir (folder.getFullPathName().toRawUTF8());

    // A bank folder that does not exist ends here too and simply gives an empty list.
    if (directory == nullptr)
        return children;

    // The name belongs to the directory stream and may be overwritten by the next readdir, so it
    // is used up within each pass. Skipping names with a leading dot also drops "." and "..",
    // which would otherwise send the scan back into this folder or its parent.
    while (const auto* entry = ::readdir (directory))
    {
        const auto* name = entry->d_name;
        const auto nameBytes = std::strlen (name);

        // Hidden entries are left out: they are never presets, and an
        // interrupted write leaves only a hidden temporary file behind.
        if (name[0] == '.')
            continue;

        if (! juce::QLXSafeXml::isValidUtf8 (name, nameBytes))
        {
            juce::String shown;

            for (size_t i = 0; i < nameBytes; ++i)
            {
                // The cast matters where char is signed: byte E9 would be negative and pass as
                // below 0x80. Here it is written as \xe9, and a tab as \x09, so the user can still
                // recognise the file.
                const auto byte = (juce::uint8) name[i];
                shown << (byte < 0x80 && byte >= 0x20 ? juce::String::charToString ((juce::juce_wchar) byte)
                                                      : "\\x" + juce::String::toHexString ((int) byte).paddedLeft ('0', 2));
            }

            leftOut.add (folder.getFullPathName() + "/" + shown + ": its name is not UTF-8, which file names here are read as");
            continue;
        }

        const auto file = folder.getChildFile (juce::String::fromUTF8 (name, (int) nameBytes));
        const auto kind = juce::QLXSafeXml::kindOf (file);

        // A name just read from the folder can only be missing when it is a link without a target
        // or was removed meanwhile. Other kinds are reported only if they carry the preset
        // extension.
        if (kind == juce::QLXSafeXml::FileKind::folder || kind == juce::QLXSafeXml::FileKind::regular)
            addEntry (file, kind);
        else if (file.hasFileExtension (extension))
            leftOut.add (file.getFullPathName()
                         + (kind == juce::QLXSafeXml::FileKind::missing ? juce::String (": it is a link that leads nowhere")
                                                                        : ": it is " + juce::QLXSafeXml::describeKind (kind) + ", not a file"));
    }

    ::closedir (directory);
#endif

    // Equal keys fall back to the natural path order, so the menu is the same
    // on every opening and on every file system.
    std::sort (children.begin(), children.end(), [] (const Child& a, const Child& b)
               {
                   // Folders and files are separated before keys are compared, so a folder's
                   // number is never weighed against a file's "order".
                   if (a.isFolder != b.isFolder)
                       return a.isFolder;

                   if (a.key != b.key)
                       return a.key < b.key;

                   // Natural order compares digits as numbers and ignores case here, so "Pad 2"
                   // comes before "Pad 10".
                   return a.file.getFullPathName().compareNatural (b.file.getFullPathName(), false) < 0; });

    return children;
}

void PresetListBuilder::addFile (const juce::File& file, juce::PopupMenu& menu, PresetList& list, const juce::String& currentPath)
{
    // Taken before the entry is added, so the entry at index i has id i + 1. The model's
    // loadPrevious and loadNext turn ids back into indexes on that basis: from id 3, the next
    // preset is at index 3. Starting at 1 also keeps clear of 0, which a popup menu returns when
    // nothing is chosen.
    const auto id = (int) list.entries.size() + 1;
    const auto path = file.getFullPathName();

    list.entries.push_back ({ id, path });
    menu.addItem (id, file.getFileNameWithoutExtension(), true, path == currentPath);
}
