#pragma once

#include <juce_graphics/juce_graphics.h>

/** Colours, fonts and small drawing helpers shared by every picture. */
namespace ArtworkStyle
{
inline const juce::Colour panel { 0xFF17191A };
inline const juce::Colour panelLight { 0xFF1E2022 };
inline const juce::Colour panelDark { 0xFF0F1011 };
inline const juce::Colour border { 0xFF2B2E30 };
inline const juce::Colour text { 0xFFAAAAAA };
// Dim enough to rank below the titles, bright enough for 4.5:1 on every block.
inline const juce::Colour textDim { 0xFF8E9498 };
inline const juce::Colour textBright { 0xFFD9DADB };
inline const juce::Colour amber { 0xFFFFB23F };
inline const juce::Colour orange { 0xFFFF7A1A };
inline const juce::Colour red { 0xFFE8321E };

/** The accent ramp: amber at 0, orange in the middle, red at 1. */
inline juce::Colour heat (float t)
{
    t = juce::jlimit (0.0f, 1.0f, t);
    return t < 0.5f ? amber.interpolatedWith (orange, t * 2.0f) : orange.interpolatedWith (red, (t - 0.5f) * 2.0f);
}

struct Fonts
{
    juce::Typeface::Ptr regular, semiBold, bold;

    juce::Font make (const juce::Typeface::Ptr& face, float height, float tracking = 0.0f) const
    {
        juce::Font f (face);
        f.setHeight (height);
        f.setExtraKerningFactor (tracking);
        return f;
    }
    juce::Font title (float height) const { return make (semiBold, height, 0.12f); }
    juce::Font label (float height) const { return make (regular, height, 0.08f); }
    juce::Font heavy (float height, float tracking) const { return make (bold, height, tracking); }
};

/** A point on a circle, with 0 at twelve o'clock and angles growing clockwise. */
inline juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

inline juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
{
    return { centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f };
}

/** Rotary travel of every knob: seven o'clock to five o'clock. */
constexpr float knobStartAngle = -juce::MathConstants<float>::pi * 0.75f;
constexpr float knobEndAngle = juce::MathConstants<float>::pi * 0.75f;

inline float knobAngle (float proportion)
{
    return knobStartAngle + proportion * (knobEndAngle - knobStartAngle);
}

inline float smoothstep (float edge0, float edge1, float x)
{
    const auto t = juce::jlimit (0.0f, 1.0f, (x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}
} // namespace ArtworkStyle
