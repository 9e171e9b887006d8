#pragma once

#include <array>
#include <cstdint>
#include <cstring>

/** Double-precision second-order section with its own Audio-EQ-Cookbook
    designer. One instance per channel.

    Types: 0 low-pass, 1 high-pass, 2 low shelf, 3 high shelf, 4 band-pass
    (peak gain q), 5 band-pass (0 dB peak), 6 notch, 7 peaking, 8 all-pass.
    Any other type keeps the previous raw coefficients.
*/
struct CookbookBiquad
{
    enum Type
    {
        lowPass = 0,
        highPass,
        lowShelf,
        highShelf,
        bandPassPeakGainQ,
        bandPass,
        notch,
        peaking,
        allPass
    };

    void design (int newType, int newSampleRate, double newFrequency, double newGain, double newQ) noexcept;

    /** Clears both state blocks; call after design(). */
    void clear() noexcept;

    double tick (double input) noexcept
    {
        const auto x = flushDenormal (input);
        const auto y = flushDenormal (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    /** 0 for a denormal (or zero), else the value. */
    static double flushDenormal (double value) noexcept
    {
        std::uint64_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return (bits & 0x7ff0000000000000ULL) == 0 ? 0.0 : value;
    }

    double q = 0.707, gain = 1.0, a = 1.0;
    double x0 = 0, x1 = 0, x2 = 0, y0 = 0, y1 = 0, y2 = 0;
    double sampleRate = 44100.0, frequency = 1000.0, omega = 0, alpha = 0;
    double a1 = 0, a2 = 0, b0 = 1, b1 = 0, b2 = 0;
    double rawA0 = 1, rawA1 = 0, rawA2 = 0, rawB0 = 1, rawB1 = 0, rawB2 = 0;
    std::array<double, 6> secondState {};
    int type = 0;
};
