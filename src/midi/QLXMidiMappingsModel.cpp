/*
 * Keeps the bindings in lists that are replaced as a whole, and moves them to and from a value
 * tree and its XML file. Adding a binding and restoring a tree both go through publish(), which
 * swaps the pointer that ScopedRead loads, and then through callListeners(), which notifies later
 * on the message thread. Replaced lists wait in retired until the reader count is seen at zero.
 */
#include "QLXMidiMappingsModel.h"

#include "../core/PluginFolders.h"
#include "../core/QLXSafeXml.h"

namespace juce
{

// Searches from the back, so a binding added later wins over an older one for the same message.
// The pointer leads into this list, so a reader must not keep it beyond its ScopedRead.
const QLXMidiMapping* QLXMidiMappingsModel::List::findLatest (int signal, int number) const noexcept
{
    for (auto it = mappings.rbegin(); it != mappings.rend(); ++it)
        if (it->signal == signal && it->number == number)
            return &*it;

    return nullptr;
}

QLXMidiMappingsModel::ScopedRead::ScopedRead (const QLXMidiMappingsModel& model) noexcept :
    owner (model)
{
    // Registering before loading the pointer is what lets the message thread
    // tell, after its swap, that nobody can still hold the old list.
    owner.readers.fetch_add (1, std::memory_order_seq_cst);
    list = owner.readable.load (std::memory_order_seq_cst);
}

QLXMidiMappingsModel::ScopedRead::~ScopedRead()
{
    owner.readers.fetch_sub (1, std::memory_order_seq_cst);
}

QLXMidiMappingsModel::QLXMidiMappingsModel (const String& product, const String& maker, const String& extension) :
    productName (product),
    makerName (maker),
    fileExtension (extension),
    currentList (std::make_unique<List>())
{
    // An empty list is readable from the start, so a ScopedRead never gets a null pointer.
    readable.store (currentList.get());
}

QLXMidiMappingsModel::~QLXMidiMappingsModel()
{
    // An update still queued must not reach the listeners through a half-destroyed model.
    cancelPendingUpdate();
    jassert (readers.load() == 0);
}

void QLXMidiMappingsModel::publish (std::vector<QLXMidiMapping> mappings)
{
    auto next = std::make_unique<List>();
    next->mappings = std::move (mappings);
    next->generation = nextGeneration;

    // Generations stay within 31 bits so a posted request can carry one.
    nextGeneration = nextGeneration % 0x7fffffffu + 1;

    // The new list must be readable before the old one is retired and the readers are counted; a
    // reader arriving after a count of zero then gets the new list.
    readable.store (next.get(), std::memory_order_seq_cst);
    retired.push_back (std::move (currentList));
    currentList = std::move (next);

    releaseRetiredLists();
}

void QLXMidiMappingsModel::releaseRetiredLists()
{
    // The count does not tell which list is being read, so a single reader holds back all retired
    // lists. They are tried again at the next publish() or asynchronous update.
    if (! retired.empty() && readers.load (std::memory_order_seq_cst) == 0)
        retired.clear();
}

void QLXMidiMappingsModel::addMapping (const QLXMidiMapping& mapping)
{
    auto mappings = currentList->mappings;
    mappings.push_back (mapping);
    publish (std::move (mappings));
    callListeners();
}

std::vector<QLXMidiMapping> QLXMidiMappingsModel::getMappings() const
{
    return currentList->mappings;
}

bool QLXMidiMappingsModel::getMapping (uint32 generation, int index, QLXMidiMapping& result) const
{
    // An index found by a reader has meaning just for the generation it came from. On a mismatch
    // or a bad index, result is left untouched.
    if (currentList->generation != generation || ! isPositiveAndBelow (index, (int) currentList->mappings.size()))
        return false;

    result = currentList->mappings[(size_t) index];
    return true;
}

void QLXMidiMappingsModel::callListeners()
{
    // Several changes before the message loop runs are merged into one mappingsChanged() call.
    triggerAsyncUpdate();
}

void QLXMidiMappingsModel::handleAsyncUpdate()
{
    releaseRetiredLists();

    // Counting down lets a listener remove itself during its callback. Array returns nullptr for
    // an index out of range, hence the check.
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->mappingsChanged();
}

void QLXMidiMappingsModel::loadFromFile (const File& file)
{
    // Only regular files: a FIFO or a device would block or never end.
    if (! QLXSafeXml::isRegularFile (file) || ! file.hasFileExtension (fileExtension))
        return;

    // Set before parsing: a file that does not parse or has another root tag leaves the bindings
    // alone but still becomes the last file.
    lastFile = file.getFullPathName();

    if (const auto xml = QLXSafeXml::parseFile (file))
        if (xml->hasTagName ("midi"))
            restoreFromTree (QLXSafeXml::toValueTree (*xml));
}

void QLXMidiMappingsModel::restoreFromTree (const ValueTree& tree)
{
    std::vector<QLXMidiMapping> mappings;

    // Without a "mappings" child the loop has nothing to visit, and an empty list replaces the
    // current bindings.
    for (const auto& child : tree.getChildWithName ("mappings"))
    {
        QLXMidiMapping mapping;
        mapping.data1 = child.getProperty ("data1").toString();
        mapping.signal = QLXSafeXml::readInt (child.getProperty ("signal"), 0);
        mapping.number = QLXSafeXml::readInt (child.getProperty ("number"), 0);
        mapping.type = QLXSafeXml::readInt (child.getProperty ("type"), 0);
        mapping.customValue = QLXSafeXml::readInt (child.getProperty ("custom_value"), 0);
        mappings.push_back (mapping);
    }

    publish (std::move (mappings));
    callListeners();
}

ValueTree QLXMidiMappingsModel::createTree() const
{
    ValueTree root ("midi");
    root.setProperty ("product", productName, nullptr);

    ValueTree list ("mappings");

    // List order is kept in the file because findLatest() depends on it. The property names must
    // match those read in restoreFromTree().
    for (const auto& mapping : currentList->mappings)
    {
        ValueTree child ("mapping");
        child.setProperty ("type", mapping.type, nullptr);
        child.setProperty ("signal", mapping.signal, nullptr);
        child.setProperty ("data1", mapping.data1, nullptr);
        child.setProperty ("number", mapping.number, nullptr);
        child.setProperty ("custom_value", mapping.customValue, nullptr);
        list.appendChild (child, nullptr);
    }

    root.appendChild (list, nullptr);
    return root;
}

bool QLXMidiMappingsModel::saveToFile (const File& file)
{
    const auto xml = createTree().createXml();
    return xml != nullptr && QLXSafeXml::writeToFile (*xml, file);
}

void QLXMidiMappingsModel::save()
{
    // A first save thus records the default path even if the write below fails.
    if (lastFile.isEmpty())
        lastFile = getDefaultFile().getFullPathName();

    auto target = QLXSafeXml::absoluteFile (lastFile);

    if (target == File() || ! target.isAChildOf (getFolder()))
        target = getDefaultFile();

    // The kept path names the file really written, so the next state points
    // at what was saved and not at a file outside the folder that was not.
    if (target.hasFileExtension (fileExtension) && saveToFile (target))
        lastFile = target.getFullPathName();
}

File QLXMidiMappingsModel::getFolder() const
{
    return PluginFolders::midiMappingsFolder();
}

File QLXMidiMappingsModel::getDefaultFile() const
{
    // The dot is added here, so fileExtension has to come without one: "abc" gives "Default.abc".
    return getFolder().getChildFile ("Default." + fileExtension);
}

} // namespace juce
