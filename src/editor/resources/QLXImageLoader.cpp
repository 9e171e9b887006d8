/*
 * Hands out pictures decoded from registered bytes, from files or from frame packs, and keeps the
 * results for reuse. getImage() works at full size through ImageCache; getFrame() and
 * getScaledPicture() share a separate map of pictures at display size, asking findForDisplay()
 * first and calling keepForDisplay() on a miss. That map fills only while a User exists, is
 * trimmed by keepWithinBudget() and is emptied when the last User goes. The display path takes no
 * lock, so its calls belong on one thread.
 */
#include "QLXImageLoader.h"

#include <cstring>

namespace juce
{

namespace
{
std::atomic<QLXImageLoader*> loaderInstance { nullptr };
CriticalSection loaderCreationLock;
} // namespace

QLXImageLoader::~QLXImageLoader()
{
    auto* expected = this;
    // Clears the pointer only if it still names this object, so another instance would stay
    // registered.
    loaderInstance.compare_exchange_strong (expected, nullptr);
}

QLXImageLoader* QLXImageLoader::getInstance()
{
    if (auto* existing = loaderInstance.load())
        return existing;

    const ScopedLock sl (loaderCreationLock);
    // Tested again under the lock, as another thread may have created the registry since the first
    // test.
    if (loaderInstance.load() == nullptr)
        loaderInstance = new QLXImageLoader();
    return loaderInstance.load();
}

void QLXImageLoader::addImage (const String& name, const void* data, int size)
{
    entries.add (new Entry { name, data, size });
}

Image QLXImageLoader::getImage (const String& name, const String& folder)
{
    // The first entry with the name decides the result: if its bytes fail to decode, the folder is
    // not tried.
    for (auto* entry : entries)
    {
        if (entry->name != name)
            continue;

        const auto hash = (int64) (pointer_sized_int) entry->data;
        auto cached = ImageCache::getFromHashCode (hash);
        if (cached.isValid())
            return cached;

        if (entry->data == nullptr || entry->size < 5)
            return {};

        auto image = ImageFileFormat::loadFrom (entry->data, (size_t) entry->size);
        if (image.isValid())
            ImageCache::addImageToCache (image, hash);
        return image;
    }

    if (folder.isEmpty())
        return {};

    const File directory (folder);
    if (! directory.exists())
        return {};

    const auto file = directory.getChildFile (name);
    const auto hash = hashOfPath (file.getFullPathName());
    auto cached = ImageCache::getFromHashCode (hash);
    if (cached.isValid())
        return cached;

    FileInputStream fileStream (file);
    if (! fileStream.openedOk())
        return {};

    // The buffer follows the file size within limits: 10 bytes give 32, a megabyte gives 8192.
    const auto bufferSize = (int) jlimit ((int64) 32, (int64) 8192, file.getSize());
    BufferedInputStream buffered (fileStream, bufferSize);
    auto image = ImageFileFormat::loadFrom (buffered);
    if (image.isValid())
        ImageCache::addImageToCache (image, hash);
    return image;
}

void QLXImageLoader::addFrames (const String& name, const void* data, int size)
{
    // The pack is compiled in, but a broken build step must not lead a read
    // outside its bytes: every count and size is checked against the whole.
    constexpr size_t headerSize = 8 + 3 * 4;
    if (data == nullptr || size < (int) headerSize || std::memcmp (data, "RVFRAMES", 8) != 0)
        return;

    // Every editor registers its strips again; the first pack of a name wins.
    if (findFrameSet (name) != nullptr)
        return;

    const auto* bytes = static_cast<const uint8*> (data);
    auto readInt = [bytes] (size_t offset)
    { return (int64) ByteOrder::littleEndianInt (bytes + offset); };

    FrameSet set;
    set.name = name;
    set.data = bytes;
    // Unsigned 32-bit values widened to int64, so none of them can turn negative.
    const auto numFrames = readInt (8), frameWidth = readInt (12), frameHeight = readInt (16);
    if (numFrames < 1 || numFrames > 100000 || frameWidth < 1 || frameHeight < 1)
        return;

    // The first PNG follows the size table: 100 frames put it at 20 + 400 = 420.
    auto offset = headerSize + (size_t) numFrames * 4;
    if (offset > (size_t) size)
        return;

    for (int64 i = 0; i < numFrames; ++i)
    {
        const auto frameSize = (size_t) readInt (headerSize + (size_t) i * 4);
        // offset is at most size here, so the subtraction cannot wrap, while offset + frameSize
        // could where size_t has 32 bits.
        if (frameSize > (size_t) size - offset)
            return;
        set.frames.emplace_back (offset, frameSize);
        offset += frameSize;
    }

    set.info = { (int) numFrames, (int) frameWidth, (int) frameHeight };
    frameSets.push_back (std::move (set));
}

// The pointer leads into the frameSets vector, so it holds only until addFrames() next appends a
// set.
const QLXImageLoader::FrameSet* QLXImageLoader::findFrameSet (const String& name) const
{
    for (const auto& set : frameSets)
        if (set.name == name)
            return &set;
    return nullptr;
}

QLXImageLoader::FrameSetInfo QLXImageLoader::getFrameSetInfo (const String& name) const
{
    if (const auto* set = findFrameSet (name))
        return set->info;
    return {};
}

namespace
{
// Counts four bytes per pixel whatever the format: 200 x 100 counts as 80000. Adding and removing
// must both use it, or displayBytes drifts from what the map holds.
int64 bytesOf (const Image& image) noexcept { return (int64) image.getWidth() * image.getHeight() * 4; }
} // namespace

Image QLXImageLoader::findForDisplay (const DisplayKey& key)
{
    const auto found = displayPictures.find (key);
    if (found == displayPictures.end())
        return {};
    // A hit makes the picture the most recently used, so keepWithinBudget() reaches it last.
    found->second.lastUse = ++useClock;
    return found->second.image;
}

// Callers must try findForDisplay() first, because storing a key twice would count its bytes
// twice. A failed decode is neither counted nor kept, so the next request tries again.
Image QLXImageLoader::keepForDisplay (const DisplayKey& key, const Image& decoded)
{
    if (! decoded.isValid())
        return {};

    ++displayDecodes;
    auto picture = decoded.getWidth() == key.width && decoded.getHeight() == key.height
                       ? decoded
                       : decoded.rescaled (key.width, key.height, Graphics::highResamplingQuality);

    // Without a user nobody would release it: hand it out uncached.
    if (users > 0)
    {
        displayPictures[key] = { picture, ++useClock };
        displayBytes += bytesOf (picture);
        keepWithinBudget (key);
    }
    return picture;
}

void QLXImageLoader::keepWithinBudget (const DisplayKey& newest)
{
    // Each pass rescans the map and drops one picture. The newest is spared even if it alone
    // exceeds the budget, and when the others are all in use the total stays above it.
    while (displayBytes > displayBudgetBytes)
    {
        // The oldest picture held by nobody but this cache; one a component
        // still holds would stay in memory anyway.
        auto oldest = displayPictures.end();
        for (auto it = displayPictures.begin(); it != displayPictures.end(); ++it)
        {
            // A count of one means that only the map's own Image refers to the pixels.
            const auto* pixels = it->second.image.getPixelData();
            if (it->first == newest || (pixels != nullptr && pixels->getReferenceCount() > 1))
                continue;
            if (oldest == displayPictures.end() || it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        }

        if (oldest == displayPictures.end())
            return;

        displayBytes -= bytesOf (oldest->second.image);
        displayPictures.erase (oldest);
    }
}

Image QLXImageLoader::getFrame (const String& name, int frameIndex, int width, int height)
{
    const auto* set = findFrameSet (name);
    if (set == nullptr || frameIndex < 0 || frameIndex >= set->info.numFrames || width < 1 || height < 1)
        return {};

    const DisplayKey key { set->data, frameIndex, width, height };
    if (auto found = findForDisplay (key); found.isValid())
        return found;

    const auto [offset, size] = set->frames[(size_t) frameIndex];
    const auto frame = ImageFileFormat::loadFrom (set->data + offset, size);
    // A failed decode has width 0 and ends here too, since addFrames() accepts no frame width
    // below 1.
    if (frame.getWidth() != set->info.frameWidth || frame.getHeight() != set->info.frameHeight)
        return {};
    return keepForDisplay (key, frame);
}

Image QLXImageLoader::getScaledPicture (const void* data, int size, int width, int height)
{
    if (data == nullptr || size < 5 || width < 1 || height < 1)
        return {};

    // Frame -1 keeps a whole picture apart from the frames of a pack at the same address.
    const DisplayKey key { data, -1, width, height };
    if (auto found = findForDisplay (key); found.isValid())
        return found;

    // Decoded outside ImageCache: the full-size picture is dropped as soon as
    // it is scaled.
    return keepForDisplay (key, ImageFileFormat::loadFrom (data, (size_t) size));
}

int64 QLXImageLoader::getDisplayPicturesPixelCount() const noexcept
{
    int64 pixels = 0;
    for (const auto& [key, picture] : displayPictures)
        pixels += (int64) picture.image.getWidth() * picture.image.getHeight();
    return pixels;
}

// Pictures a component still holds survive the clear, because Image shares its pixels by reference
// count.
void QLXImageLoader::removeUser()
{
    if (--users > 0)
        return;

    users = 0;

    // The small pictures decoded through ImageCache leave it by its own timer.
    displayPictures.clear();
    displayBytes = 0;
}

// Creates the registry if needed; the destructor only looks it up, so shutdown does not bring it
// back.
QLXImageLoader::User::User() { getInstance()->addUser(); }

QLXImageLoader::User::~User()
{
    // The registry may already be gone when the user interface shuts down.
    if (auto* loader = loaderInstance.load())
        loader->removeUser();
}

Point<int> QLXImageLoader::getPngSize (const void* data, int size) noexcept
{
    // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4).
    if (data == nullptr || size < 24)
        return {};
    const auto* bytes = static_cast<const uint8*> (data);
    if (std::memcmp (bytes, "\x89PNG", 4) != 0 || std::memcmp (bytes + 12, "IHDR", 4) != 0)
        return {};
    const auto width = ByteOrder::bigEndianInt (bytes + 16), height = ByteOrder::bigEndianInt (bytes + 20);
    // The limit of 1048576 keeps both casts to int from going negative.
    if (width > 1u << 20 || height > 1u << 20)
        return {};
    return { (int) width, (int) height };
}

int QLXImageLoader::getFrameIndex (int numFrames, double value, int frameOffset) noexcept
{
    if (numFrames < 1)
        return 0;

    // With 128 frames, 0.5 gives 63.5 and so frame 63. An offset of 1 makes it 64, and at value 1
    // the limit holds 128 back to 127.
    const auto frame = (int) ((double) (numFrames - 1) * value);
    // Values are normalised already; the limit only keeps a stray one inside the strip.
    if (frameOffset < 1)
        return jlimit (0, numFrames - 1, frame);
    return jlimit (0, numFrames - 1, frame + frameOffset);
}

int64 QLXImageLoader::hashOfPath (const String& path) noexcept
{
    // Unsigned arithmetic so long paths wrap instead of overflowing.
    uint64 hash = 0;
    // The path "ab" gives 97 * 101 + 98 = 9895.
    for (auto t = path.getCharPointer(); ! t.isEmpty();)
        hash = hash * 101 + (uint64) t.getAndAdvance();
    return (int64) hash;
}

} // namespace juce
