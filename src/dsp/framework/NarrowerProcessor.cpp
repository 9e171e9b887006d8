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

    // The right channel takes the already-narrowed left, as the sound was voiced.
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = g * (left[i] + n * right[i]);
        right[i] = g * (right[i] + n * left[i]);
    }
}

} // namespace QLX
