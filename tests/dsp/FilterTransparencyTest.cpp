// The Filter at its neutral settings must leave a signal as it is: no noise,
// no distortion, at any rate the product accepts, and no dependence on how a
// host cuts the audio into blocks.

#include "Renderer.h"
#include "core/TorvanisRavlokAudioProcessor.h"
#include "dsp/modules/RavlokFilterProcessor.h"
#include "support/Measure.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;
const auto minusSixDb = std::pow (10.0, -6.0 / 20.0);

/** A stereo tone: a sine on the left, the same tone a quarter period later on
    the right. The phase is reduced in double before the sine, so the tone
    stays exact however long it runs. */
juce::AudioBuffer<float> stereoTone (int numSamples, double frequencyHz, double sampleRate, double amplitude)
{
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        auto cycles = frequencyHz * (double) i / sampleRate;
        cycles -= std::floor (cycles);
        buffer.setSample (0, i, (float) (amplitude * std::sin (twoPi * cycles)));
        buffer.setSample (1, i, (float) (amplitude * std::cos (twoPi * cycles)));
    }

    return buffer;
}

/** Solves a small dense system in place by Gaussian elimination with partial pivoting. */
std::vector<double> solve (std::vector<std::vector<double>> matrix, std::vector<double> rhs)
{
    const auto m = rhs.size();

    for (size_t col = 0; col < m; ++col)
    {
        auto pivot = col;

        for (size_t row = col + 1; row < m; ++row)
            if (std::abs (matrix[row][col]) > std::abs (matrix[pivot][col]))
                pivot = row;

        std::swap (matrix[col], matrix[pivot]);
        std::swap (rhs[col], rhs[pivot]);

        for (size_t row = col + 1; row < m; ++row)
        {
            const auto factor = matrix[row][col] / matrix[col][col];

            for (size_t k = col; k < m; ++k)
                matrix[row][k] -= factor * matrix[col][k];

            rhs[row] -= factor * rhs[col];
        }
    }

    std::vector<double> x (m);

    for (size_t row = m; row-- > 0;)
    {
        auto sum = rhs[row];

        for (size_t k = row + 1; k < m; ++k)
            sum -= matrix[row][k] * x[k];

        x[row] = sum / matrix[row][row];
    }

    return x;
}

/** What is left of data[0..numSamples) once DC, the tone at frequencyHz and its
    harmonics (up to the fifth, below Nyquist) are fitted by least squares and
    taken away: the energy of the rest relative to the fitted tone's, in dB.
    phaseOrigin is the index of data[0] in the whole signal. */
double noiseAndDistortionDb (const float* data, int numSamples, double frequencyHz, double sampleRate, int phaseOrigin)
{
    std::vector<std::vector<double>> basis;
    basis.emplace_back ((size_t) numSamples, 1.0);

    for (int harmonic = 1; harmonic <= 5 && harmonic * frequencyHz < 0.5 * sampleRate; ++harmonic)
    {
        std::vector<double> sines ((size_t) numSamples), cosines ((size_t) numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            auto cycles = harmonic * frequencyHz * (double) (phaseOrigin + i) / sampleRate;
            cycles -= std::floor (cycles);
            sines[(size_t) i] = std::sin (twoPi * cycles);
            cosines[(size_t) i] = std::cos (twoPi * cycles);
        }

        basis.push_back (std::move (sines));
        basis.push_back (std::move (cosines));
    }

    const auto m = basis.size();
    std::vector<std::vector<double>> gram (m, std::vector<double> (m));
    std::vector<double> projections (m);

    for (size_t j = 0; j < m; ++j)
    {
        for (size_t k = j; k < m; ++k)
        {
            double sum = 0.0;

            for (int i = 0; i < numSamples; ++i)
                sum += basis[j][(size_t) i] * basis[k][(size_t) i];

            gram[j][k] = gram[k][j] = sum;
        }

        double sum = 0.0;

        for (int i = 0; i < numSamples; ++i)
            sum += basis[j][(size_t) i] * (double) data[i];

        projections[j] = sum;
    }

    const auto weights = solve (gram, projections);
    double rest = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        auto fitted = 0.0;

        for (size_t j = 0; j < m; ++j)
            fitted += weights[j] * basis[j][(size_t) i];

        const auto difference = (double) data[i] - fitted;
        rest += difference * difference;
    }

    const auto toneEnergy = 0.5 * numSamples * (weights[1] * weights[1] + weights[2] * weights[2]);
    return 10.0 * std::log10 (juce::jmax (rest, 1.0e-300) / toneEnergy);
}

/** The worse channel of a stereo render, over [start, end). */
double worstNoiseAndDistortionDb (const juce::AudioBuffer<float>& buffer, int start, double frequencyHz, double sampleRate)
{
    const auto length = buffer.getNumSamples() - start;
    auto worst = -std::numeric_limits<double>::infinity();

    for (int c = 0; c < 2; ++c)
    {
        const auto db = noiseAndDistortionDb (buffer.getReadPointer (c, start), length, frequencyHz, sampleRate, start);
        worst = std::isnan (db) ? db : juce::jmax (worst, db);
    }

    return worst;
}

/** The Filter settings the plug-in starts with, as its parameters route them to the chain. */
struct FilterSettings
{
    float highPassHz, lowPassHz, tilt;
};

FilterSettings chainDefaults()
{
    TorvanisRavlokAudioProcessor processor;
    const auto& filter = processor.getChain().filter;
    return { filter.getHighPassTarget(), filter.getLowPassTarget(), filter.getTilt() };
}

void apply (RavlokFilterProcessor& filter, const FilterSettings& settings)
{
    filter.setHighPassFrequency (settings.highPassHz);
    filter.setLowPassFrequency (settings.lowPassHz);
    filter.setTilt (settings.tilt);
}

// Long enough for a 20 Hz high-pass to forget how the tone started (its
// transient falls by more than 190 dB), then a quarter of a second measured.
constexpr double settleSeconds = 0.3, measureSeconds = 0.25;

// Heat's offset blocker, a couple of hertz low, takes this long to forget
// the tone's start as thoroughly.
constexpr double chainSettleSeconds = 2.0;

const double everyTestRate[] = { 44100.0, 48000.0, 96000.0, 192000.0, 705600.0, 768000.0 };

// Tones whose periods do not repeat within a few samples, so that rounding
// errors spread as noise instead of hiding under harmonics.
const double tones[] = { 100.3, 997.0, 5003.0 };
} // namespace

TEST (FilterTransparency, DefaultsAddNoNoiseOrDistortionAtAnyRate)
{
    const auto defaults = chainDefaults();
    ASSERT_EQ (defaults.tilt, 50.0f);

    for (const auto rate : everyTestRate)
    {
        for (const auto frequencyHz : tones)
        {
            RavlokFilterProcessor filter;
            apply (filter, defaults);
            filter.prepare ({ rate, 512, 2 });

            const auto settle = (int) (settleSeconds * rate);
            auto buffer = stereoTone (settle + (int) (measureSeconds * rate), frequencyHz, rate, minusSixDb);
            Measure::runModule (filter, buffer, 512);

            EXPECT_LE (worstNoiseAndDistortionDb (buffer, settle, frequencyHz, rate), -120.0)
                << frequencyHz << " Hz at " << rate << " Hz";
        }
    }
}

TEST (FilterTransparency, TheWholeChainAtItsDefaultsStaysClean)
{
    // Every module is on when the plug-in is inserted; at their defaults they
    // must not add a floor of their own to a clean tone. The render runs on
    // past the measured stretch: its last samples hold the end of the tone as
    // the oversamplers' filters ring it out, which is not noise.
    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        TorvanisRavlokAudioProcessor processor;
        const auto settle = (int) (chainSettleSeconds * rate), measured = (int) (measureSeconds * rate);
        const auto input = stereoTone (settle + measured + (int) (0.05 * rate), 997.0, rate, minusSixDb);
        const auto output = Renderer::process (processor, input, rate, 512);
        juce::AudioBuffer<float> stretch (2, settle + measured);

        for (int c = 0; c < 2; ++c)
            stretch.copyFrom (c, 0, output, c, 0, settle + measured);

        const auto db = worstNoiseAndDistortionDb (stretch, settle, 997.0, rate);
        EXPECT_LE (db, -110.0) << rate << " Hz";
    }
}

TEST (FilterTransparency, NonFlatSettingsStayStableAndKeepTheirLawsAtEveryRate)
{
    struct Case
    {
        double frequencyHz, expectedDb;
    };

    // A Butterworth high-pass at 20 Hz and low-pass at 20 kHz, each 3 dB down
    // at its own frequency and flat between; the tilt fully right lifts the
    // top by about 6 dB.
    const Case untilted[] = { { 20.0, -3.0103 }, { 1000.0, 0.0 }, { 20000.0, -3.0103 } };

    for (const auto rate : { 44100.0, 192000.0, 705600.0, 768000.0 })
    {
        for (const auto& c : untilted)
        {
            RavlokFilterProcessor filter;
            filter.setHighPassFrequency (20.0f);
            filter.setLowPassFrequency (20000.0f);
            filter.prepare ({ rate, 512, 2 });

            // A whole number of periods of every tone is measured after the settling.
            const auto settle = (int) (settleSeconds * rate);
            const auto length = (int) (measureSeconds * rate);
            auto buffer = stereoTone (settle + length, c.frequencyHz, rate, 0.5);
            Measure::runModule (filter, buffer, 512);

            const auto gainDb = Measure::decibels (Measure::amplitudeAt (buffer, 0, settle, length, c.frequencyHz, rate) / 0.5);
            EXPECT_NEAR (gainDb, c.expectedDb, 0.01) << c.frequencyHz << " Hz at " << rate << " Hz";
        }

        // Steep settings and a full tilt on loud noise: bounded and finite.
        RavlokFilterProcessor filter;
        filter.setHighPassFrequency (500.0f);
        filter.setLowPassFrequency (2000.0f);
        filter.setTilt (0.0f);
        filter.prepare ({ rate, 512, 2 });

        const auto length = (int) (0.2 * rate);
        auto buffer = TestSignals::noise (2, length, 1.0f);
        Measure::runModule (filter, buffer, 512);

        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_LT (Measure::peak (buffer, ch), 2.0f) << rate << " Hz";
            EXPECT_LT (TestSignals::rms (buffer.getReadPointer (ch, length / 2), length / 2), 0.5) << rate << " Hz";
        }
    }
}

TEST (FilterTransparency, AGlideSoundsTheSameWhateverTheBlockSize)
{
    constexpr double rate = 48000.0;
    constexpr int length = 9600; // four times the 50 ms glide
    const auto input = TestSignals::noise (2, length, 0.5f, 7);

    auto render = [&] (int blockSize)
    {
        RavlokFilterProcessor filter;
        apply (filter, chainDefaults());
        filter.setTilt (80.0f);
        filter.prepare ({ rate, 4096, 2 });

        // New targets at the start: both pass filters glide while the tilt runs.
        filter.setHighPassFrequency (400.0f);
        filter.setLowPassFrequency (6000.0f);

        auto buffer = input;
        Measure::runModule (filter, buffer, blockSize);
        EXPECT_EQ (filter.getHighPassFrequency(), 400.0f);
        EXPECT_EQ (filter.getLowPassFrequency(), 6000.0f);
        return buffer;
    };

    const auto reference = render (4096);
    EXPECT_GT (Measure::relativeDifferenceDb (reference, input), -10.0); // it did filter

    for (const auto blockSize : { 1, 7, 64, 512 })
    {
        const auto output = render (blockSize);
        const auto differenceDb = Measure::relativeDifferenceDb (output, reference);
        EXPECT_TRUE (std::isinf (differenceDb) && differenceDb < 0.0) << "blocks of " << blockSize << ": " << differenceDb << " dB";
    }
}
