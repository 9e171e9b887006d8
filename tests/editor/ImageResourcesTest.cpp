/*
 * Checks the embedded artwork, the loader that caches it by name, and the look-and-feel that turns
 * a slider position into a strip frame. Tests of strips by name share one process-wide loader,
 * filled on first use, so entries added by one test remain for the next. Other tests decode
 * resources directly and leave that cache alone. Drawing is verified by rendering a slider to an
 * image and comparing it, pixel by pixel, with the frame cut from the strip.
 */
#include "editor/QLXLookAndFeel.h"
#include "editor/resources/QLXImageLoader.h"
#include "editor/resources/RavlokImages.h"

#include <gtest/gtest.h>

using juce::QLXImageLoader;

namespace
{
// Returns the shared loader with the strips registered. The big knob stands for the whole set:
// while its picture is null, the set is registered. Tests call this themselves, so they can run
// alone or in any order.
QLXImageLoader& registry()
{
    // The editor registers the strips once per editor; the tests share one registration.
    auto* loader = QLXImageLoader::getInstance();
    if (loader->getImage (RavlokImages::bigKnobName).isNull())
        RavlokImages::registerFilmstrips (*loader);
    return *loader;
}

// Decodes the bytes anew and bypasses the loader, so the result does not depend on what is
// registered or cached.
juce::Image decodeFresh (RavlokImages::Resource resource)
{
    return juce::ImageFileFormat::loadFrom (resource.data, (size_t) resource.size);
}

/** Renders a component into an ARGB image without a window. */
juce::Image snapshot (juce::Component& c)
{
    // A scale of 1.0 makes one component unit one pixel, which the comparisons with strip frames
    // depend on.
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
}

// Returns the largest difference in any single channel, not an average, so one wrong pixel is
// enough to raise it. Different sizes give 256, above the 255 a channel can reach, and so fail any
// upper limit used here. Two null images compare as equal with 0, so validity has to be checked
// separately.
int maxPixelDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return 256;

    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = juce::jmax (worst, std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()),
                                std::abs (p.getGreen() - q.getGreen()));
            // jmax takes at most four values, so blue needs a second call.
            worst = juce::jmax (worst, std::abs (p.getBlue() - q.getBlue()));
        }
    return worst;
}
} // namespace

// One row for the frame rule: a strip's frame count, a position from 0 to 1, a shift in frames,
// and the index these should give.
struct FrameRuleCase
{
    int frames;
    double value;
    int offset;
    int expected;
};

class FrameRule : public ::testing::TestWithParam<FrameRuleCase>
{
};

TEST_P (FrameRule, ScalesToTheLastFrameAndTruncates)
{
    const auto c = GetParam();
    EXPECT_EQ (QLXImageLoader::getFrameIndex (c.frames, c.value, c.offset), c.expected)
        << c.frames << " frames, value " << c.value << ", offset " << c.offset;
}

// The expected values follow value * (frames - 1), truncated, plus the offset, and capped at the
// last frame. With 101 frames, 0.989 gives 98.9 and so 98; 0.5 with offset 3 gives 53; 0.99 with
// offset 5 would pass the end and gives 100. With 2 frames, 0.999 still gives 0, so the second
// frame appears only at 1.0. A single frame gives 0.
INSTANTIATE_TEST_SUITE_P (Strips, FrameRule,
                          ::testing::Values (FrameRuleCase { 101, 0.5, 0, 50 }, FrameRuleCase { 101, 1.0, 0, 100 },
                                             FrameRuleCase { 101, 0.999, 0, 99 }, FrameRuleCase { 101, 0.989, 0, 98 },
                                             FrameRuleCase { 101, 0.0, 0, 0 }, FrameRuleCase { 2, 0.0, 0, 0 },
                                             FrameRuleCase { 2, 0.999, 0, 0 }, FrameRuleCase { 2, 1.0, 0, 1 },
                                             FrameRuleCase { 31, 0.5, 0, 15 }, FrameRuleCase { 31, 1.0, 0, 30 },
                                             FrameRuleCase { 101, 0.5, 3, 53 }, FrameRuleCase { 101, 0.99, 5, 100 },
                                             FrameRuleCase { 1, 0.7, 0, 0 }));

TEST (ImageLoader, UnregisteredNameGivesNullImageAndLeavesRegistryAlone)
{
    auto& loader = registry();
    // The count is compared with itself, not with a fixed number, because other tests add entries
    // to the same loader. A failed lookup must not leave an empty entry behind.
    const auto before = loader.getNumEntries();

    EXPECT_TRUE (loader.getImage ("NOT_A_STRIP").isNull());
    EXPECT_TRUE (loader.getImage ("big_knob_res").isNull()); // names are case-sensitive
    EXPECT_EQ (loader.getNumEntries(), before);
}

TEST (ImageLoader, FirstRegistrationWinsAndDecodedPicturesAreShared)
{
    auto& loader = registry();
    const auto first = loader.getImage (RavlokImages::switchName);
    // Without a valid first picture, the pointer comparison at the end could pass on two nulls.
    ASSERT_TRUE (first.isValid());

    // A second editor registers the same names again; lookups keep the first entry.
    const auto other = RavlokImages::filmstrip (RavlokImages::verticalSwitchName);
    // The vertical strip is 41 pixels wide and the registered one 85, so the width below tells
    // which entry won.
    loader.addImage (RavlokImages::switchName, other.data, other.size);
    const auto again = loader.getImage (RavlokImages::switchName);
    EXPECT_EQ (again.getWidth(), 85);
    // Both images refer to the same pixel data object. As the first is still held, its address
    // cannot have been reused by a second decode.
    EXPECT_EQ (again.getPixelData(), first.getPixelData()); // cached, not decoded twice
}

TEST (ImageLoader, TooShortDataGivesNullImage)
{
    auto& loader = registry();
    // The loader outlives this test, so the bytes have static storage and remain valid for as long
    // as the entry does.
    static const char tiny[] = { '\x89', 'P', 'N', 'G' };
    loader.addImage ("TINY_STRIP", tiny, 4);
    EXPECT_TRUE (loader.getImage ("TINY_STRIP").isNull());
}

TEST (ImageLoader, FilePathHashFollowsTheCodePoints)
{
    // The hash multiplies by 101 before adding the next character: 97 * 101 + 98 = 9895.
    EXPECT_EQ (QLXImageLoader::hashOfPath ("ab"), (juce::int64) ('a' * 101 + 'b'));
    EXPECT_EQ (QLXImageLoader::hashOfPath (""), 0);
}

// The height is that of the whole strip, with its frames stacked from top to bottom.
struct ExpectedStrip
{
    const char* name;
    int width, height, frames;
};

TEST (GeneratedArtwork, FilmstripsHaveTheirSizesAndFrameCounts)
{
    const ExpectedStrip strips[] = {
        { "BIG_KNOB_RES", 320, 32320, 101 },
        { "SMALL_KNOB_RES", 210, 21210, 101 },
        { "IN_OUT_KNOB_RES", 102, 10302, 101 },
        { "KNOB_ARC_FILMSTRIP", 320, 32320, 101 },
        { "WIDTH_KNOB_ARC_FILMSTRIP", 320, 32320, 101 },
        { "LAVA_ANIMATION_FILMSTRIP", 666, 20894, 31 },
        { "METER_FILMSTRIP", 272, 86052, 101 },
        { "SWITCH_FILMSTRIP", 85, 100, 2 },
        { "VERTICAL_SWITCH_FILMSTRIP", 41, 166, 2 },
    };

    for (const auto& s : strips)
    {
        // Through the registry, so the other tests reuse the decoded strips.
        const auto image = registry().getImage (s.name);
        ASSERT_TRUE (image.isValid()) << s.name;
        EXPECT_EQ (image.getWidth(), s.width) << s.name;
        EXPECT_EQ (image.getHeight(), s.height) << s.name;
        // A remainder would make the frame height inexact and shift later frames further and
        // further. The lava strip, for example, divides evenly: 20894 / 31 = 674.
        EXPECT_EQ (image.getHeight() % s.frames, 0) << s.name;

        // The first and last frames show different states.
        const int frameHeight = image.getHeight() / s.frames;
        const auto first = image.getClippedImage ({ 0, 0, s.width, frameHeight }).createCopy();
        const auto last = image.getClippedImage ({ 0, (s.frames - 1) * frameHeight, s.width, frameHeight }).createCopy();
        // The measure is the worst single channel, so this asks for at least one clearly different
        // pixel, not a different picture overall.
        EXPECT_GT (maxPixelDifference (first, last), 40) << s.name;
    }
}

TEST (GeneratedArtwork, SinglePicturesHaveTheirSizes)
{
    using namespace RavlokImages;
    const std::tuple<const char*, Resource, int, int> pictures[] = {
        { "background", mainBackground(), 2234, 1532 },
        { "welcome", welcomeOverlay(), 2234, 1532 },
        { "toggle off", welcomeToggleOff(), 367, 50 },
        { "toggle on", welcomeToggleOn(), 367, 50 },
        { "glow", glow(), 943, 943 },
        { "track", linearTrack(), 415, 80 },
        { "thumb", linearThumb(), 25, 53 },
        { "lamp lit", clipLampLit(), 196, 196 },
        { "lamp unlit", clipLampUnlit(), 196, 196 },
        { "power", powerButtonNormal(), 33, 27 },
        { "power on", powerButtonPressed(), 33, 27 },
        { "logo", logoNormal(), 89, 51 },
        { "logo over", logoOver(), 89, 51 },
        { "settings", settingsNormal(), 59, 58 },
        { "settings over", settingsOver(), 59, 58 },
        { "help", helpNormal(), 53, 47 },
        { "help over", helpOver(), 53, 47 },
        { "load", presetLoadNormal(), 64, 50 },
        { "load over", presetLoadOver(), 64, 50 },
        { "save", presetSaveNormal(), 47, 47 },
        { "save over", presetSaveOver(), 47, 47 },
        { "arrows", presetArrowsNormal(), 36, 58 },
        { "arrows over", presetArrowsOver(), 36, 58 },
        { "combo arrow", comboArrow(), 27, 19 },
        { "compare A", compareANormal(), 124, 50 },
        { "compare A over", compareAOver(), 124, 50 },
        { "compare B", compareBNormal(), 124, 50 },
        { "compare B over", compareBOver(), 124, 50 },
        { "width track", widthTrack(), 254, 45 },
    };

    for (const auto& [name, resource, width, height] : pictures)
    {
        // These pictures are reached through their own functions rather than by strip name, so
        // they are decoded without the loader.
        const auto image = decodeFresh (resource);
        ASSERT_TRUE (image.isValid()) << name;
        EXPECT_EQ (image.getWidth(), width) << name;
        EXPECT_EQ (image.getHeight(), height) << name;
    }

    // The font is not decoded; only a plausible amount of data is required.
    EXPECT_GT (RavlokImages::defaultFont().size, 10000);
}

TEST (FilmstripLook, VerticalSwitchIsReversedAndHorizontalIsNot)
{
    // Called for its side effect: the looks below find their strips by name, so registration has
    // to come first.
    registry();
    juce::QLXLookAndFeel vertical (RavlokImages::verticalSwitchName, 2, true);
    juce::QLXLookAndFeel horizontal (RavlokImages::switchName, 2, false);

    ASSERT_EQ (vertical.getNumFrames(), 2);
    EXPECT_EQ (vertical.getFrameHeight(), 83);
    // The reversed look counts from the end: position 1.0 gives frame 0, the top one, and 0.0
    // gives frame 1.
    EXPECT_EQ (vertical.getFrameIndexForPosition (1.0), 0);
    EXPECT_EQ (vertical.getFrameIndexForPosition (0.0), 1);
    EXPECT_EQ (horizontal.getFrameIndexForPosition (1.0), 1);
    EXPECT_EQ (horizontal.getFrameIndexForPosition (0.0), 0);

    // The switch at 1.0 draws exactly the strip's top frame.
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0, 1.0);
    slider.setValue (1.0);
    slider.setLookAndFeel (&vertical);
    // The slider has exactly the size of one frame, so the frame is drawn without scaling and can
    // be compared pixel by pixel.
    slider.setSize (41, 83);
    const auto drawn = snapshot (slider);
    const auto top = vertical.getStrip().getClippedImage ({ 0, 0, 41, 83 }).createCopy().convertedToFormat (juce::Image::ARGB);
    const auto bottom = vertical.getStrip().getClippedImage ({ 0, 83, 41, 83 }).createCopy().convertedToFormat (juce::Image::ARGB);
    // A difference of up to 2 leaves room for rounding while drawing. The check against the other
    // frame shows that this limit can tell the two apart.
    EXPECT_LE (maxPixelDifference (drawn, top), 2);
    EXPECT_GT (maxPixelDifference (drawn, bottom), 40);
    slider.setLookAndFeel (nullptr);
}

TEST (FilmstripLook, MissingStripFallsBackToTheDefaultKnob)
{
    // No strip is registered under this name, so the look has zero frames and must draw without
    // one.
    juce::QLXLookAndFeel missing ("dummy", 101, false);
    juce::LookAndFeel_V4 standard;
    EXPECT_EQ (missing.getNumFrames(), 0);

    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange (0.0, 100.0);
    slider.setValue (70.0);
    slider.setSize (120, 120);

    // The same slider is drawn with both looks, so its value, range and size cannot cause a
    // difference.
    slider.setLookAndFeel (&standard);
    const auto expected = snapshot (slider);
    slider.setLookAndFeel (&missing);
    const auto drawn = snapshot (slider);
    slider.setLookAndFeel (nullptr);

    // The fallback should run the very same drawing code, so no rounding allowance is given.
    EXPECT_EQ (maxPixelDifference (drawn, expected), 0);
}

TEST (FilmstripLook, KnobAtHalfShowsFrameFifty)
{
    registry();
    juce::QLXLookAndFeel look (RavlokImages::bigKnobName, 101, false);
    ASSERT_EQ (look.getNumFrames(), 101);
    EXPECT_EQ (look.getFrameWidth(), 320);
    EXPECT_EQ (look.getFrameHeight(), 320);

    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange (0.0, 100.0, 1.0);
    // 50 in a range of 0 to 100 is position 0.5, and 0.5 * 100 gives frame 50, which starts at row
    // 50 * 320 = 16000.
    slider.setValue (50.0);
    slider.setLookAndFeel (&look);
    slider.setSize (320, 320);
    const auto drawn = snapshot (slider);
    slider.setLookAndFeel (nullptr);

    const auto frame50 = look.getStrip().getClippedImage ({ 0, 50 * 320, 320, 320 }).createCopy().convertedToFormat (juce::Image::ARGB);
    const auto frame49 = look.getStrip().getClippedImage ({ 0, 49 * 320, 320, 320 }).createCopy().convertedToFormat (juce::Image::ARGB);
    EXPECT_LE (maxPixelDifference (drawn, frame50), 2);
    // Neighbouring frames look much alike, so this confirms that being one frame off would exceed
    // the limit of 2.
    EXPECT_GT (maxPixelDifference (drawn, frame49), 2);
}

TEST (Filmstrips, BipolarKnobRingsGrowFromTheCentre)
{
    // Pixels of the hot value ring: strongly orange, unlike the grey track and body.
    const auto hotPixels = [] (const juce::Image& strip, int frame)
    {
        const auto size = strip.getWidth();
        int count = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const auto p = strip.getPixelAt (x, frame * size + y);
                count += (p.getAlpha() > 128 && p.getRed() > 180 && p.getRed() > p.getBlue() + 120) ? 1 : 0;
            }
        return count;
    };

    struct Case
    {
        const juce::String* name;
        bool bipolar;
    };

    for (const auto& c : { Case { &RavlokImages::smallKnobName, false }, Case { &RavlokImages::smallBipolarKnobName, true },
                           Case { &RavlokImages::inOutKnobName, true } })
    {
        // Adds the strip's name to any failure, since the checks below are the same for the three
        // strips.
        SCOPED_TRACE (c.name->toStdString());
        const auto strip = decodeFresh (RavlokImages::filmstrip (*c.name));
        ASSERT_TRUE (strip.isValid());
        // Confirms 101 square frames, which the counting relies on; frame 50 is then the exact
        // middle of 0 to 100.
        ASSERT_EQ (strip.getHeight(), strip.getWidth() * 101);

        const auto atCentre = hotPixels (strip, 50);
        const auto atMinimum = hotPixels (strip, 0), atMaximum = hotPixels (strip, 100);

        // The limits are relative to the full ring. If the maximum has 1000 hot pixels, a bipolar
        // knob needs fewer than 50 at the centre and 800 to 1200 at the minimum, while an ordinary
        // one needs more than 333 at the centre and fewer than 50 at the minimum. A strip with no
        // hot pixels fails too, because 0 is not less than 0.
        if (c.bipolar)
        {
            // Neutral at the centre: no ring; the ends light equal halves.
            EXPECT_LT (atCentre, atMaximum / 20);
            EXPECT_GT (atMinimum, atMaximum / 2);
            EXPECT_NEAR (atMinimum, atMaximum, atMaximum / 5);
        }
        else
        {
            EXPECT_GT (atCentre, atMaximum / 3);
            EXPECT_LT (atMinimum, atMaximum / 20);
        }
    }
}
