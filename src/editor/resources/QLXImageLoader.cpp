#include "QLXImageLoader.h"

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
    loaderInstance.compare_exchange_strong (expected, nullptr);
}

QLXImageLoader* QLXImageLoader::getInstance()
{
    if (auto* existing = loaderInstance.load())
        return existing;

    const ScopedLock sl (loaderCreationLock);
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

    const auto bufferSize = (int) jlimit ((int64) 32, (int64) 8192, file.getSize());
    BufferedInputStream buffered (fileStream, bufferSize);
    auto image = ImageFileFormat::loadFrom (buffered);
    if (image.isValid())
        ImageCache::addImageToCache (image, hash);
    return image;
}

int QLXImageLoader::getFrameIndex (int numFrames, double value, int frameOffset) noexcept
{
    if (numFrames < 1)
        return 0;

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
    for (auto t = path.getCharPointer(); ! t.isEmpty();)
        hash = hash * 101 + (uint64) t.getAndAdvance();
    return (int64) hash;
}

} // namespace juce
