/*
 * Drives the editor's controls without a window, by handing them made-up mouse events, key presses
 * and values, then checks the shown value, the bound parameter or the drawn pixels. In the slider
 * tests an event goes through the slider's own mouse handlers, and its attachment carries the new
 * value to the parameter tree. Text entry finishes through posted messages, so
 * deliverPostedMessages must run between the key press and the checks. Fixtures give each test a
 * new slider, but the image loader is shared by the whole process, so the filmstrip tests register
 * the pictures only if they are not there yet.
 */
#include "core/TorvanisRavlokAudioProcessor.h"
#include "editor/FilmstripComponent.h"
#include "editor/QLXSimpleImageButton.h"
#include "editor/QLXSlider.h"
#include "editor/RavlokComboBox.h"
#include "editor/TiltLookAndFeel.h"
#include "editor/TwoValueSliderAttachment.h"
#include "editor/resources/RavlokImages.h"

#include <gtest/gtest.h>

#include <thread>

namespace juce
{
// JUCE's own message pump; the tests deliver the text editor's posted key messages with it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

using juce::MouseEvent;
using juce::QLXSlider;

namespace
{
/** A mouse event at a position with modifiers, as the slider would receive it. */
MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods, juce::Point<float> downAt,
                    int clicks = 1, bool dragged = false)
{
    // One time serves for both the event and the press. The press position is passed apart from
    // the current one, since a drag is measured between the two.
    const auto now = juce::Time::getCurrentTime();
    return MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                       &c, &c, now, downAt, now, clicks, dragged);
}

// Passing true makes the pump return false on an empty queue instead of waiting. The limit of 100
// ends the loop even if handling a message keeps posting new ones.
void deliverPostedMessages()
{
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
// On macOS JUCE counts this combination as a popup-menu click, which is why a test below also
// checks that no menu opens.
const juce::ModifierKeys ctrlLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };

// Press and release at the same point without the dragged flag, which is what tells a click from a
// drag.
void click (QLXSlider& s, juce::ModifierKeys mods = leftButton)
{
    const juce::Point<float> p (20.0f, 20.0f);
    s.mouseDown (mouseAt (s, p, mods, p));
    s.mouseUp (mouseAt (s, p, mods, p));
}

// The order of the members matters: tree is taken from processor, and slider, declared last, is
// destroyed before both.
struct SliderWithParameter : ::testing::Test
{
    TorvanisRavlokAudioProcessor processor;
    juce::AudioProcessorValueTreeState& tree = processor.getParameterTree();
    QLXSlider slider;

    // Gives the value in the parameter's own units, not from 0 to 1. The ID must exist, because
    // the tree returns a null pointer for an unknown one.
    float parameterValue (const juce::String& id) { return tree.getRawParameterValue (id)->load(); }
};

struct SwitchSlider : ::testing::Test
{
    QLXSlider slider;

    void SetUp() override
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalDrag);
        // A step of 1 over the range 0 to 1 leaves just two positions, off and on.
        slider.setRange (0.0, 1.0, 1.0);
        slider.setSwitchMode (true);
        slider.setSize (85, 50);
    }
};
} // namespace

TEST_F (SwitchSlider, ClickTogglesBothWays)
{
    click (slider);
    EXPECT_EQ (slider.getValue(), 1.0);
    click (slider);
    EXPECT_EQ (slider.getValue(), 0.0);
}

TEST_F (SwitchSlider, DragDoesNotToggle)
{
    // The pointer travels 18 pixels, and the release carries the dragged flag too, so it must not
    // be taken for a click.
    const juce::Point<float> start (20.0f, 20.0f), end (38.0f, 20.0f);
    slider.mouseDown (mouseAt (slider, start, leftButton, start));
    slider.mouseDrag (mouseAt (slider, end, leftButton, start, 1, true));
    slider.mouseUp (mouseAt (slider, end, leftButton, start, 1, true));
    EXPECT_EQ (slider.getValue(), 0.0);
}

TEST_F (SwitchSlider, DoubleClickDoesNothing)
{
    // Starts from 1 so that both a toggle and a reset to 0 would show.
    slider.setValue (1.0);
    const juce::Point<float> p (20.0f, 20.0f);
    slider.mouseDoubleClick (mouseAt (slider, p, leftButton, p, 2));
    EXPECT_EQ (slider.getValue(), 1.0);
    EXPECT_FALSE (slider.getTextEditor().isVisible());
}

TEST_F (SwitchSlider, CtrlClickDoesNotToggle)
{
    // The return value equals the current value, so a reset changes nothing and a result of 1
    // could only come from a toggle.
    slider.setDoubleClickReturnValue (true, 0.0);
    click (slider, ctrlLeft);
    EXPECT_EQ (slider.getValue(), 0.0);
}

TEST_F (SliderWithParameter, CtrlClickResetsToTheDefaultWithoutAMenu)
{
    // A local of the test, so it is destroyed before the fixture's slider and tree, which it
    // refers to.
    QLXSlider::SliderAttachment attachment (tree, "paramEQLowShelfGain", slider);
    slider.setSize (210, 210);
    slider.setRightClickMenu (true);
    // The attachment also tells the slider which parameter it controls.
    ASSERT_EQ (slider.getParameter(), tree.getParameter ("paramEQLowShelfGain"));

    // The synchronous notification makes the change reach the parameter before the next line reads
    // it. Starting from 12 makes the reset to 0 visible.
    slider.setValue (12.0, juce::sendNotificationSync);
    ASSERT_FLOAT_EQ (parameterValue ("paramEQLowShelfGain"), 12.0f);

    click (slider, ctrlLeft);
    EXPECT_EQ (slider.getValue(), 0.0);
    EXPECT_FLOAT_EQ (parameterValue ("paramEQLowShelfGain"), 0.0f);
    // Returns true if a menu had to be closed, so false shows that none was open.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

// A drag moves a knob one unit per pixel; with Ctrl held after the press it
// moves a tenth of that, and lets go of the fine mode when Ctrl is released.
TEST_F (SliderWithParameter, CtrlWhileDraggingMovesTenTimesFiner)
{
    QLXSlider::SliderAttachment attachment (tree, "paramPunch", slider);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // The number of pixels that cover the whole range, here 100.
    slider.setMouseDragSensitivity (100);
    slider.setSize (320, 320);

    // The distance is counted from the step before, not from the press; expected is the slider's
    // value after the step.
    struct Step
    {
        float up;
        bool ctrl;
        double expected;
    };
    // 20 px add 20, then 50 px with Ctrl add 5 (25), then 10 px add 10 (35). The last 3 px with
    // Ctrl add only 0.3, which the tolerance of 0.51 takes in.
    const Step steps[] = { { 20.0f, false, 20.0 }, { 50.0f, true, 25.0 }, { 10.0f, false, 35.0 }, { 3.0f, true, 35.0 } };

    const juce::Point<float> start (160.0f, 200.0f);
    // Pressed without Ctrl, because a press with Ctrl resets the knob instead of starting a drag.
    slider.mouseDown (mouseAt (slider, start, leftButton, start));
    auto position = start;
    for (const auto& step : steps)
    {
        // Screen coordinates grow downwards, so moving up subtracts. The position adds up over the
        // steps while start stays the press point.
        position.y -= step.up;
        slider.mouseDrag (mouseAt (slider, position, step.ctrl ? ctrlLeft : leftButton, start, 1, true));
        EXPECT_NEAR (slider.getValue(), step.expected, 0.51) << step.up << " px up" << (step.ctrl ? " with Ctrl" : "");
    }
    slider.mouseUp (mouseAt (slider, position, leftButton, start, 1, true));
    EXPECT_NEAR (parameterValue ("paramPunch"), 35.0f, 0.51f);
}

TEST_F (SliderWithParameter, DoubleClickResetsAndOpensTheTextEntry)
{
    QLXSlider::SliderAttachment attachment (tree, "paramEQLowShelfGain", slider);
    slider.setSize (210, 210);
    slider.setValue (7.0, juce::sendNotificationSync);

    const juce::Point<float> p (100.0f, 100.0f);
    slider.mouseDoubleClick (mouseAt (slider, p, leftButton, p, 2));

    auto& editor = slider.getTextEditor();
    // The reset comes before the text box is filled, so the box shows the default of 0 and not the
    // 7 set above.
    EXPECT_EQ (slider.getValue(), 0.0);
    ASSERT_TRUE (editor.isVisible());
    EXPECT_EQ (editor.getText(), "0.0 dB");
    // Centred on the knob, 28 high, and as wide as its text (at least 40).
    EXPECT_EQ (editor.getBounds().getCentre(), juce::Point<int> (105, 105));
    EXPECT_EQ (editor.getHeight(), 28);
    // The text needs its own width plus the editor's indent on both sides, or it would be cut or
    // scrolled.
    EXPECT_GE ((float) editor.getWidth(),
               juce::jmax (40.0f, editor.getFont().getStringWidthFloat (editor.getText()) + 2.0f * (float) editor.getLeftIndent()));

    editor.setText ("-3");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // JUCE's text editor only posts a message on Return; before it is delivered the box is still
    // open and the value still 0.
    deliverPostedMessages();
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (slider.getValue(), -3.0);
    EXPECT_FLOAT_EQ (parameterValue ("paramEQLowShelfGain"), -3.0f);
}

TEST_F (SliderWithParameter, AnEntryWithoutANumberChangesNothing)
{
    QLXSlider::SliderAttachment attachment (tree, "paramEQHighShelfFreq", slider);
    slider.setSize (210, 210);
    const juce::Point<float> p (100.0f, 100.0f);
    slider.mouseDoubleClick (mouseAt (slider, p, leftButton, p, 2));

    auto& editor = slider.getTextEditor();
    ASSERT_TRUE (editor.isVisible());

    // Return on an empty box, or on one without a digit, leaves the value where it was.
    const auto before = slider.getValue();
    // The double-click has already reset the knob, so before holds the default, and the four
    // entries must leave it there.
    for (const auto* typed : { "", " ", "-", "." })
    {
        // The first entry uses the box opened above; Return closes it, so later entries have to
        // open it again.
        if (! editor.isVisible())
            slider.mouseDoubleClick (mouseAt (slider, p, leftButton, p, 2));
        editor.setText (typed);
        editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        deliverPostedMessages();
        EXPECT_FALSE (editor.isVisible());
        EXPECT_EQ (slider.getValue(), before) << "typed \"" << typed << "\"";
        EXPECT_FLOAT_EQ (parameterValue ("paramEQHighShelfFreq"), (float) before) << "typed \"" << typed << "\"";
    }
}

TEST_F (SliderWithParameter, EscapeLeavesTheValueAlone)
{
    QLXSlider::SliderAttachment attachment (tree, "paramEQLowShelfGain", slider);
    slider.setSize (210, 210);
    const juce::Point<float> p (100.0f, 100.0f);
    slider.mouseDoubleClick (mouseAt (slider, p, leftButton, p, 2));

    auto& editor = slider.getTextEditor();
    // The typed -3 must be dropped. The 0 checked below is what the double-click left, so Escape
    // cancels the entry but does not bring back an older value.
    editor.setText ("-3");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    deliverPostedMessages();
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (slider.getValue(), 0.0);
}

TEST_F (SliderWithParameter, UnknownParameterBindsNothing)
{
    // An attachment to an ID the tree doesn't know must be harmless: the slider has no parameter,
    // and its menu can still be built but offers nothing to choose.
    QLXSlider::SliderAttachment attachment (tree, "paramDoesNotExist", slider);
    EXPECT_EQ (slider.getParameter(), nullptr);
    EXPECT_TRUE (slider.buildParameterMenu().containsAnyActiveItems() == false);
}

TEST_F (SliderWithParameter, RestrictedHitAreaExcludesTheBorder)
{
    slider.setSize (196, 196);
    slider.setRestrictedHitArea (true, 60, 60);
    // The centre is a hit. The two misses test one axis each: the first is off centre only across,
    // the second only down.
    EXPECT_TRUE (slider.hitTest (98, 98));
    EXPECT_FALSE (slider.hitTest (60, 98));
    EXPECT_FALSE (slider.hitTest (98, 140));
}

TEST (ParameterMenu, PowerButtonOffersMidiLearnForItsParameter)
{
    TorvanisRavlokAudioProcessor processor;
    juce::QLXSimpleImageButton button;
    juce::QLXSimpleImageButton::ButtonAttachment attachment (processor.getParameterTree(), "paramPunchBypass", button);
    button.setMidiLearnAllowed (true);

    juce::QLXMidiMapping learnt;
    int calls = 0;
    button.setMidiLearnCallback ([&] (const juce::QLXMidiMapping& m)
                                 { learnt = m; ++calls; });

    auto& menu = button.buildParameterMenu();
    juce::StringArray texts;
    juce::Array<int> ids;
    // The iterator visits separators as well, which is why two readable entries make three items.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        texts.add (it.getItem().text);
        ids.add (it.getItem().itemID);
    }
    ASSERT_EQ (texts.size(), 3);
    EXPECT_EQ (texts[0], "Param: Punch - Bypass");
    EXPECT_TRUE (texts[1].isEmpty()); // separator
    EXPECT_EQ (texts[2], "MIDI learn...");
    EXPECT_EQ (ids[2], 100);

    // JUCE gives 0 when a menu is closed without a choice, so nothing may be learnt then. 100 is
    // the ID read from the "MIDI learn..." item above.
    button.handleParameterMenuResult (0);
    EXPECT_EQ (calls, 0);
    button.handleParameterMenuResult (100);
    ASSERT_EQ (calls, 1);
    EXPECT_EQ (learnt.type, 1);
    // The mapping names its target by parameter ID, not by the title shown in the menu.
    EXPECT_EQ (learnt.data1, "paramPunchBypass");
    EXPECT_EQ (learnt.customValue, -1);
    EXPECT_EQ (learnt.number, -1);
}

TEST (FilmstripComponent, SmoothingRisesFastAndFallsSlowly)
{
    QLX::FilmstripComponent meter;
    meter.setSmoothing (true, 0.8f, 0.08f);

    // Rising covers 0.8 of the remaining distance per call: 0 to 0.8, then 0.8 + 0.8 * 0.2 = 0.96.
    meter.setValue (1.0f);
    EXPECT_NEAR (meter.getValue(), 0.8f, 1e-6f);
    meter.setValue (1.0f);
    EXPECT_NEAR (meter.getValue(), 0.96f, 1e-6f);

    QLX::FilmstripComponent falling;
    // Set before smoothing is turned on, so the value jumps to 1 at once.
    falling.setValue (1.0f);
    falling.setSmoothing (true, 0.8f, 0.08f);
    // Falling covers 0.08 of the distance per call: 1 to 0.92, then 0.92 * 0.92 = 0.8464.
    falling.setValue (0.0f);
    EXPECT_NEAR (falling.getValue(), 0.92f, 1e-6f);
    falling.setValue (0.0f);
    EXPECT_NEAR (falling.getValue(), 0.8464f, 1e-6f);
    EXPECT_TRUE (falling.isDirty());
}

// The lava pulses on every tick; a picture is painted again only when the
// value reaches another frame of the strip.
TEST (FilmstripComponent, RepaintsOnlyWhenTheFrameChanges)
{
    // The loader outlives the single test. Checking for the picture first lets the tests run alone
    // or in any order.
    auto* loader = juce::QLXImageLoader::getInstance();
    if (loader->getImage (RavlokImages::lavaAnimationName).isNull())
        RavlokImages::registerFilmstrips (*loader);

    // The strip has 31 frames counted from 0, so the middle value 0.5 falls on frame 15.
    juce::QLXLookAndFeel look (RavlokImages::lavaAnimationName, 31, false);
    QLX::FilmstripComponent lava;
    lava.setLookAndFeel (&look);

    lava.setValue (0.5f);
    // The call both reports and clears the need to paint, so the same call right after it returns
    // false.
    EXPECT_TRUE (lava.repaintIfDirty());
    EXPECT_FALSE (lava.repaintIfDirty()) << "nothing moved";

    lava.setValue (0.501f);
    EXPECT_EQ (lava.getCurrentFrame(), 15);
    EXPECT_FALSE (lava.repaintIfDirty()) << "moved within frame 15";

    lava.setValue (0.6f);
    EXPECT_TRUE (lava.repaintIfDirty());

    lava.setLookAndFeel (nullptr);
}

TEST (FilmstripComponent, ShowsTheFrameOfItsValueAndNothingWithoutAStrip)
{
    auto* loader = juce::QLXImageLoader::getInstance();
    if (loader->getImage (RavlokImages::lavaAnimationName).isNull())
        RavlokImages::registerFilmstrips (*loader);

    juce::QLXLookAndFeel lava (RavlokImages::lavaAnimationName, 31, false);
    // No picture is registered under this name, so the component has a look but no strip, and its
    // frame is -1.
    juce::QLXLookAndFeel none ("dummy", 31, false);
    QLX::FilmstripComponent component;
    component.setLookAndFeel (&lava);
    component.setValue (0.5f);
    EXPECT_EQ (component.getCurrentFrame(), 15);

    component.setLookAndFeel (&none);
    EXPECT_EQ (component.getCurrentFrame(), -1);
    component.setSize (50, 50);
    // Painting must cope with the missing strip and leave the snapshot fully transparent; a single
    // pixel with any alpha fails the test.
    const auto image = component.createComponentSnapshot (component.getLocalBounds());
    bool anyPixel = false;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            anyPixel = anyPixel || image.getPixelAt (x, y).getAlpha() != 0;
    EXPECT_FALSE (anyPixel);
    // A component only refers to its look and does not own it, so it is detached before the looks
    // go out of scope.
    component.setLookAndFeel (nullptr);
}

TEST_F (SliderWithParameter, TwoValueAttachmentFollowsBothParameters)
{
    // The minimum and maximum thumbs exist only in JUCE's multi-value styles, so the style is
    // chosen before the attachment sets them.
    slider.setSliderStyle (juce::Slider::TwoValueHorizontal);
    juce::TwoValueSliderAttachment attachment (tree, "paramFilterHpf", "paramFilterLpf", slider);
    EXPECT_NEAR (slider.getMinValue(), 20.0, 1e-3);
    EXPECT_NEAR (slider.getMaxValue(), 20000.0, 1e-2);

    auto* hpf = tree.getParameter ("paramFilterHpf");
    auto* lpf = tree.getParameter ("paramFilterLpf");

    // On the message thread the thumb follows at once.
    hpf->setValueNotifyingHost (hpf->convertTo0to1 (250.0f));
    EXPECT_NEAR (slider.getMinValue(), 250.0, 0.1);
    EXPECT_NEAR (slider.getMaxValue(), 20000.0, 0.1);

    // From another thread (automation) nothing moves until the editor's tick polls.
    std::thread audio ([lpf]
                       { lpf->setValueNotifyingHost (lpf->convertTo0to1 (4000.0f)); });
    // After the join the parameter surely holds 4000, so the old 20000 on the slider shows that
    // the change is waiting for poll, not that it came late.
    audio.join();
    EXPECT_NEAR (slider.getMaxValue(), 20000.0, 0.1);
    attachment.poll();
    EXPECT_NEAR (slider.getMinValue(), 250.0, 0.1);
    EXPECT_NEAR (slider.getMaxValue(), 4000.0, 0.1);

    // And the other way: moving a thumb sends its parameter.
    slider.setMaxValue (8000.0, juce::sendNotificationSync);
    // Moving the upper thumb must not send the lower one's parameter, which keeps the 250 set
    // earlier.
    EXPECT_NEAR (parameterValue ("paramFilterLpf"), 8000.0f, 0.1f);
    EXPECT_NEAR (parameterValue ("paramFilterHpf"), 250.0f, 0.1f);
}

TEST (TiltLook, TrackIsEmptyAtTheCentreAndGrowsTowardsTheThumb)
{
    const auto thumb = RavlokImages::linearThumb();
    TiltLookAndFeel look (thumb.data, thumb.size, RavlokImages::decode (RavlokImages::linearTrack()));

    QLXSlider slider;
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setRange (0.0, 100.0);
    slider.setLookAndFeel (&look);
    slider.setSize (415, 80);

    // Lit pixels on the track's centre line, outside the thumb.
    auto litColumns = [&] (double value, int from, int to)
    {
        // Draws the slider anew for each value and counts columns from from up to, but not
        // including, to, on the row 42 pixels down.
        slider.setValue (value);
        const auto image = slider.createComponentSnapshot (slider.getLocalBounds());
        int count = 0;
        for (int x = from; x < to; ++x)
            count += image.getPixelAt (x, 42).getAlpha() > 128 ? 1 : 0;
        return count;
    };

    // The centre of the 415 pixels is near 207, so columns 190 to 225 are left out for the thumb,
    // and the rest must be dark.
    EXPECT_EQ (litColumns (50.0, 0, 190) + litColumns (50.0, 226, 415), 0);
    EXPECT_GT (litColumns (80.0, 215, 300), 80); // right of the centre, up to the thumb
    EXPECT_EQ (litColumns (80.0, 0, 200), 0); // nothing on the other side
    // The range holds 90 columns, and more than 85 must be lit, so the track has to be filled
    // almost without a gap.
    EXPECT_GT (litColumns (20.0, 110, 200), 85);
    EXPECT_EQ (litColumns (20.0, 215, 415), 0);
    slider.setLookAndFeel (nullptr);
}

TEST (ModeSelector, DrawsOnlyTheProductsArrow)
{
    TorvanisRavlokAudioProcessor processor;
    RavlokComboBox selector (processor.getParameterTree());
    selector.attachToParameter ("paramHeatMode");
    selector.setSize (184, 54);

    // The box under the label and the arrow picture is a plain frame: no
    // chevron of the look, whatever colour the look forces on it.
    auto& box = selector.getComboBox();
    const auto image = box.createComponentSnapshot (box.getLocalBounds());
    // The colour is read from the box itself, so the test holds whatever fill the look uses.
    const auto background = image.getPixelAt (box.getWidth() / 2, 4);
    int differing = 0;

    // A margin of 4 pixels keeps the frame out of the count; inside it, each pixel must match the
    // sampled colour exactly.
    for (int y = 4; y < box.getHeight() - 4; ++y)
        for (int x = 4; x < box.getWidth() - 4; ++x)
            differing += image.getPixelAt (x, y) != background ? 1 : 0;

    EXPECT_EQ (differing, 0);
}
