/*
 * Mixes a stereo drum loop from kit recordings at the times given by a fixed score. The score is
 * in seconds, so one list serves every sample rate; rendering repeats it, turns each time into a
 * sample index and adds the panned recording there. Each recording is read and resampled on first
 * use, then kept for the rest of that call. The availability check walks the same score but tests
 * only that the files exist, so one that exists but cannot be decoded shows up later as an empty
 * buffer.
 */
#include "RecordedDrums.h"

#include "BandLimitedResampler.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <map>
#include <vector>

namespace
{
struct Hit
{
    const char* file;
    // From the start of the loop, except in the fill table, which counts triplet steps here until
    // pattern() converts them.
    double seconds;
    float pan; // -1 left ... 1 right
};

// Drummer's view: hats and floor tom to the right, crash and rack tom to the left.
constexpr float hatPan = 0.35f, crashPan = -0.4f, snarePan = -0.05f;
constexpr float tom1Pan = -0.3f, tom2Pan = 0.05f, floorPan = 0.3f;

// One gain for the whole mix at every rate, never a level per rate: about
// -20 LUFS with the loudest hits near -3 dBFS, where the demo loop peaks too.
constexpr float mixGain = 0.43f;

std::vector<Hit> pattern()
{
    // In seconds: a bar is 2.0, so four bars fill the 8.0 of loopSeconds. The two must change
    // together, or repeats overlap or leave a gap.
    constexpr double beat = 0.5, bar = 4 * beat, eighth = beat / 2, triplet = beat / 3;
    std::vector<Hit> hits;

    for (int b = 0; b < 4; ++b)
    {
        const auto start = b * bar;
        const auto fillBar = b == 3;

        // The fill takes the hats' hand over the last two beats.
        for (int e = 0; e < (fillBar ? 4 : 8); ++e)
            hits.push_back ({ e % 2 == 0 ? "SabianHatClosed-Hard.wav" : "SabianHatClosed-Med.wav", start + e * eighth, hatPan });

        hits.push_back ({ "PearlKick-Hardest.wav", start, 0.0f });
        hits.push_back ({ "PearlKick-Hard.wav", start + 2 * beat, 0.0f });
        hits.push_back ({ "PearlSnare-Hard.wav", start + beat, snarePan });

        if (! fillBar)
        {
            hits.push_back ({ "PearlKick-Med.wav", start + 2 * beat + eighth, 0.0f });
            hits.push_back ({ "PearlSnare-Hardest.wav", start + 3 * beat, snarePan });
        }

        if (b == 0)
            hits.push_back ({ "SabianCrash-Hard.wav", start, crashPan });
    }

    // Eighth-note triplets, which fall on whole samples at every rate the
    // eighths do: rack, rack, tom, tom, floor, floor.
    const Hit fill[] = {
        { "PearlTom1-Hard.wav", 0.0, tom1Pan },
        { "PearlTom1-Med.wav", 1.0, tom1Pan },
        { "PearlTom2-Hard.wav", 2.0, tom2Pan },
        { "PearlTom2-Med.wav", 3.0, tom2Pan },
        { "PearlTomFloor-Hard.wav", 4.0, floorPan },
        { "PearlTomFloor-Hardest.wav", 5.0, floorPan },
    };

    // The fill starts at 3 * 2.0 + 2 * 0.5 = 7.0 s, so step 3 lands at 7.5 s.
    for (const auto& hit : fill)
        hits.push_back ({ hit.file, 3 * bar + 2 * beat + hit.seconds * triplet, hit.pan });

    return hits;
}

/** One recording, mono, at the rate it was made. */
bool readRecording (const juce::File& file, std::vector<float>& samples, double& sampleRate)
{
    juce::WavAudioFormat wav;
    // The reader takes over the released stream; true has it deleted even when no reader can be
    // made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    // The cap of 16777216 samples, about 380 s at 44.1 kHz, also keeps the narrowing to int below
    // in range.
    if (reader == nullptr || reader->numChannels < 1 || reader->lengthInSamples <= 0 || reader->lengthInSamples > (1 << 24))
        return false;

    const auto channels = (int) reader->numChannels;
    const auto length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> buffer (channels, length);

    if (! reader->read (&buffer, 0, length, 0, true, true))
        return false;

    samples.assign ((size_t) length, 0.0f);
    // Averages the channels, so a stereo file with equal sides keeps its level.
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::addWithMultiply (samples.data(), buffer.getReadPointer (c), 1.0f / (float) channels, length);

    sampleRate = reader->sampleRate;
    return true;
}
} // namespace

juce::File RecordedDrums::kitFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("RAVLOK_DRUM_KIT", {});

    if (fromEnvironment.isNotEmpty())
        return juce::File (fromEnvironment);

    return juce::File ("/usr/share/hydrogen/data/drumkits/The Black Pearl 1.0");
}

juce::String RecordedDrums::whyUnavailable()
{
    const auto folder = kitFolder();

    for (const auto& hit : pattern())
        if (! folder.getChildFile (hit.file).existsAsFile())
            return "the recorded drum loop needs Debian's hydrogen-drumkits package (the kit \"The Black Pearl 1.0\"), and "
                   + folder.getChildFile (hit.file).getFullPathName()
                   + " is missing: scripts/install-deps.sh installs it, or RAVLOK_DRUM_KIT names another copy of the kit";

    return {};
}

juce::AudioBuffer<float> RecordedDrums::render (double sampleRate, double seconds)
{
    const auto length = (int) std::lround (seconds * sampleRate);
    juce::AudioBuffer<float> loop (2, juce::jmax (0, length));
    loop.clear();

    const auto folder = kitFolder();
    std::map<juce::String, std::vector<float>> atRate;

    // Twenty seconds take passes at 0, 8 and 16 s, the last one cut short.
    for (int repeat = 0; repeat * loopSeconds < seconds; ++repeat)
    {
        for (const auto& hit : pattern())
        {
            auto found = atRate.find (hit.file);

            if (found == atRate.end())
            {
                std::vector<float> recording;
                double recordedRate = 0.0;

                // One unreadable recording discards the whole mix, so no caller gets a loop with a
                // drum missing.
                if (! readRecording (folder.getChildFile (hit.file), recording, recordedRate))
                    return {};

                found = atRate.emplace (hit.file, BandLimitedResampler (recordedRate, sampleRate).process (recording.data(), (int) recording.size())).first;
            }

            const auto& samples = found->second;
            // Rounded, because a triplet time can fall just below its whole sample and truncation
            // would put it one early.
            const auto onset = (int) std::lround ((repeat * loopSeconds + hit.seconds) * sampleRate);
            const auto n = juce::jmin ((int) samples.size(), length - onset);

            // Skips rather than stops: hits are not in time order, so a later entry may still fit.
            if (n <= 0)
                continue;

            // Constant power, unity in the middle.
            const auto angle = (hit.pan + 1.0f) * juce::MathConstants<float>::pi / 4.0f;
            // A pan of 0.35 gives about 0.69 left and 1.23 right, whose squares still add up to 2.
            const float gains[] = { juce::MathConstants<float>::sqrt2 * std::cos (angle),
                                    juce::MathConstants<float>::sqrt2 * std::sin (angle) };

            for (int c = 0; c < 2; ++c)
                loop.addFrom (c, onset, samples.data(), n, gains[c] * mixGain);
        }
    }

    return loop;
}
