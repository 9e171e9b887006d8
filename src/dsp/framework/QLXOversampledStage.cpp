#include "QLXOversampledStage.h"

namespace juce
{

QLXOversampledStage::QLXOversampledStage()
{
    // The filters' delay does not depend on the rate or the block size: it is
    // known before prepare, so a host asking for the latency early gets it.
    latencySamples = wet.getLatencySamples();
}

void QLXOversampledStage::prepare (int maximumBlockSize)
{
    jassert (maximumBlockSize > 0);

    wet.prepare (maximumBlockSize);
    dry.prepare (maximumBlockSize);
    preparedBlockSize = maximumBlockSize;
    reset();
}

void QLXOversampledStage::reset() noexcept
{
    wet.reset();
    dry.reset();
}

} // namespace juce
