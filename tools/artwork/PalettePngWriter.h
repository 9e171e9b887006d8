#pragma once

#include <juce_graphics/juce_graphics.h>

/** Writes an image as an 8-bit palette PNG.

    The big filmstrips would be several times larger as true-colour PNGs and the
    build compiles every byte of them into the plug-in, so the artwork is
    quantised to 256 colours (alpha included) before it is written.
*/
namespace PalettePngWriter
{
/** Quantises the image to at most 256 colours and writes it to the file.
    Returns false when the file cannot be written. */
bool write (const juce::Image& image, const juce::File& file, int compressionLevel = 6);
} // namespace PalettePngWriter
