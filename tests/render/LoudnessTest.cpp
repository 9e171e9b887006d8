// Loudness as a meter reads it: the renderer's report and --match-loudness,
// and the processor's own running measurement behind "Match output level".

#include "DemoLoop.h"
#include "LoudnessMeter.h"
#include "RenderOptions.h"
#include "Renderer.h"
#include "core/ParameterIds.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
namespace id = ParameterIds;

// Fills both channels with the same sine. The phase is in radians and applies from the first
// sample; the length is rounded to a whole number of frames, so 20 s at 44.1 kHz gives 882000.
juce::AudioBuffer<float> stereoSine (double frequencyHz, double sampleRate, double seconds, float amplitude,
                                     double phase = 0.0)
{
    juce::AudioBuffer<float> buffer (2, (int) std::lround (seconds * sampleRate));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto value = (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i / sampleRate + phase));
        buffer.setSample (0, i, value);
        buffer.setSample (1, i, value);
    }
    return buffer;
}

// A void entry converts to 0.0 as a double, which would pass for a loudness of 0. Turning it into
// minus infinity makes a comparison with a finite expected value fail instead.
double reported (const juce::var& levels, const char* key)
{
    const auto value = levels[key];
    return value.isVoid() ? -std::numeric_limits<double>::infinity() : (double) value;
}

// The match test relies on this preset being more than 1 dB louder than its input; a tamer one
// would leave the gain match little to prove.
const juce::File heavyPreset = juce::File (RAVLOK_FACTORY_PRESETS_DIR).getChildFile ("Factory/_03 Drum Bus/Bus Loud.torvanis");
} // namespace

// Feeds signals with a loudness known in advance straight to levelsToJson, without rendering. In
// the first two cases a sine's mean square lies 3 dB below its peak, and two equal channels add
// those 3 dB back, so -23 dBFS reads as -23 LUFS.
TEST (RendererLoudness, TheReportReadsLikeALoudnessMeter)
{
    const struct
    {
        const char* what;
        juce::AudioBuffer<float> audio;
        double sampleRate;
        const char* key;
        // Both are in the unit of the entry named by key: LUFS, dBTP, dBFS or LU.
        double expected, tolerance;
    } cases[] = {
        // The first case of EBU Tech 3341: a 1 kHz sine at -23 dBFS in both channels.
        { "1 kHz at -23 dBFS, 48 kHz", stereoSine (1000.0, 48000.0, 20.0, juce::Decibels::decibelsToGain (-23.0f)), 48000.0,
          "integratedLufs", -23.0, 0.1 },
        { "1 kHz at -23 dBFS, 44.1 kHz", stereoSine (1000.0, 44100.0, 20.0, juce::Decibels::decibelsToGain (-23.0f)), 44100.0,
          "integratedLufs", -23.0, 0.1 },
        // A unit sine at fs/4 sampled 45 degrees off its peaks: samples at -3 dBFS, true peak 0 dBTP.
        { "fs/4 sampled between its peaks", stereoSine (12000.0, 48000.0, 1.0, 1.0f, juce::MathConstants<double>::pi / 4.0),
          48000.0, "truePeakDbtp", 0.0, 0.2 },
        { "its sample peak", stereoSine (12000.0, 48000.0, 1.0, 1.0f, juce::MathConstants<double>::pi / 4.0), 48000.0,
          "peakDbfs", -3.01, 0.01 },
        // A steady tone has no loudness range.
        { "steady tone", stereoSine (1000.0, 48000.0, 20.0, 0.1f), 48000.0, "loudnessRangeLu", 0.0, 0.1 },
    };

    for (const auto& c : cases)
    {
        const auto levels = Renderer::levelsToJson (c.audio, c.sampleRate);
        // peakDbfs holds an array with one entry per channel, while the other keys hold a single
        // number. Channel 0 can speak for both because stereoSine writes the same samples to each.
        // At fs/4 and 45 degrees the samples are ±0.707, hence -3.01 dBFS.
        const auto value = std::string (c.key) == "peakDbfs" ? (double) levels["peakDbfs"][0] : reported (levels, c.key);
        EXPECT_NEAR (value, c.expected, c.tolerance) << c.what;
    }

    // Silence has no loudness: JSON null, not a number.
    juce::AudioBuffer<float> silence (2, 48000);
    // A new AudioBuffer has undefined contents, so without this the buffer need not be silent.
    silence.clear();
    const auto levels = Renderer::levelsToJson (silence, 48000.0);
    // Looks at the var itself, since reported() would hide the difference between null and a
    // number.
    EXPECT_TRUE (levels["integratedLufs"].isVoid());
    EXPECT_TRUE (levels["truePeakDbtp"].isVoid());
}

// Goes through the whole command three ways: the figures in the report, the written file measured
// afresh, and an input for which no gain can be worked out.
TEST (RendererLoudness, MatchLoudnessGivesTheOutputTheInputsLoudness)
{
    ASSERT_TRUE (heavyPreset.existsAsFile()) << heavyPreset.getFullPathName();
    // createTempFile picks an unused name but creates nothing; the folder exists only after
    // createDirectory.
    const auto folder = juce::File::createTempFile ("ravlok-loudness");
    ASSERT_TRUE (folder.createDirectory());
    const auto out = folder.getChildFile ("matched.wav");

    RenderOptions options;
    juce::String error;
    ASSERT_TRUE (RenderOptions::parse ({ "--demo", "--seconds", "6", "--float", "--report", "--match-loudness", "--preset",
                                         heavyPreset.getFullPathName(), "--out", out.getFullPathName() },
                                       options, error))
        << error;

    std::ostringstream stdoutText, stderrText;
    ASSERT_EQ (Renderer::run (options, stdoutText, stderrText), 0) << stderrText.str();
    // Standard output is parsed as a whole, so with --report it has to be one JSON document and
    // nothing else.
    const auto report = juce::JSON::parse (juce::String (stdoutText.str()));
    const auto input = reported (report["input"], "integratedLufs");
    const auto output = reported (report["output"], "integratedLufs");

    // The preset is louder than its input by itself; the match brings it back.
    EXPECT_LT ((double) report["matchGainDb"], -1.0);
    // The output figure has to describe the audio after the match gain, otherwise it would still
    // sit more than 1 LU away from the input.
    EXPECT_NEAR (output, input, 0.1);

    // And so is the file, measured on its own.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (out));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> written ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&written, 0, written.getNumSamples(), 0, true, true);
    LoudnessMeter::Figures figures;
    ASSERT_TRUE (LoudnessMeter::measure (written, reader->sampleRate, figures));
    // Compared with the input figure from the report, so the gain must be in the samples on disk
    // as well as in the JSON.
    EXPECT_NEAR (figures.integratedLufs, input, 0.1);

    // Silence cannot be matched: the command says so and writes nothing.
    const auto silent = folder.getChildFile ("silent.wav");
    {
        // The inner scope matters: the writer completes the WAV header and closes the file when it
        // is destroyed, and that must happen before the renderer opens it. The writer takes over
        // the released stream.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (silent.createOutputStream().release(), 48000.0, 2, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        juce::AudioBuffer<float> zeros (2, 48000);
        zeros.clear();
        writer->writeFromAudioSampleBuffer (zeros, 0, zeros.getNumSamples());
    }
    const auto notWritten = folder.getChildFile ("not-written.wav");
    RenderOptions silentOptions;
    ASSERT_TRUE (RenderOptions::parse ({ "--in", silent.getFullPathName(), "--match-loudness", "--out", notWritten.getFullPathName() },
                                       silentOptions, error));
    std::ostringstream ignored, complaint;
    // Exit code 2 marks a refused job, as opposed to 0 for a finished one.
    EXPECT_EQ (Renderer::run (silentOptions, ignored, complaint), 2);
    EXPECT_TRUE (juce::String (complaint.str()).contains ("input has no measurable loudness")) << complaint.str();
    EXPECT_FALSE (notWritten.exists());

    folder.deleteRecursively();
}

// Compares the figures the processor gathers block by block with LoudnessMeter run over the same
// audio in one go.
TEST (ProcessorLoudness, TheRunningMeasurementReadsWhatAMeterReads)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        // A new processor for each rate starts with no audio measured at the previous one.
        TorvanisRavlokAudioProcessor processor;
        processor.setPlayConfigDetails (2, 2, rate, 512);
        processor.prepareToPlay (rate, 512);
        TestSignals::setParameter (processor.getParameterTree(), id::paramIn, 5.0f);

        // Six seconds, a whole number of 100 ms blocks at each rate.
        const auto input = DemoLoop::render (rate, 6.0);
        // processInBlocks overwrites its buffer, so the input is copied to keep it for measuring.
        auto output = input;
        TestSignals::processInBlocks (processor, output, 512);

        LoudnessMeter::Figures in, out;
        ASSERT_TRUE (LoudnessMeter::measure (input, rate, in));
        ASSERT_TRUE (LoudnessMeter::measure (output, rate, out));

        EXPECT_NEAR (processor.getInputLoudnessLufs(), in.shortTermLufs, 0.5) << rate;
        EXPECT_NEAR (processor.getOutputLoudnessLufs(), out.shortTermLufs, 0.5) << rate;
        // With 5 dB of input gain the two readings must lie apart. Had both been taken at the same
        // point in the signal path, the difference would be 0.
        EXPECT_GT (processor.getOutputLoudnessLufs() - processor.getInputLoudnessLufs(), 3.0f) << rate;
    }
}

// The steps build on one another: too little audio, a match, a second match with nothing to
// change, an undo, then silence. One processor runs through them all and keeps its measurement
// between calls to play.
TEST (ProcessorLoudness, MatchOutputLevelUndoesAKnownGainChange)
{
    TorvanisRavlokAudioProcessor processor;
    auto& tree = processor.getParameterTree();
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    // With the modules off, the 6 dB of input gain is the one level change left, so the right
    // answer is known: -6 dB at the output.
    TestSignals::switchAllModulesOff (tree);
    TestSignals::setParameter (tree, id::paramIn, 6.0f);

    // The gain is applied to the audio before it enters the processor, so 0 stands for a silent
    // input and not for a change of parameter.
    auto play = [&] (double seconds, float gain)
    {
        auto audio = DemoLoop::render (48000.0, seconds);
        audio.applyGain (gain);
        TestSignals::processInBlocks (processor, audio, 256);
    };

    // Nothing to go by yet: the item says why and does nothing.
    EXPECT_TRUE (processor.whyOutputLevelCannotBeMatched().contains ("three seconds"));
    EXPECT_FALSE (processor.matchOutputLevel());

    play (2.0, 1.0f);
    EXPECT_TRUE (processor.whyOutputLevelCannotBeMatched().contains ("three seconds"));

    // Together with the two seconds before, this makes four, past the three that are needed.
    play (2.0, 1.0f);
    // An empty reason means that a match is possible.
    ASSERT_EQ (processor.whyOutputLevelCannotBeMatched(), "");
    ASSERT_TRUE (processor.matchOutputLevel());
    EXPECT_NEAR (tree.getRawParameterValue (id::paramOut)->load(), -6.0f, 0.3f);
    EXPECT_EQ (processor.getEditHistory().getUndoName(), "match output level");

    // The next match waits for audio played at the new level, and then finds nothing to do.
    EXPECT_NE (processor.whyOutputLevelCannotBeMatched(), "");
    EXPECT_FALSE (processor.matchOutputLevel());
    // 3.5 s is enough by itself, because the audio from before the match no longer counts.
    play (3.5, 1.0f);
    EXPECT_EQ (processor.whyOutputLevelCannotBeMatched(), "");
    // False here comes with no reason given: the levels can be compared but already agree. Callers
    // can't take a false result to mean that a reason text exists.
    EXPECT_FALSE (processor.matchOutputLevel());

    // The match that found nothing to do must not have added an undo step, or this would undo that
    // one and leave the output at about -6 dB.
    ASSERT_TRUE (processor.getEditHistory().undo());
    EXPECT_EQ (tree.getRawParameterValue (id::paramOut)->load(), 0.0f);

    // Three seconds of silence leave nothing to match.
    play (3.5, 0.0f);
    EXPECT_TRUE (processor.whyOutputLevelCannotBeMatched().contains ("silent"));
    EXPECT_FALSE (processor.matchOutputLevel());
}
