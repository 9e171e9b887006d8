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

/** Writes a filmstrip of N frames stacked vertically twice from one palette:
    as one PNG, and as a frame pack that holds every frame as a PNG of its own,
    so the editor can decode one frame without the others. The decoded frames
    are pixel for pixel those of the strip.

    Frame pack layout (integers are 32-bit little-endian):
        "RVFRAMES", N, frame width, frame height, N byte counts, N PNG files.

    Returns false when N does not divide the height or a file cannot be written. */
bool writeStrip (const juce::Image& strip, int numFrames, const juce::File& stripFile, const juce::File& framesFile,
                 int compressionLevel = 6);
} // namespace PalettePngWriter
