/*
 * Checks the shipped preset bank twice over: as documents and by ear, so to speak, by rendering
 * audio. The document tests copy the bank into the fixture's preset root and compare the XML with
 * the processor's real parameters, their ranges and defaults. The sound tests push a four second
 * demo loop through a fresh processor per preset and measure peak, RMS and the difference from the
 * default preset's render. The parameterised suite takes its list from the shipped folder on disk,
 * so adding a preset file there adds a test without a code change.
 */
#include "DemoLoop.h"
#include "PresetTestFixture.h"
#include "Renderer.h"
#include "presets/PresetListBuilder.h"
#include "support/TestSignals.h"

#include <cmath>

namespace
{
const juce::File shippedBank { RAVLOK_FACTORY_PRESETS_DIR };
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double loopSeconds = 4.0;

juce::Array<juce::File> shippedFactoryFiles()
{
    auto files = shippedBank.getChildFile ("Factory").findChildFiles (juce::File::findFiles, true, "*.torvanis");
    // Sorting fixes the order, which a directory scan does not guarantee, so the parameterised
    // tests come in the same order on each machine.
    files.sort();
    return files;
}

/** The shipped bank copied into the test's preset root, as the installer lays it out. */
struct FactoryBank : PresetTestFixture
{
    void SetUp() override
    {
        // The base fixture has to run first because the copy goes into the root it provides.
        PresetTestFixture::SetUp();
        ASSERT_TRUE (shippedBank.isDirectory()) << shippedBank.getFullPathName();
        ASSERT_TRUE (shippedBank.copyDirectoryTo (root()));
    }

    // Maps a shipped file to its installed copy by its path below the bank: Factory/A/B.torvanis
    // there becomes Factory/A/B.torvanis under root().
    juce::File installed (const juce::File& shipped) { return root().getChildFile (shipped.getRelativePathFrom (shippedBank)); }
};

// Averages the channels' power, not their RMS values. With channel RMS of 0.3 and 0.4 it gives
// sqrt((0.09 + 0.16) / 2), about 0.354. The buffer needs at least one channel.
double stereoRms (const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        sum += std::pow (TestSignals::rms (buffer.getReadPointer (c), buffer.getNumSamples()), 2.0);

    return std::sqrt (sum / buffer.getNumChannels());
}

juce::AudioBuffer<float> demoLoop() { return DemoLoop::render (sampleRate, loopSeconds); }

/** Renders the demo loop through a fresh processor after loading the preset
    through the preset manager, as `ravlok-render --demo --preset` does: the
    latency is compensated, so a preset that only delays the signal does not
    pass for a different sound. */
juce::AudioBuffer<float> render (const juce::File& preset)
{
    TorvanisRavlokAudioProcessor processor;
    const auto problem = Renderer::loadPreset (processor, preset);
    // An empty string means the load worked. EXPECT is used because ASSERT needs a function
    // returning void; the path check after it catches a load that reports no problem but leaves
    // another preset current.
    EXPECT_TRUE (problem.isEmpty()) << problem;
    EXPECT_EQ (processor.getPresetManager().getCurrentPresetPath(), preset.getFullPathName());

    return Renderer::process (processor, demoLoop(), sampleRate, blockSize);
}

struct Levels
{
    bool finite = true;
    float peak = 0.0f;
    double rms = 0.0;
};

// A single NaN or Inf sample makes the peak and RMS infinite, so upper limits fail on it. A lower
// limit would still pass, which is why the callers assert finite before they look at the numbers.
Levels measure (const juce::AudioBuffer<float>& buffer)
{
    Levels levels;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            levels.finite = levels.finite && std::isfinite (buffer.getSample (c, i));

    levels.peak = levels.finite ? buffer.getMagnitude (0, buffer.getNumSamples()) : INFINITY;
    levels.rms = levels.finite ? stereoRms (buffer) : INFINITY;
    return levels;
}
} // namespace

TEST_F (FactoryBank, EveryFileIsACompleteFactoryDocument)
{
    const auto files = shippedFactoryFiles();
    EXPECT_GE (files.size(), 24);

    for (const auto& shipped : files)
    {
        SCOPED_TRACE (shipped.getRelativePathFrom (shippedBank).toStdString());
        const auto file = installed (shipped);
        EXPECT_TRUE (manager().isPresetFile (file));
        EXPECT_TRUE (manager().isFactoryPreset (file));

        const auto xml = juce::XmlDocument::parse (file);
        ASSERT_NE (xml, nullptr);
        ASSERT_GT (xml->getNumAttributes(), 0);
        EXPECT_EQ (xml->getAttributeName (0), "type");

        // One PARAM per parameter, each inside its parameter's range, then the version.
        juce::StringArray ids;

        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = param->getStringAttribute ("id");
            ids.add (id);

            // This entry carries the version instead of a value and matches no parameter, so it
            // must not reach the lookup below. It is also the extra one in the counts after the
            // loop.
            if (id == "additional_data")
            {
                EXPECT_EQ (param->getStringAttribute ("preset_version"), "1.0.1");
                continue;
            }

            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (tree().getParameter (id));
            ASSERT_NE (parameter, nullptr) << id;
            // A missing value becomes NaN, and since comparisons with NaN are false, the range
            // check then fails instead of accepting a silent zero.
            const auto value = (float) param->getDoubleAttribute ("value", std::nan (""));
            const auto range = parameter->getNormalisableRange();
            EXPECT_TRUE (value >= range.start && value <= range.end) << id << " = " << value;
            // Snapping moves a value to the nearest step of the parameter's interval; a value
            // already on a step stays put within the tolerance.
            EXPECT_NEAR (range.snapToLegalValue (value), value, 1.0e-4f) << id << " is off its interval";
        }

        EXPECT_EQ (ids.size(), processor->getParameters().size() + 1);
        // The first count alone would accept one id written twice and another left out. Removing
        // duplicates and counting again exposes that case.
        ids.removeDuplicates (false);
        EXPECT_EQ (ids.size(), processor->getParameters().size() + 1) << "duplicate PARAM ids";

        // Every folder on the way follows the "_NN Name" convention.
        for (auto folder = file.getParentDirectory(); folder != root().getChildFile ("Factory"); folder = folder.getParentDirectory())
            EXPECT_NE (PresetListBuilder::folderSortKey (folder.getFileName()), 999) << folder.getFileName();
    }
}

TEST_F (FactoryBank, DefaultHoldsTheParameterDefaultsAndIsListedFirst)
{
    const auto file = manager().getDefaultPresetFile();
    ASSERT_TRUE (manager().isPresetFile (file));
    // The default preset belongs to the bank but is not one of the factory presets.
    EXPECT_FALSE (manager().isFactoryPreset (file));

    const auto xml = juce::XmlDocument::parse (file);

    for (auto* p : processor->getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (parameter, nullptr);
        const auto* element = xml->getChildByAttribute ("id", parameter->getParameterID());
        ASSERT_NE (element, nullptr) << parameter->getParameterID();
        // getDefaultValue is normalised to 0..1 while the file stores real units, so the default
        // is converted before comparing.
        EXPECT_NEAR (element->getDoubleAttribute ("value"), parameter->convertFrom0to1 (parameter->getDefaultValue()), 1.0e-3)
            << parameter->getParameterID();
    }

    PresetList list;
    manager().buildProductPresetList (list);
    ASSERT_FALSE (list.entries.empty());
    EXPECT_EQ (list.entries.front().path, file.getFullPathName());
    // The list holds the factory files and the default, hence the one extra entry.
    EXPECT_EQ ((int) list.entries.size(), shippedFactoryFiles().size() + 1);
}

TEST_F (FactoryBank, TheDemoLoopHasWhatThePresetsWorkOn)
{
    const auto loop = demoLoop();
    const auto levels = measure (loop);

    ASSERT_TRUE (levels.finite);
    // -2 dB is a gain of about 0.79, so the loop must peak below that.
    EXPECT_LT (levels.peak, juce::Decibels::decibelsToGain (-2.0f)); // headroom for presets that add level
    EXPECT_GT (levels.rms, 0.03);

    // Stereo, so that width settings have something to work on.
    double side = 0.0;

    // Sums the squared left-right difference, which is zero for a mono loop. Its RMS must exceed
    // one hundredth of the loop's level, as -40 dB is a factor of 0.01.
    for (int i = 0; i < loop.getNumSamples(); ++i)
        side += std::pow (loop.getSample (0, i) - loop.getSample (1, i), 2.0);

    EXPECT_GT (TestSignals::gainDb (std::sqrt (side / loop.getNumSamples()), levels.rms), -40.0);

    // Lows from the kick and highs from the hats, each within 20 dB of the whole.
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    const std::pair<const char*, Coefficients::Ptr> bands[] = { { "low", Coefficients::makeLowPass (sampleRate, 120.0f) },
                                                                { "high", Coefficients::makeHighPass (sampleRate, 6000.0f) } };

    for (const auto& [name, coefficients] : bands)
    {
        // Each band starts with a new filter and a fresh copy of the loop, so neither filter
        // memory nor filtered samples carry over. Only the left channel is filtered and measured.
        juce::dsp::IIR::Filter<float> filter (coefficients);
        auto band = loop;
        auto* data = band.getWritePointer (0);

        for (int i = 0; i < band.getNumSamples(); ++i)
            data[i] = filter.processSample (data[i]);

        EXPECT_GT (TestSignals::gainDb (TestSignals::rms (data, band.getNumSamples()), levels.rms), -20.0) << name;
    }
}

//==============================================================================
/** One rendering check per shipped factory preset. */
struct FactoryPresetSound : FactoryBank,
                            ::testing::WithParamInterface<juce::String>
{
};

TEST_P (FactoryPresetSound, StaysCleanLevelledAndAudiblyItsOwn)
{
    const auto input = demoLoop();
    const auto inputRms = stereoRms (input);
    // The default is rendered through the same path as the preset, so what differs between the two
    // is the preset's settings.
    const auto reference = render (manager().getDefaultPresetFile());
    const auto output = render (root().getChildFile (GetParam()));
    const auto levels = measure (output);

    ASSERT_TRUE (levels.finite) << "NaN or Inf in the output";
    // The output gain comes after Clip's ceiling: a preset keeps its peaks
    // under -0.3 dBFS on a loop that peaks at -3 dBFS.
    EXPECT_LE (juce::Decibels::gainToDecibels (levels.peak), -0.3f) << "peak " << juce::Decibels::gainToDecibels (levels.peak) << " dBFS";
    const auto levelDb = TestSignals::gainDb (levels.rms, inputRms);
    // 9 dB either way allows an output between roughly 0.35 and 2.8 times the input's RMS.
    EXPECT_LE (std::abs (levelDb), 9.0) << "output RMS " << levelDb << " dB against the input";

    // Different from the default by more than -40 dB of the input level.
    auto difference = output;

    // Adding the reference with a gain of -1 subtracts it sample by sample. This depends on both
    // renders having the same length and alignment.
    for (int c = 0; c < 2; ++c)
        difference.addFrom (c, 0, reference, c, 0, reference.getNumSamples(), -1.0f);

    const auto differenceDb = TestSignals::gainDb (stereoRms (difference), inputRms);
    EXPECT_GT (differenceDb, -40.0) << "sounds like the default";
}

namespace
{
// Runs while the tests are being registered, before a fixture exists, so it reads the shipped
// folder and returns relative paths that the test later resolves against root().
std::vector<juce::String> factoryPresetPaths()
{
    std::vector<juce::String> paths;

    for (const auto& file : shippedFactoryFiles())
        paths.push_back (file.getRelativePathFrom (shippedBank));

    return paths;
}

// GoogleTest accepts only letters, digits and underscores here, so "Warm Kick-2.torvanis" becomes
// WarmKick2. The names must also be unique in the suite, and the folder is not part of them, so
// file names need to differ in their letters or digits.
std::string testNameFor (const ::testing::TestParamInfo<juce::String>& info)
{
    juce::String name;

    for (auto c : info.param.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false))
        if (juce::CharacterFunctions::isLetterOrDigit (c))
            name << juce::String::charToString (c);

    return name.toStdString();
}
} // namespace

INSTANTIATE_TEST_SUITE_P (Shipped, FactoryPresetSound, ::testing::ValuesIn (factoryPresetPaths()), testNameFor);

// Bounds the default preset's render on its own: its peak may not pass full scale, and its RMS
// must stay within 9 dB of the input's.
TEST_F (FactoryBank, DefaultRenderIsCleanAndUnity)
{
    const auto input = demoLoop();
    const auto levels = measure (render (manager().getDefaultPresetFile()));

    ASSERT_TRUE (levels.finite);
    EXPECT_LE (levels.peak, 1.0f);
    EXPECT_LE (std::abs (TestSignals::gainDb (levels.rms, stereoRms (input))), 9.0);
}
