/*
 * Doubles the sample rate of one or two channels into an internal buffer and halves it again, each
 * way through two parallel chains of first-order allpass sections. The constructor designs both
 * filters and fixes the coefficients and the latency; prepare() must then size the buffer before
 * the first block. A block goes through up(), then whatever the caller does to the buffer, then
 * down() with the same sample count. Filter memories carry over between blocks until reset(). The
 * paired calls do this for two objects in four vector lanes, or one object after the other where
 * the lanes do not fit.
 */
#include "QLXHalfBandOversampler.h"
#include "QLXFlushTiny.h"
#include "QLXFourLanes.h"
#include "QLXSectionCount.h"
#include "QLXTouchBuffer.h"

namespace juce
{

// Raising maximumSections past the bound of the section dispatch stops the build here.
static_assert (QLXHalfBandOversampler::maximumSections <= maximumUnrolledSections);

namespace
{
// Direct path first, then the delayed path without its leading unit delay.
int designSections (float transitionWidth, float stopbandDb, std::array<float, QLXHalfBandOversampler::maximumSections>& coefficients)
{
    // Allocates, so it belongs to construction only. The coefficients are copied out below because
    // the structure is gone when this function returns.
    auto structure = dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
    int n = 0;

    // A first-order allpass (a + z^-1) / (1 + a z^-1) is fully described by its a, which is also
    // its first raw coefficient, so one number per section is kept. Sections beyond the array's
    // size are dropped rather than written past its end.
    auto add = [&] (dsp::IIR::Coefficients<float>* section)
    {
        if (section != nullptr && n < QLXHalfBandOversampler::maximumSections)
            if (const auto* raw = section->getRawCoefficients(); raw != nullptr)
                coefficients[(size_t) n++] = raw[0];
    };

    for (int i = 0; i < structure.directPath.size(); ++i)
        add (structure.directPath.getObjectPointer (i));

    // Entry 0 is the pure unit delay. It needs no coefficient: on the way up the odd output slot
    // stands for it, on the way down downDelay does.
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        add (structure.delayedPath.getObjectPointer (i));

    // With three direct sections and a delayed path of three entries, n is 3 + 3 - 1 = 5. The
    // kernels split the list by count alone, so a skipped section would shift the boundary between
    // the paths.
    jassert (n == structure.directPath.size() + structure.delayedPath.size() - 1);
    return n;
}

// The allpass memories are cleared near subnormal after every call (see QLXFlushTiny.h).
void flushTiny (float* memory, int count) noexcept
{
    // The qualified call reaches the single-value function in juce, not this overload for arrays.
    for (int n = 0; n < count; ++n)
        juce::flushTiny (memory[n]);
}

// Runs one sample through Count sections in series, each with a single memory. With alpha 0.5 and
// an empty memory, input 1 gives 0.5 and leaves 1 - 0.5 * 0.5 = 0.75; a following 0 then gives
// 0.75 and leaves -0.375.
template <int Count>
inline float allpassChain (const float* alpha, float* memory, float input) noexcept
{
    for (int n = 0; n < Count; ++n)
    {
        const auto output = alpha[n] * input + memory[n];
        memory[n] = input - alpha[n] * output;
        input = output;
    }

    return input;
}

// Each input sample feeds both chains; the direct result goes to the even slot and the delayed one
// to the odd slot. Interleaving thus replaces inserting zeros and filtering at the doubled rate.
template <int Sections>
void upFixed (const float* coefficients, float (*memory)[QLXHalfBandOversampler::maximumSections], const float* const* in,
              float* const* out, int numChannels, int numSamples) noexcept
{
    // An odd section count gives the extra one to the direct path: 5 splits into 3 direct and 2
    // delayed. This must match the order in which designSections() lists them.
    constexpr int delayed = Sections / 2;
    constexpr int direct = Sections - delayed;
    // Working on local copies lets the compiler keep the state in registers: writes through out
    // could otherwise alias the members. Rows of m beyond numChannels stay unset and must not be
    // read.
    float alpha[Sections];
    float m[QLXHalfBandOversampler::maximumChannels][Sections];

    for (int n = 0; n < Sections; ++n)
    {
        alpha[n] = coefficients[n];

        for (int c = 0; c < numChannels; ++c)
            m[c][n] = memory[c][n];
    }

    if (numChannels == 2)
    {
        const auto* inL = in[0];
        const auto* inR = in[1];
        auto* outL = out[0];
        auto* outR = out[1];

        for (int i = 0; i < numSamples; ++i)
        {
            outL[2 * i] = allpassChain<direct> (alpha, m[0], inL[i]);
            outR[2 * i] = allpassChain<direct> (alpha, m[1], inR[i]);
            outL[2 * i + 1] = allpassChain<delayed> (alpha + direct, m[0] + direct, inL[i]);
            outR[2 * i + 1] = allpassChain<delayed> (alpha + direct, m[1] + direct, inR[i]);
        }
    }
    else
    {
        // The callers clamp the count to two and return on zero, so this branch means exactly one
        // channel.
        for (int i = 0; i < numSamples; ++i)
        {
            out[0][2 * i] = allpassChain<direct> (alpha, m[0], in[0][i]);
            out[0][2 * i + 1] = allpassChain<delayed> (alpha + direct, m[0] + direct, in[0][i]);
        }
    }

    // Without this write-back the next block would start from stale memories and click at the
    // boundary.
    for (int n = 0; n < Sections; ++n)
        for (int c = 0; c < numChannels; ++c)
            memory[c][n] = m[c][n];
}

// Takes two buffer samples per output: the even one through the direct chain, the odd one through
// the delayed chain. The average pairs the current direct result with the previous delayed one, so
// the last delayed result has to survive the call in delay.
template <int Sections>
void downFixed (const float* coefficients, float (*memory)[QLXHalfBandOversampler::maximumSections], float* delay, const float* const* in,
                float* const* out, int numChannels, int numSamples) noexcept
{
    constexpr int delayed = Sections / 2;
    constexpr int direct = Sections - delayed;
    float alpha[Sections];
    float m[QLXHalfBandOversampler::maximumChannels][Sections];
    float d[QLXHalfBandOversampler::maximumChannels] = {};

    for (int c = 0; c < numChannels; ++c)
    {
        d[c] = delay[c];

        for (int n = 0; n < Sections; ++n)
            m[c][n] = memory[c][n];
    }

    for (int n = 0; n < Sections; ++n)
        alpha[n] = coefficients[n];

    if (numChannels == 2)
    {
        const auto* inL = in[0];
        const auto* inR = in[1];
        auto* outL = out[0];
        auto* outR = out[1];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto directL = allpassChain<direct> (alpha, m[0], inL[2 * i]);
            const auto directR = allpassChain<direct> (alpha, m[1], inR[2 * i]);
            const auto delayedL = allpassChain<delayed> (alpha + direct, m[0] + direct, inL[2 * i + 1]);
            const auto delayedR = allpassChain<delayed> (alpha + direct, m[1] + direct, inR[2 * i + 1]);
            // Read d before it is replaced below: output i combines input 2i with input 2i - 1,
            // which for i = 0 came from the previous block. The factor 0.5 keeps unity gain when
            // both paths agree.
            outL[i] = (d[0] + directL) * 0.5f;
            outR[i] = (d[1] + directR) * 0.5f;
            d[0] = delayedL;
            d[1] = delayedR;
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto directOut = allpassChain<direct> (alpha, m[0], in[0][2 * i]);
            const auto delayedOut = allpassChain<delayed> (alpha + direct, m[0] + direct, in[0][2 * i + 1]);
            out[0][i] = (d[0] + directOut) * 0.5f;
            d[0] = delayedOut;
        }
    }

    for (int c = 0; c < numChannels; ++c)
    {
        delay[c] = d[c];

        for (int n = 0; n < Sections; ++n)
            memory[c][n] = m[c][n];
    }
}

// Four lanes: a's channels 0 and 1, then b's channels 0 and 1. Where they do
// not fit one register, the two oversamplers simply run one after the other.
using namespace FourLanes;
constexpr bool fourLanes = inOneRegister;

// The same recurrence on four channels at once. Keep its operations in step with the float
// version, since each lane has to give the result of the single-object path.
template <int Count>
inline Vector allpassChain (const Vector* alpha, Vector* memory, Vector input) noexcept
{
    for (int n = 0; n < Count; ++n)
    {
        const auto output = add (multiply (alpha[n], input), memory[n]);
        memory[n] = subtract (input, multiply (alpha[n], output));
        input = output;
    }

    return input;
}

// Points at the filter state of both objects and owns nothing; storeLanes() and downFour() write
// back through it.
struct Lanes
{
    float (*memoryA)[QLXHalfBandOversampler::maximumSections];
    float (*memoryB)[QLXHalfBandOversampler::maximumSections];
    float* delayA;
    float* delayB;
};

// Fills both channels' lanes even for mono, where the second channel's memory is loaded but not
// stored afterwards. Every lane shares the one set of coefficients passed in.
template <int Sections>
void loadLanes (const Lanes& lanes, const float* coefficients, Vector* alpha, Vector* memory) noexcept
{
    for (int n = 0; n < Sections; ++n)
    {
        alpha[n] = everyLane (coefficients[n]);
        memory[n] = lanesOf (lanes.memoryA[0][n], lanes.memoryA[1][n], lanes.memoryB[0][n], lanes.memoryB[1][n]);
    }
}

template <int Sections>
void storeLanes (const Lanes& lanes, const Vector* memory, int numChannels) noexcept
{
    float values[4];

    for (int n = 0; n < Sections; ++n)
    {
        store (memory[n], values);

        // In mono, lanes 1 and 3 are discarded, so the second channel's memories stay as they
        // were, just as after a plain up() or down().
        for (int c = 0; c < numChannels; ++c)
        {
            lanes.memoryA[c][n] = values[c];
            lanes.memoryB[c][n] = values[2 + c];
        }
    }
}

// A missing second channel runs on silence in its lanes and is not written.
template <int Sections, bool stereo>
void upFour (const float* coefficients, const Lanes& lanes, const float* const* inA, const float* const* inB, float* const* outA,
             float* const* outB, int numSamples) noexcept
{
    // The split has to equal that of upFixed(), or the sections would land in the wrong path.
    constexpr int delayed = Sections / 2;
    constexpr int direct = Sections - delayed;
    Vector alpha[Sections], memory[Sections];
    loadLanes<Sections> (lanes, coefficients, alpha, memory);
    float values[4];

    for (int i = 0; i < numSamples; ++i)
    {
        // Both chains below start from this same x. The stereo test is a compile-time constant, so
        // a mono build never reads the second channel's pointers, which may be null.
        const auto x = lanesOf (inA[0][i], stereo ? inA[1][i] : 0.0f, inB[0][i], stereo ? inB[1][i] : 0.0f);

        store (allpassChain<direct> (alpha, memory, x), values);
        outA[0][2 * i] = values[0];
        outB[0][2 * i] = values[2];

        if constexpr (stereo)
        {
            outA[1][2 * i] = values[1];
            outB[1][2 * i] = values[3];
        }

        store (allpassChain<delayed> (alpha + direct, memory + direct, x), values);
        outA[0][2 * i + 1] = values[0];
        outB[0][2 * i + 1] = values[2];

        if constexpr (stereo)
        {
            outA[1][2 * i + 1] = values[1];
            outB[1][2 * i + 1] = values[3];
        }
    }

    storeLanes<Sections> (lanes, memory, stereo ? 2 : 1);
}

template <int Sections, bool stereo>
void downFour (const float* coefficients, const Lanes& lanes, const float* const* inA, const float* const* inB, float* const* outA,
               float* const* outB, int numSamples) noexcept
{
    constexpr int delayed = Sections / 2;
    constexpr int direct = Sections - delayed;
    Vector alpha[Sections], memory[Sections];
    loadLanes<Sections> (lanes, coefficients, alpha, memory);

    // One register carries the previous delayed output of all four channels, in the same lane
    // order as the memories.
    auto delay = lanesOf (lanes.delayA[0], lanes.delayA[1], lanes.delayB[0], lanes.delayB[1]);
    const auto half = everyLane (0.5f);
    float values[4];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto even = lanesOf (inA[0][2 * i], stereo ? inA[1][2 * i] : 0.0f, inB[0][2 * i], stereo ? inB[1][2 * i] : 0.0f);
        const auto odd = lanesOf (inA[0][2 * i + 1], stereo ? inA[1][2 * i + 1] : 0.0f, inB[0][2 * i + 1], stereo ? inB[1][2 * i + 1] : 0.0f);
        const auto directOut = allpassChain<direct> (alpha, memory, even);
        const auto delayedOut = allpassChain<delayed> (alpha + direct, memory + direct, odd);

        // The old delay has to enter the average before the next line replaces it.
        store (multiply (add (delay, directOut), half), values);
        delay = delayedOut;
        outA[0][i] = values[0];
        outB[0][i] = values[2];

        if constexpr (stereo)
        {
            outA[1][i] = values[1];
            outB[1][i] = values[3];
        }
    }

    storeLanes<Sections> (lanes, memory, stereo ? 2 : 1);
    store (delay, values);

    // The delays follow the memories' rule: a channel that was not processed keeps its old value.
    for (int c = 0; c < (stereo ? 2 : 1); ++c)
    {
        lanes.delayA[c] = values[c];
        lanes.delayB[c] = values[2 + c];
    }
}
} // namespace

QLXHalfBandOversampler::QLXHalfBandOversampler (Design design)
{
    // The two directions have separate designs and may end up with different section counts, so
    // each keeps its own.
    numUp = designSections (design.upTransitionWidth, design.upStopbandDb, upCoefficients);
    numDown = designSections (design.downTransitionWidth, design.downStopbandDb, downCoefficients);

    // JUCE's oversampler measures the delay of these filters; ask it rather
    // than measure again.
    dsp::Oversampling<float> reference ((size_t) maximumChannels);
    // The reference must get the same four design values as above, or the reported latency would
    // belong to other filters. Only its latency is kept.
    reference.addOversamplingStage (dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, design.upTransitionWidth, design.upStopbandDb,
                                    design.downTransitionWidth, design.downStopbandDb);
    latencySamples = reference.getLatencyInSamples();
}

// Not for the audio thread, as sizing the buffer allocates. A block of 512 needs 1024 samples per
// channel; a size of zero or less still leaves room for one host sample.
void QLXHalfBandOversampler::prepare (int maximumBlockSize)
{
    jassert (maximumBlockSize > 0);
    upsampled.setSize (maximumChannels, 2 * jmax (1, maximumBlockSize));
    touchEverySample (upsampled);
    reset();
}

// Clears the history of both directions for all channels and sections, used or not. The samples in
// the internal buffer stay, as the next up() overwrites what it needs.
void QLXHalfBandOversampler::reset() noexcept
{
    std::fill (&upMemory[0][0], &upMemory[0][0] + maximumChannels * maximumSections, 0.0f);
    std::fill (&downMemory[0][0], &downMemory[0][0] + maximumChannels * maximumSections, 0.0f);
    std::fill (downDelay, downDelay + maximumChannels, 0.0f);
}

void QLXHalfBandOversampler::up (const float* const* channels, int numChannels, int numSamples) noexcept
{
    // Channels past the second are ignored and left untouched.
    numChannels = jmin (numChannels, maximumChannels);
    jassert (2 * numSamples <= upsampled.getNumSamples());

    // An empty block returns before any filter state changes.
    if (numChannels <= 0 || numSamples <= 0)
        return;

    float* out[maximumChannels] = { upsampled.getWritePointer (0), upsampled.getWritePointer (1) };
    // Turns the run-time section count into a type whose value is a constant, which the kernel's
    // template argument requires.
    withSectionCount (numUp, [&] (auto sections)
                      { upFixed<decltype (sections)::value> (upCoefficients.data(), upMemory, channels, out, numChannels, numSamples); });

    for (auto& m : upMemory)
        flushTiny (m, numUp);
}

// Reads whatever the buffer holds now, so it has to follow an up() of the same numSamples.
// channels may be the arrays given to up(), since the input was fully consumed there.
void QLXHalfBandOversampler::down (float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = jmin (numChannels, maximumChannels);
    jassert (2 * numSamples <= upsampled.getNumSamples());

    if (numChannels <= 0 || numSamples <= 0)
        return;

    const float* in[maximumChannels] = { upsampled.getReadPointer (0), upsampled.getReadPointer (1) };
    withSectionCount (numDown, [&] (auto sections)
                      { downFixed<decltype (sections)::value> (downCoefficients.data(), downMemory, downDelay, in, channels, numChannels,
                                                               numSamples); });

    // downDelay needs no flushing: it is replaced at every sample and not fed back, so it cannot
    // decay slowly as the recursive memories do.
    for (auto& m : downMemory)
        flushTiny (m, numDown);
}

// Both objects must have the same design, because a's coefficients and section count drive all
// four lanes and b's coefficients are not read. Each object keeps its own memories and buffer, so
// paired and separate calls can be mixed from block to block.
void QLXHalfBandOversampler::upTogether (QLXHalfBandOversampler& a, const float* const* aChannels, QLXHalfBandOversampler& b,
                                         const float* const* bChannels, int numChannels, int numSamples) noexcept
{
    numChannels = jmin (numChannels, maximumChannels);

    if constexpr (! fourLanes)
    {
        a.up (aChannels, numChannels, numSamples);
        b.up (bChannels, numChannels, numSamples);
    }
    else
    {
        jassert (a.numUp == b.numUp && 2 * numSamples <= a.upsampled.getNumSamples() && 2 * numSamples <= b.upsampled.getNumSamples());

        if (numChannels <= 0 || numSamples <= 0)
            return;

        float* outA[maximumChannels] = { a.upsampled.getWritePointer (0), a.upsampled.getWritePointer (1) };
        float* outB[maximumChannels] = { b.upsampled.getWritePointer (0), b.upsampled.getWritePointer (1) };
        // The delay pointers only complete the struct here; upFour() does not use them.
        const Lanes lanes { a.upMemory, b.upMemory, a.downDelay, b.downDelay };

        withSectionCount (a.numUp, [&] (auto sections)
                          {
                              constexpr int count = decltype (sections)::value;

                              // The channel count is 1 or 2 by now and becomes a template
                              // argument, so the sample loop contains no channel test.
                              if (numChannels == 2)
                                  upFour<count, true> (a.upCoefficients.data(), lanes, aChannels, bChannels, outA, outB, numSamples);
                              else
                                  upFour<count, false> (a.upCoefficients.data(), lanes, aChannels, bChannels, outA, outB, numSamples); });

        // The flush has to happen for both objects here too, or their next block could differ from
        // that after a plain up().
        for (auto* memory : { a.upMemory, b.upMemory })
            for (int c = 0; c < maximumChannels; ++c)
                flushTiny (memory[c], a.numUp);
    }
}

// Follows upTogether() or two separate up() calls with the same counts. The same-design rule
// applies to the down filters, and each object's delayed output is carried over in its own
// downDelay.
void QLXHalfBandOversampler::downTogether (QLXHalfBandOversampler& a, float* const* aChannels, QLXHalfBandOversampler& b,
                                           float* const* bChannels, int numChannels, int numSamples) noexcept
{
    numChannels = jmin (numChannels, maximumChannels);

    if constexpr (! fourLanes)
    {
        a.down (aChannels, numChannels, numSamples);
        b.down (bChannels, numChannels, numSamples);
    }
    else
    {
        jassert (a.numDown == b.numDown && 2 * numSamples <= a.upsampled.getNumSamples() && 2 * numSamples <= b.upsampled.getNumSamples());

        if (numChannels <= 0 || numSamples <= 0)
            return;

        // Both pointers are valid even for mono, as prepare() gives the buffer two channels
        // whatever the caller later uses.
        const float* inA[maximumChannels] = { a.upsampled.getReadPointer (0), a.upsampled.getReadPointer (1) };
        const float* inB[maximumChannels] = { b.upsampled.getReadPointer (0), b.upsampled.getReadPointer (1) };
        const Lanes lanes { a.downMemory, b.downMemory, a.downDelay, b.downDelay };

        withSectionCount (a.numDown, [&] (auto sections)
                          {
                              constexpr int count = decltype (sections)::value;

                              if (numChannels == 2)
                                  downFour<count, true> (a.downCoefficients.data(), lanes, inA, inB, aChannels, bChannels, numSamples);
                              else
                                  downFour<count, false> (a.downCoefficients.data(), lanes, inA, inB, aChannels, bChannels, numSamples); });

        for (auto* memory : { a.downMemory, b.downMemory })
            for (int c = 0; c < maximumChannels; ++c)
                flushTiny (memory[c], a.numDown);
    }
}

} // namespace juce
