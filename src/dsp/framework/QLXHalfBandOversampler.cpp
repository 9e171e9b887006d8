#include "QLXHalfBandOversampler.h"

namespace juce
{

namespace
{
// JUCE's settings for one 2x polyphase IIR stage at standard quality.
constexpr float upTransitionWidth = 0.12f * 0.5f, upStopbandDb = -70.0f;
constexpr float downTransitionWidth = 0.15f * 0.5f, downStopbandDb = -60.0f;

// Direct path first, then the delayed path without its leading unit delay.
int designSections (float transitionWidth, float stopbandDb, std::array<float, QLXHalfBandOversampler::maximumSections>& coefficients)
{
    auto structure = dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
    int n = 0;

    auto add = [&] (dsp::IIR::Coefficients<float>* section)
    {
        if (section != nullptr && n < QLXHalfBandOversampler::maximumSections)
            if (const auto* raw = section->getRawCoefficients(); raw != nullptr)
                coefficients[(size_t) n++] = raw[0];
    };

    for (int i = 0; i < structure.directPath.size(); ++i)
        add (structure.directPath.getObjectPointer (i));

    for (int i = 1; i < structure.delayedPath.size(); ++i)
        add (structure.delayedPath.getObjectPointer (i));

    jassert (n == structure.directPath.size() + structure.delayedPath.size() - 1);
    return n;
}

// What JUCE does to the allpass memories after every call.
void flushTiny (float* memory, int count) noexcept
{
    for (int n = 0; n < count; ++n)
        if (! (memory[n] < -1.0e-8f || memory[n] > 1.0e-8f))
            memory[n] = 0.0f;
}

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

template <int Sections>
void upFixed (const float* coefficients, float (*memory)[QLXHalfBandOversampler::maximumSections], const float* const* in,
              float* const* out, int numChannels, int numSamples) noexcept
{
    constexpr int delayed = Sections / 2;
    constexpr int direct = Sections - delayed;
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
        for (int i = 0; i < numSamples; ++i)
        {
            out[0][2 * i] = allpassChain<direct> (alpha, m[0], in[0][i]);
            out[0][2 * i + 1] = allpassChain<delayed> (alpha + direct, m[0] + direct, in[0][i]);
        }
    }

    for (int n = 0; n < Sections; ++n)
        for (int c = 0; c < numChannels; ++c)
            memory[c][n] = m[c][n];
}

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

template <typename Function>
void withSectionCount (int sections, Function&& function) noexcept
{
    switch (sections)
    {
        case 1:
            function (std::integral_constant<int, 1>());
            break;
        case 2:
            function (std::integral_constant<int, 2>());
            break;
        case 3:
            function (std::integral_constant<int, 3>());
            break;
        case 4:
            function (std::integral_constant<int, 4>());
            break;
        case 5:
            function (std::integral_constant<int, 5>());
            break;
        case 6:
            function (std::integral_constant<int, 6>());
            break;
        case 7:
            function (std::integral_constant<int, 7>());
            break;
        case 8:
            function (std::integral_constant<int, 8>());
            break;
        default:
            jassertfalse;
            break;
    }
}
} // namespace

QLXHalfBandOversampler::QLXHalfBandOversampler()
{
    numUp = designSections (upTransitionWidth, upStopbandDb, upCoefficients);
    numDown = designSections (downTransitionWidth, downStopbandDb, downCoefficients);

    // JUCE's oversampler measures the delay of these filters; ask it rather
    // than measure again.
    dsp::Oversampling<float> reference ((size_t) maximumChannels, 1, dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false);
    latencySamples = reference.getLatencyInSamples();
}

void QLXHalfBandOversampler::prepare (int maximumBlockSize)
{
    jassert (maximumBlockSize > 0);
    upsampled.setSize (maximumChannels, 2 * jmax (1, maximumBlockSize));
    upsampled.clear();
    reset();
}

void QLXHalfBandOversampler::reset() noexcept
{
    std::fill (&upMemory[0][0], &upMemory[0][0] + maximumChannels * maximumSections, 0.0f);
    std::fill (&downMemory[0][0], &downMemory[0][0] + maximumChannels * maximumSections, 0.0f);
    std::fill (downDelay, downDelay + maximumChannels, 0.0f);
}

void QLXHalfBandOversampler::up (const float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = jmin (numChannels, maximumChannels);
    jassert (2 * numSamples <= upsampled.getNumSamples());

    if (numChannels <= 0 || numSamples <= 0)
        return;

    float* out[maximumChannels] = { upsampled.getWritePointer (0), upsampled.getWritePointer (1) };
    withSectionCount (numUp, [&] (auto sections)
                      { upFixed<decltype (sections)::value> (upCoefficients.data(), upMemory, channels, out, numChannels, numSamples); });

    for (auto& m : upMemory)
        flushTiny (m, numUp);
}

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

    for (auto& m : downMemory)
        flushTiny (m, numDown);
}

} // namespace juce
