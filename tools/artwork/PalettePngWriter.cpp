/*
 * Reduces an image to at most 256 colours and writes it as an indexed PNG, building the file chunk
 * by chunk. Pixels are counted into coarse colour bins, the bins in use are split into boxes, and
 * each box becomes one palette entry holding its mean colour. The encoder then turns any range of
 * rows into a complete PNG. A strip is quantised once as a whole, so its full picture and all its
 * separate frames share one palette and a colour cannot shift from frame to frame.
 */
#include "PalettePngWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace
{
// Colours are binned at 5 bits per channel (alpha included) before the median
// cut, which keeps the histogram to one flat table however large the strip is.
constexpr int binBits = 5;
// Four channels of 5 bits make 20 bits, or 1,048,576 bins.
constexpr int binCount = 1 << (4 * binBits);

// Bins the straight colour, since PNG palettes are not premultiplied. Opaque (255, 178, 63)
// becomes 31, 31, 22, 7 for a, r, g, b, which packs to 1048263. The pixel is passed by value, so
// the caller's copy stays premultiplied.
int binOf (juce::PixelARGB p) noexcept
{
    p.unpremultiply();
    const int s = 8 - binBits;
    return ((p.getAlpha() >> s) << (3 * binBits)) | ((p.getRed() >> s) << (2 * binBits))
           | ((p.getGreen() >> s) << binBits) | (p.getBlue() >> s);
}

// Sums of the full 8-bit values, so a bin can later give the true mean of its pixels instead of
// the centre of the bin.
struct BinStats
{
    uint32_t count = 0;
    uint64_t a = 0, r = 0, g = 0, b = 0;
};

struct Entry
{
    // Kept so that quantise can map the bin, and through it each pixel, to a palette entry.
    int bin;
    uint32_t count;
    float c[4]; // a, r, g, b of the bin's mean
};

// A group of similar colours that ends up as one palette entry.
struct Box
{
    std::vector<int> members; // indices into the entries
};

float weightOfChannel (int channel) noexcept
{
    // Alpha edges and green carry most of what the eye notices.
    static constexpr float weights[] = { 1.2f, 0.9f, 1.0f, 0.7f };
    return weights[channel];
}

// Splits boxes in place until there are maxBoxes of them or none has any spread left. Every entry
// stays in exactly one box, and a split never leaves an empty one.
void splitBoxes (std::vector<Entry>& entries, std::vector<Box>& boxes, size_t maxBoxes)
{
    while (boxes.size() < maxBoxes)
    {
        // Split the box with the largest weighted spread along its widest channel.
        int bestBox = -1, bestChannel = 0;
        double bestScore = 0.0;

        for (size_t bi = 0; bi < boxes.size(); ++bi)
        {
            const auto& box = boxes[bi];
            if (box.members.size() < 2)
                continue;

            float lo[4] = { 1e9f, 1e9f, 1e9f, 1e9f }, hi[4] = { -1e9f, -1e9f, -1e9f, -1e9f };
            uint64_t total = 0;
            for (auto m : box.members)
            {
                for (int ch = 0; ch < 4; ++ch)
                {
                    lo[ch] = std::min (lo[ch], entries[(size_t) m].c[ch]);
                    hi[ch] = std::max (hi[ch], entries[(size_t) m].c[ch]);
                }
                total += entries[(size_t) m].count;
            }

            for (int ch = 0; ch < 4; ++ch)
            {
                // The square root lets common colours count for more without drowning out rare
                // ones. A green range of 40 over 10,000 pixels scores 40 * 1.0 * 100 = 4000, while
                // a red range of 100 over 400 pixels scores 100 * 0.9 * 20 = 1800.
                const double score = (double) (hi[ch] - lo[ch]) * weightOfChannel (ch) * std::sqrt ((double) total);
                if (score > bestScore)
                {
                    bestScore = score;
                    bestBox = (int) bi;
                    bestChannel = ch;
                }
            }
        }

        // Every remaining box holds a single colour, so the image needs fewer than maxBoxes
        // entries.
        if (bestBox < 0)
            return;

        // A reference into boxes, which the push_back below may invalidate by reallocating. Every
        // use of members has to come before it.
        auto& members = boxes[(size_t) bestBox].members;
        std::sort (members.begin(), members.end(), [&] (int x, int y)
                   { return entries[(size_t) x].c[bestChannel] < entries[(size_t) y].c[bestChannel]; });

        uint64_t total = 0;
        for (auto m : members)
            total += entries[(size_t) m].count;

        uint64_t running = 0;
        // Cuts at the median pixel, not the median entry, and keeps at least one entry on each
        // side. Counts 5, 1, 1, 1 are cut after the first entry; counts 1, 1, 1, 5 run to the
        // loop's limit and are cut after the third.
        size_t cut = 1;
        for (; cut < members.size() - 1; ++cut)
        {
            running += entries[(size_t) members[cut - 1]].count;
            if (running * 2 >= total)
                break;
        }

        Box upper;
        upper.members.assign (members.begin() + (long) cut, members.end());
        members.resize (cut);
        boxes.push_back (std::move (upper));
    }
}

// PNG stores its numbers with the highest byte first.
void writeUint32 (juce::MemoryOutputStream& out, uint32_t v)
{
    out.writeByte ((char) (v >> 24));
    out.writeByte ((char) (v >> 16));
    out.writeByte ((char) (v >> 8));
    out.writeByte ((char) v);
}

uint32_t crc32 (const uint8_t* data, size_t size, uint32_t crc = 0)
{
    // Built on the first call. Initialisation of a local static is guarded by the language, which
    // matters because pictures are written from two threads.
    static const auto table = []
    {
        std::array<uint32_t, 256> t {};
        for (uint32_t n = 0; n < 256; ++n)
        {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();

    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// The type must have four characters. The length counts the data alone, whereas the checksum
// covers type and data, so those two are joined before it is computed.
void writeChunk (juce::MemoryOutputStream& out, const char* type, const void* data, size_t size)
{
    writeUint32 (out, (uint32_t) size);
    juce::MemoryBlock body (type, 4);
    body.append (data, size);
    out.write (body.getData(), body.getSize());
    writeUint32 (out, crc32 (static_cast<const uint8_t*> (body.getData()), body.getSize()));
}
} // namespace

namespace
{
/** The image quantised: a palette (sorted so the translucent entries come
    first) and one palette index per pixel. */
struct Indexed
{
    int width = 0, height = 0;
    std::vector<std::array<uint8_t, 4>> palette; // r, g, b, a
    // Row by row from the top, width * height in all. One byte per pixel is what limits the
    // palette to 256 entries.
    std::vector<uint8_t> indices;
};

Indexed quantise (const juce::Image& source)
{
    // The pixels are read as PixelARGB below, so any other format has to be converted first.
    const auto image = source.convertedToFormat (juce::Image::ARGB);
    const int w = image.getWidth(), h = image.getHeight();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    std::vector<BinStats> stats ((size_t) binCount);
    std::vector<int> bins ((size_t) w * (size_t) h);

    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            auto p = *reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            const int bin = binOf (p);
            bins[(size_t) y * (size_t) w + (size_t) x] = bin;
            // Must follow binOf, which unpremultiplies its own copy; doing this earlier would
            // apply the conversion twice.
            p.unpremultiply();
            auto& s = stats[(size_t) bin];
            ++s.count;
            s.a += p.getAlpha();
            s.r += p.getRed();
            s.g += p.getGreen();
            s.b += p.getBlue();
        }
    }

    std::vector<Entry> entries;
    for (int bin = 0; bin < binCount; ++bin)
    {
        const auto& s = stats[(size_t) bin];
        if (s.count == 0)
            continue;
        const auto n = (float) s.count;
        entries.push_back ({ bin, s.count, { (float) s.a / n, (float) s.r / n, (float) s.g / n, (float) s.b / n } });
    }

    // Fully transparent pixels all share one entry, whatever colour they had.
    std::vector<Box> boxes (1);
    for (size_t i = 0; i < entries.size(); ++i)
        boxes[0].members.push_back ((int) i);
    splitBoxes (entries, boxes, 256);

    std::vector<std::array<uint8_t, 4>> palette; // r, g, b, a
    // Bins that no pixel uses stay at -1. They are never looked up, because every bin in use has
    // an entry in one of the boxes.
    std::vector<int> indexOfBin ((size_t) binCount, -1);

    for (auto& box : boxes)
    {
        double sum[4] = {}, total = 0.0;
        for (auto m : box.members)
        {
            const auto& e = entries[(size_t) m];
            // Weighted by pixel count: 300 pixels of green 100 and 100 pixels of green 120 average
            // to 105, not 110.
            for (int ch = 0; ch < 4; ++ch)
                sum[ch] += (double) e.c[ch] * e.count;
            total += e.count;
        }

        auto channel = [&] (int ch)
        { return (uint8_t) juce::jlimit (0, 255, juce::roundToInt (sum[ch] / total)); };
        const auto index = (int) palette.size();
        // Entries hold alpha first, the palette holds it last.
        palette.push_back ({ channel (1), channel (2), channel (3), channel (0) });

        for (auto m : box.members)
            indexOfBin[(size_t) entries[(size_t) m].bin] = index;
    }

    // Sorting puts the opaque entries last, so the transparency chunk stays short.
    std::vector<int> order (palette.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = (int) i;
    std::stable_sort (order.begin(), order.end(), [&] (int x, int y)
                      { return palette[(size_t) x][3] < palette[(size_t) y][3]; });
    // The inverse of order, from old index to sorted index. Alphas 255, 0, 128 give order 1, 2, 0
    // and newIndex 2, 0, 1.
    std::vector<int> newIndex (palette.size());
    for (size_t i = 0; i < order.size(); ++i)
        newIndex[(size_t) order[i]] = (int) i;

    Indexed result;
    result.width = w;
    result.height = h;
    for (auto i : order)
        result.palette.push_back (palette[(size_t) i]);
    result.indices.resize (bins.size());
    // Follows each pixel from its bin to its box's palette entry and on to that entry's place
    // after sorting.
    for (size_t i = 0; i < bins.size(); ++i)
        result.indices[i] = (uint8_t) newIndex[(size_t) indexOfBin[(size_t) bins[i]]];
    return result;
}

/** A palette PNG of the rows [firstRow, firstRow + numRows) of the image. */
juce::MemoryBlock encode (const Indexed& image, int firstRow, int numRows, int compressionLevel)
{
    const int w = image.width;

    juce::MemoryOutputStream png;
    png.write ("\x89PNG\r\n\x1a\n", 8);

    juce::MemoryOutputStream header;
    writeUint32 (header, (uint32_t) w);
    writeUint32 (header, (uint32_t) numRows);
    header.writeByte (8); // bit depth
    header.writeByte (3); // palette
    // Compression method, filter method and interlacing, where the last 0 means not interlaced.
    header.writeByte (0);
    header.writeByte (0);
    header.writeByte (0);
    writeChunk (png, "IHDR", header.getData(), header.getDataSize());

    std::vector<uint8_t> plte, trns;
    int lastTranslucent = -1;
    for (size_t i = 0; i < image.palette.size(); ++i)
    {
        const auto& c = image.palette[i];
        plte.insert (plte.end(), { c[0], c[1], c[2] });
        trns.push_back (c[3]);
        if (c[3] < 255)
            lastTranslucent = (int) i;
    }
    writeChunk (png, "PLTE", plte.data(), plte.size());
    // PNG treats palette entries beyond the end of this chunk as opaque, so it can stop at the
    // last translucent one. Alphas 0, 128, 255, 255 need only two bytes, and a fully opaque
    // palette needs no chunk.
    if (lastTranslucent >= 0)
        writeChunk (png, "tRNS", trns.data(), (size_t) lastTranslucent + 1);

    juce::MemoryOutputStream compressed;
    {
        juce::GZIPCompressorOutputStream zip (compressed, compressionLevel);
        // One byte more than the width, because every PNG row starts with its filter type.
        std::vector<uint8_t> row ((size_t) w + 1);
        for (int y = firstRow; y < firstRow + numRows; ++y)
        {
            row[0] = 0; // no filter: palette rows compress best unfiltered
            std::copy_n (image.indices.begin() + (long) ((size_t) y * (size_t) w), w, row.begin() + 1);
            zip.write (row.data(), row.size());
        }
        // Ends the compressed stream; the data must not be read from compressed before this.
        zip.flush();
    }
    writeChunk (png, "IDAT", compressed.getData(), compressed.getDataSize());
    writeChunk (png, "IEND", nullptr, 0);
    return png.getMemoryBlock();
}

bool replaceFile (const juce::File& file, const juce::MemoryBlock& data)
{
    // The result is not checked here, as a folder that could not be made shows up as a failed
    // write below.
    file.getParentDirectory().createDirectory();
    return file.replaceWithData (data.getData(), data.getSize());
}

// The frame pack's numbers are little-endian, unlike those inside the PNG files.
void writeLittleEndian (juce::MemoryOutputStream& out, uint32_t v)
{
    out.writeInt ((int) v); // MemoryOutputStream writes little-endian
}
} // namespace

bool PalettePngWriter::write (const juce::Image& source, const juce::File& file, int compressionLevel)
{
    const auto image = quantise (source);
    return replaceFile (file, encode (image, 0, image.height, compressionLevel));
}

bool PalettePngWriter::writeStrip (const juce::Image& strip, int numFrames, const juce::File& stripFile,
                                   const juce::File& framesFile, int compressionLevel)
{
    const auto image = quantise (strip);
    // Frames must all have the same height, so a strip that does not divide evenly is rejected
    // before any file is touched. A 32,320 row strip of 101 frames gives 320 rows each.
    if (numFrames < 1 || image.height % numFrames != 0)
        return false;

    const int frameHeight = image.height / numFrames;
    std::vector<juce::MemoryBlock> frames;
    for (int i = 0; i < numFrames; ++i)
        frames.push_back (encode (image, i * frameHeight, frameHeight, compressionLevel));

    // The pack is an 8 byte tag, three numbers, one size per frame and then the PNGs back to back.
    // With 101 frames the first PNG starts at 8 + 12 + 404 = 424, and each later one follows by
    // adding up the sizes before it.
    juce::MemoryOutputStream pack;
    pack.write ("RVFRAMES", 8);
    for (auto v : { (uint32_t) numFrames, (uint32_t) image.width, (uint32_t) frameHeight })
        writeLittleEndian (pack, v);
    for (const auto& frame : frames)
        writeLittleEndian (pack, (uint32_t) frame.getSize());
    for (const auto& frame : frames)
        pack.write (frame.getData(), frame.getSize());

    // The pack is written only if the strip succeeded, so a false result can still leave a new
    // strip on disk.
    return replaceFile (stripFile, encode (image, 0, image.height, compressionLevel))
           && replaceFile (framesFile, pack.getMemoryBlock());
}
