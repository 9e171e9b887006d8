#include "PresetManagerModel.h"

#include "../core/QLXSafeXml.h"

#include "../core/PluginFolders.h"
#include "AtomicFileWriter.h"
#include "PresetListBuilder.h"
#include "PresetNames.h"

namespace
{
const juce::String saveTitle { "Save preset" };
const juce::String saveFailedText { "An error occurred while saving your preset" };
const juce::String overwriteTitle { "Overwrite preset" };
const juce::String renameTitle { "Rename preset" };
const juce::String renameFailedText { "An error occurred while renaming your preset" };
const juce::String importTitle { "Import presets" };
const juce::String importFailedText { "An error occurred while importing your presets" };

void showAlert (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text);
}
} // namespace

PresetManagerModel::PresetManagerModel (PreseteableProcessor& processorToUse, const juce::String& product,
                                        const juce::String& maker, const juce::String& fileExtension) :
    processor (processorToUse),
    productName (product),
    makerName (maker),
    extension (fileExtension),
    messageHandler (showAlert)
{
}

juce::File PresetManagerModel::getPresetsFolder() const
{
    return PluginFolders::presetRoot();
}

juce::File PresetManagerModel::getDefaultPresetFile() const
{
    return getPresetsFolder().getChildFile ("Default." + extension);
}

juce::String PresetManagerModel::getCurrentPresetPath() const
{
    const juce::SpinLock::ScopedLockType lock (currentPathLock);
    return currentPresetPath;
}

void PresetManagerModel::setCurrentPresetPath (const juce::String& path)
{
    // The old string is released outside the lock.
    auto newPath = path;
    {
        const juce::SpinLock::ScopedLockType lock (currentPathLock);
        std::swap (currentPresetPath, newPath);
    }
}

//==============================================================================
bool PresetManagerModel::readRootWithExtension (const juce::File& file, juce::QLXSafeXml::RootElement& root,
                                                juce::String* whyNot) const
{
    const auto fail = [whyNot] (const juce::String& why)
    {
        if (whyNot != nullptr)
            *whyNot = why;

        return false;
    };

    // What the path names is said first: "does not exist" tells more than
    // the extension would.
    if (const auto kind = juce::QLXSafeXml::kindOf (file); kind == juce::QLXSafeXml::FileKind::missing)
        return fail ("does not exist");
    else if (kind != juce::QLXSafeXml::FileKind::regular)
        return fail ("is " + juce::QLXSafeXml::describeKind (kind) + ", not a file");

    if (! file.hasFileExtension (extension))
        return fail ("does not end in ." + extension);

    // Reads only regular files, and never more than the limit plus one byte.
    return juce::QLXSafeXml::readRootOfFile (file, root, whyNot);
}

bool PresetManagerModel::readPresetRoot (const juce::File& file, juce::QLXSafeXml::RootElement& root, juce::String* whyNot) const
{
    if (! readRootWithExtension (file, root, whyNot))
        return false;

    if (root.tag != processor.getPresetTag())
    {
        if (whyNot != nullptr)
            *whyNot = "is not a " + productName + " preset: its root element is <" + root.tag.substring (0, 40) + ">, not <"
                      + processor.getPresetTag() + ">";

        return false;
    }

    return true;
}

bool PresetManagerModel::isPresetFile (const juce::File& file, juce::String* whyNot) const
{
    juce::QLXSafeXml::RootElement root;
    return readPresetRoot (file, root, whyNot);
}

bool PresetManagerModel::isFactoryPreset (const juce::File& file) const
{
    juce::QLXSafeXml::RootElement root;
    return readRootWithExtension (file, root, nullptr) && ! root.attributeValues.isEmpty() && root.attributeValues[0] == "factory";
}

void PresetManagerModel::buildFrameworkPresetList (PresetList& list) const
{
    PresetListBuilder (*this, PresetListBuilder::Ordering::framework).build (list);
}

void PresetManagerModel::buildProductPresetList (PresetList& list) const
{
    PresetListBuilder (*this, PresetListBuilder::Ordering::product).build (list);
}

juce::StringArray PresetManagerModel::getUserBanks() const
{
    juce::StringArray banks;

    for (const auto& folder : getPresetsFolder().getChildFile ("User").findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::noCycles))
        if (PresetNames::isSafe (folder.getFileName()) && folder.getFileName() == PresetNames::tidy (folder.getFileName()))
            banks.add (folder.getFileName());

    return banks;
}

juce::File PresetManagerModel::getUserBankFolder (const juce::String& bankName) const
{
    if (! PresetNames::isSafe (bankName))
        return {};

    const auto folder = getPresetsFolder().getChildFile ("User").getChildFile (PresetNames::tidy (bankName));

    if (! liesInsidePresetRoot (folder))
        return {};

    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return {};

    return folder;
}

bool PresetManagerModel::liesInsidePresetRoot (const juce::File& file) const
{
    // The path's own components decide ("..", which a File never keeps, cannot
    // lead out); a folder the user linked into the tree counts as inside.
    return file.isAChildOf (getPresetsFolder());
}

bool PresetManagerModel::currentPresetIsInsidePresetRoot() const
{
    const auto path = getCurrentPresetPath();
    return juce::File::isAbsolutePath (path) && liesInsidePresetRoot (juce::File (path));
}

//==============================================================================
void PresetManagerModel::addListener (Listener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
}

void PresetManagerModel::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

bool PresetManagerModel::loadPreset (const juce::File& file, juce::String* whyNot)
{
    const auto path = file.getFullPathName();

    if (whyNot != nullptr)
        whyNot->clear();

    if (juce::String reason; ! isPresetFile (file, &reason))
    {
        if (whyNot != nullptr)
            *whyNot = "it " + reason;

        return false;
    }

    if (path == getCurrentPresetPath())
        return false;

    // A file the processor refuses changes nothing: not the parameters, the
    // current preset, the changed flag nor what the listeners show.
    if (! processor.loadPresetFile (path, false))
    {
        if (whyNot != nullptr)
            *whyNot = processor.getLastPresetRefusal();

        return false;
    }

    tellListenersPresetLoaded (path);

    setCurrentPresetPath (path);
    setChanged (false);
    return true;
}

void PresetManagerModel::tellListenersPresetLoaded (const juce::String& path)
{
    // Last registered first; a listener may remove itself while being told.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->presetLoaded (path);
}

void PresetManagerModel::showRestoredPreset (const juce::String& path, bool isChanged)
{
    const auto samePreset = getCurrentPresetPath() == path;
    setCurrentPresetPath (path);

    if (! samePreset)
        tellListenersPresetLoaded (path);

    setChanged (isChanged);
}

juce::File PresetManagerModel::getPresetFileASaveWouldReplace (const juce::String& bankName,
                                                               const juce::String& presetName) const
{
    if (presetName.isEmpty() || ! PresetNames::isSafe (bankName) || ! PresetNames::isSafe (presetName))
        return {};

    const auto file = getPresetsFolder()
                          .getChildFile ("User")
                          .getChildFile (PresetNames::tidy (bankName))
                          .getChildFile (PresetNames::tidy (presetName) + "." + extension);

    return liesInsidePresetRoot (file) && file.exists() ? file : juce::File();
}

bool PresetManagerModel::saveNewPreset (const juce::String& bankName, const juce::String& presetName)
{
    // An empty name is a cancelled dialog: nothing is written and nothing shown.
    if (presetName.isEmpty())
        return false;

    const auto fail = [this]
    {
        showMessage (saveTitle, saveFailedText);
        return false;
    };

    if (! PresetNames::isSafe (presetName))
        return fail();

    const auto folder = getUserBankFolder (bankName);

    if (folder == juce::File())
        return fail();

    const auto file = folder.getChildFile (PresetNames::tidy (presetName) + "." + extension);

    if (! liesInsidePresetRoot (file) || file.getParentDirectory() != folder)
        return fail();

    const auto xml = processor.createPresetXml();

    if (xml == nullptr)
        return fail();

    // A user's copy of a factory preset is the user's own preset.
    xml->removeAttribute ("type");

    // A write that fails (a full disk, say) leaves any file of that name as
    // it was, and says why.
    if (juce::String whyNot; ! AtomicFileWriter::writeXml (*xml, file, &whyNot))
    {
        showMessage (saveTitle, saveFailedText + ": " + whyNot + ".");
        return false;
    }

    // Saving over the current preset under its own name reloads nothing, but
    // the file now holds the parameters, so they no longer differ from it.
    if (file.getFullPathName() == getCurrentPresetPath())
        setChanged (false);
    else
        loadPreset (file);

    return true;
}

bool PresetManagerModel::overwriteCurrentPreset()
{
    const auto path = getCurrentPresetPath();

    if (! juce::File::isAbsolutePath (path))
        return false;

    // Only a file of our own format may be replaced: a path restored from a
    // host project must not turn "overwrite" into clobbering some other file.
    const juce::File file (path);

    if (! file.existsAsFile() || ! file.hasFileExtension (extension) || ! liesInsidePresetRoot (file))
        return false;

    const auto xml = processor.createPresetXml();

    if (xml == nullptr)
        return false;

    // The confirmed overwrite must not fail unnoticed: the changes would seem
    // kept. The file stays as it was.
    if (juce::String whyNot; ! AtomicFileWriter::writeXml (*xml, file, &whyNot))
    {
        showMessage (overwriteTitle, saveFailedText + ": " + whyNot + ". " + file.getFileName() + " was left as it was.");
        return false;
    }

    setChanged (false);
    return true;
}

void PresetManagerModel::renameCurrentPreset (const juce::String& newName)
{
    const auto path = getCurrentPresetPath();

    if (! juce::File::isAbsolutePath (path))
        return;

    const juce::File current (path);

    if (current.getFileNameWithoutExtension().isEmpty() || newName.isEmpty())
        return;

    if (! PresetNames::isSafe (newName))
    {
        showMessage (renameTitle, renameFailedText);
        return;
    }

    if (! current.existsAsFile() || ! current.hasFileExtension (extension) || ! liesInsidePresetRoot (current))
        return;

    const auto target = current.getSiblingFile (PresetNames::tidy (newName) + "." + extension);

    if (target == current || target.getParentDirectory() != current.getParentDirectory())
        return;

    // Renaming onto another preset would silently destroy it. A target that
    // is the same file under another case (case-insensitive file systems) is
    // a plain rename.
    if (target.exists() && target.getFileIdentifier() != current.getFileIdentifier())
    {
        showMessage (renameTitle, renameFailedText);
        return;
    }

    if (current.moveFileTo (target))
        loadPreset (target);
}

void PresetManagerModel::deleteCurrentPreset()
{
    const auto path = getCurrentPresetPath();

    if (! juce::File::isAbsolutePath (path))
        return;

    const juce::File current (path);

    if (! liesInsidePresetRoot (current) || isFactoryPreset (current) || ! isPresetFile (current))
        return;

    if (current.deleteFile())
        loadPreset (getDefaultPresetFile());
}

int PresetManagerModel::importPresets (const juce::File& sourceFolder, const juce::String& bankName, juce::StringArray* skipped)
{
    if (! sourceFolder.isDirectory())
        return 0;

    const auto destination = getUserBankFolder (bankName);

    if (destination == juce::File())
    {
        showMessage (importTitle, importFailedText);
        return 0;
    }

    const auto found = sourceFolder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::noCycles);
    int numCopied = 0;

    const auto skip = [skipped] (const juce::File& source, const juce::String& reason)
    {
        if (skipped != nullptr)
            skipped->add (source.getFileName() + ": " + reason);
    };

    for (const auto& source : found)
    {
        if (! source.hasFileExtension (extension))
            continue;

        // A file name that could not have been typed as a preset name is not
        // copied: it would leave the bank, hide itself or be unusable elsewhere.
        const auto name = source.getFileNameWithoutExtension();

        if (const auto problem = PresetNames::describeProblem (name); problem.isNotEmpty())
        {
            skip (source, problem);
            continue;
        }

        const auto target = destination.getChildFile (name + "." + extension);

        if (target.getParentDirectory() != destination)
        {
            skip (source, "the name is not allowed");
            continue;
        }

        // Importing a bank into itself: the file is already where it belongs.
        if (target == source)
        {
            ++numCopied;
            continue;
        }

        if (! AtomicFileWriter::copyFile (source, target, maxPresetFileBytes))
        {
            skip (source, "not a readable file of at most " + juce::File::descriptionOfSizeInBytes (maxPresetFileBytes));
            continue;
        }

        ++numCopied;
    }

    return numCopied;
}

void PresetManagerModel::loadPrevious (const PresetList& list)
{
    loadByOffset (list, -2);
}

void PresetManagerModel::loadNext (const PresetList& list)
{
    loadByOffset (list, 0);
}

void PresetManagerModel::loadByOffset (const PresetList& list, int idToIndexOffset)
{
    const auto id = list.findLastIdOf (getCurrentPresetPath());

    if (id == -1 || list.entries.empty())
        return;

    const auto index = juce::jlimit (0, (int) list.entries.size() - 1, id + idToIndexOffset);
    loadPreset (juce::File (list.entries[(size_t) index].path));
}

void PresetManagerModel::setMessageHandler (MessageHandler handler)
{
    messageHandler = handler != nullptr ? std::move (handler) : MessageHandler (showAlert);
}

void PresetManagerModel::showMessage (const juce::String& title, const juce::String& text) const
{
    if (messageHandler != nullptr)
        messageHandler (title, text);
}
