/*
 * Paints the separate moving and switchable parts of the artwork, each into its own transparent
 * ARGB image. Parts with several states come as vertical strips, where frame f starts at row f
 * times the frame height, or as one picture per call chosen by a bool. The lava and the glow are
 * computed pixel by pixel and stored through putPixel(), while the rest is drawn with Graphics
 * calls. The random values come from a fixed hash, so a repeated run paints the same picture.
 */
#include "Painters.h"

using namespace juce;
using namespace ArtworkStyle;

namespace
{
/** Writes one premultiplied pixel from straight colour and alpha. */
inline void putPixel (Image::BitmapData& data, int x, int y, float r, float g, float b, float a)
{
    // The alpha is clamped before the colours are multiplied by it, so no stored colour can exceed
    // the alpha, as premultiplied pixels require. Red 0.5 at alpha 0.4 is stored as 51 with alpha
    // 102. The cast below is valid only for ARGB images.
    a = jlimit (0.0f, 1.0f, a);
    auto* p = reinterpret_cast<PixelARGB*> (data.getPixelPointer (x, y));
    p->setARGB ((uint8) roundToInt (a * 255.0f),
                (uint8) roundToInt (jlimit (0.0f, 1.0f, r) * a * 255.0f),
                (uint8) roundToInt (jlimit (0.0f, 1.0f, g) * a * 255.0f),
                (uint8) roundToInt (jlimit (0.0f, 1.0f, b) * a * 255.0f));
}

// Straight colour in floats, normally 0 to 1, so that ramps can be blended without rounding before
// putPixel() converts them.
struct Rgb
{
    float r, g, b;
};

Rgb lerp (Rgb a, Rgb b, float t) { return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t }; }

/** Molten colour ramp: dark crust, deep red, orange, amber, white-hot. */
Rgb lavaColour (float t)
{
    // Each colour belongs to the position with the same index, and positions must rise strictly,
    // since their differences are divisors. For t = 0.59, halfway between 0.5 and 0.68, the result
    // is halfway between the third and fourth colours: red 0.81, green 0.28, blue 0.06.
    static const Rgb stops[] = { { 0.035f, 0.018f, 0.016f }, { 0.24f, 0.035f, 0.02f }, { 0.62f, 0.14f, 0.04f }, { 1.0f, 0.42f, 0.08f }, { 1.0f, 0.70f, 0.25f }, { 1.0f, 0.93f, 0.72f } };
    static const float positions[] = { 0.0f, 0.28f, 0.5f, 0.68f, 0.84f, 1.0f };
    t = jlimit (0.0f, 1.0f, t);
    for (int i = 1; i < 6; ++i)
        if (t <= positions[i])
            return lerp (stops[i - 1], stops[i], (t - positions[i - 1]) / (positions[i] - positions[i - 1]));
    // The clamp and the last position of 1 mean that the loop has already returned for any
    // ordinary number.
    return stops[5];
}

// Turns an integer into a repeatable pseudo-random value from 0 to 1. The work is done in uint32
// because unsigned overflow wraps by definition, where signed overflow would be undefined.
float hash (int n)
{
    auto x = (uint32) n * 747796405u + 2891336453u;
    // The top four bits choose the shift, which is 4 to 19 and so stays below the 32-bit width.
    x = ((x >> ((x >> 28u) + 4u)) ^ x) * 277803737u;
    return (float) ((x >> 22u) ^ x) / 4294967295.0f;
}

/** Smooth value noise on an integer lattice, 0..1. */
float valueNoise (float x, float y, int seed)
{
    // floor rather than a plain cast, which would round negative coordinates toward zero and make
    // the cells on both sides of zero share one lattice point.
    const int xi = (int) std::floor (x), yi = (int) std::floor (y);
    const float fx = x - (float) xi, fy = y - (float) yi;
    // Eases the position within the cell so that the slope is zero at cell borders and no creases
    // show there: 0.25 becomes about 0.156, while 0, 0.5 and 1 stay as they are.
    const float ux = fx * fx * (3.0f - 2.0f * fx), uy = fy * fy * (3.0f - 2.0f * fy);
    auto at = [seed] (int i, int j)
    { return hash (i * 1619 + j * 31337 + seed * 6971); };
    const float a = at (xi, yi), b = at (xi + 1, yi), c = at (xi, yi + 1), d = at (xi + 1, yi + 1);
    // Bilinear blend of the four corners. With ux and uy both 1 everything cancels except d, the
    // far corner.
    return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}

// Three layers of finer and weaker noise. The weights add up to 1, which keeps the sum within 0 to
// 1, and each layer has its own seed so that the layers differ.
float fractalNoise (float x, float y, int seed)
{
    return 0.55f * valueNoise (x, y, seed) + 0.3f * valueNoise (x * 2.1f, y * 2.1f, seed + 1)
           + 0.15f * valueNoise (x * 4.3f, y * 4.3f, seed + 2);
}

// The two outlines are one pixel wide and shifted half a pixel inward and outward, so the light
// line lies just inside the edge and the dark one just outside.
void fillRoundedWithBevel (Graphics& g, Rectangle<float> r, float corner, Colour top, Colour bottom)
{
    g.setGradientFill (ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle (r, corner);
    g.setColour (Colours::white.withAlpha (0.10f));
    g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);
    g.setColour (Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (r.expanded (0.5f), corner, 1.0f);
}
} // namespace

// Each frame is both a step in time and a step in intensity: k goes from 0 to 1 for strength, and
// t from 0 to 12.6 for movement. The image is created cleared because pixels outside the circle
// are skipped and have to stay transparent.
Image Painters::lavaStrip()
{
    const int w = 666, h = 674, frames = 31;
    Image strip (Image::ARGB, w, h * frames, true);
    Image::BitmapData data (strip, Image::BitmapData::writeOnly);
    const float cx = w * 0.5f, cy = h * 0.5f, radius = 296.0f;
    constexpr int maxBlobs = 16;

    for (int f = 0; f < frames; ++f)
    {
        const float k = (float) f / (float) (frames - 1);
        const float t = (float) f * 0.42f;
        // Goes from 6 blobs in the first frame through 11 in the middle one to 16 in the last.
        // That is exactly maxBlobs, so raising the 10 without the array size would write past the
        // arrays.
        const int blobCount = 6 + roundToInt (10.0f * k);

        float bx[maxBlobs], by[maxBlobs], br2[maxBlobs];
        for (int j = 0; j < blobCount; ++j)
        {
            // The hash inputs depend only on j, never on the frame, so a blob keeps its orbit,
            // phase and speed throughout the strip. The step of 7 keeps the five values of one
            // blob apart from those of the next.
            const float orbit = 40.0f + 200.0f * hash (j * 7 + 1);
            const float phase = MathConstants<float>::twoPi * hash (j * 7 + 2);
            const float speed = (0.25f + 0.5f * hash (j * 7 + 3)) * (hash (j * 7 + 4) > 0.5f ? 1.0f : -1.0f);
            const float rise = 60.0f * std::sin (t * 0.7f * speed + phase * 2.0f);
            bx[j] = cx + orbit * std::cos (phase + t * speed * 0.6f);
            by[j] = cy + orbit * 0.85f * std::sin (phase + t * speed * 0.45f) - rise;
            // The size is kept squared because the field formula below needs only the square.
            const float size = (34.0f + 40.0f * hash (j * 7 + 5)) * (0.8f + 0.25f * k);
            br2[j] = size * size;
        }

        const float intensity = 0.5f + 0.5f * k;
        const float busy = 0.35f + 0.65f * k;

        for (int y = 0; y < h; ++y)
        {
            const float py = (float) y + 0.5f;
            for (int x = 0; x < w; ++x)
            {
                const float px = (float) x + 0.5f;
                const float dx0 = px - cx, dy0 = py - cy;
                const float d = std::sqrt (dx0 * dx0 + dy0 * dy0);
                if (d > radius + 1.0f)
                    continue;

                float field = 0.0f;
                for (int j = 0; j < blobCount; ++j)
                {
                    const float dx = px - bx[j], dy = py - by[j];
                    // The 60 keeps the divisor above zero at a blob's centre. A blob of size 50
                    // adds about 41.7 there and 0.98 at a distance of 50, so neighbouring blobs
                    // add up and melt together.
                    field += br2[j] / (dx * dx + dy * dy + 60.0f);
                }

                // Molten body: metaballs with a soft but definite edge.
                const float body = smoothstep (0.55f, 1.6f, field);

                // Crust: warped noise whose mid-level ridges glow as cracks.
                const float wx = px * 0.011f + 1.3f * valueNoise (px * 0.006f, py * 0.006f + t * 0.15f, 7);
                const float wy = py * 0.011f + 1.3f * valueNoise (px * 0.006f + 5.2f, py * 0.006f - t * 0.1f, 9);
                const float n = fractalNoise (wx + t * 0.08f, wy - t * 0.12f, 3);
                // Peaks at 1 where the noise is 0.5 and falls to 0 at both extremes, which turns
                // the mid level into thin lines.
                const float ridge = 1.0f - std::abs (2.0f * n - 1.0f);
                // The exponent drops from 7 to 4 along the strip, which widens the cracks: a ridge
                // of 0.9 gives 0.48 in the first frame and 0.66 in the last.
                const float cracks = std::pow (ridge, 7.0f - 3.0f * k);

                // Adds up the heat that lavaColour() turns into a colour. In the last frame, with
                // n = 0.5 and full body and field, the parts are 0.16 + 0.44 + 0.28 + 0.12 = 1,
                // the white-hot end of the ramp.
                float v = 0.12f + 0.08f * n;
                v += (0.36f + 0.16f * n) * body * intensity;
                v += 0.28f * cracks * busy * (0.4f + 0.6f * body);
                v += 0.12f * smoothstep (1.8f, 3.6f, field) * intensity;

                // Darker toward the rim, as if seen through a porthole.
                const float rim = smoothstep (radius, radius * 0.55f, d);
                v *= 0.45f + 0.55f * rim;

                const auto colour = lavaColour (v);
                // Smooths the circle's edge over one pixel: full at a distance of 295.5 and zero
                // at 296.5. The early skip above starts only at 297, so it cuts nothing visible.
                const float alpha = jlimit (0.0f, 1.0f, radius + 0.5f - d);
                putPixel (data, x, f * h + y, colour.r, colour.g, colour.b, alpha);
            }
        }
    }
    return strip;
}

// A soft ring whose radius of 312 matches the inner porthole ring in Painters::background(), so
// the two sizes belong together.
Image Painters::glow()
{
    const int size = 943;
    Image image (Image::ARGB, size, size, true);
    Image::BitmapData data (image, Image::BitmapData::writeOnly);
    const float c = size * 0.5f, ring = 312.0f;

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const float dx = (float) x + 0.5f - c, dy = (float) y + 0.5f - c;
            const float d = std::sqrt (dx * dx + dy * dy);
            // The falloff is steeper inside the ring than outside. At the ring itself u is 0
            // either way, so the two halves meet without a step at the peak alpha of 0.62.
            const float u = (d - ring) / (d < ring ? 36.0f : 95.0f);
            float a = 0.62f * std::exp (-u * u);
            if (d < ring)
                a = jmax (a, 0.10f * smoothstep (0.0f, ring, d) + 0.05f);
            // Fades the last 40 pixels to nothing. The outer falloff alone would still leave an
            // alpha of about 0.04 at the border, and the square picture would show an edge.
            a *= smoothstep (c, c - 40.0f, d);

            const float warmth = jlimit (0.0f, 1.0f, (d - ring * 0.8f) / 160.0f);
            // The hue moves from amber at a distance of about 250 to orange at about 410. Red
            // joins with the square of the warmth and never beyond half, so it tints mainly the
            // outer part.
            const auto colour = amber.interpolatedWith (orange, warmth).interpolatedWith (red, warmth * warmth * 0.5f);
            putPixel (data, x, y, colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), a);
        }
    }
    return image;
}

Image Painters::meterStrip()
{
    const int w = 272, h = 852, frames = 101, segments = 42;
    const float barX = 118.0f, barW = 36.0f, top = 95.0f, bottom = 735.0f;
    const float pitch = (bottom - top) / (float) segments, gap = 3.0f;

    Image strip (Image::ARGB, w, h * frames, true);
    Graphics g (strip);

    for (int f = 0; f < frames; ++f)
    {
        const float v = (float) f / (float) (frames - 1);
        const float lit = v * (float) segments;
        // setOrigin() is relative to the current origin, so the saved state must be restored after
        // each frame. Otherwise the offsets would add up and the third frame would land at row 3h
        // instead of 2h.
        Graphics::ScopedSaveState save (g);
        g.setOrigin (0, f * h);
        g.reduceClipRegion (0, 0, w, h);

        for (int s = 0; s < segments; ++s)
        {
            // Segments count upward from the bottom, with a pitch of 640 / 42, about 15.2 pixels.
            // Half of the gap goes below and half above each one.
            const float y1 = bottom - pitch * (float) (s + 1) + gap * 0.5f;
            const Rectangle<float> seg (barX, y1, barW, pitch - gap);
            g.setColour (Colour (0xFF232527));
            g.fillRoundedRectangle (seg, 2.0f);
            g.setColour (Colours::black.withAlpha (0.5f));
            g.drawRoundedRectangle (seg, 2.0f, 1.0f);

            // Segments below the level get 1, those above it 0, and the one at the level the
            // fraction. Frame 51 has lit = 21.42, so segments 0 to 20 are full and segment 21
            // glows at 0.42.
            const float amount = jlimit (0.0f, 1.0f, lit - (float) s);
            if (amount <= 0.0f)
                continue;

            const float pos = (float) s / (float) (segments - 1);
            // The power above 1 holds the colour back in the lower part: segment 21, about halfway
            // up, takes the colour at 0.39.
            const auto colour = heat (std::pow (pos, 1.4f));
            // Two widening halos go down before the bright body, so the glow builds up around the
            // segment without veiling it.
            g.setColour (colour.withAlpha (0.16f * amount));
            g.fillRoundedRectangle (seg.expanded (9.0f, 5.0f), 8.0f);
            g.setColour (colour.withAlpha (0.28f * amount));
            g.fillRoundedRectangle (seg.expanded (4.0f, 2.0f), 5.0f);
            g.setGradientFill (ColourGradient (colour.brighter (0.35f).withMultipliedAlpha (amount), seg.getCentreX(), seg.getY(),
                                               colour.darker (0.25f).withMultipliedAlpha (amount), seg.getCentreX(), seg.getBottom(), false));
            g.fillRoundedRectangle (seg, 2.0f);
        }
    }
    return strip;
}

Image Painters::horizontalSwitchStrip()
{
    const int w = 85, h = 50;
    Image strip (Image::ARGB, w, h * 2, true);
    Graphics g (strip);

    for (int f = 0; f < 2; ++f)
    {
        Graphics::ScopedSaveState save (g);
        g.setOrigin (0, f * h);
        const Rectangle<float> track (8.5f, 11.0f, 68.0f, 28.0f);
        g.setColour (Colours::black.withAlpha (0.6f));
        g.fillRoundedRectangle (track.expanded (2.0f), 16.0f);
        g.setGradientFill (ColourGradient (Colour (0xFF0B0C0D), 0.0f, track.getY(), Colour (0xFF1C1E20), 0.0f, track.getBottom(), false));
        g.fillRoundedRectangle (track, 14.0f);

        if (f == 1)
        {
            g.setGradientFill (ColourGradient (orange.withAlpha (0.85f), track.getX(), 0.0f, amber.withAlpha (0.55f), track.getRight(), 0.0f, false));
            g.fillRoundedRectangle (track.reduced (2.0f), 12.0f);
        }

        // The inset of 14 is the corner radius of the track, so the knob rests in the centre of
        // either rounded end. Its centre is at 22.5 in the first frame and 62.5 in the second.
        const Point<float> knob (f == 1 ? track.getRight() - 14.0f : track.getX() + 14.0f, track.getCentreY());
        g.setColour (Colours::black.withAlpha (0.5f));
        g.fillEllipse (circle (knob.translated (0.0f, 1.5f), 12.5f));
        g.setGradientFill (ColourGradient (Colour (0xFFE4E4E4), knob.x, knob.y - 11.0f, Colour (0xFF8E9194), knob.x, knob.y + 11.0f, false));
        g.fillEllipse (circle (knob, 11.0f));
        g.setColour (Colours::white.withAlpha (0.5f));
        g.drawEllipse (circle (knob, 10.5f), 0.8f);
    }
    return strip;
}

Image Painters::verticalSwitchStrip()
{
    // The vertical switches read reversed, so the top frame (lever up, lamp lit)
    // is what the look shows for the "on" value.
    const int w = 41, h = 83;
    Image strip (Image::ARGB, w, h * 2, true);
    Graphics g (strip);

    for (int f = 0; f < 2; ++f)
    {
        Graphics::ScopedSaveState save (g);
        g.setOrigin (0, f * h);
        const Rectangle<float> plate (4.0f, 3.0f, 33.0f, 77.0f);
        fillRoundedWithBevel (g, plate, 7.0f, Colour (0xFF2C2F32), Colour (0xFF16181A));

        const Rectangle<float> slot (15.5f, 14.0f, 10.0f, 55.0f);
        g.setColour (Colour (0xFF070808));
        g.fillRoundedRectangle (slot, 5.0f);

        const bool up = f == 0;
        // The lever covers 10 to 40 or 43 to 73, passing the slot by 4 pixels at the end where it
        // rests.
        const Rectangle<float> lever (9.0f, up ? 10.0f : 43.0f, 23.0f, 30.0f);
        g.setColour (Colours::black.withAlpha (0.55f));
        g.fillRoundedRectangle (lever.translated (0.0f, 2.0f), 6.0f);
        g.setGradientFill (ColourGradient (Colour (0xFFE2E2E2), 0.0f, lever.getY(), Colour (0xFF85888B), 0.0f, lever.getBottom(), false));
        g.fillRoundedRectangle (lever, 6.0f);
        for (int i = 0; i < 3; ++i)
        {
            g.setColour (Colours::black.withAlpha (0.18f));
            g.fillRect (lever.getX() + 5.0f, lever.getY() + 9.0f + 5.0f * (float) i, lever.getWidth() - 10.0f, 1.5f);
        }

        // Status lamp on the plate.
        const Point<float> lamp (plate.getCentreX(), up ? plate.getBottom() - 6.5f : plate.getY() + 6.5f);
        if (up)
        {
            g.setGradientFill (ColourGradient (orange.withAlpha (0.7f), lamp, orange.withAlpha (0.0f), lamp.translated (7.0f, 0.0f), true));
            g.fillEllipse (circle (lamp, 7.0f));
        }
        g.setColour (up ? amber : Colour (0xFF3A2A20));
        g.fillEllipse (circle (lamp, 2.5f));
    }
    return strip;
}

Image Painters::linearTrack()
{
    // The lit part of a slider groove; the panel carries the unlit groove.
    const int w = 415, h = 80;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);
    const float cy = 42.0f;
    const Rectangle<float> bar (0.0f, cy - 3.5f, (float) w, 7.0f);
    g.setGradientFill (ColourGradient (amber.withAlpha (0.0f), 0.0f, cy - 14.0f, amber.withAlpha (0.0f), 0.0f, cy + 14.0f, false));
    // Transparent at both edges and strongest in the middle. Both ends use orange at zero alpha,
    // so only the opacity changes and the hue does not shift.
    ColourGradient halo (orange.withAlpha (0.0f), 0.0f, cy - 15.0f, orange.withAlpha (0.0f), 0.0f, cy + 15.0f, false);
    halo.addColour (0.5, orange.withAlpha (0.28f));
    g.setGradientFill (halo);
    g.fillRect (0.0f, cy - 15.0f, (float) w, 30.0f);
    g.setGradientFill (ColourGradient (amber, 0.0f, cy, orange, (float) w, cy, false));
    g.fillRect (bar);
    g.setColour (Colour (0xFFFFE2B0).withAlpha (0.55f));
    g.fillRect (bar.withSizeKeepingCentre ((float) w, 1.5f));
    return image;
}

Image Painters::widthTrack()
{
    // The unlit groove of the Width frequency slider, shown only with that slider.
    const int w = 254, h = 45;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);
    // Drawn with the same layers and colours as grooveAt() in Panel.cpp, so a change to the
    // groove's look has to be made in both places.
    const Rectangle<float> groove (21.0f, 20.0f, 212.0f, 7.0f);
    g.setColour (Colours::black.withAlpha (0.7f));
    g.fillRoundedRectangle (groove.expanded (1.5f), 4.0f);
    g.setColour (Colour (0xFF0A0B0C));
    g.fillRoundedRectangle (groove, 3.5f);
    g.setColour (Colours::white.withAlpha (0.07f));
    g.drawHorizontalLine ((int) groove.getBottom() + 1, groove.getX(), groove.getRight());
    return image;
}

Image Painters::linearThumb()
{
    const int w = 25, h = 53;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);
    const Rectangle<float> body (2.0f, 2.0f, 21.0f, 48.0f);
    g.setColour (Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (body.translated (0.0f, 1.5f).expanded (1.0f), 5.0f);
    g.setGradientFill (ColourGradient (Colour (0xFF54585C), 0.0f, body.getY(), Colour (0xFF1F2123), 0.0f, body.getBottom(), false));
    g.fillRoundedRectangle (body, 4.5f);
    g.setGradientFill (ColourGradient (Colours::white.withAlpha (0.35f), 0.0f, body.getY(), Colours::white.withAlpha (0.0f), 0.0f, body.getCentreY(), false));
    g.drawRoundedRectangle (body.reduced (0.5f), 4.5f, 1.0f);
    for (int i = -2; i <= 2; ++i)
    {
        // The middle place stays free for the amber index line; the grip lines lie 6 and 12 pixels
        // above and below it.
        if (i == 0)
            continue;
        g.setColour (Colours::black.withAlpha (0.4f));
        g.fillRect (6.0f, body.getCentreY() + (float) i * 6.0f, 13.0f, 1.2f);
        g.setColour (Colours::white.withAlpha (0.12f));
        g.fillRect (6.0f, body.getCentreY() + (float) i * 6.0f + 1.2f, 13.0f, 1.0f);
    }
    g.setColour (amber);
    g.fillRoundedRectangle (5.0f, body.getCentreY() - 1.5f, 15.0f, 3.0f, 1.5f);
    return image;
}

// Both states have the same size and centre, so one can replace the other in place. The unlit
// picture simply leaves the area of the halo transparent.
Image Painters::clipLamp (bool lit)
{
    const int size = 196;
    Image image (Image::ARGB, size, size, true);
    Graphics g (image);
    const Point<float> c (size * 0.5f, size * 0.5f);

    if (lit)
    {
        ColourGradient halo (red.withAlpha (0.55f), c, red.withAlpha (0.0f), c.translated (96.0f, 0.0f), true);
        // A straight fade would still have an alpha of 0.385 at this point. The lower 0.28 makes
        // the glow drop quickly near the lens and trail off to the rim.
        halo.addColour (0.3, red.withAlpha (0.28f));
        g.setGradientFill (halo);
        g.fillEllipse (circle (c, 96.0f));
    }

    // Bezel, lens, and a specular highlight.
    g.setGradientFill (ColourGradient (Colour (0xFF46494C), c.x, c.y - 24.0f, Colour (0xFF111213), c.x, c.y + 24.0f, false));
    g.fillEllipse (circle (c, 24.0f));
    g.setColour (Colours::black.withAlpha (0.7f));
    g.drawEllipse (circle (c, 24.0f), 1.0f);

    const auto lensCentre = lit ? Colour (0xFFFFC9A0) : Colour (0xFF4A1A14);
    const auto lensEdge = lit ? red : Colour (0xFF1E0B09);
    g.setGradientFill (ColourGradient (lensCentre, c.x, c.y - 4.0f, lensEdge, c.x + 17.0f, c.y + 6.0f, true));
    g.fillEllipse (circle (c, 17.0f));
    g.setGradientFill (ColourGradient (Colours::white.withAlpha (lit ? 0.55f : 0.25f), c.x, c.y - 15.0f, Colours::white.withAlpha (0.0f), c.x, c.y - 2.0f, false));
    g.fillEllipse (c.x - 10.0f, c.y - 15.0f, 20.0f, 12.0f);
    return image;
}

Image Painters::welcomeToggle (bool on)
{
    // The caption is part of the welcome picture; the toggle shows the box.
    const int w = 367, h = 50;
    Image image (Image::ARGB, w, h, true);
    Graphics g (image);
    // The box ends at x 36 and the caption drawn by welcomeOverlay() begins 48 pixels from the
    // toggle's left edge. The width of 367 is that 48 plus the caption's 319, so the picture
    // covers box and caption together.
    const Rectangle<float> box (8.0f, 11.0f, 28.0f, 28.0f);
    g.setColour (Colour (0xFF0E0F10));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (on ? amber : Colour (0xFF5C6165));
    g.drawRoundedRectangle (box.reduced (1.0f), 5.0f, 2.0f);

    if (on)
    {
        g.setColour (amber.withAlpha (0.25f));
        g.fillRoundedRectangle (box.reduced (2.0f), 4.0f);
        Path tick;
        tick.startNewSubPath (box.getX() + 7.0f, box.getCentreY() + 0.5f);
        tick.lineTo (box.getX() + 12.5f, box.getBottom() - 8.0f);
        tick.lineTo (box.getRight() - 6.5f, box.getY() + 8.0f);
        g.setColour (amber);
        g.strokePath (tick, PathStrokeType (3.0f, PathStrokeType::curved, PathStrokeType::rounded));
    }
    return image;
}
