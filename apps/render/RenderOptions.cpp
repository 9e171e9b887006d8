/*
 * Turns command-line arguments into a RenderOptions and holds the help text. Parsing runs in two
 * stages: a loop reads each flag with its value and checks that value alone, then checks after the
 * loop decide whether the flags make sense together. The first problem ends parsing with one
 * message. Parameter IDs and their values are only split here, since judging them needs the
 * processor's parameters.
 */
#include "RenderOptions.h"

namespace
{
// The character filter keeps out words such as "nan" and "inf" as well as units, and the finite
// test catches an exponent too large for a double. Empty text needs its own test because
// containsOnly accepts it.
bool parseNumber (const juce::String& text, double& value)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE"))
        return false;

    value = trimmed.getDoubleValue();
    return std::isfinite (value);
}
} // namespace

juce::String RenderOptions::usage()
{
    return "usage: ravlok-render [--in FILE | --demo] --out FILE [--preset FILE] [--set ID=VALUE]...\n"
           "                     [--block N] [--rate HZ] [--seconds S] [--high-quality] [--match-loudness]\n"
           "                     [--float] [--report]\n"
           "       ravlok-render --list-params\n"
           "       ravlok-render --list-presets\n"
           "\n"
           "  --in FILE        WAV or AIFF input (mono or stereo); the output keeps its rate and channels\n"
           "  --demo           a built-in drum loop (48 kHz stereo unless --rate), --seconds long (default 8)\n"
           "  --out FILE       output WAV, 24-bit unless --float; written completely, then moved into place\n"
           "  --preset FILE    a preset (.torvanis) loaded before any --set, which then override it;\n"
           "                   a relative path not found here is looked up in the preset folder\n"
           "  --set ID=VALUE   a parameter in its own units (dB, %, Hz), a choice by name or index,\n"
           "                   a switch as on/off/1/0; applied in the order given\n"
           "  --block N        block size (default 512)\n"
           "  --high-quality   render in the high-quality mode of the settings menu (Heat and Clip at a\n"
           "                   higher rate with steeper filters; more latency, compensated here)\n"
           "  --match-loudness give the output the input's integrated loudness: the render is measured,\n"
           "                   then one static output gain is applied to all of it (reported as\n"
           "                   matchGainDb); compares presets or modes at equal loudness\n"
           "  --report         print as JSON, for input and output: peak and RMS per channel, integrated\n"
           "                   loudness (LUFS), loudness range (LU) and true peak (dBTP) per EBU R 128;\n"
           "                   and latency, mode, rate and length\n"
           "  --list-params    list the parameters as a host sees them\n"
           "  --list-presets   list the presets of the preset folder as the preset bar does: id, then\n"
           "                   the path relative to the preset folder (scripts/install-presets.sh fills it)\n";
}

// Options is filled while the arguments are read and is not reset first, so pass a fresh one;
// after a false return it may hold the arguments that came before the bad one.
bool RenderOptions::parse (const juce::StringArray& args, RenderOptions& options, juce::String& error)
{
    // Advances the caller's index past the value, so the loop does not read it again as a flag.
    // The next argument is taken as it stands, even with a leading dash.
    auto needValue = [&] (int& i, const juce::String& flag, juce::String& value)
    {
        if (i + 1 >= args.size())
        {
            error = flag + " needs a value";
            return false;
        }

        value = args[++i];
        return true;
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        juce::String value;
        double number = 0.0;

        if (arg == "--help" || arg == "-h")
            options.showHelp = true;
        else if (arg == "--demo")
            options.useDemo = true;
        else if (arg == "--float")
            options.writeFloat = true;
        else if (arg == "--report")
            options.report = true;
        else if (arg == "--match-loudness")
            options.matchLoudness = true;
        else if (arg == "--high-quality")
            options.highQuality = true;
        else if (arg == "--list-params")
            options.listParameters = true;
        else if (arg == "--list-presets")
            options.listPresets = true;
        else if (arg == "--preset")
        {
            if (! needValue (i, arg, value))
                return false;

            if (value.trim().isEmpty())
            {
                error = "--preset needs a file name";
                return false;
            }

            options.presetPath = value;
        }
        else if (arg == "--in" || arg == "--out")
        {
            if (! needValue (i, arg, value))
                return false;

            // A relative path is fixed against the working directory here, while an absolute one
            // is kept by getChildFile.
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            (arg == "--in" ? options.inputFile : options.outputFile) = file;
        }
        else if (arg == "--set")
        {
            if (! needValue (i, arg, value))
                return false;

            // Only the ID must be non-empty. An empty value passes, and the parameter's type
            // decides about it later.
            if (! value.containsChar ('=') || value.upToFirstOccurrenceOf ("=", false, false).trim().isEmpty())
            {
                error = "--set expects ID=VALUE, got \"" + value + "\"";
                return false;
            }

            // The split is at the first equals sign, so "X=a=b" gives the ID X and the value
            // "a=b".
            const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
            options.settings.set (id, value.fromFirstOccurrenceOf ("=", false, false).trim());
            // A repeated ID keeps its last value and moves to the end: A=1, B=2, A=3 applies B=2
            // and then A=3.
            options.settingOrder.removeString (id);
            options.settingOrder.add (id);
        }
        else if (arg == "--block" || arg == "--rate" || arg == "--seconds")
        {
            if (! needValue (i, arg, value))
                return false;

            // Zero and negative numbers stop here for all three flags, so the branches below only
            // test upper limits and their own rules.
            if (! parseNumber (value, number) || number <= 0.0)
            {
                error = arg + " expects a positive number, got \"" + value + "\"";
                return false;
            }

            if (arg == "--block")
            {
                // A fraction is refused rather than cut: 512.5 is an error, while 512.0 and 5.12e2
                // both give 512. With the test above, the smallest block is 1, which the render
                // loop needs in order to advance.
                if (number != std::floor (number) || number > 65536.0)
                {
                    error = "--block expects a whole number up to 65536, got \"" + value + "\"";
                    return false;
                }

                options.blockSize = (int) number;
            }
            else if (arg == "--rate")
            {
                if (number < 8000.0 || number > 768000.0)
                {
                    error = "--rate expects a sample rate between 8000 and 768000 Hz, got \"" + value + "\"";
                    return false;
                }

                options.sampleRate = number;
                // Recorded separately from the value, because 48000 given by hand must still be
                // told apart from the default when the input is a file.
                options.sampleRateGiven = true;
            }
            else
            {
                if (number > 3600.0)
                {
                    error = "--seconds expects at most 3600, got \"" + value + "\"";
                    return false;
                }

                options.seconds = number;
                options.secondsGiven = true;
            }
        }
        else
        {
            error = "unknown argument \"" + arg + "\"";
            return false;
        }
    }

    // Help skips the checks on combinations, but a malformed or unknown argument anywhere on the
    // line has already failed in the loop.
    if (options.showHelp)
        return true;

    if (options.listParameters && options.listPresets)
    {
        error = "give only one of --list-params and --list-presets";
        return false;
    }

    // The listing modes need neither input nor output, so they return before those are demanded.
    if (options.listParameters || options.listPresets)
        return true;

    // The two sides are equal when both sources are given or when neither is, and both cases are
    // errors.
    if (options.useDemo == (options.inputFile != juce::File()))
    {
        error = "give exactly one of --in FILE or --demo";
        return false;
    }

    if (options.outputFile == juce::File())
    {
        error = "--out FILE is required";
        return false;
    }

    // Refused rather than ignored, since no resampling takes place. --seconds has no such test:
    // with a file it shortens the input.
    if (options.sampleRateGiven && ! options.useDemo)
    {
        error = "--rate applies to --demo only; the output keeps the input file's rate";
        return false;
    }

    return true;
}
