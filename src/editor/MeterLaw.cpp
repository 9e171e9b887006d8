/*
 * Maps a linear level to a meter position: the level becomes a limited dB value, which is then
 * interpolated in a straight line between two neighbouring breakpoints.
 */
#include "MeterLaw.h"

#include <array>
#include <cmath>
#include <utility>

namespace
{
// The dB values must rise, because the search stops at the first breakpoint not below the level.
constexpr std::array<std::pair<float, float>, 7> breakpoints { {
    { -100.0f, 0.0f },
    { -40.0f, 0.22f },
    { -30.0f, 0.42f },
    { -20.0f, 0.62f },
    { -10.0f, 0.81f },
    { -5.0f, 0.91f },
    { 0.0f, 1.0f },
} };
} // namespace

float MeterLaw::levelToDb (float linearLevel) noexcept
{
    // NaN fails the comparison and reads as silence.
    const auto db = linearLevel > 0.0f ? 20.0f * std::log10 (linearLevel) : floorDb;
    return std::fmin (std::fmax (db, floorDb), 0.0f);
}

float MeterLaw::positionForDb (float levelDb) noexcept
{
    // Written as a negation so that NaN also gives 0.
    if (! (levelDb > breakpoints.front().first))
        return 0.0f;
    if (levelDb >= breakpoints.back().first)
        return 1.0f;

    for (size_t i = 1; i < breakpoints.size(); ++i)
    {
        const auto [x1, y1] = breakpoints[i];
        if (levelDb <= x1)
        {
            const auto [x0, y0] = breakpoints[i - 1];
            // For -15 dB, halfway from -20 to -10: 0.62 + 0.5 * 0.19 = 0.715.
            const auto position = y0 + (levelDb - x0) / (x1 - x0) * (y1 - y0);
            return std::fmin (std::fmax (position, 0.0f), 1.0f);
        }
    }
    return 1.0f;
}

float MeterLaw::position (float linearLevel) noexcept
{
    return positionForDb (levelToDb (linearLevel));
}
