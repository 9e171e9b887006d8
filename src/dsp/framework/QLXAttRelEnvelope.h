#pragma once

#include "QLXEnvelopeDetector.h"

#include <cstdint>

namespace juce
{

/** Attack/release envelope rule with an optional hold and a second release
    stage (the second stage is disabled wherever this program uses it).
*/
class QLXAttRelEnvelope
{
public:
    QLXAttRelEnvelope();
    virtual ~QLXAttRelEnvelope() = default;

    virtual void setAttackMs (float ms) { attack.setTimeMs (ms); }
    virtual float getAttackMs() const { return attack.getTimeMs(); }
    virtual void setReleaseMs (float ms) { release.setTimeMs (ms); }
    virtual void setSecondReleaseMs (float ms) { secondRelease.setTimeMs (ms); }
    virtual float getActiveReleaseMs() const;
    virtual float getSecondReleaseMs() const { return secondRelease.getTimeMs(); }
    virtual void setAttackEnabled (bool enabled) { attack.setEnabled (enabled); }
    virtual void setReleaseEnabled (bool enabled) { release.setEnabled (enabled); }
    virtual void setSecondReleaseEnabled (bool enabled) { secondRelease.setEnabled (enabled); }
    virtual void prepare (double sampleRate);
    virtual double getSampleRate() const { return attack.getSampleRate(); }

    void setHoldMs (float ms) noexcept { holdMs = ms; }

    /** Forgets the hold and the release stage it was in. */
    void reset() noexcept
    {
        holdCounter = 0;
        releaseStage = 0;
    }
    int getHoldSamples() const noexcept { return holdSamples; }

    /** One step of the follower for a non-negative level h; g is the
        previous envelope value. Returns the new envelope. */
    float follow (float h, float g) noexcept;

    const QLXEnvelopeDetector& getAttack() const noexcept { return attack; }
    const QLXEnvelopeDetector& getRelease() const noexcept { return release; }

private:
    float holdMs = 0.0f;
    int holdSamples = 0;
    int holdCounter = 0;
    QLXEnvelopeDetector attack, release, secondRelease;
    std::uint8_t releaseStage = 0;
};

} // namespace juce
