/*
 * Builds the plug-in's panel from layout tables and keeps it in step with the processor. The
 * tables give places in design units; resized() multiplies them by the scale, and the same table
 * index ties a control to its attachment and its accessibility text. After construction the timer
 * tick drives the rest: it polls the attachments for parameter changes, feeds meters, lamps and
 * animation, refreshes the settings menu and then repaints the moving pictures that changed. User
 * actions such as undo, slot switching or level matching go to the processor first, and
 * updateEditOptions() then reads the outcome back.
 */
#include "TorvanisRavlokAudioProcessorEditor.h"

#include "../core/ParameterIds.h"
#include "../core/TorvanisRavlokAudioProcessor.h"
#include "MeterLaw.h"
#include "RavlokAccessibility.h"
#include "RavlokHelpMenu.h"
#include "RavlokHelpTexts.h"
#include "RavlokMenuItemComponent.h"
#include "resources/RavlokImages.h"

#include <cmath>

using namespace juce;
namespace id = ParameterIds;

namespace
{
// Picks a slider's look in lookFor() and, in initializeComponents(), its drag style, its switch
// mode and its thumb handling. A new kind needs a case in lookFor(), which otherwise hands back a
// null look.
enum class LookKind
{
    bigKnob,
    smallKnob,
    smallBipolarKnob,
    inOutKnob,
    linear,
    tilt,
    horizontalSwitch,
    verticalSwitch
};

// Entry i describes sliders[i], in setup, attachments, descriptions and resized() alike, so
// reordering the table changes the stacking but keeps the pairs together. The ID is a reference to
// a global string, and the table has to stay in step with the size of the sliders array.
struct SliderLayout
{
    const String& parameterID;
    LookKind look;
    Rectangle<float> bounds;
    // From 0 up it switches on the slider's own popup and is that popup's vertical offset in
    // design units: 220 at scale 0.5 becomes 110 pixels.
    int ownPopupOffsetY; // -1: the standard value bubble
};

constexpr auto rotary = Slider::RotaryVerticalDrag;

// In the order they are stacked on the panel (back to front).
const SliderLayout sliderLayouts[] = {
    { id::paramIn, LookKind::inOutKnob, { -3, 1013, 102, 102 }, 220 },
    { id::paramOut, LookKind::inOutKnob, { 2135, 1013, 102, 102 }, 220 },
    { id::paramMix, LookKind::smallKnob, { 1541, 1209, 210, 210 }, -1 },
    { id::paramFilterTilt, LookKind::tilt, { 266, 1330, 415, 80 }, 172 },
    { id::paramEQLowShelfGain, LookKind::smallBipolarKnob, { 840, 1209, 210, 210 }, -1 },
    { id::paramEQLowMidPeakGain, LookKind::smallBipolarKnob, { 1031, 1209, 210, 210 }, -1 },
    { id::paramEQHighShelfGain, LookKind::smallBipolarKnob, { 1218, 1209, 210, 210 }, -1 },
    { id::paramEQLowShelfFreq, LookKind::smallKnob, { 840, 1209, 210, 210 }, -1 },
    { id::paramEQLowMidPeakFreq, LookKind::smallKnob, { 1031, 1209, 210, 210 }, -1 },
    { id::paramEQHighShelfFreq, LookKind::smallKnob, { 1218, 1209, 210, 210 }, -1 },
    { id::paramMagnitude, LookKind::bigKnob, { 1798, 763, 320, 320 }, -1 },
    { id::paramPunch, LookKind::bigKnob, { 119, 279, 320, 320 }, -1 },
    { id::paramBoost, LookKind::bigKnob, { 428, 279, 320, 320 }, -1 },
    { id::paramBoostFrequency, LookKind::linear, { 480, 638, 215, 48 }, 0 },
    { id::paramBody, LookKind::bigKnob, { 119, 763, 320, 320 }, -1 },
    { id::paramHeat, LookKind::bigKnob, { 428, 763, 320, 320 }, -1 },
    { id::paramSizzle, LookKind::bigKnob, { 1489, 279, 320, 320 }, -1 },
    { id::paramWidth, LookKind::bigKnob, { 1798, 279, 320, 320 }, -1 },
    { id::paramWidthFrequency, LookKind::linear, { 1851, 638, 215, 48 }, 0 },
    { id::paramClip, LookKind::bigKnob, { 1489, 763, 320, 320 }, -1 },
    { id::paramClipMode, LookKind::horizontalSwitch, { 1610, 1050, 85, 50 }, -1 },
    { id::paramWidthUseHighPass, LookKind::horizontalSwitch, { 1938, 566, 85, 50 }, -1 },
    { id::paramInvertPolarity, LookKind::verticalSwitch, { 2014, 1275, 41, 83 }, -1 },
    { id::paramUseAlternateSignalPath, LookKind::verticalSwitch, { 1843, 1275, 41, 83 }, -1 },
};

// Kept out of sliderLayouts because this one slider drives two parameters, the high-pass and the
// low-pass; it has its own attachment type and its own lines in setup and layout.
const Rectangle<float> filterBounds { 266, 1218, 415, 80 };
// From the Filter slider's top to its block's top edge, where its bubble stands.
constexpr float filterBubbleRaise = 46.0f;

// Entry i serves both powerButtons[i] and moduleShades[i]. getReadingOrder() reaches the buttons
// through PowerIndex, so the entries must keep that enum's order or Tab would land on another
// module's button.
struct PowerLayout
{
    const String& parameterID;
    Point<float> position;
    Rectangle<float> moduleArea; // what dims while the module is off
};

const PowerLayout powerLayouts[] = {
    { id::paramPunchBypass, { 213, 264 }, { 112, 240, 312, 485 } },
    { id::paramBoostBypass, { 521, 264 }, { 428, 240, 340, 485 } },
    { id::paramBodyBypass, { 224, 756 }, { 112, 735, 312, 400 } },
    { id::paramHeatBypass, { 534, 756 }, { 428, 735, 340, 400 } },
    { id::paramSizzleBypass, { 1584, 264 }, { 1470, 240, 325, 485 } },
    { id::paramWidthBypass, { 1894, 264 }, { 1800, 240, 330, 485 } },
    { id::paramClipBypass, { 1601, 756 }, { 1470, 735, 325, 400 } },
    { id::paramFilterBypass, { 169, 1192 }, { 155, 1178, 558, 278 } },
    { id::paramEQBypass, { 792, 1240 }, { 782, 1178, 662, 278 } },
};

// An arc has the same top left corner as the knob of its amount parameter, and resized() gives it
// the same 320 by 320 size. Moving a large knob therefore means changing both tables.
struct ArcLayout
{
    const String& amountID;
    Point<float> position;
};

// Indexed by the editor's ArcIndex.
const ArcLayout arcLayouts[] = {
    { id::paramPunch, { 119, 279 } },
    { id::paramBoost, { 428, 279 } },
    { id::paramBody, { 119, 763 } },
    { id::paramHeat, { 428, 763 } },
    { id::paramSizzle, { 1489, 279 } },
    { id::paramWidth, { 1798, 279 } },
    { id::paramClip, { 1489, 763 } },
    { id::paramMagnitude, { 1798, 763 } },
};

// The help texts and the reading order address the selectors by the fixed numbers 0, 1 and 2, so a
// new order here has to be carried over to both.
struct ModeLayout
{
    const String& parameterID;
    Point<float> position;
};

const ModeLayout modeLayouts[] = {
    { id::paramBoostMode, { 493, 560 } },
    { id::paramHeatMode, { 493, 1046 } },
    { id::paramSizzleMode, { 1556, 560 } },
};

// These rectangles are in design units on a panel of 2234 by 1532, the size handed to
// setDesignSize(). A control 2234 units wide is 1117 pixels wide at scale 0.5.
const Rectangle<float> backgroundBounds { 0, 0, 2234, 1532 };
const Rectangle<float> glowBounds { 649, 210, 943, 943 };
const Rectangle<float> lavaBounds { 784, 336, 666, 674 };
// The two meters reach past the panel's edges, by 87 units on the left and by 88 on the right
// (2050 + 272 = 2322 against 2234).
const Rectangle<float> inputMeterBounds { -87, 247, 272, 852 };
const Rectangle<float> outputMeterBounds { 2050, 247, 272, 852 };
const Rectangle<float> widthTrackBounds { 1832, 641, 254, 45 };
const Rectangle<float> settingsButtonBounds { 31, 38, 59, 58 };
const Rectangle<float> sizeSelectorBounds { 45, 32, 200, 64 };
const Rectangle<float> helpButtonBounds { 98, 43, 53, 47 };
const Rectangle<float> logoButtonBounds { 155, 40, 89, 51 };
// In the top bar's free space left of the preset bar, centred on the icons' line.
const Rectangle<float> compareToggleBounds { 1466, 42, 124, 50 };
const Rectangle<float> helpLabelBounds { 0, 1478, 2234, 40 };

// The parameters behind the arcs, the width frequency slider and the module shades. A change in
// one of them runs showParameterDependentParts(), so an entry added to arcLayouts or powerLayouts
// needs its parameter here too, or its picture would go stale.
const StringArray followedParameters { id::paramPunch, id::paramBoost, id::paramBody, id::paramHeat,
                                       id::paramSizzle, id::paramWidth, id::paramClip, id::paramMagnitude,
                                       id::paramWidthUseHighPass, id::paramPunchBypass, id::paramBoostBypass,
                                       id::paramBodyBypass, id::paramHeatBypass, id::paramSizzleBypass,
                                       id::paramWidthBypass, id::paramClipBypass, id::paramFilterBypass,
                                       id::paramEQBypass };

// The gain and frequency knobs of a band have the same bounds in sliderLayouts, so
// showEqFrequencyKnobs() shows one of these two sets and hides the other.
const String* const eqGainIDs[] = { &id::paramEQLowShelfGain, &id::paramEQLowMidPeakGain, &id::paramEQHighShelfGain };
const String* const eqFrequencyIDs[] = { &id::paramEQLowShelfFreq, &id::paramEQLowMidPeakFreq, &id::paramEQHighShelfFreq };

// Returns a value so that it can run as a member initialiser. Members are initialised in the order
// the class declares them, whatever the initialiser list says, so filmstripsRegistered has to stay
// declared ahead of the looks that name a filmstrip.
bool registerFilmstripsWithLoader()
{
    RavlokImages::registerFilmstrips (*QLXImageLoader::getInstance());
    return true;
}

// The second picture serves for both hover and pressed. The first flag keeps the button from
// taking on the picture's size, which would undo the bounds from resized(); the next two scale the
// picture to the button and keep its proportions.
void setTwoFaceImages (ImageButton& button, RavlokImages::Resource normal, RavlokImages::Resource over)
{
    const auto normalImage = RavlokImages::decode (normal);
    const auto overImage = RavlokImages::decode (over);
    button.setImages (false, true, true, normalImage, 1.0f, Colours::transparentBlack, overImage, 1.0f,
                      Colours::transparentBlack, overImage, 1.0f, Colours::transparentBlack);
}
} // namespace

// The order of the steps below matters. Components come before the attachments and descriptions
// that refer to them, the arcs and shades are stacked over the controls, and the settings are read
// once the size entries and the welcome view exist. The help menu follows the settings because it
// shows whether animation is on.
TorvanisRavlokAudioProcessorEditor::TorvanisRavlokAudioProcessorEditor (TorvanisRavlokAudioProcessor& p) :
    QLXAudioProcessorEditorBase (p, "Torvanis", "Torvanis Ravlok", "1.0.1"),
    processor (p),
    tree (p.getParameterTree()),
    filmstripsRegistered (registerFilmstripsWithLoader()),
    bigKnobLook (RavlokImages::bigKnobName, 101, false),
    smallKnobLook (RavlokImages::smallKnobName, 101, false),
    smallBipolarKnobLook (RavlokImages::smallBipolarKnobName, 101, false),
    inOutKnobLook (RavlokImages::inOutKnobName, 101, false),
    linearSliderLook ("dummy", 0, false, RavlokImages::linearThumb().data, RavlokImages::linearThumb().size),
    tiltLook (RavlokImages::linearThumb().data, RavlokImages::linearThumb().size,
              RavlokImages::decode (RavlokImages::linearTrack())),
    meterLook (RavlokImages::meterName, 101, false),
    lavaLook (RavlokImages::lavaAnimationName, 31, false),
    horizontalSwitchLook (RavlokImages::switchName, 2, false),
    verticalSwitchLook (RavlokImages::verticalSwitchName, 2, true),
    twoValueLook (RavlokImages::decode (RavlokImages::linearThumb()), RavlokImages::decode (RavlokImages::linearTrack())),
    arcLook (RavlokImages::knobArcName, 101, false),
    widthArcLook (RavlokImages::widthKnobArcName, 101, false),
    welcomeView (RavlokImages::welcomeOverlay().data, RavlokImages::welcomeOverlay().size,
                 RavlokImages::decode (RavlokImages::welcomeToggleOff()),
                 RavlokImages::decode (RavlokImages::welcomeToggleOn())),
    inputLamp (RavlokImages::decode (RavlokImages::clipLampLit()), RavlokImages::decode (RavlokImages::clipLampUnlit())),
    outputLamp (RavlokImages::decode (RavlokImages::clipLampLit()), RavlokImages::decode (RavlokImages::clipLampUnlit())),
    productPresetBar (p.getPresetManager())
{
    static_assert (std::size (sliderLayouts) == std::tuple_size<decltype (sliders)>::value,
                   "one slider per layout entry");

    setDesignSize (2234, 1532, 0);

    // The framework's top bar and its preset bar are not used here: the
    // product's own preset bar sits in the panel. A hidden bar must not poll.
    topBar.setVisible (false);
    presetBar.stopTimer();

    // The calls fill one menu from top to bottom: Edit, A/B compare, Size, Processing. The item
    // IDs they store must exist before updateEditOptions() runs at the end of this constructor.
    addEditOptionsToMenu();
    sizeSelector.getRootMenu()->addSectionHeader ("Size");
    // readSettings() selects an entry by the stored ID, so these numbers are part of the saved
    // settings: swapping two of them would change the size a user gets back.
    addSizeEntry (1, "Small", 0.4f);
    addSizeEntry (2, "Medium", 0.43f);
    addSizeEntry (3, "Large", 0.5f);
    addProcessingOptionsToMenu();

    // The callback ignores the value it is given and recomputes the dependent parts from the
    // parameters themselves, so one function serves the whole list. An ID the tree does not know
    // is skipped.
    for (const auto& parameterID : followedParameters)
        if (auto* parameter = tree.getParameter (parameterID))
            panelFollowers.push_back (std::make_unique<RavlokParameterAttachment> (*parameter, [this] (float)
                                                                                   { showParameterDependentParts(); }));

    // The cast gives the list a single element type, since tiltLook is of a derived class.
    for (auto* look : { &bigKnobLook, &smallKnobLook, &smallBipolarKnobLook, &inOutKnobLook, &linearSliderLook,
                        static_cast<QLXLookAndFeel*> (&tiltLook) })
        look->useKnobBubbleStyle();

    // The frequency sliders' bubbles sit over the selector or switch above
    // them (below lie their captions): nearly opaque, so what they cover
    // does not show through their text.
    linearSliderLook.setBubbleStyle (Colour (0xFFFFFFFF), Colour (0xFF101213), 0.9f, 0.0f, 10);

    initializeComponents();

    for (size_t i = 0; i < arcs.size(); ++i)
    {
        auto& arc = arcs[i];
        arc.setLookAndFeel (i == widthArc ? &widthArcLook : &arcLook);
        // An arc lies over its knob with the same bounds and is added later, so without this it
        // would swallow the knob's clicks and drags.
        arc.setInterceptsMouseClicks (false, false);
        viewContainer.addAndMakeVisible (arc);
    }

    // A switched-off module dims under its power button, which stays bright.
    for (auto& shade : moduleShades)
        viewContainer.addChildComponent (shade);
    // The buttons were added before the shades, so they have to be lifted over them again; false
    // leaves the keyboard focus where it is.
    for (auto& button : powerButtons)
        button.toFront (false);
    viewContainer.addChildComponent (focusRing);
    // The Desktop outlives this editor, so the destructor has to take the listener off again.
    Desktop::getInstance().addFocusChangeListener (this);

    createAttachments();
    getSlider (id::paramOut).setExtraMenuItem (
        "Match output level", [this]
        { return processor.whyOutputLevelCannotBeMatched().isEmpty(); },
        [this]
        { matchOutputLevel(); });
    describeControls();
    attachOpenGLWhereAvailable();
    readSettings();

    // Built here and not with the other components, since the menu takes a copy of
    // animationEnabled, which readSettings() has just set.
    recreateHelpPopupMenu();
    LookAndFeel::setDefaultLookAndFeel (&defaultLook.get());

    updateWidthFrequencyVisibility();
    updateModuleShades();
    showEqFrequencyKnobs (false);
    updateArcs (parameterValue (id::paramMagnitude));
    updateEditOptions();

    // Keys reach the editor from whichever of its controls has the focus, so
    // undo and redo work wherever the user clicked last.
    setWantsKeyboardFocus (true);
}

// Takes things apart in order: first whatever could still call into the editor (focus listener,
// timer, parameter followers), then the OpenGL context, then the settings and the attachments, and
// last the look pointers held by the panel's children.
TorvanisRavlokAudioProcessorEditor::~TorvanisRavlokAudioProcessorEditor()
{
    Desktop::getInstance().removeFocusChangeListener (this);
    stopTimer();
    panelFollowers.clear();

    // Detached while the components are still whole, because the context draws this editor from
    // its own thread.
    if (openGLContext != nullptr)
        openGLContext->detach();

    // Copies the welcome view's toggle into the settings, so it has to come before saveSettings()
    // or the choice would be lost.
    storeWindowSettings();
    saveSettings();

    // The attachments refer to the sliders and buttons, which are members, so they are released
    // here while those still exist. They also go before the open gestures are ended below.
    filterAttachment.reset();
    buttonAttachments.clear();
    sliderAttachments.clear();

    // A drag cut short by the window closing still ends its step.
    processor.getEditHistory().endOpenGestures();

    // The looks are members too; no component may point at one once it is gone.
    for (auto* child : viewContainer.getChildren())
        child->setLookAndFeel (nullptr);
    helpLabel.setLookAndFeel (nullptr);

    // The default look is shared by all open editors; the last one out uninstalls it.
    if (&LookAndFeel::getDefaultLookAndFeel() == &defaultLook.get() && defaultLook.getReferenceCount() == 1)
        LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// Creates the panel's contents from back to front: a component added later lies over the earlier
// ones. The bounds are left to resized() and the parameter links mostly to createAttachments();
// the mode selectors take theirs here.
void TorvanisRavlokAudioProcessorEditor::initializeComponents()
{
    auto& view = viewContainer;

    view.addChildComponent (welcomeView);

    backgroundImage.setPicture (RavlokImages::mainBackground().data, RavlokImages::mainBackground().size);
    view.addAndMakeVisible (backgroundImage);

    setTwoFaceImages (logoButton, RavlokImages::logoNormal(), RavlokImages::logoOver());
    logoButton.onClick = []
    { URL (makerWebPage).launchInDefaultBrowser(); };
    view.addAndMakeVisible (logoButton);

    // The toggle does not change its own face in this handler; switchCompareSlot() changes the
    // slot and updateEditOptions() then sets the face from the slot that is active.
    compareToggle.onClick = [this]
    { switchCompareSlot(); };
    view.addAndMakeVisible (compareToggle);
    helpLine.attach (compareToggle, RavlokHelpTexts::forCompareToggle());

    setTwoFaceImages (settingsButton, RavlokImages::settingsNormal(), RavlokImages::settingsOver());
    settingsButton.onClick = [this]
    { settingsButtonClicked(); };
    view.addAndMakeVisible (settingsButton);

    // Only the selector's popup is ever seen: it opens below this hidden box.
    view.addChildComponent (sizeSelector);

    setTwoFaceImages (helpButton, RavlokImages::helpNormal(), RavlokImages::helpOver());
    helpButton.onClick = [this]
    { helpMenu.showMenuAsync (PopupMenu::Options().withTargetComponent (&helpButton)); };
    view.addAndMakeVisible (helpButton);

    for (auto* lamp : { &inputLamp, &outputLamp })
    {
        lamp->setHoldTicks (2000);
        view.addAndMakeVisible (*lamp);
    }

    widthTrackImage.setImage (RavlokImages::decode (RavlokImages::widthTrack()), RectanglePlacement::stretchToFit);
    widthTrackImage.setInterceptsMouseClicks (false, false);
    // Added before the sliders, so the width frequency slider lies over its track. It starts
    // hidden, and updateWidthFrequencyVisibility() shows the two together.
    view.addChildComponent (widthTrackImage);

    // Hands out pointers to the editor's own look members. The sliders do not own them, which is
    // why the destructor resets the looks.
    auto lookFor = [this] (LookKind kind) -> LookAndFeel*
    {
        switch (kind)
        {
            case LookKind::bigKnob:
                return &bigKnobLook;
            case LookKind::smallKnob:
                return &smallKnobLook;
            case LookKind::smallBipolarKnob:
                return &smallBipolarKnobLook;
            case LookKind::inOutKnob:
                return &inOutKnobLook;
            case LookKind::linear:
                return &linearSliderLook;
            case LookKind::tilt:
                return &tiltLook;
            case LookKind::horizontalSwitch:
                return &horizontalSwitchLook;
            case LookKind::verticalSwitch:
                return &verticalSwitchLook;
        }
        // Reached just for a value outside the enum; the switch covers the named kinds.
        return nullptr;
    };

    for (size_t i = 0; i < std::size (sliderLayouts); ++i)
    {
        const auto& layout = sliderLayouts[i];
        auto& slider = sliders[i];
        const bool isSwitch = layout.look == LookKind::horizontalSwitch || layout.look == LookKind::verticalSwitch;
        const bool isLinear = layout.look == LookKind::linear || layout.look == LookKind::tilt;
        // Linear and tilt become horizontal sliders, the horizontal switch a knob dragged
        // sideways, and what is left, the vertical switch included, a knob dragged up and down.
        const auto style = isLinear ? Slider::LinearHorizontal
                                    : (layout.look == LookKind::horizontalSwitch ? Slider::RotaryHorizontalDrag : rotary);

        setupQLXSlider (slider, view, lookFor (layout.look), style);

        // The standard bubble is turned off as the slider's own popup is turned on, so the value
        // is not shown twice.
        if (layout.ownPopupOffsetY >= 0)
        {
            slider.setPopupDisplayEnabled (false, false, nullptr);
            slider.setOwnPopupEnabled (true);
        }
        if (isSwitch)
        {
            slider.setSwitchMode (true);
            slider.setPopupDisplayEnabled (false, false, nullptr);
        }
        // A press beside the thumb then does not make the value jump; the drag moves it from where
        // it was.
        if (isLinear)
            slider.setSliderSnapsToMousePosition (false);
        // With snapping off, this is the mouse travel in pixels for the full range. It is not
        // scaled in resized(), so 200 pixels cover the range in a small window as in a large one.
        if (layout.look == LookKind::tilt)
            slider.setMouseDragSensitivity (200);
        helpLine.attach (slider, isSwitch ? RavlokHelpTexts::forParameter (layout.parameterID)
                                          : RavlokHelpTexts::withFineDragHint (RavlokHelpTexts::forParameter (layout.parameterID)));

        // The filter's two-value slider sits right after the mix knob.
        if (layout.parameterID == id::paramMix)
        {
            // Set up inside the loop because the order of adding is the stacking order; after the
            // loop it would lie over the sliders that come later in the table.
            setupQLXSlider (filterSlider, view, &twoValueLook, Slider::TwoValueHorizontal);
            filterSlider.setMouseDragSensitivity (200);
            filterSlider.setSliderSnapsToMousePosition (false);
            filterSlider.setTextEntryEnabled (false);
            // Like the other controls it tells its value on hover: the bubble sits over
            // the thumb nearest the mouse, just above the Filter's block.
            filterSlider.setPopupDisplayEnabled (false, false, nullptr);
            filterSlider.setOwnPopupEnabled (true);
            helpLine.attach (filterSlider, RavlokHelpTexts::withFineDragHint (RavlokHelpTexts::forParameter (id::paramFilterHpf)));
        }
    }

    // Decoded once ahead of the loop rather than once per button; copies of a juce::Image share
    // their pixels.
    const auto powerFace = RavlokImages::decode (RavlokImages::powerButtonNormal());
    const auto powerOn = RavlokImages::decode (RavlokImages::powerButtonPressed());
    for (auto& button : powerButtons)
    {
        setupQLXButton (button, view, powerFace, powerFace, powerOn);
        // A click then flips the button's own toggle state, which is the state the button
        // attachment ties to the parameter.
        button.setClickingTogglesState (true);
    }

    helpLabel.setText ({}, dontSendNotification);
    helpLabel.setJustificationType (Justification::centred);
    helpLabel.setInterceptsMouseClicks (false, false);
    view.addAndMakeVisible (helpLabel);

    lava.setLookAndFeel (&lavaLook);
    lava.setInterceptsMouseClicks (false, false);
    view.addAndMakeVisible (lava);

    glowImage.setPicture (RavlokImages::glow().data, RavlokImages::glow().size);
    // The glow is added after the sliders and reaches over their edges: its right side is at 649 +
    // 943 = 1592, while the Sizzle knob begins at 1489. It has to let the mouse through or that
    // part of the knob would be dead.
    glowImage.setInterceptsMouseClicks (false, false);
    view.addAndMakeVisible (glowImage);

    for (auto* meter : { &inputMeter, &outputMeter })
    {
        meter->setLookAndFeel (&meterLook);
        meter->setSmoothing (true, 0.8f, 0.08f);
        // The input meter ends at -87 + 272 = 185 and so covers the left part of the Punch knob,
        // which starts at 119. Clicks must pass through it.
        meter->setInterceptsMouseClicks (false, false);
        view.addAndMakeVisible (*meter);
    }

    for (size_t i = 0; i < modeSelectors.size(); ++i)
    {
        // The selector holds its own link to the parameter, so createAttachments() has no entry
        // for it; describeControls() later asks it for that parameter and followParameters() polls
        // it.
        modeSelectors[i].attachToParameter (modeLayouts[i].parameterID);
        view.addAndMakeVisible (modeSelectors[i]);
    }
    // Sizzle's selector has no help text of its own.
    helpLine.attach (modeSelectors[0], RavlokHelpTexts::forParameter (id::paramBoostMode));
    helpLine.attach (modeSelectors[1], RavlokHelpTexts::forParameter (id::paramHeatMode));
    helpLine.attach (modeSelectors[2], RavlokHelpTexts::forParameter (id::paramSizzleMode));
    helpLine.attach (backgroundImage, {});

    view.addAndMakeVisible (productPresetBar);
}

// Links the controls to their parameters by table index. It runs after initializeComponents(), so
// the sliders and buttons are set up by then, and the destructor releases the links before the
// controls go.
void TorvanisRavlokAudioProcessorEditor::createAttachments()
{
    for (size_t i = 0; i < std::size (sliderLayouts); ++i)
        sliderAttachments.push_back (
            std::make_unique<QLXSlider::SliderAttachment> (tree, sliderLayouts[i].parameterID, sliders[i]));

    for (size_t i = 0; i < powerButtons.size(); ++i)
        buttonAttachments.push_back (std::make_unique<QLXSimpleImageButton::ButtonAttachment> (
            tree, powerLayouts[i].parameterID, powerButtons[i]));

    // One slider with two thumbs, so one attachment carries both the high-pass and the low-pass
    // parameter.
    filterAttachment = std::make_unique<TwoValueSliderAttachment> (tree, id::paramFilterHpf, id::paramFilterLpf,
                                                                   filterSlider);
}

// Gives the controls their names for screen readers, from the parameter where there is one. The
// filter slider stands for two parameters and gets a fixed name. For a mode selector the inner
// combo box is described, the same component that getReadingOrder() lists.
void TorvanisRavlokAudioProcessorEditor::describeControls()
{
    for (size_t i = 0; i < std::size (sliderLayouts); ++i)
        if (auto* parameter = tree.getParameter (sliderLayouts[i].parameterID))
            RavlokAccessibility::describe (sliders[i], *parameter);
    RavlokAccessibility::describe (filterSlider, "Filter", RavlokHelpTexts::forParameter (id::paramFilterHpf));

    for (size_t i = 0; i < powerButtons.size(); ++i)
        if (auto* parameter = tree.getParameter (powerLayouts[i].parameterID))
            RavlokAccessibility::describe (powerButtons[i], *parameter);

    for (size_t i = 0; i < modeSelectors.size(); ++i)
        if (auto* parameter = modeSelectors[i].getParameter())
            RavlokAccessibility::describe (modeSelectors[i].getComboBox(), *parameter);

    RavlokAccessibility::describe (logoButton, "Torvanis", "Opens the maker's web page");
    RavlokAccessibility::describe (settingsButton, "Settings", "Presets and window size");
    RavlokAccessibility::describe (helpButton, "Help", "Animation and manual");
    RavlokAccessibility::describe (compareToggle, "A/B compare", RavlokHelpTexts::forCompareToggle());

    RavlokAccessibility::setFocusOrder (viewContainer, getReadingOrder());
}

// Decides whether the focus ring shows, from the time since the last mouse press. Null, or a
// component outside the panel, makes the ring follow nothing.
void TorvanisRavlokAudioProcessorEditor::showFocusOf (Component* focused)
{
    // Focus a click gave is where the mouse is: a ring would only get in the
    // way. Focus that moved without a click (Tab) is shown.
    const auto sinceClick = Time::getCurrentTime() - Desktop::getInstance().getMainMouseSource().getLastMouseDownTime();
    // A guess by time: focus that arrives 5 ms after a press counts as given by the click and
    // shows no ring, while Tab pressed two seconds after the last click does. Tab within half a
    // second of a click shows none either.
    const bool fromKeyboard = sinceClick > RelativeTime::milliseconds (500);
    // isParentOf() looks through all levels, so a combo box inside a mode selector counts as on
    // the panel. The ring is left out so that it cannot follow itself.
    const bool onPanel = focused != nullptr && viewContainer.isParentOf (focused) && focused != &focusRing;

    focusRing.follow (onPanel && fromKeyboard ? focused : nullptr);
}

// Returns the focus order that describeControls() hands on. It is written by hand and not derived
// from the tables, so a control added to sliderLayouts or powerLayouts needs a place here too.
// Controls that are hidden at the moment, such as the EQ frequency knobs, are listed as well.
std::vector<Component*> TorvanisRavlokAudioProcessorEditor::getReadingOrder()
{
    // Tab goes the way the panel reads: the top bar, then the signal's way
    // through it, each module's power button before its controls.
    auto slider = [this] (const String& parameterID) -> Component*
    { return &getSlider (parameterID); };
    auto power = [this] (PowerIndex index) -> Component*
    { return &powerButtons[(size_t) index]; };
    auto mode = [this] (size_t index) -> Component*
    { return &modeSelectors[index].getComboBox(); };

    return { &settingsButton, &helpButton, &logoButton, &compareToggle,
             slider (id::paramIn),
             power (punchPower), slider (id::paramPunch),
             power (boostPower), slider (id::paramBoost), mode (0), slider (id::paramBoostFrequency),
             power (bodyPower), slider (id::paramBody),
             power (heatPower), slider (id::paramHeat), mode (1),
             power (sizzlePower), slider (id::paramSizzle), mode (2),
             power (widthPower), slider (id::paramWidth), slider (id::paramWidthUseHighPass), slider (id::paramWidthFrequency),
             power (clipPower), slider (id::paramClip), slider (id::paramClipMode),
             slider (id::paramMagnitude),
             power (filterPower), &filterSlider, slider (id::paramFilterTilt),
             power (eqPower), slider (id::paramEQLowShelfGain), slider (id::paramEQLowShelfFreq),
             slider (id::paramEQLowMidPeakGain), slider (id::paramEQLowMidPeakFreq),
             slider (id::paramEQHighShelfGain), slider (id::paramEQHighShelfFreq),
             slider (id::paramMix), slider (id::paramUseAlternateSignalPath), slider (id::paramInvertPolarity),
             slider (id::paramOut) };
}

// Leaves openGLContext null when there is no display or the renderer choice says no, and the rest
// of the editor treats null as drawing with JUCE's own renderer. A context attached here may still
// be given up later by dropSoftwareOpenGL().
void TorvanisRavlokAudioProcessorEditor::attachOpenGLWhereAvailable()
{
    // Without a display (tests, servers) there is nothing to draw to; software
    // rendering is the fallback everywhere else the context cannot be made.
    if (Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;

    // Without a graphics card OpenGL could only be a software rasteriser,
    // which costs more than JUCE's own renderer for every frame.
    if (! RavlokRendererChoice::shouldAttachOpenGL())
        return;

    // With the override "on" this is false and the context stays whatever its renderer is; with no
    // override or "probe" the renderer's name decides.
    openGLMayBeDropped = RavlokRendererChoice::overrideFromEnvironment() != RavlokRendererChoice::Override::alwaysOpenGL;
    openGLContext = std::make_unique<OpenGLContext>();
    // 0 swaps buffers without waiting for the display's vertical sync.
    openGLContext->setSwapInterval (0);
    // The context draws the whole editor: a native surface over the view
    // alone would hide the overlays (MIDI learn, mappings, about, help
    // bubble), which are the editor's own children.
    openGLContext->attachTo (*this);
}

// Runs on timer ticks and works in steps: wait until the context is attached, ask for the
// renderer's name once, then look for the answer. Once the context has been dropped, the null test
// ends later calls at once.
void TorvanisRavlokAudioProcessorEditor::dropSoftwareOpenGL()
{
    if (openGLContext == nullptr || ! openGLMayBeDropped)
        return;

    // The context exists once the window is on screen; then its renderer is
    // asked for once, on the GL thread, and read back on a later tick.
    if (! openGLAsked)
    {
        if (! openGLContext->isAttached())
            return;

        // Set before the request is queued, so the following ticks do not queue it again while the
        // answer is still on its way.
        openGLAsked = true;
        // The lambda holds its own copy of the openGLKind pointer and not the editor, so the GL
        // thread touches nothing but that shared value. The false at the end means the message
        // thread does not wait for it.
        openGLContext->executeOnGLThread (
            [kind = openGLKind] (OpenGLContext&)
            {
                const auto* name = reinterpret_cast<const char*> (gl::glGetString (gl::GL_RENDERER));
                // A missing name counts as hardware, so the context is given up just on a clear
                // match with a software renderer.
                kind->store (name != nullptr && RavlokRendererChoice::isSoftwareRenderer (String::fromUTF8 (name))
                                 ? openGLSoftware
                                 : openGLHardware);
            },
            false);
        return;
    }

    // Also taken while the answer is still outstanding, so the test simply repeats on the next
    // tick.
    if (openGLKind->load() != openGLSoftware)
        return;

    // Detached before it is destroyed; the repaint then brings the whole editor back through
    // JUCE's own renderer.
    openGLContext->detach();
    openGLContext.reset();
    repaint();
}

void TorvanisRavlokAudioProcessorEditor::readSettings()
{
    // Without a usable file the settings answer with the built-in defaults:
    // Medium, no animation, welcome view shown.
    settings.load();
    const auto sizeId = settings.getSizeId();

    // No notification, because the next line applies the size itself; with one, the selector's
    // change handling would run as well.
    sizeSelector.setSelectedId (sizeId, dontSendNotification);
    setGuiSize (sizeId);
    animationEnabled = settings.isAnimationEnabled();
    settings.setAnimationEnabled (animationEnabled);
    // The settings store whether the welcome view is shown and its toggle says the opposite, so
    // the value is turned round here and back again in storeWindowSettings().
    welcomeView.setDontShowAgain (! settings.showsWelcomeScreen());
}

void TorvanisRavlokAudioProcessorEditor::storeWindowSettings()
{
    settings.setShowWelcomeScreen (! welcomeView.isDontShowAgainOn());
}

// Searches the table by ID and returns the slider at the same index. Both filter IDs lead to the
// one two-value slider. An unknown ID stops at the assertion in a debug build and gets the filter
// slider in a release build, so the reference is valid in either case.
QLXSlider& TorvanisRavlokAudioProcessorEditor::getSlider (const String& parameterID)
{
    for (size_t i = 0; i < std::size (sliderLayouts); ++i)
        if (sliderLayouts[i].parameterID == parameterID)
            return sliders[i];

    jassert (parameterID == id::paramFilterHpf || parameterID == id::paramFilterLpf);
    return filterSlider;
}

// Turns the design units of the tables into pixels with the current scale. It is the one place
// where bounds are set for the panel's parts, so a new component needs a line here or it stays
// without a size.
void TorvanisRavlokAudioProcessorEditor::resized()
{
    const auto s = scale;

    QLXAudioProcessorEditorBase::resized();
    // The settings menu and the help menu share one text size.
    defaultLook->setPopupFontHeight (QLXComponentBase::readableFontHeight * s);

    linearSliderLook.setThumbOffset (0, 0);
    // The cast cuts off the fraction: 16 units are 8 pixels at scale 0.5 and 6 at 0.43 (6.88).
    tiltLook.setThumbOffset (0, (int) (16.0f * s));
    twoValueLook.setThumbOffset (0, (int) (16.0f * s));

    // The view container is a plain component, so the scale is handed to the
    // panel's framework components here.
    for (auto* child : viewContainer.getChildren())
        if (auto* framework = dynamic_cast<QLXComponentBase*> (child))
            framework->setScale (s);

    auto place = [s] (Component& c, Rectangle<float> design)
    { c.setBounds (QLXComponentBase::scaled (design, s)); };

    place (backgroundImage, backgroundBounds);
    place (glowImage, glowBounds);
    place (lava, lavaBounds);
    place (inputMeter, inputMeterBounds);
    place (outputMeter, outputMeterBounds);
    place (widthTrackImage, widthTrackBounds);
    place (settingsButton, settingsButtonBounds);
    place (sizeSelector, sizeSelectorBounds);
    place (helpButton, helpButtonBounds);
    place (logoButton, logoButtonBounds);
    place (compareToggle, compareToggleBounds);
    place (helpLabel, helpLabelBounds);
    place (productPresetBar, { 1605, 0, 620, 120 });
    place (inputLamp, { -49, 188, 196, 196 });
    place (outputLamp, { 2088, 188, 196, 196 });
    // The lamp pictures are 196 units wide and reach over neighbouring knobs: the input lamp ends
    // at 147, the Punch knob starts at 119. The hit area is therefore held to 60 by 60 units.
    for (auto* lamp : { &inputLamp, &outputLamp })
        lamp->setRestrictedHitArea (true, (int) (60.0f * s), (int) (60.0f * s));

    // Shared by the linear, tilt and filter sliders. Both sides are cut to whole pixels: 12 by 26
    // at scale 0.5, 10 by 22 at 0.43.
    const Point<int> thumbSize ((int) (25.0f * s), (int) (53.0f * s));

    for (size_t i = 0; i < std::size (sliderLayouts); ++i)
    {
        const auto& layout = sliderLayouts[i];
        auto& slider = sliders[i];
        place (slider, layout.bounds);
        if (layout.look == LookKind::linear || layout.look == LookKind::tilt)
            slider.setThumbSize (thumbSize.x, thumbSize.y);
        if (layout.ownPopupOffsetY >= 0)
            slider.setPopupOffset ({ 0, (int) ((float) layout.ownPopupOffsetY * s) });
    }
    place (filterSlider, filterBounds);
    filterSlider.setThumbSize (thumbSize.x, thumbSize.y);
    // A bubble's body stays an arrow's length (10 px) above the point it points
    // at: the body then stands on the block's top edge.
    filterSlider.setPopupOffset ({ 0, 10 - roundToInt (filterBubbleRaise * s) });

    for (size_t i = 0; i < powerButtons.size(); ++i)
    {
        place (powerButtons[i], { powerLayouts[i].position.x, powerLayouts[i].position.y, 33, 27 });
        place (moduleShades[i], powerLayouts[i].moduleArea);
    }

    for (size_t i = 0; i < modeSelectors.size(); ++i)
        place (modeSelectors[i], { modeLayouts[i].position.x, modeLayouts[i].position.y, 184, 54 });

    for (size_t i = 0; i < arcs.size(); ++i)
        place (arcs[i], { arcLayouts[i].position.x, arcLayouts[i].position.y, 320, 320 });

    helpLabel.setFont (Font (36.0f * s));
    // Follows the same component again, so that the ring is placed anew around a control that has
    // just moved.
    focusRing.follow (focusRing.getFollowed());
}

// Returns the value in the parameter's own units, such as percent, and not in the 0 to 1 range
// that getValue() gives.
float TorvanisRavlokAudioProcessorEditor::parameterValue (const String& parameterID) const
{
    // From the parameter itself: while it tells its listeners of a change,
    // the tree's copy of the value may not have been updated yet.
    if (auto* parameter = tree.getParameter (parameterID))
        return parameter->convertFrom0to1 (parameter->getValue());
    // An unknown ID reads as 0, which callers take as an empty arc, a hidden width frequency
    // slider or a module that is off.
    return 0.0f;
}

// Arc position from 0 to 1 for a width whose neutral point is 50 %. Magnitude pulls the width
// towards that point: at 100 % the width shows as it is, at 0 % the arc rests at 0.5. Width 100
// with magnitude 50 gives a pull of 0.5 * -50 = -25 and so 1.0 - 0.25 = 0.75; width 20 gives 0.2 +
// 0.15 = 0.35.
float TorvanisRavlokAudioProcessorEditor::widthArcValue (float widthPercent, float magnitudePercent) noexcept
{
    auto pull = (1.0f - magnitudePercent / 100.0f) * (50.0f - widthPercent);
    // Holds the pull within 50 points. With both inputs between 0 and 100 it is inside that range
    // already, so the limit matters just for values beyond it.
    pull = widthPercent < 50.0f ? jmin (pull, 50.0f) : jmax (pull, -50.0f);
    return widthPercent / 100.0f + pull / 100.0f;
}

// Shows what the modules do after Magnitude: an amount of 60 % at magnitude 50 % lights 0.3 of the
// arc. Width has a centre and goes through widthArcValue(), and Magnitude's own arc shows it
// unscaled. The new values reach the screen with repaintIfDirty() on the tick.
void TorvanisRavlokAudioProcessorEditor::updateArcs (float magnitudePercent)
{
    const auto magnitude = magnitudePercent / 100.0f;

    for (size_t i = 0; i < arcs.size(); ++i)
    {
        const auto amount = parameterValue (arcLayouts[i].amountID);
        if (i == widthArc)
            arcs[i].setValue (widthArcValue (amount, magnitudePercent));
        else if (i == magnitudeArc)
            arcs[i].setValue (magnitude);
        else
            arcs[i].setValue (amount / 100.0f * magnitude);
    }
}

void TorvanisRavlokAudioProcessorEditor::updateWidthFrequencyVisibility()
{
    const bool shown = parameterValue (id::paramWidthUseHighPass) != 0.0f;
    getSlider (id::paramWidthFrequency).setVisible (shown);
    widthTrackImage.setVisible (shown);
}

// Swaps the two sets of EQ knobs, which share their places. It may decline to do so, and callers
// learn that from eqFrequenciesShown alone.
void TorvanisRavlokAudioProcessorEditor::showEqFrequencyKnobs (bool showFrequencies)
{
    // An open text entry keeps its knob on screen until Return or Escape,
    // whatever Shift does meanwhile; the tick catches up once it closes.
    for (const auto* ids : { &eqGainIDs, &eqFrequencyIDs })
        for (auto* eqID : *ids)
            if (getSlider (*eqID).isTextEntryOpen())
                return;

    // Set after the early return above and not before it: while a text entry holds the knobs the
    // flag keeps its old value, so editorTimerTick() still sees a difference from the Shift key
    // and tries again.
    eqFrequenciesShown = showFrequencies;

    for (auto* gainID : eqGainIDs)
        getSlider (*gainID).setVisible (! showFrequencies);
    for (auto* frequencyID : eqFrequencyIDs)
        getSlider (*frequencyID).setVisible (showFrequencies);
}

// The one callback behind the parameters in followedParameters. It refreshes the three groups
// whichever of them changed, reading the current values afresh.
void TorvanisRavlokAudioProcessorEditor::showParameterDependentParts()
{
    updateArcs (parameterValue (id::paramMagnitude));
    updateWidthFrequencyVisibility();
    updateModuleShades();
}

void TorvanisRavlokAudioProcessorEditor::updateModuleShades()
{
    // Despite the Bypass in the parameter IDs, a value above 0.5 means that the module is on.
    for (size_t i = 0; i < moduleShades.size(); ++i)
        moduleShades[i].setModuleOn (parameterValue (powerLayouts[i].parameterID) > 0.5f);
}

// The tick's way of picking up parameter changes on the message thread. The controls come first
// and the panel followers last; a follower that sees a change runs showParameterDependentParts().
void TorvanisRavlokAudioProcessorEditor::followParameters()
{
    // Automation changes the parameters on the audio thread, where the editor
    // runs nothing: each control compares its value with what it shows.
    for (auto& attachment : sliderAttachments)
        attachment->poll();
    for (auto& attachment : buttonAttachments)
        attachment->poll();
    // Null until createAttachments() has run; the lists around it are merely empty then and need
    // no test.
    if (filterAttachment != nullptr)
        filterAttachment->poll();
    for (auto& selector : modeSelectors)
        selector.poll();
    for (auto& follower : panelFollowers)
        follower->poll();
}

// Holding Shift shows the EQ frequency knobs in place of the gains, and letting go brings the
// gains back.
void TorvanisRavlokAudioProcessorEditor::modifierKeysChanged (const ModifierKeys& modifiers)
{
    QLXAudioProcessorEditorBase::modifierKeysChanged (modifiers);
    showEqFrequencyKnobs (modifiers.isShiftDown());
}

// Opens the settings menu, or closes it if it is showing. The items are brought up to date before
// it opens, so it does not appear with old texts or ticks.
void TorvanisRavlokAudioProcessorEditor::settingsButtonClicked()
{
    if (! sizeSelector.isMenuShowing())
    {
        updateEditOptions();
        sizeSelector.showPopup();
        return;
    }
    sizeSelector.hideMenu();
    sizeSelector.repaint();
}

// Adds the undo, redo and compare items and keeps their IDs, through which updateEditOptions()
// later changes text and enablement. The texts given here are starting values.
void TorvanisRavlokAudioProcessorEditor::addEditOptionsToMenu()
{
    auto& menu = *sizeSelector.getRootMenu();
    using Slot = RavlokCompareSlots::Slot;

    menu.addSectionHeader ("Edit");
    undoItemId = addSettingsMenuAction (menu, "Undo", [this]
                                        { editHistoryCommand (false); });
    redoItemId = addSettingsMenuAction (menu, "Redo", [this]
                                        { editHistoryCommand (true); });

    menu.addSectionHeader ("A/B compare");
    switchItemId = addSettingsMenuAction (menu, "Switch to B", [this]
                                          { switchCompareSlot(); });
    // Captured by value in the two actions below, because this local is gone by the time a menu
    // item is chosen; it carries the editor's pointer with it.
    auto copy = [this] (Slot from, Slot to)
    {
        processor.getCompareSlots().copy (from, to);
        updateEditOptions();
    };
    copyAToBItemId = addSettingsMenuAction (menu, "Copy A to B", [copy]
                                            { copy (RavlokCompareSlots::slotA, RavlokCompareSlots::slotB); });
    copyBToAItemId = addSettingsMenuAction (menu, "Copy B to A", [copy]
                                            { copy (RavlokCompareSlots::slotB, RavlokCompareSlots::slotA); });
}

// Adds the two processing items and then walks the finished menu to swap their plain rows for
// components. The walk has to come after the items are added, as it finds them by ID among those
// of the other sections.
void TorvanisRavlokAudioProcessorEditor::addProcessingOptionsToMenu()
{
    auto& menu = *sizeSelector.getRootMenu();
    menu.addSectionHeader ("Processing");
    highQualityItemId = addSettingsMenuAction (menu, "High quality", [this]
                                               { toggleHighQuality(); });
    matchLevelItemId = addSettingsMenuAction (menu, "Match output level", [this]
                                              { matchOutputLevel(); });

    // Components of their own, so that the help line explains them while the mouse is over them.
    for (PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();

        if (item.itemID != highQualityItemId && item.itemID != matchLevelItemId)
            continue;

        // The height is asked for through a callback and not stored, because the selector's height
        // changes with the window's scale.
        auto* component = new RavlokMenuItemComponent (item.text, [this]
                                                       { return sizeSelector.getHeight(); });
        // The item holds the component by reference count, so nobody deletes it by hand.
        // matchLevelComponent below is a plain pointer to it and is good for as long as the menu
        // keeps the item.
        item.customComponent = component;

        if (item.itemID == highQualityItemId)
        {
            helpLine.attach (*component, RavlokHelpTexts::forHighQuality());
        }
        else
        {
            // The text follows whether a match is possible (updateEditOptions).
            matchLevelComponent = component;
            helpLine.attach (*component, RavlokHelpTexts::forMatchOutputLevel());
        }
    }
}

void TorvanisRavlokAudioProcessorEditor::matchOutputLevel()
{
    processor.matchOutputLevel();
    updateEditOptions();
}

// The tick would show the new state as well; the direct call moves the menu's tick mark at once.
void TorvanisRavlokAudioProcessorEditor::toggleHighQuality()
{
    processor.setHighQuality (! processor.isHighQuality());
    updateEditOptions();
}

// Brings the menu and the A/B toggle in line with the processor. It runs on each timer tick as
// well as after a command, so it compares a remembered reason and two revision numbers first and
// leaves the menu items alone while these are unchanged.
void TorvanisRavlokAudioProcessorEditor::updateEditOptions()
{
    // A state from the host may switch the mode while the window is open.
    sizeSelector.setItemTicked (highQualityItemId, processor.isHighQuality());

    // Disabled, the item says on the help line what it waits for.
    const auto whyNoMatch = processor.whyOutputLevelCannotBeMatched();
    if (whyNoMatch != shownMatchLevelReason)
    {
        shownMatchLevelReason = whyNoMatch;
        // An empty reason means that a match is possible. Otherwise the reason takes the place of
        // the item's help text until it changes again.
        sizeSelector.setItemEnabled (matchLevelItemId, whyNoMatch.isEmpty());
        if (matchLevelComponent != nullptr)
            helpLine.attach (*matchLevelComponent, whyNoMatch.isEmpty() ? RavlokHelpTexts::forMatchOutputLevel() : whyNoMatch);
    }

    const auto& history = processor.getEditHistory();
    const auto& slots = processor.getCompareSlots();

    // The Undo and Redo texts carry the name of the step, for example "Undo " followed by
    // getUndoName(), and fall back to the bare word when there is nothing to undo or redo.
    if (history.getRevision() != shownHistoryRevision)
    {
        shownHistoryRevision = history.getRevision();
        sizeSelector.changeItemText (undoItemId, history.canUndo() ? "Undo " + history.getUndoName() : String ("Undo"));
        sizeSelector.setItemEnabled (undoItemId, history.canUndo());
        sizeSelector.changeItemText (redoItemId, history.canRedo() ? "Redo " + history.getRedoName() : String ("Redo"));
        sizeSelector.setItemEnabled (redoItemId, history.canRedo());
        // A copy fills B without a switch; it shows only as a step of the history.
        sizeSelector.setItemEnabled (copyBToAItemId, slots.holdsSettings (RavlokCompareSlots::slotB));
    }

    // The slots have a revision of their own, since a switch need not show in the history. Copy B
    // to A is set in both blocks because slot B can come to hold settings either way.
    if (slots.getRevision() != shownCompareRevision)
    {
        shownCompareRevision = slots.getRevision();
        const bool bActive = slots.getActiveSlot() == RavlokCompareSlots::slotB;
        compareToggle.setBActive (bActive);
        sizeSelector.changeItemText (switchItemId, bActive ? "Switch to A" : "Switch to B");
        sizeSelector.setItemEnabled (copyBToAItemId, slots.holdsSettings (RavlokCompareSlots::slotB));
    }
}

void TorvanisRavlokAudioProcessorEditor::switchCompareSlot()
{
    processor.getCompareSlots().switchSlot();
    updateEditOptions();
}

// Shared by the menu items and the keys. The history is asked even when it has nothing to undo or
// redo, since the keys do not look at the menu's enabled state.
void TorvanisRavlokAudioProcessorEditor::editHistoryCommand (bool redo)
{
    auto& history = processor.getEditHistory();
    if (redo)
        history.redo();
    else
        history.undo();
    updateEditOptions();
}

// Returns true for a key it has used, which stops it from travelling further; what it does not use
// goes to the base class.
bool TorvanisRavlokAudioProcessorEditor::keyPressed (const KeyPress& key)
{
    const auto mods = key.getModifiers();

    // A text entry passes on the undo keys it has no use for; they stay its own.
    const auto typing = dynamic_cast<TextEditor*> (Component::getCurrentlyFocusedComponent()) != nullptr;

    // Escape backs out of what covers the panel: MIDI learn, then the welcome card.
    if (key == KeyPress::escapeKey && ! typing)
    {
        // One press of Escape closes one layer: with MIDI learn open over the welcome view, the
        // first cancels the learning and the second hides the view.
        if (auto& learn = getMidiLearnOverlay(); learn.isVisible())
        {
            learn.cancel();
            return true;
        }
        if (welcomeView.isVisible())
        {
            welcomeView.setVisible (false);
            return true;
        }
    }

    // Command means Cmd on macOS and Ctrl elsewhere. Alt is ruled out because AltGr arrives as
    // Ctrl+Alt on some keyboards, where it types a character.
    if (typing || ! mods.isCommandDown() || mods.isAltDown())
        return QLXAudioProcessorEditorBase::keyPressed (key);

    // Lower-cased so that the tests below hold whether the key code comes as 'Z' or as 'z'.
    const auto letter = CharacterFunctions::toLowerCase ((juce_wchar) key.getKeyCode());

    if (letter == 'z')
    {
        // With Shift the same key redoes. Command+Y below is the other way to redo and is taken
        // without Shift only.
        editHistoryCommand (mods.isShiftDown());
        return true;
    }
    if (letter == 'y' && ! mods.isShiftDown())
    {
        editHistoryCommand (true);
        return true;
    }
    return QLXAudioProcessorEditorBase::keyPressed (key);
}

// The help menu is rebuilt because it was given a copy of the flag and would go on showing the old
// state.
void TorvanisRavlokAudioProcessorEditor::setAnimationEnabled (bool shouldAnimate)
{
    animationEnabled = shouldAnimate;
    settings.setAnimationEnabled (shouldAnimate);
    recreateHelpPopupMenu();
}

// The flag is copied into the menu, while the action reads the member when it is chosen and so
// flips the state of that moment.
void TorvanisRavlokAudioProcessorEditor::recreateHelpPopupMenu()
{
    RavlokHelpMenu::Actions actions;
    actions.animationEnabled = animationEnabled;
    actions.toggleAnimation = [this]
    { setAnimationEnabled (! animationEnabled); };
    actions.openManual = [this]
    { getAboutPanel().openManual(); };

    RavlokHelpMenu::build (helpMenu, actions, RavlokHelpMenu::formatLine (processor.wrapperType, version));
}

// The editor's heartbeat. Parameters are followed first and new values handed to the pictures
// next; the repaints come last, so that one pass shows everything this tick has changed.
void TorvanisRavlokAudioProcessorEditor::editorTimerTick()
{
    QLXAudioProcessorEditorBase::editorTimerTick();
    followParameters();
    dropSoftwareOpenGL();

    // Shift may change while a control that keeps the key events to itself has
    // the mouse (or while a text entry holds the EQ knobs), so the tick also
    // watches the key.
    if (const bool shiftDown = ModifierKeys::currentModifiers.isShiftDown(); shiftDown != eqFrequenciesShown)
        showEqFrequencyKnobs (shiftDown);

    // Done on the first tick and not in the constructor, by which time the view has its bounds.
    // The flag keeps later ticks from offering it again.
    if (! welcomeOffered)
    {
        welcomeOffered = true;
        welcomeView.showOnce (viewContainer.getLocalBounds());
    }

    // Read once per tick, so that a meter and its lamp work from the same peak.
    const auto inputLevel = processor.getInputPeak();
    const auto outputLevel = processor.getOutputPeak();
    inputMeter.setValue (MeterLaw::position (inputLevel));
    outputMeter.setValue (MeterLaw::position (outputLevel));
    inputLamp.update (inputLevel);
    outputLamp.update (outputLevel);

    updateAnimation();
    updateEditOptions();

    // One tick repaints every moving picture: a timer per picture would wake
    // the message thread a dozen times as often for the same frames.
    for (auto& arc : arcs)
        arc.repaintIfDirty();

    inputMeter.repaintIfDirty();
    outputMeter.repaintIfDirty();
    lava.repaintIfDirty();
}

// Moves the lava and the glow by one step per tick. Both follow the output peak through smoothing
// that rises fast and falls slowly, and the lava also breathes with a sine. The state lies in
// phase, levelFollower, glowFollower and glowStep, so the speed depends on the timer's rate.
void TorvanisRavlokAudioProcessorEditor::updateAnimation()
{
    if (! animationEnabled)
    {
        lava.setValue (1.0f);
        glowImage.setAlpha (1.0f);
        // Kept equal to the alpha just set. With an old number here, switching the animation on
        // again could skip the first change of the glow.
        glowStep = 255;
        return;
    }

    constexpr auto pi = MathConstants<float>::pi;
    // The phase runs from 0 to pi. It takes about 31 ticks up to the peak at pi / 2, two or three
    // quick ones to get past 2.0, and some 23 for the rest. The wrap at pi does not show, as the
    // sine is 0 at both ends.
    const auto step = phase <= pi / 2.0f ? 0.05f : (phase <= 2.0f ? 0.2f : 0.05f);
    phase = std::fmod (phase + step, pi);

    // A negative number would make pow() and sqrt() below return NaN, which would then stay in the
    // followers for good.
    const auto level = jmax (0.0f, processor.getOutputPeak());
    // The fourth root lifts quiet signals: a peak of 0.0625 gives 0.5 and one of 0.0001 still
    // gives 0.1.
    const auto target = std::pow (level, 0.25f);
    // The share of the way covered per tick. From 0 towards 1 the follower goes 0.4, 0.64, 0.784;
    // from 1 back to 0 it goes 0.92, then about 0.85.
    const auto c = levelFollower <= target ? 0.4f : 0.08f;
    levelFollower = (1.0f - c) * levelFollower + c * target;

    // In silence the sine alone moves the lava between 0 and 0.3. With a loud signal the sum
    // passes 1, and the limit holds it on the last frame.
    lava.setValue (jlimit (0.0f, 1.0f, std::abs (std::sin (phase)) * 0.3f + levelFollower));

    // The glow uses the square root, so it answers less to quiet signals than the lava (a peak of
    // 0.0625 gives 0.25), and it falls at half the lava's rate.
    const auto glowTarget = std::sqrt (level);
    const auto g = glowFollower <= glowTarget ? 0.4f : 0.04f;
    glowFollower = jlimit (0.0f, 1.0f, (1.0f - g) * glowFollower + g * glowTarget);

    // Rounded to 256 levels so that the alpha is set, and the large picture redrawn, just when the
    // level moves: 0.500 and 0.501 both give 128.
    const auto newStep = jlimit (0, 255, roundToInt (glowFollower * 255.0f));
    if (newStep != glowStep)
    {
        glowStep = newStep;
        glowImage.setAlpha ((float) newStep / 255.0f);
    }
}
