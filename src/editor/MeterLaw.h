#pragma once

/** Where a meter shows a linear peak level: a dB scale that gives most of the
    strip to the top 40 dB, where drum peaks live. */
class MeterLaw
{
public:
    static constexpr float floorDb = -100.0f;

    /** 20 log10 of the level, −100 for silence, limited to −100 .. 0. */
    static float levelToDb (float linearLevel) noexcept;

    /** Position 0 .. 1 on the meter for a linear level (1.0 = 0 dBFS). */
    static float position (float linearLevel) noexcept;

    /** Position 0 .. 1 for a level already in dB. */
    static float positionForDb (float levelDb) noexcept;
};
