#pragma once

namespace juce
{

/** One time constant of an envelope follower: coefficient = exp (-1000 / (timeMs * rate)),
    the time to reach 1/e.
*/
class QLXEnvelopeDetector
{
public:
    QLXEnvelopeDetector() = default;
    virtual ~QLXEnvelopeDetector() = default;

    virtual void setTimeMs (float newTimeMs);
    virtual float getTimeMs() const { return timeMs; }
    virtual void setSampleRate (double newSampleRate);
    virtual double getSampleRate() const { return sampleRate; }
    virtual void setEnabled (bool shouldBeEnabled) { enabled = shouldBeEnabled; }
    virtual void recompute();

    bool isEnabled() const noexcept { return enabled; }
    float getCoefficient() const noexcept { return coefficient; }

private:
    bool enabled = true;
    bool digitalTimeConstant = false;
    double sampleRate = 44100.0;
    float timeMs = 10.0f;
    float coefficient = 0.0f;
};

} // namespace juce
