// Faster DSP must keep the sound. These renders were made by the chain as it
// was before any speed work; every module in every mode and every factory
// preset must stay within -100 dB of them (relative RMS of the difference).
// The renders that run the Filter (its own, the automated one and every
// preset) were made again when the Filter moved to double precision, which
// took away a round-off noise about 70 dB below the signal; the others are
// the first renders, bit for bit.
//
// Heat and Clip in every mode also have renders in high quality.
//
// To render the references again (only when a change of sound is intended):
//   RAVLOK_WRITE_REFERENCES=1 build/tests/ravlok_tests --gtest_filter='*ReferenceRender*'
// to add new cases while keeping every stored render as it is:
//   RAVLOK_WRITE_REFERENCES=missing build/tests/ravlok_tests --gtest_filter='*ReferenceRender*'
// and to render some cases again, keeping every other one:
//   RAVLOK_WRITE_REFERENCES=renew:clip-hard-high-quality,clip-soft-high-quality build/tests/ravlok_tests --gtest_filter='*ReferenceRender*'

#include "support/Measure.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Length of a render, about 93 ms at 44.1 kHz. It is also the greatest length readReferences
// accepts, and the stored renders are compared frame by frame, so another value needs new
// references.
constexpr int numFrames = 4096;
// An RMS ratio of 10^(-100/20), or 0.00001 of the reference's level.
constexpr double referenceLimitDb = -100.0;

// Blocks of uneven size, so that a block-wise rewrite is checked at its edges.
constexpr int blockPattern[] = { 512, 64, 255, 1, 300 };
// Handed to prepareToPlay as the promised limit, so it must not be smaller than the largest entry
// of blockPattern.
constexpr int maximumBlockSize = 512;

// One parameter and its value, written in the parameter's own units (9000 for a frequency, -4 for
// a gain) rather than from 0 to 1.
struct Setting
{
    const char* id;
    float value;
};

// One render to compare. A case is described either by settings or by a preset: render ignores
// settings as soon as presetPath is not empty.
struct Case
{
    // The key of the stored render, so it must be unique. Two cases of one name would share a map
    // entry and the count check in the test would fail; a renamed case no longer finds its render.
    juce::String name;
    std::vector<Setting> settings;
    juce::String presetPath {};
    // When set, render overwrites eight amounts before each block, whatever settings says about
    // them.
    bool automate = false;
    bool highQuality = false;
};

/** Two kicks, two snares and a hi-hat bed, different in the two channels. */
juce::AudioBuffer<float> drumLoop (double sampleRate)
{
    juce::AudioBuffer<float> buffer (2, numFrames);
    // JUCE leaves a new buffer uninitialised, and everything below is added with +=.
    buffer.clear();
    // A fixed seed gives the same input on each run. Both channels draw from this one generator in
    // turn, which makes their noise differ; changing the number or order of the draws changes the
    // input of all stored renders.
    juce::Random random (20261213);

    for (int c = 0; c < 2; ++c)
    {
        auto* data = buffer.getWritePointer (c);

        // Each hit rings on to the end of the buffer, so the second one is added to the tail of
        // the first.
        for (auto start : { 0, 2048 })
        {
            double phase = 0.0;

            for (int i = start; i < numFrames; ++i)
            {
                const auto t = (i - start) / sampleRate;
                // The pitch falls from 150 Hz towards 50 Hz; after 30 ms it is 50 + 100 * 0.368,
                // about 87 Hz.
                const auto frequency = 50.0 + 100.0 * std::exp (-t / 0.03);
                // The phase is summed step by step because the frequency changes with each sample;
                // multiplying the current frequency by t would bend the pitch differently.
                phase += 2.0 * TestSignals::pi * frequency / sampleRate;
                data[i] += (float) (0.8 * std::exp (-t / 0.08) * std::sin (phase));
            }
        }

        for (auto start : { 1024, 3072 })
            for (int i = start; i < numFrames; ++i)
            {
                const auto t = (i - start) / sampleRate;
                const auto envelope = std::exp (-t / 0.04);
                const auto tone = std::sin (2.0 * TestSignals::pi * 200.0 * t);
                const auto noise = 2.0 * random.nextFloat() - 1.0;
                // The left channel gets the louder snare (0.5 against 0.35), so modules that work
                // on the stereo difference have something to act on.
                data[i] += (float) ((c == 0 ? 0.5 : 0.35) * envelope * (0.6 * noise + 0.4 * tone));
            }

        for (int i = 0; i < numFrames; ++i)
            data[i] += 0.03f * (2.0f * random.nextFloat() - 1.0f);
    }

    return buffer;
}

// Builds the list in a fixed order. Settings are applied on top of all modules switched off, and a
// Bypass parameter of 1 is what engages a module here.
std::vector<Case> cases()
{
    std::vector<Case> all;
    // Leaves the other fields at their defaults: no preset, no automation, normal quality.
    auto module = [&] (juce::String name, std::vector<Setting> settings)
    { all.push_back ({ name, std::move (settings) }); };

    module ("punch", { { "paramPunchBypass", 1 }, { "paramPunch", 70 } });

    // The position in the array is the value sent as the mode, so "snare" renders mode 3. The text
    // only labels the render; reordering it would compare modes with the wrong references.
    const char* boostModes[] = { "kick1", "kick2", "reso", "snare" };
    for (int m = 0; m < 4; ++m)
        module (juce::String ("boost-") + boostModes[m],
                { { "paramBoostBypass", 1 }, { "paramBoost", 60 }, { "paramBoostMode", (float) m }, { "paramBoostFrequency", 40 } });

    module ("body", { { "paramBodyBypass", 1 }, { "paramBody", 60 } });

    const char* heatModes[] = { "blaze", "demon", "flame", "pyro" };
    for (int m = 0; m < 4; ++m)
        module (juce::String ("heat-") + heatModes[m], { { "paramHeatBypass", 1 }, { "paramHeat", 70 }, { "paramHeatMode", (float) m } });

    const char* sizzleModes[] = { "grit", "crush", "exciter" };
    for (int m = 0; m < 3; ++m)
        module (juce::String ("sizzle-") + sizzleModes[m],
                { { "paramSizzleBypass", 1 }, { "paramSizzle", 60 }, { "paramSizzleMode", (float) m } });

    module ("width-wide", { { "paramWidthBypass", 1 }, { "paramWidth", 85 }, { "paramWidthUseHighPass", 1 }, { "paramWidthFrequency", 200 } });
    module ("width-narrow", { { "paramWidthBypass", 1 }, { "paramWidth", 20 } });
    module ("filter", { { "paramFilterBypass", 1 }, { "paramFilterHpf", 80 }, { "paramFilterLpf", 9000 }, { "paramFilterTilt", 70 } });
    module ("eq", { { "paramEQBypass", 1 },
                    { "paramEQLowShelfGain", 6 },
                    { "paramEQLowMidPeakGain", -4 },
                    { "paramEQHighShelfGain", 5 },
                    { "paramEQLowMidPeakFreq", 400 } });

    const char* clipModes[] = { "soft", "hard" };
    for (int m = 0; m < 2; ++m)
        module (juce::String ("clip-") + clipModes[m], { { "paramClipBypass", 1 }, { "paramClip", 70 }, { "paramClipMode", (float) m } });

    // The high-quality mode's own paths.
    for (int m = 0; m < 4; ++m)
        all.push_back ({ juce::String ("heat-") + heatModes[m] + "-high-quality",
                         { { "paramHeatBypass", 1 }, { "paramHeat", 70 }, { "paramHeatMode", (float) m } },
                         {},
                         false,
                         true });

    for (int m = 0; m < 2; ++m)
        all.push_back ({ juce::String ("clip-") + clipModes[m] + "-high-quality",
                         { { "paramClipBypass", 1 }, { "paramClip", 70 }, { "paramClipMode", (float) m } },
                         {},
                         false,
                         true });

    // The frame around the modules, with the other order of the modules.
    module ("frame-mode2", { { "paramIn", 6 },
                             { "paramOut", -3 },
                             { "paramMix", 60 },
                             { "paramInvertPolarity", 1 },
                             { "paramUseAlternateSignalPath", 1 },
                             { "paramMagnitude", 80 },
                             { "paramPunchBypass", 1 },
                             { "paramPunch", 50 },
                             { "paramHeatBypass", 1 },
                             { "paramHeat", 50 },
                             { "paramSizzleBypass", 1 },
                             { "paramSizzle", 40 },
                             { "paramSizzleMode", 2 } });

    // Every module engaged, with amounts moving from block to block.
    all.push_back ({ "automated",
                     { { "paramPunchBypass", 1 },
                       { "paramBoostBypass", 1 },
                       { "paramBoostMode", 3 },
                       { "paramBodyBypass", 1 },
                       { "paramHeatBypass", 1 },
                       { "paramHeatMode", 3 },
                       { "paramSizzleBypass", 1 },
                       { "paramWidthBypass", 1 },
                       { "paramClipBypass", 1 },
                       { "paramClipMode", 0 },
                       { "paramFilterBypass", 1 },
                       { "paramEQBypass", 1 },
                       { "paramEQLowShelfGain", 3 } },
                     {},
                     true });

    const juce::File bank (RAVLOK_FACTORY_PRESETS_DIR);
    auto presets = bank.findChildFiles (juce::File::findFiles, true, "*.torvanis");
    // A directory search promises no order; sorting makes the cases, and with them the records of
    // a written file, come in the same order each time.
    presets.sort();

    // The name is the path inside the bank with forward slashes, so it is the same on Windows and
    // in another checkout, and presets with equal file names in different folders stay apart.
    for (const auto& preset : presets)
        all.push_back ({ "preset " + preset.getRelativePathFrom (bank).replaceCharacter ('\\', '/'), {}, preset.getFullPathName() });

    return all;
}

// Uses a new processor for each case, so no filter state or parameter carries over from the case
// before.
juce::AudioBuffer<float> render (const Case& c, double sampleRate)
{
    TorvanisRavlokAudioProcessor processor;
    auto& tree = processor.getParameterTree();
    // Fixes the random part of the grit mode; with a varying seed, two renders of unchanged code
    // could differ by more than the limit.
    processor.getChain().sizzle.setGritSeed (12345);

    if (c.presetPath.isNotEmpty())
    {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return a buffer.
        EXPECT_TRUE (processor.loadPresetFile (c.presetPath, false)) << c.presetPath;
    }
    else
    {
        TestSignals::switchAllModulesOff (tree);

        for (const auto& setting : c.settings)
            TestSignals::setParameter (tree, setting.id, setting.value);
    }

    // Quality, like the parameters above, is set before prepareToPlay, so the processor is
    // prepared with the case's state already in place.
    processor.setHighQuality (c.highQuality);
    processor.prepareToPlay (sampleRate, maximumBlockSize);

    auto buffer = drumLoop (sampleRate);
    juce::MidiBuffer midi;
    int block = 0;

    for (int start = 0; start < numFrames; ++block)
    {
        if (c.automate)
        {
            // The pattern adds up to 1132 frames, so 4096 frames take 18 blocks: block runs from 0
            // to 17 and x from 0 to 0.85. Body then climbs from 10 to 95 and Clip falls from 60 to
            // 26.
            const auto x = (float) block / 20.0f;
            TestSignals::setParameter (tree, "paramBoost", 100.0f * std::abs (std::sin (x)));
            TestSignals::setParameter (tree, "paramHeat", 50.0f + 40.0f * std::sin (1.3f * x));
            TestSignals::setParameter (tree, "paramPunch", 80.0f * x / (1.0f + x));
            TestSignals::setParameter (tree, "paramSizzle", 30.0f + 20.0f * std::cos (x));
            TestSignals::setParameter (tree, "paramBody", 10.0f + 5.0f * (float) block);
            TestSignals::setParameter (tree, "paramClip", 60.0f - 2.0f * (float) block);
            TestSignals::setParameter (tree, "paramWidth", 50.0f + 40.0f * std::sin (0.7f * x));
            TestSignals::setParameter (tree, "paramFilterTilt", 50.0f + 30.0f * std::sin (x));
        }

        // The last block is cut to what is left: after 17 blocks 3972 frames are done, so 124 are
        // taken instead of 255.
        const auto n = juce::jmin (blockPattern[(size_t) block % std::size (blockPattern)], numFrames - start);
        // The view refers to the buffer's own memory, so processBlock replaces the input in place
        // and buffer ends up holding the render.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, n);
        processor.processBlock (view, midi);
        start += n;
    }

    return buffer;
}

juce::File referenceFile (double sampleRate)
{
    return juce::File (RAVLOK_REFERENCE_DIR).getChildFile ("renders-" + juce::String ((int) sampleRate) + ".bin.gz");
}

// Declared ahead because writeReferences uses it to keep stored renders.
std::map<juce::String, juce::AudioBuffer<float>> readReferences (double sampleRate);

/** Renders every case, or with keepStored only those the file lacks. */
void writeReferences (double sampleRate, const std::vector<Case>& all, bool keepStored, const juce::StringArray& renew)
{
    // Read fully into memory before the file is deleted below. Without keepStored the map is
    // empty, so every case is rendered.
    const auto stored = keepStored ? readReferences (sampleRate) : std::map<juce::String, juce::AudioBuffer<float>> {};
    juce::MemoryOutputStream raw;

    for (const auto& c : all)
    {
        // A name listed in renew is treated as not found and is rendered again. Stored renders
        // whose case is gone from the list are not copied, so they drop out of the file.
        const auto found = renew.contains (c.name) ? stored.end() : stored.find (c.name);
        const auto output = found != stored.end() ? found->second : render (c, sampleRate);
        // A record is the name, the channel count, the frame count and then the samples channel
        // after channel. readReferences must read in exactly this order.
        raw.writeString (c.name);
        raw.writeInt (output.getNumChannels());
        raw.writeInt (output.getNumSamples());

        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            for (int i = 0; i < output.getNumSamples(); ++i)
                raw.writeFloat (output.getSample (ch, i));
    }

    const auto file = referenceFile (sampleRate);
    file.getParentDirectory().createDirectory();
    // A FileOutputStream on an existing file appends to it, so the old one has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    // Declared after out and therefore destroyed before it, which lets the compressor write its
    // last bytes while the file is still open.
    juce::GZIPCompressorOutputStream zipped (out, 9);
    zipped.write (raw.getData(), raw.getDataSize());
}

// A file that can't be opened gives an empty map: the comparison then fails on the count, while a
// "missing" run renders everything.
std::map<juce::String, juce::AudioBuffer<float>> readReferences (double sampleRate)
{
    std::map<juce::String, juce::AudioBuffer<float>> references;
    juce::FileInputStream file (referenceFile (sampleRate));

    if (! file.openedOk())
        return references;

    juce::GZIPDecompressorInputStream in (file);

    while (! in.isExhausted())
    {
        const auto name = in.readString();
        const auto channels = in.readInt();
        const auto frames = in.readInt();

        // A damaged or cut-off record stops the reading before its sizes are used to allocate; the
        // renders read so far are kept.
        if (channels <= 0 || channels > 2 || frames <= 0 || frames > numFrames)
            break;

        juce::AudioBuffer<float> buffer (channels, frames);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < frames; ++i)
                buffer.setSample (ch, i, in.readFloat());

        references[name] = std::move (buffer);
    }

    return references;
}

class ReferenceRender : public ::testing::TestWithParam<double>
{
};

TEST_P (ReferenceRender, EveryModeAndFactoryPresetSoundsAsBefore)
{
    const auto sampleRate = GetParam();
    const auto all = cases();

    // With the variable set the test writes instead of comparing, and reports itself as skipped
    // rather than passed.
    if (const auto* write = std::getenv ("RAVLOK_WRITE_REFERENCES"))
    {
        const juce::String what (write);
        // Without "renew:" this gives an empty list; "renew:a,b" gives a and b. Any value other
        // than "missing" or a "renew:" list renders all cases again.
        const auto renew = juce::StringArray::fromTokens (what.fromFirstOccurrenceOf ("renew:", false, false), ",", "");
        writeReferences (sampleRate, all, what == "missing" || what.startsWith ("renew:"), renew);
        GTEST_SKIP() << "references written to " << referenceFile (sampleRate).getFullPathName();
    }

    const auto references = readReferences (sampleRate);
    // Together with the lookup by name below, equal counts show that the file and the list hold
    // the same cases, so a leftover render fails too.
    ASSERT_EQ (references.size(), all.size()) << "reference file " << referenceFile (sampleRate).getFullPathName();

    for (const auto& c : all)
    {
        const auto found = references.find (c.name);
        ASSERT_NE (found, references.end()) << c.name;

        const auto output = render (c, sampleRate);
        const auto differenceDb = Measure::relativeDifferenceDb (output, found->second);
        // EXPECT lets the loop go on, so one run reports all the cases that changed.
        EXPECT_LE (differenceDb, referenceLimitDb) << c.name << " at " << sampleRate << " Hz";
    }
}

// Test names may hold only letters, digits and underscores, so 44100.0 is cut to "44100".
INSTANTIATE_TEST_SUITE_P (Rates, ReferenceRender, ::testing::Values (44100.0, 48000.0),
                          [] (const ::testing::TestParamInfo<double>& rate)
                          { return std::to_string ((int) rate.param); });

TEST (ReferenceRender, CatchesASmallChangeOfSound)
{
    // The comparison itself: a change 90 dB down fails, one 110 dB down passes.
    auto reference = drumLoop (48000.0);
    auto changed = reference;
    const auto level = Measure::rms (reference);

    // A signal that alternates between +a and -a has an RMS of exactly a, so scaling it by the
    // reference's RMS and 10^(-90/20) puts the difference 90 dB down, whatever the input is.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numFrames; ++i)
            changed.addSample (ch, i, (i % 2 == 0 ? 1.0f : -1.0f) * (float) (level * std::pow (10.0, -90.0 / 20.0)));

    EXPECT_NEAR (Measure::relativeDifferenceDb (changed, reference), -90.0, 0.1);
    EXPECT_GT (Measure::relativeDifferenceDb (changed, reference), referenceLimitDb);
    // Equal buffers leave a difference of zero, whose level in dB is minus infinity, and that is
    // below any limit.
    EXPECT_EQ (Measure::relativeDifferenceDb (reference, reference), -std::numeric_limits<double>::infinity());
}
} // namespace
