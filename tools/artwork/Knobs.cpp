/*
 * Draws the filmstrips for the rotary knobs and for the value arcs that lie over them. Each strip
 * stacks 101 frames, frame i showing the value i / 100. For a knob, the fixed body is painted once
 * and copied into every frame, followed by the optional ring and then the pointer; an arc strip
 * holds just the track and the coloured arc. Pointers and arcs take their angle from the same
 * knobAngle function, which keeps them aligned at every value.
 */
#include "Painters.h"

using namespace juce;
using namespace ArtworkStyle;

namespace
{
// An odd count gives the bipolar knobs a frame exactly at the centre: frame 50 is v = 0.5. The job
// list in ArtworkMain.cpp states the same number to cut the strips, so the two must change
// together.
constexpr int knobFrames = 101;

/** The parts of a knob that do not turn, drawn once and reused for every frame. */
Image knobBody (int size, float radius)
{
    Image image (Image::ARGB, size, size, true);
    Graphics g (image);
    const Point<float> c (size * 0.5f, size * 0.5f);
    const float r = radius;

    // Soft drop shadow under the skirt.
    {
        // The shadow reaches 1.35 radii below the centre, 0.07 of offset plus 1.28 of radius. The
        // image must leave that much room or the shadow is cut off: 127 of 160 pixels for a body
        // radius of 94.
        const auto sc = c.translated (0.0f, r * 0.07f);
        ColourGradient shadow (Colours::black.withAlpha (0.7f), sc, Colours::transparentBlack, sc.translated (r * 1.28f, 0.0f), true);
        // The extra stop lies at 0.72 * 1.28 = 0.92 radii, just under the skirt's edge. The shadow
        // is therefore still fairly dark where it emerges and fades out beyond it.
        shadow.addColour (0.72, Colours::black.withAlpha (0.45f));
        g.setGradientFill (shadow);
        g.fillEllipse (circle (sc, r * 1.28f));
    }

    // Skirt: lit from above.
    g.setGradientFill (ColourGradient (Colour (0xFF4A4E52), c.x, c.y - r, Colour (0xFF0E0F10), c.x, c.y + r, false));
    g.fillEllipse (circle (c, r));

    // Knurled edge.
    const int ridges = 90;
    // The ridges are 4 degrees apart and alternate light and dark. They cover 0.88 to 0.985 of the
    // radius, the band of skirt that the cap, at 0.86, leaves visible.
    for (int i = 0; i < ridges; ++i)
    {
        const float a = MathConstants<float>::twoPi * (float) i / (float) ridges;
        const float light = 0.5f + 0.5f * -std::cos (a); // brighter at the top
        g.setColour ((i % 2 == 0 ? Colours::white.withAlpha (0.04f + 0.10f * light) : Colours::black.withAlpha (0.35f)));
        g.drawLine (Line<float> (polar (c, r * 0.88f, a), polar (c, r * 0.985f, a)), jmax (1.0f, r * 0.012f));
    }

    // Cap side.
    const float rc = r * 0.86f;
    g.setGradientFill (ColourGradient (Colour (0xFF3C4044), c.x, c.y - rc, Colour (0xFF16181A), c.x, c.y + rc, false));
    g.fillEllipse (circle (c, rc));
    g.setColour (Colours::black.withAlpha (0.6f));
    g.drawEllipse (circle (c, rc), jmax (1.0f, r * 0.015f));

    // Cap face: a gently domed top with brushed rings.
    const float rf = r * 0.78f;
    {
        // The gradient's centre is moved up and to the left of the knob's centre, which makes the
        // flat disc read as a dome.
        ColourGradient face (Colour (0xFF3A3E42), c.x - rf * 0.25f, c.y - rf * 0.45f, Colour (0xFF1C1E20), c.x + rf * 0.7f, c.y + rf * 0.9f, true);
        g.setGradientFill (face);
        g.fillEllipse (circle (c, rf));
    }
    // Rings are at least 1.5 pixels apart so that they stay distinct on small knobs. The whole
    // part of k picks the shade, so light and dark do not strictly alternate: 3, 4.5, 6 and 7.5
    // give dark, light, light, dark.
    for (float k = 3.0f; k < rf; k += jmax (1.5f, r * 0.018f))
    {
        g.setColour (((int) k % 2 == 0) ? Colours::white.withAlpha (0.018f) : Colours::black.withAlpha (0.03f));
        g.drawEllipse (circle (c, k), 0.8f);
    }

    // Rim highlight, strongest at the top.
    g.setGradientFill (ColourGradient (Colours::white.withAlpha (0.30f), c.x, c.y - rf, Colours::white.withAlpha (0.0f), c.x, c.y + rf * 0.2f, false));
    g.drawEllipse (circle (c, rf), jmax (1.0f, r * 0.014f));
    g.setGradientFill (ColourGradient (Colours::white.withAlpha (0.22f), c.x, c.y - rc, Colours::white.withAlpha (0.0f), c.x, c.y, false));
    g.drawEllipse (circle (c, rc - 1.0f), 1.0f);
    return image;
}

void drawPointer (Graphics& g, Point<float> c, float radius, float angle)
{
    // All sizes scale with the radius, but the width never drops below 2.5 pixels. With the radius
    // of 80.84 used for the big knob, the line runs from about 24 to 58 and is 6 pixels wide.
    const float inner = radius * 0.30f, outer = radius * 0.72f, width = jmax (2.5f, radius * 0.075f);

    // Shadow, then the line itself, then a warm tip that catches the eye.
    Path line;
    line.startNewSubPath (polar (c, inner, angle));
    line.lineTo (polar (c, outer, angle));
    const PathStrokeType stroke (width, PathStrokeType::curved, PathStrokeType::rounded);

    g.setColour (Colours::black.withAlpha (0.55f));
    // The shadow is always shifted straight down, whatever the pointer's angle, to match a body
    // lit from above.
    g.strokePath (line, PathStrokeType (width * 1.6f, PathStrokeType::curved, PathStrokeType::rounded),
                  AffineTransform::translation (0.0f, radius * 0.03f));
    g.setColour (Colour (0xFFE9E9E9));
    g.strokePath (line, stroke);

    Path tip;
    tip.startNewSubPath (polar (c, outer - radius * 0.14f, angle));
    tip.lineTo (polar (c, outer, angle));
    g.setColour (amber);
    g.strokePath (tip, stroke);
}

/** A segment-by-segment arc, so its colour can follow the accent ramp. */
void drawHeatArc (Graphics& g, Point<float> c, float radius, float thickness, float fromAngle, float toAngle,
                  float rampStart, float rampEnd, bool withGlow)
{
    // An empty arc draws nothing at all, not even its end cap. Only the track shows at the
    // minimum, or at the centre of a bipolar knob.
    if (std::abs (toAngle - fromAngle) < 1.0e-4f)
        return;

    const float step = 0.03f;
    // Each segment has one flat colour, so the step sets how smooth the ramp looks. The full
    // travel of 1.5 pi, about 4.71 radians, gives 158 segments.
    const int segments = jmax (1, (int) std::ceil (std::abs (toAngle - fromAngle) / step));
    // Signed: it is negative when the arc runs left from twelve o'clock, which is why the angles
    // are ordered with jmin and jmax before they reach addCentredArc.
    const float span = (toAngle - fromAngle) / (float) segments;

    auto pass = [&] (float width, float alpha)
    {
        for (int i = 0; i < segments; ++i)
        {
            const float a0 = fromAngle + span * (float) i;
            // The last segment gets no overlap, as it would overshoot the value's angle.
            const float a1 = a0 + span + (i + 1 < segments ? 0.6f * span : 0.0f); // overlap hides seams
            const float t = jmap ((float) i + 0.5f, 0.0f, (float) segments, rampStart, rampEnd);
            Path p;
            p.addCentredArc (c.x, c.y, radius, radius, 0.0f, jmin (a0, a1), jmax (a0, a1), true);
            g.setColour (heat (t).withMultipliedAlpha (alpha));
            g.strokePath (p, PathStrokeType (width, PathStrokeType::curved, PathStrokeType::butt));
        }
    };

    if (withGlow)
    {
        // The wide, faint pass comes first and the narrower one on top, so the glow gets stronger
        // towards the arc.
        pass (thickness * 2.8f, 0.07f);
        pass (thickness * 1.8f, 0.12f);
    }
    pass (thickness, 1.0f);

    // A bright core along the middle of the arc.
    Path core;
    core.addCentredArc (c.x, c.y, radius, radius, 0.0f, jmin (fromAngle, toAngle), jmax (fromAngle, toAngle), true);
    g.setColour (Colour (0xFFFFE2B0).withAlpha (0.35f));
    g.strokePath (core, PathStrokeType (thickness * 0.25f, PathStrokeType::curved, PathStrokeType::butt));

    // End cap where the value is.
    const auto end = polar (c, radius, toAngle);
    if (withGlow)
    {
        g.setGradientFill (ColourGradient (heat (rampEnd).withAlpha (0.5f), end, heat (rampEnd).withAlpha (0.0f), end.translated (thickness * 2.2f, 0.0f), true));
        g.fillEllipse (circle (end, thickness * 2.2f));
    }
    g.setColour (Colour (0xFFFFE9C8));
    g.fillEllipse (circle (end, thickness * 0.42f));
}

void drawArcTrack (Graphics& g, Point<float> c, float radius, float thickness, float fromAngle, float toAngle)
{
    Path track;
    track.addCentredArc (c.x, c.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    g.setColour (Colours::black.withAlpha (0.65f));
    // Three pixels wider than the track painted over it, which leaves a dark rim of 1.5 pixels on
    // each side.
    g.strokePath (track, PathStrokeType (thickness + 3.0f, PathStrokeType::curved, PathStrokeType::rounded));
    g.setColour (Colour (0xFF222426));
    g.strokePath (track, PathStrokeType (thickness, PathStrokeType::curved, PathStrokeType::rounded));
    g.setColour (Colours::white.withAlpha (0.05f));
    g.strokePath (track, PathStrokeType (1.0f), AffineTransform::translation (0.0f, thickness * 0.35f));
}

/** A knob strip; knobs without an arc overlay carry their own value ring.
    A bipolar knob's ring grows from twelve o'clock to either side. */
Image knobStrip (int size, float bodyRadius, float ringRadius, float ringThickness, bool fromCentre = false)
{
    const auto body = knobBody (size, bodyRadius);
    Image strip (Image::ARGB, size, size * knobFrames, true);
    Graphics g (strip);
    const Point<float> c (size * 0.5f, size * 0.5f);

    for (int i = 0; i < knobFrames; ++i)
    {
        const float v = (float) i / (float) (knobFrames - 1);
        // setOrigin is relative to the current origin, so the state has to be restored after each
        // frame or the offsets would add up.
        Graphics::ScopedSaveState save (g);
        g.setOrigin (0, i * size);
        // Clipping to the frame keeps shadows and glows out of the neighbouring frames.
        g.reduceClipRegion (0, 0, size, size);

        g.drawImageAt (body, 0, 0);

        if (ringRadius > 0.0f)
        {
            drawArcTrack (g, c, ringRadius, ringThickness, knobStartAngle, knobEndAngle);

            // From the centre, colour follows the distance: v = 0.25 and v = 0.75 both end in
            // orange, and v = 0 and v = 1 both end in red. Only rings thicker than 4.5 pixels
            // glow.
            if (fromCentre)
                drawHeatArc (g, c, ringRadius, ringThickness, 0.0f, knobAngle (v), 0.0f, std::abs (v - 0.5f) * 2.0f,
                             ringThickness > 4.5f);
            else
                drawHeatArc (g, c, ringRadius, ringThickness, knobStartAngle, knobAngle (v), 0.0f, v, ringThickness > 4.5f);
        }

        // Drawn last so that it lies on the cap; 0.86 is the cap's share of the body radius in
        // knobBody.
        drawPointer (g, c, bodyRadius * 0.86f, knobAngle (v));
    }
    return strip;
}

// Has the same 320 pixel frames and frame count as the big knob, so equal frame indices line up
// when one is laid over the other. The arc's inner edge, at 109.5, stays clear of that knob's body
// at 94.
Image arcStrip (bool fromCentre)
{
    const int size = 320;
    Image strip (Image::ARGB, size, size * knobFrames, true);
    Graphics g (strip);
    const Point<float> c (size * 0.5f, size * 0.5f);
    const float radius = 114.0f, thickness = 9.0f;

    for (int i = 0; i < knobFrames; ++i)
    {
        const float v = (float) i / (float) (knobFrames - 1);
        Graphics::ScopedSaveState save (g);
        g.setOrigin (0, i * size);
        g.reduceClipRegion (0, 0, size, size);

        drawArcTrack (g, c, radius, thickness, knobStartAngle, knobEndAngle);

        if (fromCentre)
        {
            // Width is neutral at 50 %: the arc grows from twelve o'clock to either side.
            const float amount = std::abs (v - 0.5f) * 2.0f;
            // In the middle frame drawHeatArc returns early, and this dot alone marks the neutral
            // position.
            g.setColour (Colour (0xFF5A5D60));
            g.fillEllipse (circle (polar (c, radius, 0.0f), 2.5f));
            drawHeatArc (g, c, radius, thickness, 0.0f, knobAngle (v), 0.0f, amount, true);
        }
        else
        {
            drawHeatArc (g, c, radius, thickness, knobStartAngle, knobAngle (v), 0.0f, v, true);
        }
    }
    return strip;
}
} // namespace

// A ring radius of 0 leaves out both the track and the value ring.
Image Painters::bigKnobStrip() { return knobStrip (320, 94.0f, 0.0f, 0.0f); }
Image Painters::smallKnobStrip() { return knobStrip (210, 58.0f, 76.0f, 6.0f); }
Image Painters::smallBipolarKnobStrip() { return knobStrip (210, 58.0f, 76.0f, 6.0f, true); }
// At 4 pixels thick, this ring is below the glow limit and is drawn plain.
Image Painters::inOutKnobStrip() { return knobStrip (102, 30.0f, 41.0f, 4.0f, true); }
Image Painters::knobArcStrip() { return arcStrip (false); }
Image Painters::widthArcStrip() { return arcStrip (true); }
