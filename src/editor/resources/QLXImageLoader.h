#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** The process-wide registry of compiled-in pictures, looked up by name.

    Entries point at bytes that live as long as the plug-in binary; decoded
    pictures are kept by ImageCache, keyed by the address of their bytes.
*/
class QLXImageLoader : public DeletedAtShutdown
{
public:
    ~QLXImageLoader() override;

    /** The registry, created on first use. */
    static QLXImageLoader* getInstance();

    /** Appends an entry; names are not checked for duplicates, the first wins. */
    void addImage (const String& name, const void* data, int size);

    /** The picture registered under the name, else (with a folder) the file of
        that name in the folder; a null image when there is neither. */
    Image getImage (const String& name, const String& folder = {});

    int getNumEntries() const noexcept { return entries.size(); }

    /** The frame of an N-frame strip that shows a normalised value: the value
        scaled to the last frame and truncated, plus an optional offset. */
    static int getFrameIndex (int numFrames, double value, int frameOffset = 0) noexcept;

    /** The cache key of a picture loaded from a file: hash * 101 + code point. */
    static int64 hashOfPath (const String& path) noexcept;

private:
    QLXImageLoader() = default;

    struct Entry
    {
        String name;
        const void* data = nullptr;
        int size = 0;
    };

    OwnedArray<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXImageLoader)
};

} // namespace juce
