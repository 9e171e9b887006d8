#include "Renderer.h"
#include "DemoLoop.h"
#include "RenderOptions.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
juce::StringArray split (const char* commandLine) { return juce::StringArray::fromTokens (commandLine, " ", "\""); }
} // namespace

TEST (RendererOptions, RejectsWhatCannotBeRendered)
{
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
    EXPECT_EQ (options.settingOrder, juce::StringArray ({ "paramMix", "paramIn" }));
    EXPECT_EQ (options.blockSize, 64);
    EXPECT_TRUE (options.writeFloat);
}

TEST (RendererSettings, ValuesAreTakenInTheParametersOwnUnitsOrRefused)
{
    TorvanisRavlokAudioProcessor processor;
    auto& tree = processor.getParameterTree();
    auto value = [&tree] (const char* id)
    { return tree.getRawParameterValue (id)->load(); };

    struct Case
    {
        const char* id;
        const char* text;
        bool accepted;
        float expected;
    };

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
        const auto problem = Renderer::applySetting (tree, c.id, c.text);
        EXPECT_EQ (problem.isEmpty(), c.accepted) << c.id << "=" << c.text << ": " << problem;

        if (c.accepted)
        {
            EXPECT_NEAR (value (c.id), c.expected, 1.0e-4f) << c.id << "=" << c.text;
        }
    }
}

TEST (Renderer, EveryModuleOffIsBitExactAndTheFileAppearsWhole)
{
    const auto folder = juce::File::createTempFile ("ravlok-render");
    ASSERT_TRUE (folder.createDirectory());
    const auto out = folder.getChildFile ("out.wav");
    ASSERT_TRUE (out.replaceWithText ("an older file"));

    RenderOptions options;
    juce::String error;
    auto args = split ("--demo --seconds 1 --float --report");
    args.addArray ({ "--out", out.getFullPathName() });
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
    EXPECT_EQ (reader->bitsPerSample, 32u);

    juce::AudioBuffer<float> written (2, (int) reader->lengthInSamples);
    reader->read (&written, 0, written.getNumSamples(), 0, true, true);
    const auto expected = DemoLoop::render (48000.0, 1.0);
    ASSERT_EQ (written.getNumSamples(), expected.getNumSamples());

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (written.getSample (c, i), expected.getSample (c, i)) << c << ":" << i;

    const auto report = juce::JSON::parse (juce::String (stdoutText.str()));
    EXPECT_EQ ((int) report["latencySamples"], 0);
    EXPECT_EQ ((int) report["lengthSamples"], 48000);
    EXPECT_EQ (report["output"]["peakDbfs"].size(), 2);

    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary left behind
    folder.deleteRecursively();
}

TEST (Renderer, ABadSettingWritesNothing)
{
    const auto out = juce::File::createTempFile (".wav");
    RenderOptions options;
    juce::String error;
    ASSERT_TRUE (RenderOptions::parse ({ "--demo", "--seconds", "0.1", "--out", out.getFullPathName(), "--set", "paramMix=150" }, options, error));

    std::ostringstream stdoutText, stderrText;
    EXPECT_EQ (Renderer::run (options, stdoutText, stderrText), 2);
    EXPECT_TRUE (juce::String (stderrText.str()).contains ("paramMix"));
    EXPECT_FALSE (out.exists());
}

TEST (DemoLoop, IsDeterministicStereoAndHeadroomed)
{
    const auto a = DemoLoop::render (48000.0, 2.0);
    const auto b = DemoLoop::render (48000.0, 2.0);
    ASSERT_EQ (a.getNumChannels(), 2);
    ASSERT_EQ (a.getNumSamples(), 96000);

    for (int i = 0; i < a.getNumSamples(); i += 97)
        ASSERT_EQ (a.getSample (1, i), b.getSample (1, i));

    const auto peak = juce::jmax (a.getMagnitude (0, 0, a.getNumSamples()), a.getMagnitude (1, 0, a.getNumSamples()));
    EXPECT_LT (peak, 0.8f);
    EXPECT_GT (peak, 0.4f);
}
