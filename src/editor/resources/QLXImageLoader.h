#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <tuple>
#include <vector>

namespace juce
{

/** The process-wide registry of compiled-in pictures, looked up by name.

    Entries point at bytes that live as long as the plug-in binary; decoded
    pictures are kept by ImageCache, keyed by the address of their bytes.

    The editors draw through a second, cheaper path: pictures decoded at the
    pixel size they are shown at. A strip registered with a frame pack (every
    frame encoded on its own) decodes one frame at a time, when it is first
    shown, and never the whole strip. These display pictures are shared by
    every editor of the process and kept while at least one User exists; when
    the last one goes they are released.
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

    /** Registers the frame pack of a strip: "RVFRAMES", then the frame count,
        frame width and frame height, one byte count per frame and the frames'
        PNG files (integers 32-bit little-endian). A pack that does not hold
        together is ignored, and the strip is then drawn from its PNG. */
    void addFrames (const String& name, const void* data, int size);

    struct FrameSetInfo
    {
        int numFrames = 0, frameWidth = 0, frameHeight = 0;
    };

    /** The frame pack registered under the name (all zero when there is none). */
    FrameSetInfo getFrameSetInfo (const String& name) const;

    /** Frame i of the named frame pack at width x height pixels, decoded and
        scaled when first asked for; a null image for an unknown name or frame. */
    Image getFrame (const String& name, int frameIndex, int width, int height);

    /** A compiled-in picture at width x height pixels, decoded and scaled when
        first asked for; a null image for missing bytes. */
    Image getScaledPicture (const void* data, int size, int width, int height);

    /** Keeps the display pictures alive: every editor and every look holds
        one. Message thread only. */
    class User
    {
    public:
        User();
        ~User();
        User (const User&) = delete;
        User& operator= (const User&) = delete;
    };

    /** How many display pictures are held, and how many were decoded so far
        (frames and whole pictures alike). */
    int getNumDisplayPictures() const noexcept { return (int) displayPictures.size(); }
    int64 getNumDisplayDecodes() const noexcept { return displayDecodes; }
    int64 getDisplayPicturesPixelCount() const noexcept;
    int64 getDisplayPicturesBytes() const noexcept { return displayBytes; }

    /** Beyond this many bytes of display pictures, the ones used longest ago
        that nothing else holds are let go (and decoded again when needed). */
    static constexpr int64 displayBudgetBytes = 48 * 1024 * 1024;

    /** The width and height a PNG's header declares, without decoding it. */
    static Point<int> getPngSize (const void* data, int size) noexcept;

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

    struct FrameSet
    {
        String name;
        const uint8* data = nullptr;
        FrameSetInfo info;
        std::vector<std::pair<size_t, size_t>> frames; // offset and size of each PNG
    };

    struct DisplayKey
    {
        const void* source;
        int frame, width, height;
        bool operator<(const DisplayKey& other) const noexcept
        {
            return std::tie (source, frame, width, height) < std::tie (other.source, other.frame, other.width, other.height);
        }
        bool operator== (const DisplayKey& other) const noexcept { return ! (*this < other) && ! (other < *this); }
    };

    std::vector<FrameSet> frameSets;
    struct DisplayPicture
    {
        Image image;
        uint64 lastUse = 0;
    };

    std::map<DisplayKey, DisplayPicture> displayPictures;
    uint64 useClock = 0;
    int64 displayBytes = 0;
    int users = 0;
    int64 displayDecodes = 0;

    const FrameSet* findFrameSet (const String& name) const;
    Image keepForDisplay (const DisplayKey&, const Image& decoded);
    Image findForDisplay (const DisplayKey&);
    void keepWithinBudget (const DisplayKey& newest);
    void addUser() noexcept { ++users; }
    void removeUser();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXImageLoader)
};

} // namespace juce
