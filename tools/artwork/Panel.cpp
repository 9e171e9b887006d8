/*
 * Paints two large still pictures, the panel background and the welcome overlay, as 2234 by 1532
 * ARGB images that share one coordinate system. Painting runs back to front, since later shapes
 * cover earlier ones. The helpers in the unnamed namespace draw the repeated parts and leave their
 * last colour or gradient set in the Graphics object, so a caller sets its own fill before it
 * draws again. Positions are largely plain numbers, so a control that moves needs its marks and
 * caption moved here as well.
 */
#include "Painters.h"

#include <tuple>

using namespace juce;
using namespace ArtworkStyle;

namespace
{
// A plain aggregate, so the tables below can be constexpr; ticks() turns it into a Point for the
// geometry.
struct Spot
{
    float x, y;
};

// Knob centres in the 2234 x 1532 panel (top-left of each control plus half its size).
constexpr Spot bigKnobs[] = { { 279, 439 }, { 588, 439 }, { 279, 923 }, { 588, 923 }, { 1649, 439 }, { 1958, 439 }, { 1649, 923 }, { 1958, 923 } };
// Knobs in the order LOW, MID, HIGH, MIX. Their captions in background() use numbers of their own,
// centred on the same x: the LOW area starts at 885 and is 120 wide, so its middle is 945. Move
// both together.
constexpr Spot smallKnobs[] = { { 945, 1314 }, { 1136, 1314 }, { 1323, 1314 }, { 1646, 1314 } };
constexpr Spot inOutKnobs[] = { { 48, 1064 }, { 2186, 1064 } };

// Layers a raised block: shadow, body, border, then a highlight. The shadow has to come first
// because the opaque body hides all of it but the rim that sticks out.
void panelBlock (Graphics& g, Rectangle<float> r)
{
    g.setColour (Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (r.translated (0.0f, 4.0f).expanded (3.0f), 16.0f);
    g.setColour (Colour (0xFF1C1E20));
    g.fillRoundedRectangle (r, 14.0f);
    g.setColour (border);
    g.drawRoundedRectangle (r, 14.0f, 1.5f);
    // The gradient is fully transparent from 40 pixels below the top edge, so the inner outline
    // catches light at the top and fades out down the sides.
    g.setGradientFill (ColourGradient (Colours::white.withAlpha (0.07f), 0.0f, r.getY(), Colours::white.withAlpha (0.0f), 0.0f, r.getY() + 40.0f, false));
    g.drawRoundedRectangle (r.reduced (1.5f), 13.0f, 1.0f);
}

// The opposite of panelBlock(): the shade lies inside the top 10 pixels and the light line runs
// just outside the edge, so the area reads as sunk.
void recess (Graphics& g, Rectangle<float> r, float corner)
{
    g.setColour (Colour (0xFF0B0C0D));
    g.fillRoundedRectangle (r, corner);
    g.setGradientFill (ColourGradient (Colours::black.withAlpha (0.6f), 0.0f, r.getY(), Colours::black.withAlpha (0.0f), 0.0f, r.getY() + 10.0f, false));
    g.fillRoundedRectangle (r, corner);
    g.setColour (Colours::white.withAlpha (0.06f));
    // The outline is one pixel further out, so its corner radius grows by one to stay parallel to
    // the filled shape.
    g.drawRoundedRectangle (r.expanded (1.0f), corner + 1.0f, 1.0f);
}

// Spreads count marks evenly over the knob's travel, with the first and last at its ends. The
// count must be at least 2, because the position divides by count - 1. Even marks are major ones,
// so an odd count puts a major mark at both ends.
void ticks (Graphics& g, Spot centre, float inner, float outer, int count, bool markCentre)
{
    const Point<float> c (centre.x, centre.y);
    for (int i = 0; i < count; ++i)
    {
        const float v = (float) i / (float) (count - 1);
        const bool major = i % 2 == 0;
        // With 21 marks the middle index is 10, which is position 10 / 20 = 0.5, the centre of the
        // travel.
        const bool middle = markCentre && i == count / 2;
        const float a = knobAngle (v);
        g.setColour (middle ? amber.withAlpha (0.8f) : (major ? Colour (0xFF6E7478) : Colour (0xFF45494C)));
        // Minor marks start 2 pixels later and stop 3 pixels earlier. For the big knobs, with
        // radii 126 and 136, major marks run the full 10 pixels and minor ones from 128 to 133.
        g.drawLine (Line<float> (polar (c, inner + (major ? 0.0f : 2.0f), a), polar (c, major ? outer : outer - 3.0f, a)), major ? 2.2f : 1.5f);
    }
}

// Text that is too wide for the area is cut off without an ellipsis, so an area must leave room
// for its longest caption.
void label (Graphics& g, const Font& font, const String& text, Rectangle<float> area, Justification j, Colour colour)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, area, j, false);
}

/** Every caption, title and end label is drawn at this font height at least:
    its capitals are then 21 design pixels tall, 8.4 screen pixels at the Small size. */
constexpr float captionHeight = 35.0f;

/** A module title, left-aligned just right of its power button. */
void moduleTitle (Graphics& g, const Fonts& fonts, const String& title, float powerX, float powerY)
{
    label (g, fonts.title (captionHeight), title, { powerX + 46.0f, powerY - 8.5f, 320.0f, 44.0f }, Justification::centredLeft,
           text);
}

// Draws the unlit groove around centreY. Its last step is a light line one row past the truncated
// bottom edge: for centreY 1260 the groove ends at 1263.5 and the line lies on row 1264, over the
// dark surround.
void grooveAt (Graphics& g, float x, float centreY, float width)
{
    const Rectangle<float> groove (x, centreY - 3.5f, width, 7.0f);
    g.setColour (Colours::black.withAlpha (0.7f));
    g.fillRoundedRectangle (groove.expanded (1.5f), 4.0f);
    g.setColour (Colour (0xFF0A0B0C));
    g.fillRoundedRectangle (groove, 3.5f);
    g.setColour (Colours::white.withAlpha (0.07f));
    g.drawHorizontalLine ((int) groove.getBottom() + 1, groove.getX(), groove.getRight());
}
} // namespace

Image Painters::background (const Fonts& fonts)
{
    const int w = 2234, h = 1532;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);

    // Base panel.
    // Flat fills: long gradients this dark would band once the picture is quantised.
    g.fillAll (panel);

    // Top bar.
    g.setGradientFill (ColourGradient (Colour (0xFF101112), 0.0f, 0.0f, Colour (0xFF141516), 0.0f, 120.0f, false));
    g.fillRect (0, 0, w, 120);
    g.setColour (Colours::black.withAlpha (0.8f));
    g.drawHorizontalLine (120, 0.0f, (float) w);
    g.setColour (Colours::white.withAlpha (0.06f));
    g.drawHorizontalLine (121, 0.0f, (float) w);

    // Both name lines are centred on x 1117, half the panel width: 717 + 400 here and 617 + 500
    // below.
    label (g, fonts.heavy (17.0f, 0.55f), "TORVANIS", { 717.0f, 18.0f, 800.0f, 24.0f }, Justification::centred, amber.withAlpha (0.9f));
    label (g, fonts.heavy (54.0f, 0.32f), "RAVLOK", { 617.0f, 40.0f, 1000.0f, 62.0f }, Justification::centred, textBright);

    // Preset name display behind the product preset bar.
    recess (g, { 1848.0f, 30.0f, 362.0f, 68.0f }, 10.0f);
    g.setColour (Colours::white.withAlpha (0.06f));
    // Splits a 48 pixel cell off the right end of the display, which ends at 2210; the line stops
    // 8 pixels short of its top and bottom.
    g.drawVerticalLine (2162, 38.0f, 90.0f);

    // Module blocks.
    panelBlock (g, { 100.0f, 236.0f, 670.0f, 894.0f });
    panelBlock (g, { 1464.0f, 236.0f, 670.0f, 894.0f });
    panelBlock (g, { 150.0f, 1172.0f, 562.0f, 284.0f });
    panelBlock (g, { 776.0f, 1172.0f, 670.0f, 284.0f });
    // The mode block is centred on its two switches and wide enough for their captions.
    panelBlock (g, { 1506.0f, 1172.0f, 280.0f, 284.0f });
    panelBlock (g, { 1800.0f, 1172.0f, 340.0f, 284.0f });

    for (auto x : { 112.0f, 1476.0f })
    {
        // A dark row with a light row directly below it reads as an engraved divider. It starts
        // and ends 32 pixels inside the block: 132 to 738 in the block that spans 100 to 770.
        g.setColour (Colours::black.withAlpha (0.6f));
        g.drawHorizontalLine (728, x + 20.0f, x + 626.0f);
        g.setColour (Colours::white.withAlpha (0.05f));
        g.drawHorizontalLine (729, x + 20.0f, x + 626.0f);
    }

    // The porthole around the lava animation.
    {
        // Each smaller disc covers the middle of the one before, so what remains is an outer ring
        // 18 pixels wide, an inner ring of 12 and the dark hole of radius 300. The order from
        // large to small is therefore essential. The inner ring's gradient runs from dark to
        // light, against the outer one, which makes it slope inward.
        const Point<float> c (1117.0f, 673.0f);
        g.setColour (Colours::black.withAlpha (0.5f));
        g.fillEllipse (circle (c.translated (0.0f, 6.0f), 336.0f));
        g.setGradientFill (ColourGradient (Colour (0xFF505458), c.x, c.y - 330.0f, Colour (0xFF0F1011), c.x, c.y + 330.0f, false));
        g.fillEllipse (circle (c, 330.0f));
        g.setGradientFill (ColourGradient (Colour (0xFF111213), c.x, c.y - 312.0f, Colour (0xFF3A3D40), c.x, c.y + 312.0f, false));
        g.fillEllipse (circle (c, 312.0f));
        g.setColour (Colour (0xFF080606));
        g.fillEllipse (circle (c, 300.0f));
        for (int i = 0; i < 24; ++i)
        {
            // The 24 screws stand 15 degrees apart on radius 321, the middle of the ring between
            // 312 and 330. Each gets its slightly larger, lower shadow first.
            const float a = MathConstants<float>::twoPi * (float) i / 24.0f;
            g.setColour (Colours::black.withAlpha (0.55f));
            g.fillEllipse (circle (polar (c, 321.0f, a).translated (0.0f, 0.8f), 3.2f));
            g.setColour (Colour (0xFF7C8084));
            g.fillEllipse (circle (polar (c, 321.0f, a), 2.4f));
        }
    }

    // Meter slots and the lamp seats above them.
    for (auto x : { 49.0f, 2186.0f })
    {
        recess (g, { x - 27.0f, 332.0f, 54.0f, 660.0f }, 8.0f);
        g.setColour (Colours::black.withAlpha (0.5f));
        g.fillEllipse (circle ({ x, 288.0f }, 30.0f));
        g.setColour (Colours::white.withAlpha (0.05f));
        g.drawEllipse (circle ({ x, 286.0f }, 30.0f), 1.0f);

        for (int i = 0; i <= 10; ++i)
        {
            // The marks run from 982 up to 342, so the scale stays 10 pixels inside both ends of
            // the slot. Its span of 640 equals the segment column in Painters::meterStrip();
            // change the two together.
            const float y = 982.0f - 64.0f * (float) i;
            g.setColour (Colour (0xFF3C4043));
            // The marks sit on the side facing the middle of the panel, 4 pixels clear of the
            // slot: to the right of the left meter and to the left of the right one.
            g.drawHorizontalLine ((int) y, x + (x < 1000.0f ? 31.0f : -39.0f), x + (x < 1000.0f ? 39.0f : -31.0f));
        }
    }

    // Scale marks.
    for (int i = 0; i < 8; ++i)
        ticks (g, bigKnobs[i], 126.0f, 136.0f, 21, i == 5);
    for (const auto& k : smallKnobs)
        ticks (g, k, 85.0f, 93.0f, 11, false);
    for (const auto& k : inOutKnobs)
        ticks (g, k, 46.0f, 51.0f, 11, true);

    // Module titles next to their power buttons.
    moduleTitle (g, fonts, "PUNCH", 213.0f, 264.0f);
    moduleTitle (g, fonts, "BOOST", 521.0f, 264.0f);
    moduleTitle (g, fonts, "BODY", 224.0f, 756.0f);
    moduleTitle (g, fonts, "HEAT", 534.0f, 756.0f);
    moduleTitle (g, fonts, "SIZZLE", 1584.0f, 264.0f);
    moduleTitle (g, fonts, "WIDTH", 1894.0f, 264.0f);
    moduleTitle (g, fonts, "CLIP", 1601.0f, 756.0f);
    moduleTitle (g, fonts, "EQ", 792.0f, 1240.0f);
    moduleTitle (g, fonts, "FILTER", 169.0f, 1192.0f);
    // This has no power button, so it is centred on its knob at x 1958 instead of using
    // moduleTitle(). The y of 747.5 is the same 756 - 8.5 that the titles in that row get.
    label (g, fonts.title (captionHeight), "MAGNITUDE", { 1808.0f, 747.5f, 300.0f, 44.0f }, Justification::centred, textBright);
    label (g, fonts.title (captionHeight), "TILT", { 169.0f, 1350.5f, 100.0f, 44.0f }, Justification::centredLeft, text);

    // Slider grooves and their end labels.
    grooveAt (g, 492.0f, 664.5f, 191.0f);
    const auto small = fonts.label (captionHeight);
    label (g, small, "FREQUENCY", { 470.0f, 686.0f, 235.0f, 38.0f }, Justification::centred, textDim);
    // The Filter's scale: its thumbs stand at 280 (20 Hz) and 667 (20 kHz) at the
    // ends of their travel, so the groove's end marks sit there.
    grooveAt (g, 276.0f, 1260.0f, 395.0f);
    g.setColour (Colour (0xFF6E7478));
    for (auto x : { 280.0f, 667.0f })
    {
        // Each mark is 2 pixels wide, so starting at x - 1 centres it on the thumb position. The
        // groove reaches 4 pixels past both marks, from 276 to 671.
        g.fillRect (x - 1.0f, 1240.0f, 2.0f, 8.0f);
        g.fillRect (x - 1.0f, 1273.0f, 2.0f, 8.0f);
    }
    label (g, small, "20 Hz", { 266.0f, 1287.0f, 160.0f, 38.0f }, Justification::centredLeft, textDim);
    label (g, small, "20 kHz", { 521.0f, 1287.0f, 160.0f, 38.0f }, Justification::centredRight, textDim);
    grooveAt (g, 276.0f, 1372.0f, 395.0f);
    g.setColour (Colour (0xFF6E7478));
    // The mark spans 472.5 to 474.5 and so is centred on 473.5, the middle of the groove: 276 +
    // 395 / 2.
    g.fillRect (472.5f, 1352.0f, 2.0f, 8.0f);
    g.fillRect (472.5f, 1385.0f, 2.0f, 8.0f);
    label (g, small, "DARK", { 266.0f, 1401.0f, 160.0f, 38.0f }, Justification::centredLeft, textDim);
    label (g, small, "BRIGHT", { 521.0f, 1401.0f, 160.0f, 38.0f }, Justification::centredRight, textDim);

    // Knob and switch captions.
    const auto caption = fonts.make (fonts.semiBold, captionHeight, 0.04f);
    label (g, caption, "LOW", { 885.0f, 1396.0f, 120.0f, 38.0f }, Justification::centred, text);
    label (g, caption, "MID", { 1076.0f, 1396.0f, 120.0f, 38.0f }, Justification::centred, text);
    label (g, caption, "HIGH", { 1263.0f, 1396.0f, 120.0f, 38.0f }, Justification::centred, text);
    label (g, fonts.title (captionHeight), "MIX", { 1586.0f, 1187.5f, 120.0f, 44.0f }, Justification::centred, text);
    // The area starts outside the picture on purpose: from -12 with a width of 120 its centre is
    // 48, the x of the knob.
    label (g, caption, "IN", { -12.0f, 1116.0f, 120.0f, 38.0f }, Justification::centred, text);
    label (g, caption, "OUT", { 2126.0f, 1116.0f, 120.0f, 38.0f }, Justification::centred, text);

    // The two vertical switches: their states above and below them, their names underneath.
    for (auto [centreX, top, bottom, name] : { std::tuple (1863.5f, "ALT", "STD", "MODE"), std::tuple (2034.5f, "INV", "NORM", "POLARITY") })
    {
        // The upper word ends at 1273 and the lower one starts at 1360, which leaves 87 pixels for
        // a switch picture 83 high.
        label (g, small, top, { centreX - 80.0f, 1235.0f, 160.0f, 38.0f }, Justification::centred, textDim);
        label (g, small, bottom, { centreX - 80.0f, 1360.0f, 160.0f, 38.0f }, Justification::centred, textDim);
        label (g, caption, name, { centreX - 90.0f, 1404.0f, 180.0f, 38.0f }, Justification::centred, text);
    }

    // SOFT is right-aligned and HARD left-aligned, so both words stay close to the gap from 1600
    // to 1705 between them, whatever their length.
    label (g, small, "SOFT", { 1470.0f, 1056.0f, 130.0f, 38.0f }, Justification::centredRight, textDim);
    label (g, small, "HARD", { 1705.0f, 1056.0f, 130.0f, 38.0f }, Justification::centredLeft, textDim);
    label (g, small, "HIGH PASS", { 1726.0f, 572.0f, 202.0f, 38.0f }, Justification::centredRight, textDim);

    // Bottom edge under the help line.
    g.setColour (Colours::black.withAlpha (0.5f));
    g.drawHorizontalLine (1470, 0.0f, (float) w);
    g.setColour (Colours::white.withAlpha (0.04f));
    g.drawHorizontalLine (1471, 0.0f, (float) w);
    return image;
}

// Starts with a translucent black veil and draws the hint and the card over it. The size has to
// match background(), because the ring around the help button uses panel coordinates.
Image Painters::welcomeOverlay (const Fonts& fonts)
{
    const int w = 2234, h = 1532;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);
    g.fillAll (Colours::black.withAlpha (0.66f));

    // Point at the help button in the top-left corner.
    const Point<float> help (124.5f, 66.5f);
    g.setColour (amber.withAlpha (0.9f));
    g.drawEllipse (circle (help, 34.0f), 2.5f);
    g.setColour (amber.withAlpha (0.25f));
    g.drawEllipse (circle (help, 42.0f), 6.0f);

    const Rectangle<float> card (578.0f, 484.0f, 1078.0f, 565.0f);
    g.setColour (Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (card.translated (0.0f, 10.0f).expanded (8.0f), 26.0f);
    g.setGradientFill (ColourGradient (Colour (0xFF212326), 0.0f, card.getY(), Colour (0xFF17191A), 0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 20.0f);
    g.setColour (Colour (0xFF34383B));
    g.drawRoundedRectangle (card, 20.0f, 2.0f);
    // The gradient spans the whole card but the bar shows only its stretch from 60 to 180 of 1078
    // pixels, so it stays close to pure orange.
    g.setGradientFill (ColourGradient (orange, card.getX(), 0.0f, amber, card.getRight(), 0.0f, false));
    g.fillRect (card.getX() + 60.0f, card.getY() + 130.0f, 120.0f, 4.0f);

    // Close box.
    const Rectangle<float> close (1595.0f, 484.0f, 60.0f, 64.0f);
    g.setColour (Colour (0xFF8A8F93));
    const auto cc = close.getCentre();
    g.drawLine (cc.x - 11.0f, cc.y - 11.0f, cc.x + 11.0f, cc.y + 11.0f, 3.0f);
    g.drawLine (cc.x + 11.0f, cc.y - 11.0f, cc.x - 11.0f, cc.y + 11.0f, 3.0f);

    label (g, fonts.heavy (18.0f, 0.4f), "QUICK TIP", { card.getX() + 60.0f, card.getY() + 52.0f, 400.0f, 26.0f }, Justification::centredLeft, amber);
    label (g, fonts.make (fonts.semiBold, 44.0f, 0.0f), "Welcome to Torvanis Ravlok", { card.getX() + 60.0f, card.getY() + 76.0f, 900.0f, 52.0f },
           Justification::centredLeft, textBright);

    // Paragraphs wrap at the card's full text width (fitted text would
    // balance them into short lines).
    g.setColour (text);
    const auto body = fonts.make (fonts.regular, 30.0f, 0.0f);
    // Draws with whatever colour is current in g, which is the text colour set just above. A
    // label() call between that and a paragraph would change it.
    const auto paragraph = [&] (const String& words, float top)
    {
        GlyphArrangement lines;
        // The y argument is the baseline of the first line, so the ascent is added to make top the
        // upper edge of the text. Lines wrap at 1078 - 120 = 958 pixels.
        lines.addJustifiedText (body, words, card.getX() + 60.0f, top + body.getAscent(), card.getWidth() - 120.0f,
                                Justification::left, 6.0f);
        lines.draw (g);
    };
    paragraph ("If the effect is too strong, turn down the Input, the Mix or the Magnitude "
               "knob until it sits right in your mix.",
               card.getY() + 170.0f);
    paragraph ("The glow animation and the user manual are in the help menu: "
               "click the ? button at the top left of the window.",
               card.getY() + 280.0f);

    g.setColour (Colour (0xFF2C2F32));
    g.drawHorizontalLine ((int) card.getY() + 400, card.getX() + 60.0f, card.getRight() - 60.0f);

    // Caption of the don't-show-again toggle, which sits at (934, 914).
    label (g, fonts.make (fonts.regular, 25.0f, 0.02f), "Don't show this again", { 934.0f + 48.0f, 914.0f, 319.0f, 50.0f },
           Justification::centredLeft, Colour (0xFF8A8F93));
    return image;
}
