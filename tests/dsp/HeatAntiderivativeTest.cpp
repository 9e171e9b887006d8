// Heat's high-quality curves: the antiderivatives against numeric integration,
// the means over a step (and the hat of three samples) against the curve's
// own mean, the lanes and blocks against each other, and what the module
// does with them: delay, reset, and the noise floor of slow tones.

#include "dsp/modules/RavlokHeatAntialiasing.h"
#include "dsp/modules/RavlokHeatProcessor.h"
#include "support/Measure.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
using Curve = RavlokHeatAntiderivatives::Curve;
using Heat = RavlokHeatProcessor;

const char* const modeNames[] = { "Blaze", "Demon", "Flame", "Pyro" };

/** Heat's curve in a mode at an amount, as the high-quality path gets it. */
Curve curveAt (int mode, float amountPercent)
{
    RavlokHeatProcessor heat;
    heat.setAmount (amountPercent);
    return RavlokHeatAntiderivatives::curveFor (mode, heat.getAmount(), mode == Heat::pyro ? heat.getPyroDrive() : heat.getDrive(),
                                                heat.getShaper());
}

/** The points where a curve changes its formula (in x). */
std::vector<double> breakpointsOf (const Curve& c)
{
    switch (c.mode)
    {
        case Heat::demon:
            return { -2.0 / (3.0 * c.gain), -1.0 / (3.0 * c.gain), 1.0 / (3.0 * c.gain), 2.0 / (3.0 * c.gain) };
        case Heat::pyro:
            return { -c.lowerThreshold / c.gain, c.upperThreshold / c.gain };
        default:
            return { 0.0 };
    }
}

/** The integral of f from a to b: five-point Gauss-Legendre on pieces of at
    most 1/64 of each stretch between breakpoints (where f is smooth), and
    no longer than 0.01. */
template <typename Function>
double integrate (Function&& f, double a, double b, const std::vector<double>& breakpoints)
{
    const auto sign = b < a ? -1.0 : 1.0;
    const auto from = std::min (a, b), to = std::max (a, b);
    std::vector<double> edges { from };

    for (const auto p : breakpoints)
        if (p > from && p < to)
            edges.push_back (p);

    edges.push_back (to);
    std::sort (edges.begin(), edges.end());
    const double nodes[] = { 0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640, 0.9061798459386640 };
    const double weights[] = { 0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891, 0.2369268850561891 };
    double sum = 0.0;

    for (size_t e = 0; e + 1 < edges.size(); ++e)
    {
        const auto pieces = std::max (64, (int) std::ceil ((edges[e + 1] - edges[e]) / 0.01));
        const auto width = (edges[e + 1] - edges[e]) / pieces;

        for (int piece = 0; piece < pieces; ++piece)
        {
            const auto centre = edges[e] + (piece + 0.5) * width;

            for (int k = 0; k < 5; ++k)
                sum += 0.5 * width * weights[k] * f (centre + 0.5 * width * nodes[k]);
        }
    }

    return sign * sum;
}

/** The curve's exact mean over [previous, x]. */
double exactMean (const Curve& c, double x, double previous)
{
    if (x == previous)
        return RavlokHeatAntiderivatives::curveOf (c, x);

    const auto curve = [&c] (double t)
    { return RavlokHeatAntiderivatives::curveOf (c, t); };
    return integrate (curve, previous, x, breakpointsOf (c)) / (x - previous);
}

/** The curve's mean over the hat three samples span: the linear B-spline
    with knots at the three, 2 / (c - a) times the hat of height 1 at b. */
double exactHatMean (const Curve& c, double x0, double x1, double x2)
{
    double knots[] = { x0, x1, x2 };
    std::sort (std::begin (knots), std::end (knots));
    const auto a = knots[0], b = knots[1], top = knots[2];

    if (top == a)
        return RavlokHeatAntiderivatives::curveOf (c, a);

    const auto curve = [&c] (double t)
    { return RavlokHeatAntiderivatives::curveOf (c, t); };
    auto breakpoints = breakpointsOf (c);
    breakpoints.push_back (b);
    const auto weighted = [&] (double t)
    {
        const auto hat = t <= b ? (b > a ? (t - a) / (b - a) : 1.0) : (top > b ? (top - t) / (top - b) : 1.0);
        return curve (t) * hat;
    };

    return 2.0 / (top - a) * integrate (weighted, a, top, breakpoints);
}

/** The curves the tests run: every mode at full, halfway-ish and barely on. */
std::vector<Curve> everyCurve()
{
    std::vector<Curve> curves;

    for (int mode = 0; mode < 4; ++mode)
        for (const auto amount : { 100.0f, 37.0f, 0.5f })
            curves.push_back (curveAt (mode, amount));

    return curves;
}

juce::String nameOf (const Curve& c) { return juce::String (modeNames[c.mode]) + " (k " + juce::String (c.k) + ", drive " + juce::String (c.gain) + ")"; }

const double points[] = { -10.0, -3.0, -1.2, -0.7, -0.3, -0.11, -0.0316, -0.03, -1.0e-3, -1.0e-6, 0.0,
                          1.0e-6, 1.0e-3, 0.03, 0.1, 0.105, 0.2, 0.211, 0.3, 0.3162, 0.7, 1.2, 3.0, 10.0 };
} // namespace

TEST (HeatAntiderivatives, EachIntegralMatchesNumericIntegrationOfItsCurve)
{
    for (const auto& c : everyCurve())
    {
        SCOPED_TRACE (nameOf (c));
        const auto curve = [&c] (double t)
        { return RavlokHeatAntiderivatives::curveOf (c, t); };

        for (const auto x : points)
        {
            const auto expected = integrate (curve, 0.0, x, breakpointsOf (c));
            const auto integral = RavlokHeatAntiderivatives::integralOf (c, x);
            EXPECT_NEAR (integral, expected, 1.0e-14 + 1.0e-12 * std::abs (expected)) << "x " << x;
        }
    }
}

TEST (HeatAntiderivatives, DemonsSecondIntegralMatchesNumericIntegrationOfItsFirst)
{
    for (const auto amount : { 100.0f, 37.0f, 0.5f })
    {
        const auto c = curveAt (Heat::demon, amount);
        SCOPED_TRACE (nameOf (c));
        const auto integral = [&c] (double t)
        { return RavlokHeatAntiderivatives::integralOf (c, t); };

        for (const auto x : points)
        {
            const auto expected = integrate (integral, 0.0, x, breakpointsOf (c));
            EXPECT_NEAR (RavlokHeatAntiderivatives::secondIntegralOf (c, x), expected, 1.0e-14 + 1.0e-12 * std::abs (expected)) << "x " << x;
        }
    }
}

TEST (HeatAntiderivatives, TheCurvesInDoubleAreTheOneSampleCurves)
{
    // The means stand for the curves the standard path runs: the same
    // shapes, to within float rounding.
    for (int mode = 0; mode < 4; ++mode)
    {
        for (const auto amount : { 100.0f, 37.0f, 0.5f })
        {
            RavlokHeatProcessor heat;
            heat.setAmount (amount);
            const auto c = curveAt (mode, amount);
            SCOPED_TRACE (nameOf (c));

            for (auto x = -3.0f; x <= 3.0f; x += 0.0137f)
            {
                const auto expected = mode == Heat::blaze   ? Heat::blazeCurve (x, heat.getAmount())
                                      : mode == Heat::demon ? Heat::demonCurve (x, heat.getDrive())
                                      : mode == Heat::flame ? Heat::flameCurve (x, heat.getDrive())
                                                            : heat.getShaper().processValue (heat.getPyroDrive() * x);
                ASSERT_NEAR (RavlokHeatAntiderivatives::curveOf (c, (double) x), expected, 1.0e-6) << x;
            }
        }
    }
}

TEST (HeatAntiderivatives, FirstOrderMeansMatchTheCurvesMeanOverEveryKindOfStep)
{
    // Steps of every length around every part of each curve, both ways: none,
    // too short for a difference quotient in float, short, across zero and
    // the thresholds, up to the lengths the series leave to the
    // double-precision quotient, and just either side of where they do.
    const double centres[] = { -1.3, -0.5, -0.2, -0.0316, -0.01, 0.0, 0.02, 0.1, 0.3162, 0.5, 2.0 };
    const double halfSteps[] = { 0.0, 1.0e-7, 1.0e-4, 1.0e-2, 0.05, 0.1, 0.2, 0.3, 0.8, 2.0 };

    for (const auto& c : everyCurve())
    {
        if (c.mode == Heat::demon)
            continue; // second order

        SCOPED_TRACE (nameOf (c));
        auto worst = 0.0;
        std::vector<double> steps (std::begin (halfSteps), std::end (halfSteps));

        // Either side of the longest half step Pyro's series take (in u).
        if (c.mode == Heat::pyro)
            for (const auto edge : { 0.3499, 0.3501 })
                steps.push_back (edge / c.gain);

        for (const auto centre : centres)
        {
            // Either side of where Blaze's r reaches the series' limit.
            auto stepsHere = steps;

            if (c.mode == Heat::blaze)
                for (const auto edge : { 0.3499, 0.3501 })
                    stepsHere.push_back (edge * (1.0 + c.k * std::abs (centre)) / c.k);

            for (const auto halfStep : stepsHere)
            {
                for (const auto direction : { 1.0, -1.0 })
                {
                    const auto x = (float) (centre + direction * halfStep);
                    const auto previous = (float) (centre - direction * halfStep);
                    const auto expected = exactMean (c, x, previous);
                    const auto mean = RavlokHeatAntialiasing::firstOrderMean (c, x, previous);
                    // Float rounding of the values the step passes through.
                    const auto scale = std::max ({ 1.0, std::abs (RavlokHeatAntiderivatives::curveOf (c, x)),
                                                   std::abs (RavlokHeatAntiderivatives::curveOf (c, previous)) });
                    const auto error = std::abs ((double) mean - expected) / scale;
                    worst = std::max (worst, error);
                    EXPECT_LE (error, 2.5e-7) << "from " << previous << " to " << x;
                }
            }
        }

        std::printf ("[ means    ] %-34s worst error %.2e\n", nameOf (c).toRawUTF8(), worst);
    }
}

TEST (HeatAntiderivatives, FirstOrderMeansGoSmoothlyToTheCurveAsTheStepCloses)
{
    // As the step shrinks to nothing the mean must go to the curve at the
    // midpoint, without a jump anywhere on the way (no step length at which
    // one formula hands over to another may show).
    for (const auto& c : everyCurve())
    {
        if (c.mode == Heat::demon)
            continue;

        SCOPED_TRACE (nameOf (c));

        for (const auto centre : { -0.4, -0.0316, -0.005, 0.0, 0.005, 0.1, 0.3162, 1.5 })
        {
            auto previousMean = (double) RavlokHeatAntialiasing::firstOrderMean (c, (float) (centre + 0.5), (float) (centre - 0.5));
            auto previousExact = exactMean (c, centre + 0.5, centre - 0.5);

            for (auto halfStep = 0.5; halfStep > 1.0e-9; halfStep *= 0.93)
            {
                const auto x = (float) (centre + halfStep), previous = (float) (centre - halfStep);
                const auto mean = (double) RavlokHeatAntialiasing::firstOrderMean (c, x, previous);
                const auto exact = exactMean (c, x, previous);
                ASSERT_LE (std::abs ((mean - previousMean) - (exact - previousExact)), 4.0e-7) << "centre " << centre << ", half step " << halfStep;
                previousMean = mean;
                previousExact = exact;
            }

            EXPECT_NEAR (RavlokHeatAntialiasing::firstOrderMean (c, (float) centre, (float) centre),
                         RavlokHeatAntiderivatives::curveOf (c, (double) (float) centre), 1.0e-7);
        }
    }
}

TEST (HeatAntiderivatives, DemonsSecondOrderMeanIsTheCurveWeightedByTheHat)
{
    // Three samples far apart, close together in every pairing, just either
    // side of the shortest step the quotients take, and across the corners.
    const auto tiny = RavlokHeatAntialiasing::shortestSecondOrderStep;
    const struct
    {
        double x0, x1, x2;
    } triples[] = {
        { 0.3, 0.1, -0.2 },
        { 0.05, 0.06, 0.07 },
        { 0.2, 0.2, 0.2 },
        { 0.15, 0.15 + 0.5 * tiny, 0.12 },
        { 0.15, 0.15 + 0.99 * tiny, 0.12 },
        { 0.15, 0.15 + 1.01 * tiny, 0.12 },
        { 0.4, 0.1, 0.4 + 0.3 * tiny },
        { 0.4, 0.1, 0.4 + 0.99 * tiny },
        { 0.4, 0.1, 0.4 + 1.01 * tiny },
        { 0.18, 0.18 + 0.4 * tiny, 0.18 + 0.2 * tiny },
        { 0.18, 0.18 + 0.99 * tiny, 0.18 - 0.99 * tiny },
        { 0.105, 0.1055, 0.106 },
        { 0.21, 0.2105, 0.211 },
        { -0.105, -0.107, -0.109 },
        { 0.104, 0.107, 0.104 },
        { 0.5, -0.5, 0.0 },
        { 1.7, 1.2, 0.9 },
        { -2.0, 0.25, 1.1 },
    };

    for (const auto amount : { 100.0f, 37.0f, 0.5f })
    {
        const auto c = curveAt (Heat::demon, amount);
        SCOPED_TRACE (nameOf (c));
        auto worst = 0.0;

        for (const auto& t : triples)
        {
            // Each triple also scaled to the drive, so that it sits on the same part of the curve.
            for (const auto scale : { 1.0, 3.1622776601683795 / c.gain })
            {
                const auto x0 = t.x0 * scale, x1 = t.x1 * scale, x2 = t.x2 * scale;
                const auto expected = exactHatMean (c, x0, x1, x2);
                const auto error = std::abs (RavlokHeatAntialiasing::secondOrderMean (c, x0, x1, x2) - expected);
                worst = std::max (worst, error);
                // Where the outer samples almost meet, treating them as one
                // costs up to |curve''| (x0 - x2)^2 / 48, 6e-9 at full drive.
                EXPECT_LE (error, 1.0e-8) << x0 << ", " << x1 << ", " << x2;
            }
        }

        std::printf ("[ hat      ] %-34s worst error %.2e\n", nameOf (c).toRawUTF8(), worst);
    }
}

TEST (HeatAntialiasing, BlockEdgesNeverShowAndEveryLaneWidthAgrees)
{
    // Noise with runs of equal samples, zeros, loud steps (which go to the
    // double-precision quotient) and slow stretches. In blocks of every
    // awkward length each lane width gives the samples it gives in one go,
    // bit for bit; the widths agree with each other to float rounding (the
    // widest fuses products and sums where the others round each).
    std::vector<float> input;
    juce::Random random (7);

    for (int i = 0; i < 4000; ++i)
    {
        const auto part = (i / 500) % 4;
        const auto value = part == 0   ? 0.6f * (2.0f * random.nextFloat() - 1.0f)
                           : part == 1 ? (i % 40 < 20 ? 0.25f : 0.0f)
                           : part == 2 ? 2.5f * (2.0f * random.nextFloat() - 1.0f)
                                       : 0.4f * (float) std::sin (0.003 * i);
        input.push_back (value);
    }

    using Lanes = juce::QLXTanh::Lanes;

    for (const auto& c : everyCurve())
    {
        SCOPED_TRACE (nameOf (c));
        std::vector<std::vector<float>> wholes;

        for (const auto lanes : { Lanes::widest, Lanes::plain, Lanes::none })
        {
            auto whole = input;
            float last = 0.1f, beforeLast = -0.2f;
            RavlokHeatAntialiasing::processChannel (c, whole.data(), (int) whole.size(), last, beforeLast, lanes);

            // In pieces: the memories carry every piece on from the last.
            auto pieces = input;
            last = 0.1f, beforeLast = -0.2f;

            for (int start = 0, k = 0; start < (int) pieces.size(); ++k)
            {
                const int lengths[] = { 1, 7, 8, 13, 2, 64, 9, 0, 31, 3 };
                const auto n = std::min (lengths[k % 10], (int) pieces.size() - start);
                RavlokHeatAntialiasing::processChannel (c, pieces.data() + start, n, last, beforeLast, lanes);
                start += n;
            }

            EXPECT_EQ (std::memcmp (pieces.data(), whole.data(), sizeof (float) * input.size()), 0) << "lanes " << (int) lanes;
            wholes.push_back (whole);
        }

        for (size_t i = 0; i < input.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (wholes[0][i]));

            for (size_t k = 1; k < wholes.size(); ++k)
                ASSERT_NEAR (wholes[k][i], wholes[0][i], 5.0e-7f * std::max (1.0f, std::abs (wholes[0][i]))) << "sample " << i << ", lanes " << k;
        }
    }
}

TEST (HeatHighQuality, EveryModeHasTheDryCopysDelayAndFiltering)
{
    // Quiet noise, where each curve is nearly its slope at zero: the wet path
    // must then be that slope times the dry copy, sample for sample, in every
    // mode (a misalignment of a sample at the top rate would leave -30 dB).
    // Demon is exactly linear there, so its wet path must be the dry copy's
    // filtering to float rounding.
    const auto input = TestSignals::noise (2, 8192, 1.0e-3f);

    for (int mode = 0; mode < 4; ++mode)
    {
        RavlokHeatProcessor heat;
        heat.setMode (mode);
        heat.setAmount (100.0f);
        heat.setHighQuality (true);
        Measure::prepare (heat, 48000.0, 256);

        auto wet = input, dry = input;

        for (int start = 0; start < input.getNumSamples(); start += 256)
        {
            float* w[2] = { wet.getWritePointer (0, start), wet.getWritePointer (1, start) };
            float* d[2] = { dry.getWritePointer (0, start), dry.getWritePointer (1, start) };
            heat.processAndAlignDry (const_cast<const float**> (w), w, d, 256, 2);
        }

        const auto slope = mode == Heat::blaze ? 3.0 : (double) heat.getDrive();
        double residual = 0.0, level = 0.0;

        for (int c = 0; c < 2; ++c)
            for (int i = 1024; i < input.getNumSamples(); ++i)
            {
                const auto expected = slope * dry.getSample (c, i);
                residual += std::pow (wet.getSample (c, i) - expected, 2.0);
                level += expected * expected;
            }

        const auto residualDb = 10.0 * std::log10 (residual / level);
        EXPECT_LT (residualDb, mode == Heat::demon ? -120.0 : -40.0) << modeNames[mode];
        EXPECT_EQ (heat.getHighQualityLatencySamples(), RavlokHeatProcessor().getHighQualityLatencySamples());
    }
}

TEST (HeatHighQuality, ResetForgetsEverySampleBefore)
{
    const auto before = TestSignals::noise (2, 3000, 0.8f, 3);
    const auto after = TestSignals::noise (2, 3000, 0.8f, 4);

    for (int mode = 0; mode < 4; ++mode)
    {
        RavlokHeatProcessor used, fresh;

        for (auto* heat : { &used, &fresh })
        {
            heat->setMode (mode);
            heat->setAmount (80.0f);
            heat->setHighQuality (true);
            Measure::prepare (*heat, 44100.0, 512);
        }

        auto old = before;
        Measure::runModule (used, old, 512);
        used.reset();

        auto a = after, b = after;
        Measure::runModule (used, a, 512);
        Measure::runModule (fresh, b, 512);

        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()), 0) << modeNames[mode];
    }
}

TEST (HeatHighQuality, SlowTonesKeepTheNoiseFloorFarDown)
{
    // At the top rate a 50 Hz tone moves by about 4e-4 a sample, where a
    // difference quotient in float would leave noise near -90 dB: the energy
    // off the harmonics must stay far below -100 dBc, as must the steps of a
    // 100 Hz tone. Bins 51 and 102 of 49152 samples at 48 kHz: 49.8 and 99.6 Hz.
    const double rate = 48000.0;
    const int length = 49152, settle = 2 * (int) rate;

    for (const auto bin : { 51, 102 })
    {
        for (int mode = 0; mode < 4; ++mode)
        {
            RavlokHeatProcessor heat;
            heat.setMode (mode);
            heat.setAmount (100.0f);
            heat.setHighQuality (true);
            Measure::prepare (heat, rate, 512);

            auto signal = TestSignals::sine (2, settle + length, bin * rate / length, rate, 0.5f);
            Measure::runModule (heat, signal, 512);
            const auto db = Measure::nonHarmonicDb (signal.getReadPointer (0, settle), length, bin);
            std::printf ("[ floor    ] %-6s %5.1f Hz: %7.1f dBc off the harmonics\n", modeNames[mode], bin * rate / length, db);
            EXPECT_LT (db, -120.0) << modeNames[mode] << " at " << bin * rate / length << " Hz";
        }
    }
}
