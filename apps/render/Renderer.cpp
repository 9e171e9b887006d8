/*
 * Carries out one command-line request: it prints a listing, or renders audio through the plugin's
 * processor and writes the result to a file. For a render, run obtains the input, applies the
 * preset and then the single settings, processes block by block with latency removed, optionally
 * matches loudness, writes the file and at last prints the report. That order matters, since each
 * step builds on the state left by the one before. The helpers for presets and settings return an
 * empty string on success and a message otherwise, which run prints with the flag's name.
 */
#include "Renderer.h"

#include "DemoLoop.h"
#include "LoudnessMeter.h"
#include "core/PluginFolders.h"
#include "presets/PresetList.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <unistd.h>

namespace
{
// Accepts a number with or without the parameter's unit: with the label "dB", both "-6 dB" and
// "-6" give -6. The unit must go first, because its letters would fail the character filter. Value
// is written only on success.
bool parseNumber (juce::String text, const juce::String& label, float& value)
{
    text = text.trim();

    if (label.isNotEmpty() && text.endsWithIgnoreCase (label))
        text = text.dropLastCharacters (label.length()).trim();

    if (text.isEmpty() || ! text.containsOnly ("0123456789.-+eE"))
        return false;

    const auto number = text.getDoubleValue();

    if (! std::isfinite (number))
        return false;

    value = (float) number;
    return true;
}

double toDecibels (double linear)
{
    return linear > 0.0 ? 20.0 * std::log10 (linear) : -std::numeric_limits<double>::infinity();
}

// Rounds to two decimals, so -3.0103 is reported as -3.01.
juce::var decibelsToJson (double db)
{
    // JSON has no infinity: digital silence reads as null.
    return std::isfinite (db) ? juce::var (std::round (db * 100.0) / 100.0) : juce::var();
}
} // namespace

// Sets one parameter from text. Text that does not fit is refused with a message instead of being
// clamped or guessed, and the parameter then keeps its value. setValueNotifyingHost takes a
// normalised 0 to 1 value, so choices and numbers are converted first.
juce::String Renderer::applySetting (juce::AudioProcessorValueTreeState& tree, const juce::String& id, const juce::String& valueText)
{
    auto* parameter = tree.getParameter (id);

    if (parameter == nullptr)
        return "unknown parameter ID \"" + id + "\" (see --list-params)";

    const auto text = valueText.trim();

    if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
    {
        const auto lower = text.toLowerCase();

        if (lower == "on" || lower == "1" || lower == "true")
            parameter->setValueNotifyingHost (1.0f);
        else if (lower == "off" || lower == "0" || lower == "false")
            parameter->setValueNotifyingHost (0.0f);
        else
            return id + " is a switch: use on/off/1/0, not \"" + valueText + "\"";

        return {};
    }

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        // Names are tried before indices, ignoring case. With the choices 2, 4 and 8, the text "4"
        // picks the entry named 4 and is not read as an index.
        auto index = choice->choices.indexOf (text, true);

        // Indices count from zero. The empty test is needed because containsOnly accepts empty
        // text, which would otherwise turn into index 0.
        if (index < 0 && text.isNotEmpty() && text.containsOnly ("0123456789"))
            index = text.getIntValue();

        if (index < 0 || index >= choice->choices.size())
            return id + " has no choice \"" + valueText + "\" (choices: " + choice->choices.joinIntoString (", ") + ")";

        parameter->setValueNotifyingHost (choice->convertTo0to1 ((float) index));
        return {};
    }

    if (auto* ranged = dynamic_cast<juce::AudioParameterFloat*> (parameter))
    {
        float value = 0.0f;

        if (! parseNumber (text, ranged->getLabel(), value))
            return id + " expects a number in " + ranged->getLabel().quoted() + ", got \"" + valueText + "\"";

        const auto& range = ranged->range;

        // Both ends of the range are allowed.
        if (value < range.start || value > range.end)
            return id + " value " + juce::String (value) + " is outside " + juce::String (range.start) + " .. "
                   + juce::String (range.end) + " " + ranged->getLabel();

        parameter->setValueNotifyingHost (ranged->convertTo0to1 (value));
        return {};
    }

    return "parameter \"" + id + "\" has a type the renderer cannot set";
}

// Renders the input offline and returns a buffer of the same length and channel count, lined up
// with the input. It expects one or two channels and a block size of at least 1; with zero the
// loop would not advance. The processor must already carry its preset, settings and quality mode,
// since latency is read once, after prepareToPlay.
juce::AudioBuffer<float> Renderer::process (TorvanisRavlokAudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                            double sampleRate, int blockSize, const std::function<void (double)>& progress)
{
    const auto channels = input.getNumChannels();
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // Like a host's offline bounce: feed latency samples of silence after the
    // input and drop the same number from the start of the output.
    const auto latency = processor.getLatencySamples();
    // With 1000 input samples, a latency of 100 and blocks of 512, total is 1100 and the blocks
    // are 512, 512 and 76 samples long. Output sample 0 is the processor's sample 100, and the
    // last one is its sample 1099.
    const auto total = input.getNumSamples() + latency;

    juce::AudioBuffer<float> output (channels, input.getNumSamples());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, total - start);
        // Only the last block can be shorter; the final argument lets it reuse the memory already
        // allocated.
        block.setSize (channels, n, false, false, true);
        // Processing happens in place, so the block still holds the previous output. Clearing it
        // makes the part beyond the input true silence.
        block.clear();

        // Past the end of the input the difference turns negative and is limited to 0. In the
        // example above the three blocks take 512, 488 and 0 input samples.
        const auto fromInput = juce::jlimit (0, n, input.getNumSamples() - start);
        for (int c = 0; c < channels; ++c)
            if (fromInput > 0)
                block.copyFrom (c, 0, input, c, start, fromInput);

        processor.processBlock (block, midi);

        for (int i = 0; i < n; ++i)
        {
            // Negative for the first latency samples, which are thereby dropped.
            const auto outIndex = start + i - latency;

            if (outIndex >= 0 && outIndex < output.getNumSamples())
                for (int c = 0; c < channels; ++c)
                    output.setSample (c, outIndex, block.getSample (c, i));
        }

        if (progress)
            progress ((double) juce::jmin (total, start + n) / (double) juce::jmax (1, total));
    }

    processor.releaseResources();
    return output;
}

// Loads a preset and returns an empty string, or a message that says why it failed. The file is
// checked first, so that a wrong kind of file is refused with the manager's own reason before the
// current preset is touched.
juce::String Renderer::loadPreset (TorvanisRavlokAudioProcessor& processor, const juce::File& file)
{
    auto& manager = processor.getPresetManager();
    juce::String whyNot;

    if (! manager.isPresetFile (file, &whyNot))
        return file.getFullPathName() + " is not a " + juce::String (PluginFolders::productName) + " preset file: it " + whyNot;

    // A fresh processor names the default file as current without loading it,
    // and the manager skips the current file: forget it so that every file,
    // the default included, really loads.
    manager.setCurrentPresetPath ({});
    manager.loadPreset (file);

    // The outcome is read from the manager's current path. As that was cleared above, it matches
    // the file only if this load has set it.
    if (manager.getCurrentPresetPath() != file.getFullPathName())
    {
        const auto reason = processor.getLastPresetRefusal();
        return "could not load " + file.getFullPathName() + (reason.isNotEmpty() ? ": " + reason : juce::String());
    }

    return {};
}

// Makes any text fit on one line of a tab-separated listing. The backslash itself is doubled, so
// that unescapeLine can tell an escape from a backslash that belongs to a name.
juce::String Renderer::escapeForLine (const juce::String& text)
{
    juce::String escaped;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '\\')
            escaped << "\\\\";
        else if (c == '\n')
            escaped << "\\n";
        else if (c == '\r')
            escaped << "\\r";
        else if (c == '\t')
            escaped << "\\t";
        else if (c < 0x20 || c == 0x7f)
            escaped << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
        else
            escaped += c;
    }

    return escaped;
}

// Reverses escapeForLine. A backslash that starts none of the known sequences is kept as it is, so
// ordinary text passes through unchanged.
juce::String Renderer::unescapeLine (const juce::String& text)
{
    juce::String plain;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        auto c = *p;

        if (c == '\\')
        {
            // After a final backslash this reads the string's terminator, which matches no escape.
            // The hex tests below stop at the first character that is no digit, so they do not
            // read past the terminator either.
            const auto next = *(p + 1);

            if (next == '\\' || next == 'n' || next == 'r' || next == 't')
            {
                ++p;
                c = next == 'n' ? '\n' : (next == 'r' ? '\r' : (next == 't' ? '\t' : '\\'));
            }
            else if (next == 'x' && juce::CharacterFunctions::getHexDigitValue (*(p + 2)) >= 0
                     && juce::CharacterFunctions::getHexDigitValue (*(p + 3)) >= 0)
            {
                // For \x1b this gives 1 * 16 + 11 = 27.
                c = (juce::juce_wchar) (juce::CharacterFunctions::getHexDigitValue (*(p + 2)) * 16
                                        + juce::CharacterFunctions::getHexDigitValue (*(p + 3)));
                // Moves to the second hex digit; the loop's own step then passes it.
                p += 3;
            }
        }

        plain += c;
    }

    return plain;
}

// Looks in the working directory first, then in the preset folder under the path as typed, then
// there with escapes undone. Trying the typed form first lets a file whose name really contains a
// backslash sequence be found.
juce::File Renderer::resolvePresetPath (const juce::String& path, const juce::File& presetRoot)
{
    const auto asGiven = juce::File::getCurrentWorkingDirectory().getChildFile (path);

    // An absolute path is returned even if nothing exists there, so it is not searched for in the
    // preset folder.
    if (asGiven.exists() || juce::File::isAbsolutePath (path))
        return asGiven;

    // --list-presets escapes what a line cannot carry; its lines work as they are.
    for (const auto& candidate : { path, unescapeLine (path) })
    {
        const auto inRoot = presetRoot.getChildFile (candidate);

        if (inRoot.existsAsFile())
            return inRoot;
    }

    // Nothing was found, so the path as given goes back and the later error message names it.
    return asGiven;
}

void Renderer::listParameters (TorvanisRavlokAudioProcessor& processor, std::ostream& out)
{
    out << "index\tid\tname\trange\tdefault\tdefault text\n";
    const auto& params = processor.getParameters();

    for (int i = 0; i < params.size(); ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        // Skipped parameters still count in the index, so the printed number stays the position in
        // the processor's list, starting at 1.
        if (p == nullptr)
            continue;

        const auto& range = p->getNormalisableRange();
        // getDefaultValue is normalised, so it is converted to the parameter's own units for the
        // default column; the text column takes the normalised value directly.
        const auto defaultValue = range.convertFrom0to1 (p->getDefaultValue());
        juce::String rangeText;

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p))
            rangeText = choice->choices.joinIntoString ("|");
        else if (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr)
            rangeText = "off|on";
        else
            rangeText = juce::String (range.start) + " .. " + juce::String (range.end) + " " + p->getLabel();

        out << (i + 1) << '\t' << p->getParameterID() << '\t' << p->getName (64) << '\t' << rangeText.trim() << '\t'
            << juce::String (defaultValue) << '\t' << p->getText (p->getDefaultValue(), 64) << '\n';
    }
}

// Presets go to out and the files left out go to err, so a script reading out sees presets only.
// The paths are relative to the preset folder and escaped, a form that resolvePresetPath accepts.
// Returns false when there is nothing to list.
bool Renderer::listPresets (TorvanisRavlokAudioProcessor& processor, std::ostream& out, std::ostream& err)
{
    auto& manager = processor.getPresetManager();
    const auto root = manager.getPresetsFolder();
    PresetList list;
    manager.buildProductPresetList (list);

    // One line per preset, whatever its name holds.
    for (const auto& entry : list.entries)
        out << entry.id << '\t' << escapeForLine (juce::File (entry.path).getRelativePathFrom (root)) << '\n';

    for (const auto& line : list.leftOut)
        err << "left out: " << escapeForLine (line) << '\n';

    return ! list.entries.empty();
}

juce::var Renderer::levelsToJson (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    juce::Array<juce::var> peaks, rmsValues;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto n = buffer.getNumSamples();
        // An empty buffer counts as digital silence and so becomes null, without asking for the
        // magnitude of zero samples.
        peaks.add (decibelsToJson (toDecibels (n > 0 ? buffer.getMagnitude (c, 0, n) : 0.0f)));
        rmsValues.add (decibelsToJson (toDecibels (n > 0 ? buffer.getRMSLevel (c, 0, n) : 0.0f)));
    }

    // The var returned at the end takes over this reference-counted object, so it is not deleted
    // here.
    auto* object = new juce::DynamicObject();
    object->setProperty ("peakDbfs", peaks);
    object->setProperty ("rmsDbfs", rmsValues);

    LoudnessMeter::Figures loudness;
    // The result can be ignored, because a refused measurement leaves the default figures, whose
    // infinite levels are written as null.
    LoudnessMeter::measure (buffer, sampleRate, loudness);
    object->setProperty ("integratedLufs", decibelsToJson (loudness.integratedLufs));
    object->setProperty ("loudnessRangeLu", decibelsToJson (loudness.loudnessRangeLu));
    object->setProperty ("truePeakDbtp", decibelsToJson (loudness.truePeakDbtp));
    return juce::var (object);
}

// Returns the exit code: 0 on success, 1 when there are no presets to list or the output cannot be
// written, and 2 when the input, a preset, a setting or loudness matching fails. It relies on
// options that RenderOptions::parse has accepted, and does not check again that a source and an
// output are given.
int Renderer::run (const RenderOptions& options, std::ostream& out, std::ostream& err)
{
    if (options.showHelp)
    {
        out << RenderOptions::usage();
        return 0;
    }

    TorvanisRavlokAudioProcessor processor;

    if (options.listParameters)
    {
        listParameters (processor, out);
        return 0;
    }

    if (options.listPresets)
    {
        if (listPresets (processor, out, err))
            return 0;

        err << "no presets in " << processor.getPresetManager().getPresetsFolder().getFullPathName()
            << " (scripts/install-presets.sh installs the factory bank there)\n";
        return 1;
    }

    juce::AudioBuffer<float> input;
    // Holds the demo's rate for now; a file's own rate replaces it below.
    double sampleRate = options.sampleRate;

    if (options.useDemo)
    {
        input = DemoLoop::render (sampleRate, options.seconds);
    }
    else
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.inputFile));

        if (reader == nullptr)
        {
            err << "cannot read audio from " << options.inputFile.getFullPathName() << "\n";
            return 2;
        }

        if (reader->numChannels < 1 || reader->numChannels > 2)
        {
            err << "the input has " << reader->numChannels << " channels; only mono and stereo are supported\n";
            return 2;
        }

        auto length = reader->lengthInSamples;
        // The limit can only shorten the input; a file shorter than the given seconds keeps its
        // length.
        if (options.secondsGiven)
            length = juce::jmin (length, (juce::int64) std::llround (options.seconds * reader->sampleRate));

        // Sample positions are ints from here on. Half of the int range, about 6.2 hours at 48
        // kHz, leaves room for process to add latency and step by whole blocks.
        if (length > std::numeric_limits<int>::max() / 2)
        {
            err << "the input is too long\n";
            return 2;
        }

        sampleRate = reader->sampleRate;
        input.setSize ((int) reader->numChannels, (int) length);
        reader->read (&input, 0, (int) length, 0, true, true);
    }

    // The preset comes before the settings, because loading it afterwards would overwrite them.
    if (options.presetPath.isNotEmpty())
    {
        const auto file = resolvePresetPath (options.presetPath, processor.getPresetManager().getPresetsFolder());
        const auto problem = loadPreset (processor, file);

        if (problem.isNotEmpty())
        {
            err << "--preset: " << problem << "\n";
            return 2;
        }
    }

    for (const auto& id : options.settingOrder)
    {
        const auto problem = applySetting (processor.getParameterTree(), id, options.settings[id]);

        if (problem.isNotEmpty())
        {
            err << "--set " << id << ": " << problem << "\n";
            return 2;
        }
    }

    // Set last, as a user would pick it from the menu; the latency it adds is
    // reported before the render starts and compensated like any other.
    processor.setHighQuality (options.highQuality);

    // The bar redraws its line with a carriage return, which only suits a terminal, so it stays
    // off when stderr is redirected and for inputs of 20 s or less.
    const bool showProgress = isatty (STDERR_FILENO) && input.getNumSamples() > sampleRate * 20.0;
    // Called once per block, but prints only when the whole percentage changes. Starting at -1
    // lets 0% count as a change.
    auto progress = [&err, showProgress, lastPercent = -1] (double fraction) mutable
    {
        const auto percent = (int) (fraction * 100.0);
        if (! showProgress || percent == lastPercent)
            return;

        lastPercent = percent;
        // One mark stands for 5%, so 47% draws 9 marks and 11 spaces.
        const auto filled = percent / 5;
        err << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (20 - filled), ' ') << "] " << percent << "%"
            << (percent == 100 ? "\n" : "") << std::flush;
    };

    auto output = process (processor, input, sampleRate, options.blockSize, progress);
    auto matchGainDb = 0.0;

    if (options.matchLoudness)
    {
        // A gain after the chain is the same as its own output gain, the
        // chain's last stage after Clip and Mix: one static gain moves the
        // loudness by exactly its own amount.
        LoudnessMeter::Figures before, after;
        LoudnessMeter::measure (input, sampleRate, before);
        LoudnessMeter::measure (output, sampleRate, after);

        // Without two finite figures the difference below would be infinite or not a number, and
        // the gain would ruin the output. This return comes before the output file is touched.
        if (! std::isfinite (before.integratedLufs) || ! std::isfinite (after.integratedLufs))
        {
            err << "--match-loudness: the " << (std::isfinite (before.integratedLufs) ? "output" : "input")
                << " has no measurable loudness (silent, or shorter than 0.4 s); nothing was written\n";
            return 2;
        }

        // An input at -14 LUFS and a render at -10 LUFS give -4 dB, a factor of about 0.631.
        matchGainDb = before.integratedLufs - after.integratedLufs;
        output.applyGain ((float) std::pow (10.0, matchGainDb / 20.0));

        // Measured again because the gain has moved the true peak as well. Only the integer
        // formats clip above full scale, so a float WAV gets no warning.
        LoudnessMeter::measure (output, sampleRate, after);
        const bool aiff = options.outputFile.hasFileExtension ("aif;aiff");
        if (after.truePeakDbtp > 0.0 && (aiff || ! options.writeFloat))
            err << "--match-loudness: the matched output peaks at " << juce::String (after.truePeakDbtp, 1)
                << " dBTP and is clipped in a 24-bit file; --float keeps it whole\n";
    }

    // The output appears only once it is complete; an existing file is replaced whole.
    juce::TemporaryFile temporary (options.outputFile);
    {
        // The inner scope matters: leaving it destroys the writer, which completes the file and
        // closes it before the move below. On an early return the temporary file is removed by its
        // own destructor and an existing target stays as it was.
        auto stream = temporary.getFile().createOutputStream();

        if (stream == nullptr)
        {
            err << "cannot write " << options.outputFile.getFullPathName() << "\n";
            return 1;
        }

        const bool aiff = options.outputFile.hasFileExtension ("aif;aiff");
        std::unique_ptr<juce::AudioFormat> format;
        if (aiff)
            format = std::make_unique<juce::AiffAudioFormat>();
        else
            format = std::make_unique<juce::WavAudioFormat>();

        // AIFF is written with 24 bits even when float is asked for. 32 bits makes the WAV writer
        // store floats. A name with any other extension gets WAV data.
        const auto bits = options.writeFloat && ! aiff ? 32 : 24;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format->createWriterFor (stream.get(), sampleRate, (unsigned int) output.getNumChannels(), bits, {}, 0));

        // In this case the stream still belongs to its unique_ptr, which closes it on return.
        if (writer == nullptr)
        {
            err << "cannot create an audio writer for " << options.outputFile.getFullPathName() << "\n";
            return 1;
        }

        stream.release(); // the writer owns the stream now

        if (! writer->writeFromAudioSampleBuffer (output, 0, output.getNumSamples()))
        {
            err << "failed while writing " << options.outputFile.getFullPathName() << "\n";
            return 1;
        }
    }

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        err << "cannot move the finished file to " << options.outputFile.getFullPathName() << "\n";
        return 1;
    }

    // Printed only after the file is in place, so a report on out means that the render was
    // written. The output levels come from the buffer after any matching gain, not from the file,
    // so they can show peaks above 0 dBFS that a 24-bit file cannot hold.
    if (options.report)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("input", levelsToJson (input, sampleRate));
        object->setProperty ("output", levelsToJson (output, sampleRate));
        if (options.matchLoudness)
            object->setProperty ("matchGainDb", std::round (matchGainDb * 100.0) / 100.0);
        object->setProperty ("latencySamples", processor.getLatencySamples());
        object->setProperty ("mode", processor.isHighQuality() ? "high quality" : "standard");
        object->setProperty ("sampleRate", sampleRate);
        object->setProperty ("channels", output.getNumChannels());
        object->setProperty ("lengthSamples", output.getNumSamples());
        object->setProperty ("lengthSeconds", output.getNumSamples() / sampleRate);
        out << juce::JSON::toString (juce::var (object), true) << "\n";
    }

    return 0;
}
