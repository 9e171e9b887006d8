#include "NarrowerProcessor.h"

namespace QLX
{

void NarrowerProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    if (numChannels != 2)
        return;

    const auto n = getNarrowFactor();
    const auto g = (1.0f - n) * 0.5f + 0.5f;
    auto* left = output[0];
    auto* right = output[1];

    // Both sides take the other's input sample, so the two narrow as mirror images.
    for (int i = 0; i < numSamples; ++i)
    {
        const auto l = left[i];
        const auto r = right[i];
        left[i] = g * (l + n * r);
        right[i] = g * (r + n * l);
    }
}

} // namespace QLX
