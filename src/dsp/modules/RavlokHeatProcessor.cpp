/*
 * Bends the signal already in the output buffer with one of four curves at a raised rate, then
 * takes out the offset this leaves. The setter turns a percentage into atomics, and run() copies
 * them once per block into a Curve, which it hands with the high-quality pieces to the oversampler
 * inside a Shaping. The oversampler calls back into Shaping::top() at the top rate, where either
 * the plain curve or the antiderivative path works in place. A dry copy, when given, passes
 * through the same delays and its own blocker.
 */
#include "RavlokHeatProcessor.h"
#include "../framework/QLXTanhLanes.h"

#include <cstring>

RavlokHeatProcessor::RavlokHeatProcessor()
{
    // Pyro leaves the tanh late on the positive side and early on the negative
    // side, so the two halves flatten at different levels.
    shaper.setShape (1.0f, 0.1f, 1.0f, 1.0f);
    // Derived from the shaper, so it has to come after setShape(); run() adds the block's settings
    // to this fixed part.
    highQualityShape = RavlokHeatAntiderivatives::shapeFor (shaper);
}

void RavlokHeatProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Goes first because sampleRate and maximumBlockSize, used below, are inherited members.
    QLXProcessorBase::prepare (spec);
    shaper.prepare (spec);

    oversampling.prepare (sampleRate, maximumBlockSize, isHighQuality());
    antialiasing.reset();
    // The blockers get the host rate because run() applies them after the oversampler has come
    // back down.
    wetDcBlocker.prepare (sampleRate);
    dryDcBlocker.prepare (sampleRate);
}

void RavlokHeatProcessor::reset()
{
    oversampling.reset (isHighQuality());
    antialiasing.reset();
    wetDcBlocker.reset();
    dryDcBlocker.reset();
}

// 0 % gives 0 dB and a gain of 1, 50 % gives 5 dB and about 1.78, 100 % gives 10 dB and about
// 3.16. Blaze uses the plain fraction instead.
void RavlokHeatProcessor::setAmount (float percent) noexcept
{
    const auto driveDb = percent * 10.0f / 100.0f;
    const auto gain = juce::Decibels::decibelsToGain (driveDb, -100.0f);

    amount.store (percent / 100.0f, std::memory_order_relaxed);
    drive.store (gain, std::memory_order_relaxed);
    pyroDrive.store (gain, std::memory_order_relaxed);
}

float RavlokHeatProcessor::blazeCurve (float x, float blazeAmount) noexcept
{
    // Halving keeps the divisor below at 0.5 or more for amounts up to 1, so k runs from 0 (a
    // straight line) to 2. At k = 2, x = 0.5 gives 1.5 / 2 = 0.75, while x = 1 stays 1 for every
    // k.
    const auto half = blazeAmount / 2.0f;
    const auto k = 2.0f * half / (1.0f - half);
    return (1.0f + k) * x / (1.0f + k * std::abs (x));
}

// Linear up to a third, a parabola up to two thirds, then flat. The pieces meet: at u = 1/3 both
// give 2/3, at u = 2/3 both give 1. The final halving puts the ceiling at 0.5 and makes the slope
// near zero equal to gain. With u = 0.5, t is 0.5, v is 2.75 / 3 and the result about 0.458.
float RavlokHeatProcessor::demonCurve (float x, float gain) noexcept
{
    constexpr auto oneThird = 1.0f / 3.0f;
    constexpr auto twoThirds = 2.0f / 3.0f;

    const auto u = gain * x;
    float v;

    if (u > oneThird)
    {
        if (u > twoThirds)
            v = 1.0f;
        else
        {
            const auto t = 2.0f - 3.0f * u;
            v = (3.0f - t * t) / 3.0f;
        }
    }
    else if (u >= -oneThird)
    {
        v = 2.0f * u;
    }
    else if (u < -twoThirds)
    {
        v = -1.0f;
    }
    else
    {
        const auto t = 3.0f * u + 2.0f;
        v = -(3.0f - t * t) / 3.0f;
    }

    return v / 2.0f;
}

float RavlokHeatProcessor::flameCurve (float x, float gain) noexcept
{
    const auto u = gain * x;
    // Each side keeps the exponent at or below zero, so a loud sample approaches 1 or -1 and the
    // exponential cannot overflow.
    return u > 0.0f ? 1.0f - std::exp (-u) : std::exp (u) - 1.0f;
}

namespace
{
#if QLX_TANH_LANES
using juce::QLXTanh::Floats8;
using juce::QLXTanh::Ints8;

/** e^-a for eight lanes of a >= 0, to within a unit or two in the last
    place: a power of two times a polynomial on [-ln2/2, ln2/2]. Lanes beyond
    80 give e^-80, where Flame is 1 to single precision anyway. */
inline __attribute__ ((always_inline)) Floats8 expOfMinus (Floats8 a)
{
    const Floats8 zero = {};
    // The limit keeps n at -115 or above, so the power of two stays within a normal float's
    // exponent range.
    const Floats8 x = zero - juce::QLXTanh::select (a > 80.0f, zero + 80.0f, a);
    // Conversion truncates toward zero, so taking off 0.5 rounds a negative value to the nearest
    // integer: x = -1 gives -1.94, hence n = -1 and r of about -0.307.
    const Ints8 n = __builtin_convertvector(x * 1.44269504088896341f - 0.5f, Ints8); // round to nearest, x <= 0
    const Floats8 nf = __builtin_convertvector(n, Floats8);
    // ln 2 is subtracted in two parts. The first has so few bits that its product with n is exact,
    // which saves the low bits of r.
    const Floats8 r = (x - nf * 0.693359375f) - nf * -2.12194440e-4f;

    Floats8 p = zero + 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    p = p * (r * r) + r + 1.0f;

    return juce::QLXTanh::withExponentAdded (p, n);
}

// The whole lanes of a block; returns how many samples it did. Always
// inlined, so each caller below gets the code of its own instruction set.
inline __attribute__ ((always_inline)) int flameLanes (float* samples, int numSamples, float gain) noexcept
{
    const Ints8 signMask = Ints8 {} + (std::int32_t) 0x80000000u;
    int i = 0;

    for (; i + 8 <= numSamples; i += 8)
    {
        Floats8 u;
        // memcpy allows a samples pointer of any alignment.
        std::memcpy (&u, samples + i, sizeof (u));
        u = u * gain;
        const auto sign = (Ints8) u & signMask;
        const auto magnitude = (Floats8) ((Ints8) u & ~signMask);
        const Floats8 y = 1.0f - expOfMinus (magnitude);
        // y is never negative, so putting the sign bit back is enough to mirror the curve, as
        // flameCurve() does with its two branches.
        const auto signedY = (Floats8) ((Ints8) y | sign);
        std::memcpy (samples + i, &signedY, sizeof (signedY));
    }

    return i;
}

int flameLanesPlain (float* samples, int numSamples, float gain) noexcept { return flameLanes (samples, numSamples, gain); }

#if defined(__x86_64__) || defined(__i386__)
// No fused multiply-add: both instruction sets give the same values.
__attribute__ ((target ("avx2"))) int flameLanesAvx2 (float* samples, int numSamples, float gain) noexcept
{
    return flameLanes (samples, numSamples, gain);
}
#endif
#endif
} // namespace

void RavlokHeatProcessor::flameBlock (float* samples, int numSamples, float gain, juce::QLXTanh::Lanes lanes) noexcept
{
    int i = 0;

#if QLX_TANH_LANES
#if defined(__x86_64__) || defined(__i386__)
    // The CPU check must guard this call, since AVX2 instructions would crash a processor without
    // them; such a machine takes the plain lanes.
    if (lanes == juce::QLXTanh::Lanes::widest && juce::QLXTanh::hasAvx2)
        i = flameLanesAvx2 (samples, numSamples, gain);
    else
#endif
        if (lanes != juce::QLXTanh::Lanes::none)
        i = flameLanesPlain (samples, numSamples, gain);
#else
    juce::ignoreUnused (lanes);
#endif

    // Finishes what the lanes left: of 20 samples they do 16 and this does 4. With no lanes, i is
    // still 0 and the whole block runs here.
    for (; i < numSamples; ++i)
        samples[i] = flameCurve (samples[i], gain);
}

// The values must stay in the order of Curve's fields. The shaper is passed by pointer, so a Curve
// must not outlive its processor.
RavlokHeatProcessor::Curve RavlokHeatProcessor::curveForThisBlock() const noexcept
{
    // One consistent set of settings per block.
    return { getMode(), getAmount(), getDrive(), getPyroDrive(), &shaper };
}

void RavlokHeatProcessor::Curve::operator() (juce::dsp::AudioBlock<float>& upsampled) const noexcept
{
    const auto upsampledLength = (int) upsampled.getNumSamples();

    for (size_t c = 0; c < upsampled.getNumChannels(); ++c)
    {
        auto* samples = upsampled.getChannelPointer (c);

        switch (mode)
        {
            case blaze:
                for (int i = 0; i < upsampledLength; ++i)
                    samples[i] = blazeCurve (samples[i], blazeAmount);
                break;
            case demon:
                for (int i = 0; i < upsampledLength; ++i)
                    samples[i] = demonCurve (samples[i], gain);
                break;
            case flame:
                for (int i = 0; i < upsampledLength; ++i)
                    samples[i] = flameCurve (samples[i], gain);
                break;
            case pyro:
                shaper->processBlock (samples, upsampledLength, pyroGain);
                break;
            // setMode() stores any integer unchecked; an unknown mode leaves the samples as they
            // are.
            default:
                break;
        }
    }
}

void RavlokHeatProcessor::Shaping::top (juce::dsp::AudioBlock<float>& wet, juce::dsp::AudioBlock<float>* dry, bool highQuality) noexcept
{
    if (! highQuality)
    {
        // The plain curve adds no delay, so the dry copy needs nothing here.
        curve (wet);
        return;
    }

    heat.antialiasing.processWet (highQualityCurve, wet);

    if (dry != nullptr)
        heat.antialiasing.processDry (curve.mode, *dry);
}

void RavlokHeatProcessor::Shaping::restart (bool highQuality) noexcept
{
    // The plain curve looks at one sample at a time and has no memory to clear.
    if (highQuality)
        heat.antialiasing.reset();
}

void RavlokHeatProcessor::run (float** output, float** dry, int numSamples, int numChannels) noexcept
{
    const auto curve = curveForThisBlock();
    Shaping shaping { *this, curve,
                      RavlokHeatAntiderivatives::withSettings (highQualityShape, curve.mode, curve.blazeAmount,
                                                               curve.mode == pyro ? curve.pyroGain : curve.gain) };
    oversampling.process (isHighQuality(), output, dry, numSamples, numChannels, shaping);

    wetDcBlocker.process (output, numChannels, numSamples);

    if (dry != nullptr)
        dryDcBlocker.process (dry, numChannels, numSamples);
}

// The input pointers are ignored: the caller must have put the signal in output, which is
// processed in place.
void RavlokHeatProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    run (output, nullptr, numSamples, numChannels);
}

void RavlokHeatProcessor::processAndAlignDry (const float**, float** output, float** dry, int numSamples, int numChannels)
{
    run (output, dry, numSamples, numChannels);
}
