#pragma once

#include "RenderOptions.h"
#include "core/TorvanisRavlokAudioProcessor.h"

#include <functional>
#include <ostream>

/** Runs audio through the plug-in exactly as a host would: parameters go
    through the parameter tree, audio through processBlock in host-sized
    blocks, and the reported latency is compensated like a DAW bounce. */
class Renderer
{
public:
    /** Sets one parameter from its text in the parameter's own units.
        Returns an empty string on success, else a message naming the problem. */
    static juce::String applySetting (juce::AudioProcessorValueTreeState& tree, const juce::String& id, const juce::String& valueText);

    /** Processes input (1 or 2 channels) and returns the output aligned with
        the input. progress, if set, receives the fraction done. */
    static juce::AudioBuffer<float> process (TorvanisRavlokAudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                             double sampleRate, int blockSize,
                                             const std::function<void (double)>& progress = {});

    /** Loads a preset file through the preset manager, as the preset bar does.
        Returns an empty string on success, else a message naming the problem. */
    static juce::String loadPreset (TorvanisRavlokAudioProcessor& processor, const juce::File& file);

    /** The file a --preset argument names: the path as given (relative to the
        working folder), or, when that does not exist and the path is relative,
        the same path below the preset root, so that --list-presets output can
        be passed straight back. */
    static juce::File resolvePresetPath (const juce::String& path, const juce::File& presetRoot);

    static void listParameters (TorvanisRavlokAudioProcessor& processor, std::ostream& out);

    /** Prints the product preset list of the preset root: id, tab, path
        relative to the root, with backslash, line breaks, tabs and other
        control characters escaped ("\\", "\n", "\t", "\x1b") so that every
        preset is one line; what the scan left out goes to err, with why.
        Returns false when no preset was found. */
    static bool listPresets (TorvanisRavlokAudioProcessor& processor, std::ostream& out, std::ostream& err);

    /** A text as one line: see listPresets. unescapeLine undoes it. */
    static juce::String escapeForLine (const juce::String& text);
    static juce::String unescapeLine (const juce::String& text);

    /** Peak and RMS per channel in dBFS, and the loudness figures of
        LoudnessMeter (integratedLufs, loudnessRangeLu, truePeakDbtp), as a
        JSON object; a figure that silence leaves undefined is null. */
    static juce::var levelsToJson (const juce::AudioBuffer<float>& buffer, double sampleRate);

    /** The whole command: returns the process exit code (0 done, 1 I/O failure or no presets to list,
        2 bad arguments or unreadable input). */
    static int run (const RenderOptions& options, std::ostream& out, std::ostream& err);
};
