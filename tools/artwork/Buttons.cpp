/*
 * Paints the buttons and icons, each into its own transparent ARGB image of fixed pixel size, with
 * coordinates measured in that image. Each painter builds its shapes as paths or rectangles, picks
 * colours from its on, highlighted or active flag, and returns the finished image. Layers go from
 * back to front, so a glow or recess is painted before the symbol that sits on it. The painters
 * keep no state between calls; those that draw letters take the fonts as an argument.
 */
#include "Painters.h"

using namespace juce;
using namespace ArtworkStyle;

namespace
{
// Shared by the settings, help, preset load, preset save and preset arrow icons, so that they
// change colour alike under the mouse.
Colour iconColour (bool highlighted) { return highlighted ? amber : Colour (0xFF9A9FA3); }

// Has to be called before the icon is drawn, since it paints over whatever is there. The gradient
// reaches zero alpha exactly at the ellipse's edge, so the glow ends without a visible rim.
void glowBehind (Graphics& g, Point<float> c, float radius, bool highlighted)
{
    if (! highlighted)
        return;
    g.setGradientFill (ColourGradient (amber.withAlpha (0.22f), c, amber.withAlpha (0.0f), c.translated (radius, 0.0f), true));
    g.fillEllipse (circle (c, radius));
}
} // namespace

Image Painters::powerButton (bool on)
{
    const int w = 33, h = 27;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);
    const Point<float> c (w * 0.5f, h * 0.5f);
    const float r = 8.0f;

    // The halo's radius of 13 just fits the 27 pixel height: around the centre at 13.5 it leaves
    // half a pixel above and below.
    if (on)
    {
        g.setGradientFill (ColourGradient (orange.withAlpha (0.45f), c, orange.withAlpha (0.0f), c.translated (13.0f, 0.0f), true));
        g.fillEllipse (circle (c, 13.0f));
    }

    Path symbol;
    // Angles run clockwise from twelve o'clock, so starting at 0.65 and stopping 0.65 short of a
    // full turn leaves a gap of 1.3 radians, about 74 degrees, at the top for the stem.
    symbol.addCentredArc (c.x, c.y, r, r, 0.0f, 0.65f, MathConstants<float>::twoPi - 0.65f, true);
    // A new sub-path keeps the stem from being joined to the end of the arc. It runs from y = 4
    // down to y = 12.5, through the gap.
    symbol.startNewSubPath (c.x, c.y - r - 1.5f);
    symbol.lineTo (c.x, c.y - 1.0f);
    g.setColour (on ? amber : Colour (0xFF5E6367));
    g.strokePath (symbol, PathStrokeType (2.4f, PathStrokeType::curved, PathStrokeType::rounded));
    return image;
}

Image Painters::logoButton (const Fonts& fonts, bool highlighted)
{
    // The maker's mark: a "T" cut into a hexagon, with the initial of the product below it.
    const int w = 89, h = 51;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);
    const Point<float> c (w * 0.5f, h * 0.5f);
    const auto colour = highlighted ? amber : Colour (0xFFB4B8BB);

    Path hex;
    for (int i = 0; i < 6; ++i)
    {
        // The extra 30 degrees puts corners at 30, 90, 150 degrees and so on, which gives a flat
        // top and bottom and a corner pointing at the ticks on each side.
        const auto p = polar (c, 21.0f, MathConstants<float>::pi / 3.0f * (float) i + MathConstants<float>::pi / 6.0f);
        i == 0 ? hex.startNewSubPath (p) : hex.lineTo (p);
    }
    hex.closeSubPath();
    g.setColour (colour.withAlpha (highlighted ? 0.22f : 0.10f));
    g.fillPath (hex);
    g.setColour (colour);
    g.strokePath (hex, PathStrokeType (2.2f, PathStrokeType::curved, PathStrokeType::rounded));

    g.setFont (fonts.heavy (24.0f, 0.0f));
    g.drawText ("T", circle (c, 21.0f).translated (0.0f, 0.5f), Justification::centred, false);

    // Flame ticks either side of the mark.
    for (float side : { -1.0f, 1.0f })
    {
        // The side factor mirrors the three ticks about the centre. The middle one is longer, 14
        // pixels against 9, and ends 3.5 pixels from the image edge.
        g.setColour (highlighted ? orange : Colour (0xFF6E7478));
        g.drawLine (c.x + side * 27.0f, c.y - 6.0f, c.x + side * 36.0f, c.y - 6.0f, 2.0f);
        g.drawLine (c.x + side * 27.0f, c.y, c.x + side * 41.0f, c.y, 2.0f);
        g.drawLine (c.x + side * 27.0f, c.y + 6.0f, c.x + side * 36.0f, c.y + 6.0f, 2.0f);
    }
    return image;
}

Image Painters::settingsButton (bool highlighted)
{
    const int w = 59, h = 58;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);
    const Point<float> c (w * 0.5f, h * 0.5f);
    glowBehind (g, c, 26.0f, highlighted);

    Path gear;
    const int teeth = 8;
    // Sixteen steps of 22.5 degrees alternate between tooth tips at radius 15.5 and gaps at 11.5.
    // Each step adds two points at one radius, so the line to the next step forms the flank of a
    // tooth.
    for (int i = 0; i < teeth * 2; ++i)
    {
        // The offset of 0.17 radians turns the gear back by nearly half a step, so the first tooth
        // sits about centred on twelve o'clock.
        const float a0 = MathConstants<float>::twoPi * (float) i / (float) (teeth * 2) - 0.17f;
        const float a1 = a0 + MathConstants<float>::twoPi / (float) (teeth * 2);
        const float r = i % 2 == 0 ? 15.5f : 11.5f;
        const auto p0 = polar (c, r, a0), p1 = polar (c, r, a1);
        i == 0 ? gear.startNewSubPath (p0) : gear.lineTo (p0);
        gear.lineTo (p1);
    }
    gear.closeSubPath();
    gear.addEllipse (circle (c, 5.5f));
    // Even-odd filling turns the inner circle into a hole, because it lies inside both outlines.
    // With non-zero winding, two outlines running the same way round would fill the hub.
    gear.setUsingNonZeroWinding (false);
    g.setColour (iconColour (highlighted));
    g.fillPath (gear);
    return image;
}

Image Painters::helpButton (const Fonts& fonts, bool highlighted)
{
    const int w = 53, h = 47;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);
    const Point<float> c (w * 0.5f, h * 0.5f);
    glowBehind (g, c, 24.0f, highlighted);
    g.setColour (iconColour (highlighted));
    g.drawEllipse (circle (c, 15.0f), 2.4f);
    g.setFont (fonts.heavy (22.0f, 0.0f));
    // The text box is the ring's bounding square, lowered by half a pixel, so the sign is centred
    // on the ring rather than on the image.
    g.drawText ("?", circle (c, 15.0f).translated (0.0f, 0.5f), Justification::centred, false);
    return image;
}

Image Painters::presetLoadButton (bool highlighted)
{
    const int w = 64, h = 50;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);
    glowBehind (g, { w * 0.5f, h * 0.5f }, 26.0f, highlighted);

    // The tab occupies the top left, from x = 16 to 27, and slopes down to the body's upper edge
    // at 18.5. The line at y = 23 is drawn separately as the front flap.
    Path folder;
    folder.startNewSubPath (16.0f, 15.0f);
    folder.lineTo (27.0f, 15.0f);
    folder.lineTo (30.0f, 18.5f);
    folder.lineTo (48.0f, 18.5f);
    folder.lineTo (48.0f, 36.0f);
    folder.lineTo (16.0f, 36.0f);
    folder.closeSubPath();
    g.setColour (iconColour (highlighted));
    g.strokePath (folder, PathStrokeType (2.4f, PathStrokeType::curved, PathStrokeType::rounded));
    g.drawLine (16.0f, 23.0f, 48.0f, 23.0f, 2.0f);
    return image;
}

Image Painters::presetSaveButton (bool highlighted)
{
    const int w = 47, h = 47;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);
    glowBehind (g, { w * 0.5f, h * 0.5f }, 22.0f, highlighted);

    // The outline cuts the top right corner from (31, 11) to (36, 16). The shutter shares the top
    // edge at y = 11, and the label is a filled block in the lower half.
    Path disk;
    disk.startNewSubPath (12.0f, 11.0f);
    disk.lineTo (31.0f, 11.0f);
    disk.lineTo (36.0f, 16.0f);
    disk.lineTo (36.0f, 36.0f);
    disk.lineTo (12.0f, 36.0f);
    disk.closeSubPath();
    g.setColour (iconColour (highlighted));
    g.strokePath (disk, PathStrokeType (2.4f, PathStrokeType::curved, PathStrokeType::rounded));
    g.drawRect (Rectangle<float> (17.0f, 11.0f, 12.0f, 7.0f), 2.0f);
    g.fillRoundedRectangle (17.0f, 25.0f, 14.0f, 8.0f, 1.5f);
    return image;
}

Image Painters::presetArrows (bool highlighted)
{
    // Previous in the top half, next in the bottom half.
    const int w = 36, h = 58;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);
    g.setColour (iconColour (highlighted));
    Path up, down;
    // The triangles mirror each other about the middle of the image, y = 29: one spans 9 to 20,
    // the other 38 to 49. Both change colour together, as one flag covers the pair.
    up.addTriangle (18.0f, 9.0f, 27.0f, 20.0f, 9.0f, 20.0f);
    down.addTriangle (9.0f, 38.0f, 27.0f, 38.0f, 18.0f, 49.0f);
    g.fillPath (up);
    g.fillPath (down);
    return image;
}

// Has a single look, always amber, with the point of the chevron on the image's centre line at x =
// 13.5.
Image Painters::comboArrow()
{
    const int w = 27, h = 19;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);
    Path chevron;
    chevron.startNewSubPath (6.0f, 6.0f);
    chevron.lineTo (13.5f, 13.0f);
    chevron.lineTo (21.0f, 6.0f);
    g.setColour (amber);
    g.strokePath (chevron, PathStrokeType (2.6f, PathStrokeType::curved, PathStrokeType::rounded));
    return image;
}

Image Painters::compareToggle (const Fonts& fonts, bool bActive, bool highlighted)
{
    // Two letters in one recessed pill; the active slot's half is lit.
    const int w = 124, h = 50;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);
    const Rectangle<float> pill (3.0f, 2.0f, 118.0f, 46.0f);
    const auto corner = pill.getHeight() * 0.5f;

    g.setColour (Colour (0xFF0B0C0D));
    g.fillRoundedRectangle (pill, corner);
    // A shadow that fades out over the top 10 pixels makes the pill look sunk into the panel.
    g.setGradientFill (ColourGradient (Colours::black.withAlpha (0.6f), 0.0f, pill.getY(), Colours::black.withAlpha (0.0f), 0.0f,
                                       pill.getY() + 10.0f, false));
    g.fillRoundedRectangle (pill, corner);

    auto halves = pill.reduced (3.0f);
    // removeFromLeft shrinks halves itself, so from here on halves is the right half only. The
    // pill's inner 112 pixels split into x = 6 to 62 for A and 62 to 118 for B.
    const auto left = halves.removeFromLeft (halves.getWidth() * 0.5f);
    const auto& lit = bActive ? halves : left;
    g.setColour (amber.withAlpha (highlighted ? 0.26f : 0.18f));
    g.fillRoundedRectangle (lit, lit.getHeight() * 0.5f);
    g.setColour (amber.withAlpha (0.55f));
    g.drawRoundedRectangle (lit.reduced (0.5f), lit.getHeight() * 0.5f, 1.0f);

    g.setColour (highlighted ? amber.withAlpha (0.45f) : Colours::white.withAlpha (0.08f));
    // The outline sits one pixel outside the pill. Even at 1.5 pixels thick it ends at y = 0.25
    // and 49.75, just inside the 50 pixel image.
    g.drawRoundedRectangle (pill.expanded (1.0f), corner + 1.0f, highlighted ? 1.5f : 1.0f);

    // Capitals 21 design pixels tall: 8 screen pixels at the Small size.
    g.setFont (fonts.heavy (35.0f, 0.0f));
    // Highlighting brightens only the inactive letter; the active one stays amber in both states.
    const auto unlit = highlighted ? Colour (0xFFD0D3D5) : Colour (0xFF8E9498);
    g.setColour (bActive ? unlit : amber);
    g.drawText ("A", left.translated (0.0f, 0.5f), Justification::centred, false);
    g.setColour (bActive ? amber : unlit);
    g.drawText ("B", halves.translated (0.0f, 0.5f), Justification::centred, false);
    return image;
}
