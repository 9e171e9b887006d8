#pragma once

#include <juce_core/juce_core.h>

/** What the command line asked for. */
struct RenderOptions
{
    juce::File inputFile;
    bool useDemo = false;
    juce::File outputFile;
    juce::String presetPath; // as given; resolved when the render starts
    juce::StringPairArray settings; // parameter ID -> value text, applied in order
    juce::StringArray settingOrder;
    int blockSize = 512;
    double sampleRate = 48000.0;
    bool sampleRateGiven = false;
    double seconds = 8.0;
    bool secondsGiven = false;
    bool writeFloat = false;
    bool report = false;
    bool matchLoudness = false;
    bool highQuality = false;
    bool listParameters = false;
    bool listPresets = false;
    bool showHelp = false;

    /** Parses argv-style arguments (without the program name). On failure
        returns false and fills error with a message naming the problem. */
    static bool parse (const juce::StringArray& args, RenderOptions& options, juce::String& error);

    static juce::String usage();
};
