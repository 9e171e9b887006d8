/*
 * Runs the offline renderer as its command line would: arguments are parsed into RenderOptions,
 * Renderer::run carries them out, and the tests look at the exit code, the two text streams and
 * the WAV file. Expected audio comes from DemoLoop or from a second render with the same settings
 * made by hand, which works because the demo loop is the same every time. Exit code 0 means done,
 * 1 an empty preset list and 2 a refused setting or preset. The tests built on RendererPresets
 * move the preset root into a temporary folder, so lists and relative paths see just the files a
 * test has written.
 */
#include "Renderer.h"
#include "DemoLoop.h"
#include "RenderOptions.h"
#include "core/QLXSafeXml.h"
#include "presets/PresetTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Splits at spaces but keeps quoted text together. Temporary file paths are added as array entries
// of their own instead, so a space in them can't break an argument in two.
juce::StringArray split (const char* commandLine) { return juce::StringArray::fromTokens (commandLine, " ", "\""); }
} // namespace

// Covers parsing alone; nothing is rendered, and x.wav and a.wav are never opened.
TEST (RendererOptions, RejectsWhatCannotBeRendered)
{
    // Each line has a single fault and is otherwise complete, so a refusal can be put down to that
    // fault.
    const char* badCommandLines[] = {
        "--demo", // no output
        "--out x.wav", // no input
        "--demo --in a.wav --out x.wav", // two inputs
        "--demo --out x.wav --block 0", // no samples per block
        "--demo --out x.wav --block 12.5", // not whole
        "--demo --out x.wav --rate fast", // not a number
        "--demo --out x.wav --seconds -1", // negative length
        "--demo --out x.wav --set paramMix", // no value
        "--demo --out x.wav --bogus", // unknown flag
        "--in a.wav --out x.wav --rate 44100", // the file's rate is kept
        "--demo --out x.wav --preset", // no preset file
        "--list-params --list-presets", // two lists at once
    };

    for (const auto* line : badCommandLines)
    {
        RenderOptions options;
        juce::String error;
        EXPECT_FALSE (RenderOptions::parse (split (line), options, error)) << line;
        EXPECT_TRUE (error.isNotEmpty()) << line;
    }

    RenderOptions options;
    juce::String error;
    ASSERT_TRUE (RenderOptions::parse (split ("--demo --out x.wav --set paramMix=50 --set paramIn=-3 --block 64 --float"), options, error)) << error;
    // The order typed is kept, not an alphabetical one, which would put paramIn first.
    EXPECT_EQ (options.settingOrder, juce::StringArray ({ "paramMix", "paramIn" }));
    EXPECT_EQ (options.blockSize, 64);
    EXPECT_TRUE (options.writeFloat);
}

// Calls applySetting directly, with the text that would follow the equals sign of --set.
TEST (RendererSettings, ValuesAreTakenInTheParametersOwnUnitsOrRefused)
{
    TorvanisRavlokAudioProcessor processor;
    auto& tree = processor.getParameterTree();
    // Reads the value in the parameter's own unit, not the 0 to 1 value a host sees.
    auto value = [&tree] (const char* id)
    { return tree.getRawParameterValue (id)->load(); };

    struct Case
    {
        const char* id;
        const char* text;
        bool accepted;
        // Ignored when accepted is false.
        float expected;
    };

    // A number may carry its unit, and a choice may be given by name in any case or by index, so
    // Pyro is 3 and demon is 1. A value outside the range is refused, not clamped: 21 for paramIn
    // must not turn into the nearest limit.
    const Case cases[] = {
        { "paramIn", "-6", true, -6.0f },
        { "paramIn", "-6dB", true, -6.0f },
        { "paramIn", "21", false, 0.0f },
        { "paramIn", "loud", false, 0.0f },
        { "paramHeatMode", "Pyro", true, 3.0f },
        { "paramHeatMode", "demon", true, 1.0f },
        { "paramHeatMode", "2", true, 2.0f },
        { "paramHeatMode", "4", false, 0.0f },
        { "paramClipBypass", "off", true, 0.0f },
        { "paramClipBypass", "maybe", false, 0.0f },
        { "paramFilterHpf", "120Hz", true, 120.0f },
        { "paramWidthFrequency", "30", false, 0.0f },
        { "paramNope", "1", false, 0.0f },
    };

    for (const auto& c : cases)
    {
        // The returned text is the complaint; an empty one means the value was taken.
        const auto problem = Renderer::applySetting (tree, c.id, c.text);
        EXPECT_EQ (problem.isEmpty(), c.accepted) << c.id << "=" << c.text << ": " << problem;

        if (c.accepted)
        {
            EXPECT_NEAR (value (c.id), c.expected, 1.0e-4f) << c.id << "=" << c.text;
        }
    }
}

// With the nine switches set to off, the render must hand back the demo loop sample for sample.
TEST (Renderer, EveryModuleOffIsBitExactAndTheFileAppearsWhole)
{
    const auto folder = juce::File::createTempFile ("ravlok-render");
    ASSERT_TRUE (folder.createDirectory());
    const auto out = folder.getChildFile ("out.wav");
    // An output file that already exists has to be replaced. Were this text left in place, no
    // audio reader could open the file below.
    ASSERT_TRUE (out.replaceWithText ("an older file"));

    RenderOptions options;
    juce::String error;
    auto args = split ("--demo --seconds 1 --float --report");
    args.addArray ({ "--out", out.getFullPathName() });
    // The word off is read as 0 for these switches, as the settings test shows for
    // paramClipBypass.
    for (const auto* id : { "paramPunchBypass", "paramBoostBypass", "paramBodyBypass", "paramHeatBypass", "paramSizzleBypass",
                            "paramWidthBypass", "paramClipBypass", "paramFilterBypass", "paramEQBypass" })
    {
        args.addArray ({ "--set", juce::String (id) + "=off" });
    }
    ASSERT_TRUE (RenderOptions::parse (args, options, error)) << error;

    std::ostringstream stdoutText, stderrText;
    ASSERT_EQ (Renderer::run (options, stdoutText, stderrText), 0) << stderrText.str();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (out));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->numChannels, 2u);
    // 32 bits come from --float. An integer format would round the samples and spoil the exact
    // comparison.
    EXPECT_EQ (reader->bitsPerSample, 32u);

    juce::AudioBuffer<float> written (2, (int) reader->lengthInSamples);
    reader->read (&written, 0, written.getNumSamples(), 0, true, true);
    const auto expected = DemoLoop::render (48000.0, 1.0);
    ASSERT_EQ (written.getNumSamples(), expected.getNumSamples());

    // Exact equality on purpose, with no tolerance. ASSERT stops at the first wrong sample, where
    // EXPECT could print up to 96000 failures.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (written.getSample (c, i), expected.getSample (c, i)) << c << ":" << i;

    const auto report = juce::JSON::parse (juce::String (stdoutText.str()));
    EXPECT_EQ ((int) report["latencySamples"], 0);
    // One second at the demo's 48 kHz.
    EXPECT_EQ ((int) report["lengthSamples"], 48000);
    EXPECT_EQ (report["output"]["peakDbfs"].size(), 2);

    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary left behind
    folder.deleteRecursively();
}

// Renders in both modes and takes the expected latency from a processor set up the same way, so no
// latency figure is written into the test.
TEST (Renderer, HighQualityOptionRendersInThatModeAndTheReportNamesIt)
{
    const auto folder = juce::File::createTempFile ("ravlok-render");
    ASSERT_TRUE (folder.createDirectory());

    // Both passes write to the same out.wav, so the second also replaces the first.
    for (const bool highQuality : { false, true })
    {
        SCOPED_TRACE (highQuality ? "high quality" : "standard");
        RenderOptions options;
        juce::String error;
        auto args = split ("--demo --seconds 0.25 --report");
        args.addArray ({ "--out", folder.getChildFile ("out.wav").getFullPathName() });
        if (highQuality)
            args.add ("--high-quality");
        ASSERT_TRUE (RenderOptions::parse (args, options, error)) << error;
        EXPECT_EQ (options.highQuality, highQuality);

        std::ostringstream stdoutText, stderrText;
        ASSERT_EQ (Renderer::run (options, stdoutText, stderrText), 0) << stderrText.str();

        // The latency a host would be told by an instance in that mode.
        TorvanisRavlokAudioProcessor reference;
        // Mode, rate and block size are all set before the latency is read, so the figure belongs
        // to this mode at 48 kHz with blocks of 512.
        reference.setHighQuality (highQuality);
        reference.setRateAndBufferSizeDetails (48000.0, 512);
        reference.prepareToPlay (48000.0, 512);

        const auto report = juce::JSON::parse (juce::String (stdoutText.str()));
        EXPECT_EQ (report["mode"].toString(), highQuality ? "high quality" : "standard");
        EXPECT_EQ ((int) report["latencySamples"], reference.getLatencySamples());
        // 0.25 s at 48 kHz, in both modes: the latency must not lengthen the render.
        EXPECT_EQ ((int) report["lengthSamples"], 12000);
    }

    EXPECT_TRUE (RenderOptions::usage().contains ("--high-quality"));
    folder.deleteRecursively();
}

// The value is refused while running, not while parsing, and that must happen before an output
// file appears.
TEST (Renderer, ABadSettingWritesNothing)
{
    // This picks a free name without creating the file, which is what gives the final check its
    // meaning.
    const auto out = juce::File::createTempFile (".wav");
    RenderOptions options;
    juce::String error;
    // Parsing succeeds although 150 is out of range, because values are checked against the
    // parameters later, when run applies them.
    ASSERT_TRUE (RenderOptions::parse ({ "--demo", "--seconds", "0.1", "--out", out.getFullPathName(), "--set", "paramMix=150" }, options, error));

    std::ostringstream stdoutText, stderrText;
    EXPECT_EQ (Renderer::run (options, stdoutText, stderrText), 2);
    EXPECT_TRUE (juce::String (stderrText.str()).contains ("paramMix"));
    EXPECT_FALSE (out.exists());
}

// Other tests compare renders with a freshly made loop, so two calls must give the same samples.
TEST (DemoLoop, IsDeterministicStereoAndHeadroomed)
{
    const auto a = DemoLoop::render (48000.0, 2.0);
    const auto b = DemoLoop::render (48000.0, 2.0);
    ASSERT_EQ (a.getNumChannels(), 2);
    ASSERT_EQ (a.getNumSamples(), 96000);

    // Checks every 97th sample, 990 in all, which is enough to notice a loop that differs between
    // calls.
    for (int i = 0; i < a.getNumSamples(); i += 97)
        ASSERT_EQ (a.getSample (1, i), b.getSample (1, i));

    const auto peak = juce::jmax (a.getMagnitude (0, 0, a.getNumSamples()), a.getMagnitude (1, 0, a.getNumSamples()));
    // The peak must lie between about -8 and -1.9 dBFS: loud enough to drive the modules, with
    // room left below full scale.
    EXPECT_LT (peak, 0.8f);
    EXPECT_GT (peak, 0.4f);
}

//==============================================================================
/** The renderer with its preset root in a temporary folder. */
struct RendererPresets : PresetTestFixture
{
    // The exit code starts at -1, which none of the tests expects from the renderer, so a result
    // that was never filled in can't pass for success. The audio stays empty if no WAV could be
    // read.
    struct Result
    {
        int exitCode = -1;
        juce::String out, err;
        juce::AudioBuffer<float> audio;
    };

    /** Runs the whole command with a one-second demo loop into a float WAV and reads it back. */
    Result render (juce::StringArray args)
    {
        // An unused name for each call, so that a failed render can't be mistaken for an earlier
        // one's output.
        const auto wav = base.getNonexistentChildFile ("render", ".wav", false);
        args.addArray ({ "--demo", "--seconds", "1", "--float", "--out", wav.getFullPathName() });

        RenderOptions options;
        juce::String error;
        EXPECT_TRUE (RenderOptions::parse (args, options, error)) << error;

        Result result;
        std::ostringstream stdoutText, stderrText;
        result.exitCode = Renderer::run (options, stdoutText, stderrText);
        result.out = stdoutText.str();
        result.err = stderrText.str();

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();

        // The reader lives only inside this if, so the WAV is closed again before it is deleted
        // below. After a failed render there is no reader and the audio keeps its zero size.
        if (std::unique_ptr<juce::AudioFormatReader> reader { formats.createReaderFor (wav) })
        {
            result.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
            reader->read (&result.audio, 0, result.audio.getNumSamples(), 0, true, true);
        }

        wav.deleteFile();
        return result;
    }

    // Gives the largest gap between two matching samples. Buffers of different shape give
    // INFINITY, which fails a check for 0 but passes a check for "greater than", so make sure of
    // the lengths before asking whether two renders differ.
    static float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return INFINITY;

        float largest = 0.0f;

        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = juce::jmax (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));

        return largest;
    }
};

TEST_F (RendererPresets, APresetIsAppliedAndSetOverridesIt)
{
    // The preset lies outside the preset root and is named by its full path. Every parameter not
    // listed is written at its default, which is why the render by hand needs to set only the
    // listed ones.
    const auto preset = writePreset (base.getChildFile ("elsewhere/Crunch.torvanis"),
                                     { { "paramHeat", 60.0f }, { "paramHeatMode", 3.0f }, { "paramMix", 70.0f }, { "paramOut", -4.0f } });

    const auto fromPreset = render ({ "--preset", preset.getFullPathName() });
    const auto overridden = render ({ "--preset", preset.getFullPathName(), "--set", "paramMix=30" });
    // Repeats the preset's values with --set, apart from paramMix, which takes the overriding 30
    // instead of 70. Pyro is the same choice as the 3 in the preset.
    const auto byHand = render ({ "--set", "paramHeat=60", "--set", "paramHeatMode=Pyro", "--set", "paramOut=-4", "--set", "paramMix=30" });
    const auto plain = render ({});

    for (const auto* result : { &fromPreset, &overridden, &byHand, &plain })
    {
        // Checked first because a failed render has no audio, and its INFINITY would satisfy the
        // "greater than" checks below.
        ASSERT_EQ (result->exitCode, 0) << result->err;
        ASSERT_EQ (result->audio.getNumSamples(), 48000);
    }

    // The preset's settings reach the audio, and a later --set wins over the preset's value.
    EXPECT_EQ (largestDifference (overridden.audio, byHand.audio), 0.0f);
    // Guards against a preset that is accepted but ignored: the exact match above would not show
    // by itself that the preset's own paramMix was used.
    EXPECT_GT (largestDifference (fromPreset.audio, plain.audio), 0.01f);
    EXPECT_GT (largestDifference (fromPreset.audio, overridden.audio), 0.01f);
}

// All the files are made before the loop reads the first one, so their names must differ; that is
// why the file with no bytes is called empty-file, while the preset with an empty Heat value is
// called empty.
TEST_F (RendererPresets, AFileThatIsNotAPresetIsAnErrorAndWritesNothing)
{
    const auto garbage = base.getChildFile ("garbage.torvanis");
    ASSERT_TRUE (garbage.replaceWithText ("<torvanis_ravlok><PARAM id="));

    const auto hanging = base.getChildFile ("hanging.torvanis");
    // The literal is in two pieces because two question marks followed by > form a trigraph, which
    // a compiler that honours trigraphs would turn into a closing brace.
    ASSERT_TRUE (hanging.replaceWithText ("<torvanis_ravlok><?"
                                          "?>e</torvanis_ravlok>"));

    // A preset whose Heat value is the given text.
    const auto withHeat = [this] (const juce::String& name, const juce::String& heatText)
    {
        // Starts from a complete, valid preset and changes one attribute, so paramHeat is the sole
        // reason to refuse it. The value is set as text because the float overrides of writePreset
        // can't express "loud" or an empty string.
        const auto file = writePreset (base.getChildFile (name + ".torvanis"));
        auto xml = juce::QLXSafeXml::parseFile (file);
        xml->getChildByAttribute ("id", "paramHeat")->setAttribute ("value", heatText);
        EXPECT_TRUE (xml->writeTo (file));
        return file;
    };

    struct Case
    {
        const char* what;
        juce::File file;
        // A piece of text that must occur in the error output, not the whole message.
        const char* reason;
    };

    // Writes raw bytes, for content that an XmlElement could not produce. An empty block skips the
    // write and leaves a file of zero bytes. The stream is closed on return, so the bytes are on
    // disk before the renderer reads them. FileOutputStream appends to an existing file, so a name
    // used twice would hold both contents.
    const auto withText = [this] (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto file = base.getChildFile (name + ".torvanis");
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && (bytes.isEmpty() || out.write (bytes.getData(), bytes.getSize())));
        return file;
    };

    const auto text = [] (const juce::String& s)
    { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };

    juce::MemoryBlock withNul = text ("<torvanis_ravlok>\n<PARAM id=\"paramMix\" value=\"3\"/>");
    // The length is passed because a C string would end at its first NUL. The text before it takes
    // 18 bytes for the root tag and line break and 32 for the PARAM, so the NUL is byte 51, as the
    // case expects.
    withNul.append ("\0<PARAM/></torvanis_ravlok>", 27);

    // Four zero bytes in front of valid XML have to be reported as a wrong encoding, not as a
    // stray NUL byte.
    juce::MemoryBlock startsWithNul (4, true);
    startsWithNul.append ("<torvanis_ravlok/>", 18);

    auto tooLarge = text ("<torvanis_ravlok>");
    // One byte over the limit: 8 x 1024 x 1024 + 1 = 8388609. The added bytes are zeros, so the
    // size has to be reported ahead of the NUL bytes.
    tooLarge.setSize ((size_t) juce::QLXSafeXml::maxTextBytes + 1, true);

    juce::String deep, many = "<torvanis_ravlok>";

    // Counts up to and including maxDepth, which opens 65 elements against a limit of 64. None is
    // closed, so the depth must be noticed before the missing end tags.
    for (int i = 0; i <= juce::QLXSafeXml::maxDepth; ++i)
        deep << (i == 0 ? "<torvanis_ravlok>" : "<a>");

    // These 4096 elements and the root make 4097, one more than allowed.
    for (int i = 0; i < juce::QLXSafeXml::maxElements; ++i)
        many << "<PARAM/>";

    const auto socket = base.getChildFile ("socket.torvanis");
    {
        // Zeroed first, so that the path still ends in a NUL after strncpy has copied at most one
        // byte less than the array holds.
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, socket.getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);
        const auto fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        // bind creates the entry in the file system, and it stays there after the descriptor is
        // closed.
        EXPECT_EQ (::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        ::close (fd);
    }

    const auto fifo = base.getChildFile ("fifo.torvanis");
    // Opening a FIFO to read waits until something opens it to write, so the renderer must look at
    // the kind of file first or this test would hang.
    EXPECT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto device = base.getChildFile ("device.torvanis");
    // A link does the job without the rights needed to create a device node. The expected message
    // calls it a device, so the type has to be read through the link.
    EXPECT_TRUE (juce::File ("/dev/null").createSymbolicLink (device, true));

    // Every refusal names its reason, not one sentence for all of them.
    const Case cases[] = {
        { "missing", base.getChildFile ("missing.torvanis"), "it does not exist" },
        { "malformed XML", garbage, "truncated at line 1" },
        { "a document that hung the XML reader", hanging, "it is not well-formed XML" },
        { "another root tag", writePreset (base.getChildFile ("foreign.torvanis"), {}, {}, "some_other_plugin"), "<some_other_plugin>" },
        { "another extension", writePreset (base.getChildFile ("renamed.xml"), { { "paramHeat", 50.0f } }), "does not end in .torvanis" },
        { "a folder", base, "it is a folder" },
        { "a socket", socket, "it is a socket" },
        { "a FIFO", fifo, "it is a FIFO" },
        { "a device", device, "it is a device" },
        { "empty", withText ("empty-file", {}), "it is empty" },
        { "white space only", withText ("blank", text ("  \r\n ")), "it holds no XML element" },
        { "truncated", withText ("truncated", text ("<torvanis_ravlok>\n<PARAM id=\"a\"/>\n<PARAM")), "truncated at line 3" },
        { "a NUL byte", withText ("nul", withNul), "NUL byte at byte 51" },
        { "binary", withText ("binary", startsWithNul), "not UTF-8 or UTF-16" },
        { "too large", withText ("large", tooLarge), "larger than 8.0 MB (8388609 bytes)" },
        { "too deep", withText ("deep", text (deep)), "deeper than 64 levels" },
        { "too many elements", withText ("many", text (many + "</torvanis_ravlok>")), "more than 4096 elements" },
        { "a DOCTYPE", withText ("doctype", text ("<!DOCTYPE x [<!ENTITY a \"b\">]><torvanis_ravlok/>")), "DOCTYPE" },
        { "nan", withHeat ("nan", "nan"), "paramHeat" },
        { "inf", withHeat ("inf", "inf"), "paramHeat" },
        { "text", withHeat ("text", "loud"), "paramHeat" },
        { "empty", withHeat ("empty", ""), "paramHeat" },
    };

    for (const auto& c : cases)
    {
        // One path serves all the cases, since none of them may create it.
        const auto out = base.getChildFile ("never.wav");
        RenderOptions options;
        juce::String error;
        // Parsing takes the path as it is, even for the missing file; the preset is examined in
        // run.
        ASSERT_TRUE (RenderOptions::parse ({ "--demo", "--seconds", "0.1", "--out", out.getFullPathName(), "--preset", c.file.getFullPathName() },
                                           options, error));

        std::ostringstream stdoutText, stderrText;
        EXPECT_EQ (Renderer::run (options, stdoutText, stderrText), 2) << c.what;
        // The message must name the file as well as the reason, so the user can tell which path
        // was refused.
        EXPECT_TRUE (juce::String (stderrText.str()).contains (c.file.getFileName())) << c.what << ": " << stderrText.str();
        EXPECT_TRUE (juce::String (stderrText.str()).contains (c.reason)) << c.what << ": " << stderrText.str();
        EXPECT_FALSE (out.exists()) << c.what;
    }
}

// Checks the list on an empty root and then on a filled one, and finally feeds a listed path back
// to --preset.
TEST_F (RendererPresets, ListsTheProductListAndTakesItsPathsBack)
{
    RenderOptions options;
    juce::String error;
    ASSERT_TRUE (RenderOptions::parse ({ "--list-presets" }, options, error)) << error;

    {
        std::ostringstream stdoutText, stderrText;
        // Must come before any preset is written. Nothing goes to standard output, so a script
        // reading the list gets no stray text.
        EXPECT_EQ (Renderer::run (options, stdoutText, stderrText), 1) << "an empty preset root is reported";
        EXPECT_TRUE (stdoutText.str().empty());
        EXPECT_TRUE (juce::String (stderrText.str()).contains (root().getFullPathName()));
    }

    writePreset (manager().getDefaultPresetFile());
    // Written out of order on purpose, Snare before Kick and 10 before 2, so the expected list
    // can't come from the order of creation. Kick 2 has to precede Kick 10, which plain text
    // sorting would reverse.
    writePreset (root().getChildFile ("Factory/_02 Snare/Crack.torvanis"), { { "paramPunch", 40.0f } }, factoryAttributes());
    writePreset (root().getChildFile ("Factory/_01 Kick/Kick 10.torvanis"), {}, factoryAttributes());
    writePreset (root().getChildFile ("Factory/_01 Kick/Kick 2.torvanis"), {}, factoryAttributes());
    writePreset (root().getChildFile ("User/Mine/Bus.torvanis"));
    // A valid preset in all but its extension, which is what keeps it off the list.
    writePreset (root().getChildFile ("User/Mine/Notes.xml"));

    std::ostringstream stdoutText, stderrText;
    ASSERT_EQ (Renderer::run (options, stdoutText, stderrText), 0) << stderrText.str();
    // Each line is a number counted from 1, a tab and the path relative to the preset root, with
    // the default preset first.
    EXPECT_EQ (juce::String (stdoutText.str()), "1\tDefault.torvanis\n"
                                                "2\tFactory/_01 Kick/Kick 2.torvanis\n"
                                                "3\tFactory/_01 Kick/Kick 10.torvanis\n"
                                                "4\tFactory/_02 Snare/Crack.torvanis\n"
                                                "5\tUser/Mine/Bus.torvanis\n");

    // A listed path, relative to the preset root, names the file for --preset.
    EXPECT_EQ (Renderer::resolvePresetPath ("Factory/_02 Snare/Crack.torvanis", root()), root().getChildFile ("Factory/_02 Snare/Crack.torvanis"));
    // A path that doesn't exist below the preset root is taken relative to the working directory,
    // as a path on a command line normally is.
    EXPECT_EQ (Renderer::resolvePresetPath ("Factory/_02 Snare/None.torvanis", root()),
               juce::File::getCurrentWorkingDirectory().getChildFile ("Factory/_02 Snare/None.torvanis"));

    const auto listed = render ({ "--preset", "Factory/_02 Snare/Crack.torvanis" });
    const auto byHand = render ({ "--set", "paramPunch=40" });
    ASSERT_EQ (listed.exitCode, 0) << listed.err;
    // An exact match with paramPunch=40 shows that the relative path led to Crack and not to
    // another listed preset. A failed render by hand would give INFINITY here and fail as well.
    EXPECT_EQ (largestDifference (listed.audio, byHand.audio), 0.0f);
}
