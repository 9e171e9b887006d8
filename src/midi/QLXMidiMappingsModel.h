#pragma once

#include "QLXMidiMapping.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <vector>

namespace juce
{

/** The MIDI bindings and their file.

    The bindings are read by MIDI dispatch on the audio thread while the
    message thread may add bindings or load a file. So the list is immutable
    once published: every change builds a new list and swaps a pointer. A
    reader registers itself (ScopedRead) before it loads the pointer, and a
    replaced list is freed on the message thread only once no reader is left,
    so the audio thread never frees, allocates or waits.

    Everything except ScopedRead is message-thread only.
*/
class QLXMidiMappingsModel : private AsyncUpdater
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void mappingsChanged() = 0;
    };

    struct List
    {
        std::vector<QLXMidiMapping> mappings;
        uint32 generation = 0;

        /** The binding added last among those answering to signal and number, or nullptr. */
        const QLXMidiMapping* findLatest (int signal, int number) const noexcept;
    };

    /** Lock-free, allocation-free view of the current list for any thread. */
    class ScopedRead
    {
    public:
        explicit ScopedRead (const QLXMidiMappingsModel& model) noexcept;
        ~ScopedRead();

        const List& operator*() const noexcept { return *list; }
        const List* operator->() const noexcept { return list; }

        ScopedRead (const ScopedRead&) = delete;
        ScopedRead& operator= (const ScopedRead&) = delete;

    private:
        const QLXMidiMappingsModel& owner;
        const List* list;
    };

    QLXMidiMappingsModel (const String& productName, const String& makerName, const String& fileExtension);
    ~QLXMidiMappingsModel() override;

    void addMapping (const QLXMidiMapping& mapping);
    std::vector<QLXMidiMapping> getMappings() const;

    /** The binding at index of the list with that generation; false when the
        list has been replaced since (the binding may be gone). */
    bool getMapping (uint32 generation, int index, QLXMidiMapping& result) const;

    /** Loading replaces the bindings held by the file's bindings. */
    void loadFromFile (const File& file);
    void restoreFromTree (const ValueTree& tree);
    ValueTree createTree() const;

    bool saveToFile (const File& file);

    /** Saves to the last file, or to the default file when there is none or
        the last file lies outside the mappings folder: a path that came with
        a host state or a document is never written to. The last file is
        then the file written. */
    void save();

    File getFolder() const;
    File getDefaultFile() const;
    String getLastFile() const { return lastFile; }
    String getFileExtension() const { return fileExtension; }
    String getProductName() const { return productName; }

    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    /** Frees replaced lists that no reader can still see. */
    void releaseRetiredLists();
    int getNumRetiredLists() const noexcept { return (int) retired.size(); }

private:
    void publish (std::vector<QLXMidiMapping> mappings);
    void callListeners();
    void handleAsyncUpdate() override;

    String productName, makerName, fileExtension;
    String lastFile;

    std::unique_ptr<List> currentList;
    std::atomic<const List*> readable { nullptr };
    mutable std::atomic<int> readers { 0 };
    std::vector<std::unique_ptr<List>> retired;
    uint32 nextGeneration = 1;

    Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXMidiMappingsModel)
};

} // namespace juce
