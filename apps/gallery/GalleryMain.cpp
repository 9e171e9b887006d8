// Writes the editor's artwork and controls as PNG files for review:
//   ravlok-gallery <output folder>
// Runs headless: everything is drawn through component snapshots.

#include "core/TorvanisRavlokAudioProcessor.h"
#include "editor/FilmstripComponent.h"
#include "editor/QLXSimpleImageButton.h"
#include "editor/QLXSlider.h"
#include "editor/RavlokComboBox.h"
#include "editor/TiltLookAndFeel.h"
#include "editor/TorvanisRavlokDefaultLookAndFeel.h"
#include "editor/TwoValueSliderAttachment.h"
#include "editor/TwoValueSliderLookAndFeel.h"
#include "editor/resources/RavlokImages.h"

#include <iostream>

using namespace juce;

namespace
{
// Opaque dark grey put behind strip sheets, boards and single pictures alike, so artwork with
// transparency is seen against the same backing everywhere.
const Colour panelColour { 0xFF17191A };

// Returns false when the file cannot be opened or the encoder fails; the open check comes first,
// so nothing is encoded into a stream that did not open.
bool save (const Image& image, const File& file)
{
    // FileOutputStream opens an existing file at its end, so without this a second run would
    // append a new PNG after the old one.
    file.deleteFile();
    FileOutputStream out (file);
    PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

/** Frames 0, middle and last of a strip side by side. */
Image stripSheet (const String& name, int frames)
{
    auto strip = QLXImageLoader::getInstance()->getImage (name);
    // Frames are stacked vertically with equal heights, so one frame is the strip's height divided
    // by the count. The count must match the artwork, or the cuts fall across frames.
    const int fw = strip.getWidth(), fh = strip.getHeight() / frames;
    // 101 frames give 0, 50 and 100, and 31 give 0, 15 and 30. A two-frame switch gives 0, 0 and
    // 1, so its first frame appears twice.
    const int shown[] = { 0, (frames - 1) / 2, frames - 1 };
    const int gap = 20;
    Image sheet (Image::ARGB, 3 * fw + 4 * gap, fh + 2 * gap, true);
    Graphics g (sheet);
    g.fillAll (panelColour);
    for (int i = 0; i < 3; ++i)
        g.drawImage (strip, gap + i * (fw + gap), gap, fw, fh, 0, shown[i] * fh, fw, fh);
    return sheet;
}

// The look-and-feels shared by the boards. Components refer to them without owning them, so a
// Looks must outlive any Board that uses it. Thumb offsets are kept in the look rather than in the
// slider, so a sheet sets those it depends on for its own scale before it renders.
struct Looks
{
    // The number after a name is the strip's frame count and has to agree with the table in
    // main(). The linear look has no strip: it gets zero frames and the thumb's image data
    // instead.
    Looks() :
        bigKnob (RavlokImages::bigKnobName, 101, false),
        smallKnob (RavlokImages::smallKnobName, 101, false),
        inOutKnob (RavlokImages::inOutKnobName, 101, false),
        arc (RavlokImages::knobArcName, 101, false),
        widthArc (RavlokImages::widthKnobArcName, 101, false),
        meter (RavlokImages::meterName, 101, false),
        lava (RavlokImages::lavaAnimationName, 31, false),
        horizontalSwitch (RavlokImages::switchName, 2, false),
        verticalSwitch (RavlokImages::verticalSwitchName, 2, true),
        linear ("dummy", 0, false, RavlokImages::linearThumb().data, RavlokImages::linearThumb().size),
        tilt (RavlokImages::linearThumb().data, RavlokImages::linearThumb().size, RavlokImages::decode (RavlokImages::linearTrack())),
        twoValue (RavlokImages::decode (RavlokImages::linearThumb()), RavlokImages::decode (RavlokImages::linearTrack()))
    {
        for (auto* look : { &bigKnob, &smallKnob, &inOutKnob, &linear })
            look->useKnobBubbleStyle();
    }

    QLXLookAndFeel bigKnob, smallKnob, inOutKnob, arc, widthArc, meter, lava, horizontalSwitch, verticalSwitch, linear;
    TiltLookAndFeel tilt;
    TwoValueSliderLookAndFeel twoValue;
};

/** A panel that owns what it shows and lays it out in design units at a scale. */
struct Board : public Component
{
    // The rounded product is the pixel size of the finished image: 1900 x 1000 at 0.43 becomes 817
    // x 430.
    Board (int designWidth, int designHeight, float s) :
        scale (s)
    {
        setSize (roundToInt ((float) designWidth * s), roundToInt ((float) designHeight * s));
    }

    // The picture is stretched over the whole board. Where no background was assigned, the plain
    // colour remains.
    void paint (Graphics& g) override
    {
        g.fillAll (panelColour);
        if (background.isValid())
            g.drawImage (background, getLocalBounds().toFloat());
    }

    // Takes ownership and returns a reference that stays valid until the board is destroyed.
    // Children are painted in the order they are placed, so later calls lie on top of earlier
    // ones.
    template <typename ComponentType>
    ComponentType& place (std::unique_ptr<ComponentType> c, Rectangle<float> design)
    {
        c->setBounds (QLXComponentBase::scaled (design, scale));
        addAndMakeVisible (*c);
        // Taken before release(), which leaves the unique_ptr empty.
        auto& ref = *c;
        owned.add (c.release());
        return ref;
    }

    // Builds a slider with a 0 to 100 range. Callers that need a two-position switch narrow the
    // range afterwards and set the value again.
    QLXSlider& knob (LookAndFeel& look, Rectangle<float> design, double value, Slider::SliderStyle style = Slider::RotaryVerticalDrag)
    {
        auto& s = place (std::make_unique<QLXSlider>(), design);
        s.setSliderStyle (style);
        // The range has to precede the value: a slider limits values to its current range, and
        // JUCE's default ends at 10, so 80 would be cut down.
        s.setRange (0.0, 100.0, 0.1);
        s.setValue (value, dontSendNotification);
        s.setLookAndFeel (&look);
        return s;
    }

    // Takes a fraction from 0 to 1, unlike knob(), so callers showing a knob's value divide it by
    // 100.
    QLX::FilmstripComponent& strip (LookAndFeel& look, Rectangle<float> design, float value)
    {
        auto& f = place (std::make_unique<QLX::FilmstripComponent>(), design);
        f.setLookAndFeel (&look);
        f.setValue (value);
        return f;
    }

    QLXSimpleImageButton& power (Point<float> at, bool on)
    {
        auto& b = place (std::make_unique<QLXSimpleImageButton>(), { at.x, at.y, 33.0f, 27.0f });
        const auto off = RavlokImages::decode (RavlokImages::powerButtonNormal());
        const auto pressed = RavlokImages::decode (RavlokImages::powerButtonPressed());
        // The normal and mouse-over states share one picture, and the empty colours add no tint.
        // The pressed picture fills the down state, which a JUCE image button also shows while
        // toggled on.
        b.setImages (false, true, true, off, 1.0f, {}, off, 1.0f, {}, pressed, 1.0f, {});
        b.setClickingTogglesState (true);
        b.setToggleState (on, dontSendNotification);
        return b;
    }

    ImageComponent& picture (RavlokImages::Resource resource, Rectangle<float> design, float opacity = 1.0f)
    {
        auto& i = place (std::make_unique<ImageComponent>(), design);
        i.setImage (RavlokImages::decode (resource), RectanglePlacement::stretchToFit);
        i.setAlpha (opacity);
        return i;
    }

    // Deletes the placed components while the board still exists; as each one goes, it removes
    // itself from the board's child list.
    ~Board() override
    {
        // Only what the board made: a slider's own bubble is a child here too, but the slider owns it.
        for (int i = owned.size(); --i >= 0;)
        {
            // Drops the reference to the shared look first, so that no component is destroyed
            // while still attached to it.
            owned[i]->setLookAndFeel (nullptr);
            delete owned[i];
        }
    }

    // Pixels per design unit, used for the board's own size and for each placed rectangle.
    float scale;
    Image background;
    // Plain pointers that the array does not delete; the destructor does.
    Array<Component*> owned;
};

// Paints the component and its children into an image without a window. The factor of 1 keeps one
// component pixel to one image pixel, because the board's size already includes the scale.
Image render (Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

/** Every control kind in a few states, at one scale. */
Image controlsSheet (Looks& looks, AudioProcessorValueTreeState& tree, float scale)
{
    Board board (1900, 1000, scale);
    const double knobValues[] = { 0.0, 50.0, 100.0 };

    for (int i = 0; i < 3; ++i)
    {
        // The columns start at 20, 350 and 680, leaving 10 units between the big knobs.
        const float x = 20.0f + 330.0f * (float) i;
        board.knob (looks.bigKnob, { x, 20.0f, 320.0f, 320.0f }, knobValues[i]);
        // Uses the same rectangle as the knob and is added after it, so the arc is drawn over the
        // knob. A knob at 50 gets an arc at 0.5.
        board.strip (looks.arc, { x, 20.0f, 320.0f, 320.0f }, (float) knobValues[i] / 100.0f);
        board.knob (looks.smallKnob, { x + 50.0f, 360.0f, 210.0f, 210.0f }, knobValues[i]);
        board.knob (looks.inOutKnob, { x + 100.0f, 600.0f, 102.0f, 102.0f }, knobValues[i]);
    }

    // Width knob with its bipolar arc.
    board.knob (looks.bigKnob, { 1010.0f, 20.0f, 320.0f, 320.0f }, 80.0);
    board.strip (looks.widthArc, { 1010.0f, 20.0f, 320.0f, 320.0f }, 0.8f);

    // Switches off and on.
    for (int i = 0; i < 2; ++i)
    {
        auto& h = board.knob (looks.horizontalSwitch, { 1360.0f + 110.0f * (float) i, 40.0f, 85.0f, 50.0f }, 0.0, Slider::RotaryHorizontalDrag);
        // Narrows knob()'s range to the two positions 0 and 1, one per frame of the switch strip.
        h.setRange (0.0, 1.0, 1.0);
        h.setValue (i, dontSendNotification);
        auto& v = board.knob (looks.verticalSwitch, { 1370.0f + 110.0f * (float) i, 120.0f, 41.0f, 83.0f }, 0.0);
        v.setRange (0.0, 1.0, 1.0);
        v.setValue (i, dontSendNotification);
        board.power ({ 1370.0f + 110.0f * (float) i, 240.0f }, i == 1);
    }

    // Filter: the two-value slider bound to its parameters.
    auto& filter = board.place (std::make_unique<QLXSlider>(), { 20.0f, 740.0f, 415.0f, 80.0f });
    filter.setSliderStyle (Slider::TwoValueHorizontal);
    filter.setLookAndFeel (&looks.twoValue);
    looks.twoValue.setThumbOffset (0, (int) (16.0f * scale));
    // The casts truncate: at scale 0.43 the 25 x 53 thumb becomes 10 x 22 pixels and the offset of
    // 16 becomes 6.
    filter.setThumbSize ((int) (25.0f * scale), (int) (53.0f * scale));
    // setValueNotifyingHost expects a normalised value, hence the conversion from 120. The change
    // stays in the processor's tree after this sheet is done, and both IDs must exist there
    // because the pointers are used directly.
    tree.getParameter ("paramFilterHpf")->setValueNotifyingHost (tree.getParameter ("paramFilterHpf")->convertTo0to1 (120.0f));
    tree.getParameter ("paramFilterLpf")->setValueNotifyingHost (tree.getParameter ("paramFilterLpf")->convertTo0to1 (6000.0f));
    // Declared after the board, so it is destroyed first and lets go of the slider while that
    // still exists.
    TwoValueSliderAttachment attachment (tree, "paramFilterHpf", "paramFilterLpf", filter);

    // Tilt left, centre and right.
    looks.tilt.setThumbOffset (0, (int) (16.0f * scale));
    for (int i = 0; i < 3; ++i)
    {
        // The values come out as 15, 50 and 85, mirrored around the centre of the range.
        auto& t = board.knob (looks.tilt, { 20.0f + 430.0f * (float) i, 830.0f, 415.0f, 80.0f }, 15.0 + 35.0 * i, Slider::LinearHorizontal);
        t.setThumbSize ((int) (25.0f * scale), (int) (53.0f * scale));
    }

    // Linear slider with its own value bubble.
    auto& boost = board.knob (looks.linear, { 1360.0f, 420.0f, 215.0f, 48.0f }, 60.0, Slider::LinearHorizontal);
    boost.setThumbSize ((int) (25.0f * scale), (int) (53.0f * scale));
    boost.setTextValueSuffix (" Hz");
    boost.setOwnPopupEnabled (true);
    // The snapshot contains just the board and its children, so the bubble must be parented to the
    // board to appear in the image.
    boost.setOwnPopupParent (&board);
    boost.setPopupOffset ({ 0, (int) (120.0f * scale) });
    // No pointer moves in a headless run, so the handler is called directly with an event made up
    // at the slider's origin.
    boost.mouseMove (MouseEvent (Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &boost,
                                 &boost, Time::getCurrentTime(), {}, Time::getCurrentTime(), 0, false));

    // Mode selector.
    auto& combo = board.place (std::make_unique<RavlokComboBox> (tree), { 1360.0f, 560.0f, 184.0f, 54.0f });
    combo.setScale (scale);
    combo.attachToParameter ("paramHeatMode");
    // place() set the bounds before the scale was known, so the layout is run once more by hand.
    combo.resized();

    return render (board);
}

/** The parts placed where the main panel puts them, for judging the whole look. */
Image panelComposite (Looks& looks, float scale, double knobValue, bool lampsLit)
{
    Board board (2234, 1532, scale);
    board.background = RavlokImages::decode (RavlokImages::mainBackground());

    // From here the order of calls is the stacking order: the glow is added after the lava and
    // therefore covers it.
    board.strip (looks.lava, { 784.0f, 336.0f, 666.0f, 674.0f }, 1.0f);
    board.picture (RavlokImages::glow(), { 649.0f, 210.0f, 943.0f, 943.0f }, 0.8f);
    // The negative x is deliberate in effect: the part of the meter left of the board's edge is
    // clipped away, as happens on the right, where 2050 + 272 exceeds the width of 2234.
    board.strip (looks.meter, { -87.0f, 247.0f, 272.0f, 852.0f }, 0.62f);
    board.strip (looks.meter, { 2050.0f, 247.0f, 272.0f, 852.0f }, 0.81f);
    const auto lamp = lampsLit ? RavlokImages::clipLampLit() : RavlokImages::clipLampUnlit();
    board.picture (lamp, { -49.0f, 188.0f, 196.0f, 196.0f });
    board.picture (lamp, { 2088.0f, 188.0f, 196.0f, 196.0f });
    board.picture (RavlokImages::logoNormal(), { 155.0f, 40.0f, 89.0f, 51.0f });
    board.picture (RavlokImages::settingsNormal(), { 31.0f, 38.0f, 59.0f, 58.0f });
    board.picture (RavlokImages::helpOver(), { 98.0f, 43.0f, 53.0f, 47.0f });
    board.picture (RavlokImages::presetLoadNormal(), { 1717.0f, 42.0f, 64.0f, 50.0f });
    board.picture (RavlokImages::presetSaveNormal(), { 1790.0f, 44.0f, 47.0f, 47.0f });
    board.picture (RavlokImages::presetArrowsNormal(), { 2165.0f, 36.0f, 36.0f, 58.0f });

    board.knob (looks.inOutKnob, { -3.0f, 1013.0f, 102.0f, 102.0f }, 50.0);
    board.knob (looks.inOutKnob, { 2135.0f, 1013.0f, 102.0f, 102.0f }, 50.0);
    board.knob (looks.smallKnob, { 1541.0f, 1209.0f, 210.0f, 210.0f }, 100.0);
    for (auto x : { 840.0f, 1031.0f, 1218.0f })
        board.knob (looks.smallKnob, { x, 1209.0f, 210.0f, 210.0f }, 50.0);

    const Point<float> bigKnobs[] = { { 119, 279 }, { 428, 279 }, { 119, 763 }, { 428, 763 }, { 1489, 279 }, { 1798, 279 }, { 1489, 763 }, { 1798, 763 } };
    for (int i = 0; i < 8; ++i)
    {
        // Spreads the big knobs over different positions: a knobValue of 60 gives 24, 33, 42 and
        // 51, then repeats, while the last knob is pinned at 100. The largest factor is 0.85, so
        // values up to 100 stay within range.
        const double v = i == 7 ? 100.0 : knobValue * (0.4 + 0.15 * (i % 4));
        board.knob (looks.bigKnob, { bigKnobs[i].x, bigKnobs[i].y, 320.0f, 320.0f }, v);
        // The sixth knob gets the width arc; the others get the ordinary one.
        board.strip (i == 5 ? looks.widthArc : looks.arc, { bigKnobs[i].x, bigKnobs[i].y, 320.0f, 320.0f }, (float) v / 100.0f);
    }

    const Point<float> powers[] = { { 213, 264 }, { 521, 264 }, { 224, 756 }, { 534, 756 }, { 1584, 264 }, { 1894, 264 }, { 1601, 756 }, { 169, 1240 }, { 792, 1240 } };
    // All power buttons are on except the fourth, so both states can be seen on one panel.
    for (int i = 0; i < 9; ++i)
        board.power (powers[i], i != 3);

    auto& hp = board.knob (looks.horizontalSwitch, { 1938.0f, 566.0f, 85.0f, 50.0f }, 1.0, Slider::RotaryHorizontalDrag);
    hp.setRange (0.0, 1.0, 1.0);
    hp.setValue (1.0, dontSendNotification);
    auto& clipMode = board.knob (looks.horizontalSwitch, { 1610.0f, 1050.0f, 85.0f, 50.0f }, 1.0, Slider::RotaryHorizontalDrag);
    clipMode.setRange (0.0, 1.0, 1.0);
    clipMode.setValue (1.0, dontSendNotification);
    for (auto [x, v] : { std::pair<float, double> { 1843.0f, 0.0 }, { 2014.0f, 1.0 } })
    {
        auto& s = board.knob (looks.verticalSwitch, { x, 1275.0f, 41.0f, 83.0f }, v);
        s.setRange (0.0, 1.0, 1.0);
        s.setValue (v, dontSendNotification);
    }

    board.picture (RavlokImages::widthTrack(), { 1832.0f, 641.0f, 254.0f, 45.0f });
    looks.linear.setThumbOffset (0, 0);
    // The tilt look still holds the offset from the previous sheet, which used another scale, so
    // it is set again: 8 pixels at 0.5.
    looks.tilt.setThumbOffset (0, (int) (16.0f * scale));
    for (auto [x, y] : { std::pair<float, float> { 480.0f, 638.0f }, { 1851.0f, 638.0f } })
    {
        auto& s = board.knob (looks.linear, { x, y, 215.0f, 48.0f }, 40.0, Slider::LinearHorizontal);
        s.setThumbSize ((int) (25.0f * scale), (int) (53.0f * scale));
    }
    auto& tilt = board.knob (looks.tilt, { 266.0f, 1330.0f, 415.0f, 80.0f }, 70.0, Slider::LinearHorizontal);
    tilt.setThumbSize ((int) (25.0f * scale), (int) (53.0f * scale));

    auto& filter = board.knob (looks.twoValue, { 266.0f, 1218.0f, 415.0f, 80.0f }, 0.0, Slider::TwoValueHorizontal);
    looks.twoValue.setThumbOffset (0, (int) (16.0f * scale));
    filter.setThumbSize ((int) (25.0f * scale), (int) (53.0f * scale));
    // A two-value slider shows a minimum and a maximum thumb, which the single value given to
    // knob() does not place.
    filter.setMinAndMaxValues (15.0, 80.0, dontSendNotification);

    return render (board);
}

} // namespace

// Exits with 2 for wrong usage, 1 if a picture could not be saved and 0 otherwise.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: ravlok-gallery <output folder>\n";
        return 2;
    }

    // Must come before any component or look-and-feel is created and, as the first local, is torn
    // down after them.
    ScopedJuceInitialiser_GUI juceSetUp;
    const File folder (File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    // Has to run before stripSheet() and Looks, which refer to the filmstrips by name.
    RavlokImages::registerFilmstrips (*QLXImageLoader::getInstance());
    TorvanisRavlokDefaultLookAndFeel defaultLook;
    LookAndFeel::setDefaultLookAndFeel (&defaultLook);

    bool ok = true;
    const std::pair<const String*, int> strips[] = {
        { &RavlokImages::bigKnobName, 101 },
        { &RavlokImages::smallKnobName, 101 },
        { &RavlokImages::inOutKnobName, 101 },
        { &RavlokImages::knobArcName, 101 },
        { &RavlokImages::widthKnobArcName, 101 },
        { &RavlokImages::lavaAnimationName, 31 },
        { &RavlokImages::meterName, 101 },
        { &RavlokImages::switchName, 2 },
        { &RavlokImages::verticalSwitchName, 2 },
    };
    // save() stands left of the && so it still runs after an earlier failure; one bad file does
    // not stop the rest.
    for (const auto& [name, frames] : strips)
        ok = save (stripSheet (*name, frames), folder.getChildFile ("strip_" + name->toLowerCase() + ".png")) && ok;

    for (const auto& [file, resource] : RavlokImages::allPictures())
    {
        const auto picture = RavlokImages::decode (resource);
        if (picture.getHeight() > 3000)
            continue; // the strips have their own sheets
        Image onPanel (Image::ARGB, picture.getWidth(), picture.getHeight(), true);
        Graphics g (onPanel);
        g.fillAll (panelColour);
        g.drawImageAt (picture, 0, 0);
        ok = save (onPanel, folder.getChildFile ("picture_" + file)) && ok;
    }

    {
        // The inner scope destroys the looks and then the processor before the default look is
        // reset below.
        TorvanisRavlokAudioProcessor processor;
        Looks looks;
        // Two decimals in the name give controls_0.43.png and controls_1.00.png.
        for (auto scale : { 0.43f, 1.0f })
            ok = save (controlsSheet (looks, processor.getParameterTree(), scale),
                       folder.getChildFile ("controls_" + String (scale, 2) + ".png"))
                 && ok;
        ok = save (panelComposite (looks, 0.5f, 60.0, false), folder.getChildFile ("panel_0.50.png")) && ok;
        ok = save (panelComposite (looks, 1.0f, 85.0, true), folder.getChildFile ("panel_1.00.png")) && ok;
    }

    // JUCE keeps just a pointer to the default look, so it is cleared before the local defaultLook
    // goes out of scope.
    LookAndFeel::setDefaultLookAndFeel (nullptr);
    std::cout << "gallery written to " << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
