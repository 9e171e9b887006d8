/*
 * Checks the help texts, the help line, the help menu, the about panel and the welcome overlay
 * without a real pointer or dialog. Mouse events are built by hand and passed straight to the
 * handlers, menus are flattened into plain records, and the panel's warnings and file openings go
 * into lists. The about tests redirect the plugin folders to a temporary root and put that back
 * afterwards, because the root is shared by the whole process.
 */
#include "core/ParameterIds.h"
#include "core/PluginFolders.h"
#include "editor/AboutComponent.h"
#include "editor/RavlokHelpLine.h"
#include "editor/RavlokHelpMenu.h"
#include "editor/RavlokHelpTexts.h"
#include "editor/WelcomeViewComponent.h"
#include "editor/resources/RavlokImages.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace juce
{
// JUCE's own message pump, to deliver a button's posted click.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Runs queued messages until the queue is empty; passing true makes the call return instead of
// waiting for one. The limit of 100 keeps a message that posts itself again from hanging the test.
void deliverPostedMessages()
{
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// Builds a single left click without dragging. The component is both the event's target and its
// originator, so a handler sees exactly the component named here, and the position is in that
// component's own coordinates.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}

struct MenuLine
{
    juce::String text;
    int id = 0;
    bool ticked = false, separator = false, hasAction = false;
    juce::Colour colour;
};

// Copies the fields out, so the result stays valid after the menu is rebuilt. Only the presence of
// an action is recorded; to run one, a test has to iterate over the menu itself. The iterator
// stays at the top level and does not enter submenus.
std::vector<MenuLine> linesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        lines.push_back ({ item.text, item.itemID, item.isTicked, item.isSeparator, item.action != nullptr,
                           item.colour });
    }
    return lines;
}
} // namespace

TEST (HelpTexts, ControlsShareTheirModuleText)
{
    using namespace ParameterIds;
    const auto boost = juce::String ("4 modes to boost the low end of your sound");
    EXPECT_EQ (RavlokHelpTexts::forParameter (paramBoost), boost);
    EXPECT_EQ (RavlokHelpTexts::forParameter (paramBoostMode), boost);
    EXPECT_EQ (RavlokHelpTexts::forParameter (paramBoostFrequency), boost);
    EXPECT_EQ (RavlokHelpTexts::forParameter (paramHeatMode),
               "4 saturation modes to add warmth and harmonics to your sound");
    // Every mode selector explains its module, the Sizzle one included.
    EXPECT_EQ (RavlokHelpTexts::forParameter (paramSizzleMode), RavlokHelpTexts::forParameter (paramSizzle));
    // Two missing texts would also be equal, so the comparison above proves nothing without this
    // check.
    EXPECT_FALSE (RavlokHelpTexts::forParameter (paramSizzleMode).isEmpty());
    EXPECT_EQ (RavlokHelpTexts::forParameter (paramFilterLpf), "Filters out high and low frequencies");
    EXPECT_EQ (RavlokHelpTexts::forParameter (paramEQHighShelfGain), "Tip: hold shift to adjust EQ frequency");
    EXPECT_EQ (RavlokHelpTexts::forParameter (paramPunch), "Increase to give your sound a punchier attack.");

    // Controls outside the table have no text, and IDs must match exactly.
    EXPECT_TRUE (RavlokHelpTexts::forParameter (paramPunchBypass).isEmpty());
    // The shelf's gain has a text but its frequency has none, because the gain's tip already tells
    // how to reach the frequency.
    EXPECT_TRUE (RavlokHelpTexts::forParameter (paramEQHighShelfFreq).isEmpty());
    EXPECT_TRUE (RavlokHelpTexts::forParameter ("parampunch").isEmpty());
    // Pins the size of the table: adding or removing a text means changing this number as well.
    EXPECT_EQ (RavlokHelpTexts::all().size(), 25);
}

TEST (HelpLine, EnteringShowsTheTextAndLeavingEmptiesIt)
{
    // Locals are destroyed in reverse order, so the label and the controls declared here outlive
    // the help line that is given them.
    juce::Label label;
    juce::Component boostKnob, background, powerButton;
    juce::Label modeSelectorText; // a child, as a combo box has one
    juce::Component modeSelector;
    modeSelector.addAndMakeVisible (modeSelectorText);

    RavlokHelpLine helpLine (label);
    helpLine.attach (boostKnob, RavlokHelpTexts::forParameter (ParameterIds::paramBoost));
    helpLine.attach (modeSelector, RavlokHelpTexts::forParameter (ParameterIds::paramHeatMode));
    // Attaching with an empty text is allowed, and it must not behave like a text that blanks the
    // label on entry.
    helpLine.attach (background, {});

    const juce::Point<float> p (1.0f, 1.0f);
    // The handlers are called directly, so the test alone decides the order of enter and exit.
    helpLine.mouseEnter (mouseAt (boostKnob, p));
    EXPECT_EQ (label.getText(), "4 modes to boost the low end of your sound");

    // The background has no text: entering it while still over the knob changes nothing.
    helpLine.mouseEnter (mouseAt (background, p));
    EXPECT_EQ (label.getText(), "4 modes to boost the low end of your sound");

    helpLine.mouseExit (mouseAt (boostKnob, p));
    EXPECT_TRUE (label.getText().isEmpty());

    // A child of an attached control speaks for it.
    helpLine.mouseEnter (mouseAt (modeSelectorText, p));
    EXPECT_EQ (label.getText(), "4 saturation modes to add warmth and harmonics to your sound");
    helpLine.mouseExit (mouseAt (modeSelectorText, p));
    EXPECT_TRUE (label.getText().isEmpty());

    // A control the line does not follow leaves the label alone.
    label.setText ("kept", juce::dontSendNotification);
    helpLine.mouseEnter (mouseAt (powerButton, p));
    helpLine.mouseExit (mouseAt (powerButton, p));
    EXPECT_EQ (label.getText(), "kept");
}

TEST (HelpMenu, ItemsTickAndFormatLine)
{
    int toggles = 0, manuals = 0;
    RavlokHelpMenu::Actions actions;
    actions.toggleAnimation = [&]
    { ++toggles; };
    actions.openManual = [&]
    { ++manuals; };

    juce::PopupMenu menu;
    // build has to replace the menu's contents: if this item survived, the count below would be 5
    // instead of 4.
    menu.addItem (99, "stale");
    RavlokHelpMenu::build (menu, actions, RavlokHelpMenu::formatLine (juce::AudioProcessor::wrapperType_AudioUnit, "1.0.1"));

    auto lines = linesOf (menu);
    ASSERT_EQ (lines.size(), 4u);
    EXPECT_EQ (lines[0].text, "Enable animation");
    EXPECT_FALSE (lines[0].ticked);
    EXPECT_EQ (lines[1].text, "Open manual");
    EXPECT_TRUE (lines[2].separator);
    EXPECT_EQ (lines[3].text, "Audio Unit 64-bit v1.0.1");
    EXPECT_EQ (lines[3].colour, juce::Colour (0xFF808080));
    EXPECT_FALSE (lines[3].hasAction);

    // Runs whatever actions the menu carries. The separator and the format line have none, so the
    // two counters end at exactly 1.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().action != nullptr)
            it.getItem().action();
    EXPECT_EQ (toggles, 1);
    EXPECT_EQ (manuals, 1);

    // The tick reflects animationEnabled at the time of building, so the menu is built again after
    // the flag changes. Four lines again show that a rebuild does not append.
    actions.animationEnabled = true;
    RavlokHelpMenu::build (menu, actions, "x");
    lines = linesOf (menu);
    ASSERT_EQ (lines.size(), 4u);
    EXPECT_TRUE (lines[0].ticked);
}

TEST (HelpMenu, FormatNamesByWrapper)
{
    using P = juce::AudioProcessor;
    // A wrapper without a name of its own gives "Unknown", shown here by Unity, which is distinct
    // from the "Undefined" of wrapperType_Undefined.
    const std::pair<P::WrapperType, const char*> cases[] = {
        { P::wrapperType_Undefined, "Undefined" },
        { P::wrapperType_VST, "VST" },
        { P::wrapperType_VST3, "VST3" },
        { P::wrapperType_AudioUnit, "Audio Unit" },
        { P::wrapperType_AudioUnitv3, "Audio Unit v3" },
        { P::wrapperType_AAX, "AAX" },
        { P::wrapperType_Standalone, "Standalone" },
        { P::wrapperType_LV2, "LV2" },
        { P::wrapperType_Unity, "Unknown" },
    };
    for (const auto& [type, name] : cases)
        EXPECT_EQ (RavlokHelpMenu::formatName (type), name) << (int) type;

    EXPECT_EQ (RavlokHelpMenu::formatLine (P::wrapperType_VST3, "1.0.1"), "VST3 64-bit v1.0.1");
}

// Holds an about panel whose two outside effects, showing a warning and opening a file, are
// replaced by callbacks that append to lists. The callbacks capture the fixture, so the panel must
// not outlive it.
struct AboutPanel : ::testing::Test
{
    juce::File root = uniqueTempFolder ("ravlok-about-test");
    std::unique_ptr<juce::AboutComponent> about;
    juce::StringArray warnings;
    juce::Array<juce::File> opened;

    void SetUp() override
    {
        ASSERT_TRUE (root.createDirectory().wasOk());
        // The root is redirected before the panel exists, so any folder it looks up, at
        // construction or later, lies in the temporary tree.
        PluginFolders::setRootForTesting (root);
        about = std::make_unique<juce::AboutComponent> ("Torvanis", "Torvanis Ravlok", "1.0.1", "Audio Unit");
        about->setWarningFunction ([this] (const juce::String& t, const juce::String& m)
                                   { warnings.add (t + "|" + m); });
        about->setFileOpener ([this] (const juce::File& f)
                              {
            opened.add (f);
            // Returning true tells the panel that the file was opened.
            return true; });
    }

    void TearDown() override
    {
        // The panel goes first, then the redirection, and the folder last, so nothing still points
        // to the folder when it is deleted. If SetUp fails early the pointer is null, and
        // resetting it does no harm.
        about.reset();
        PluginFolders::setRootForTesting ({});
        root.deleteRecursively();
    }
};

TEST_F (AboutPanel, MissingManualWarnsAndOpensNothing)
{
    EXPECT_EQ (about->getManualFile(), PluginFolders::manualFile());
    EXPECT_EQ (about->getManualFile().getFileName(), "Torvanis Ravlok Manual.pdf");

    about->openManual();
    ASSERT_EQ (warnings.size(), 1);
    // The recorder joins title and message with a bar, so one comparison covers both.
    EXPECT_EQ (warnings[0], "Warning|Help file does not exist!");
    EXPECT_TRUE (opened.isEmpty());
}

TEST_F (AboutPanel, AFolderInPlaceOfTheManualWarnsToo)
{
    // A folder with the manual's name satisfies a plain existence check, so this case passes only
    // if the panel asks for a regular file.
    ASSERT_TRUE (PluginFolders::manualFile().createDirectory().wasOk());
    about->openManual();
    EXPECT_EQ (warnings.size(), 1);
    EXPECT_TRUE (opened.isEmpty());
}

TEST_F (AboutPanel, PresentManualIsOpenedFromTheButton)
{
    const auto manual = PluginFolders::manualFile();
    // create also makes the missing parent folders, which the write on the next line relies on.
    ASSERT_TRUE (manual.create().wasOk());
    ASSERT_TRUE (manual.replaceWithText ("%PDF-1.4"));

    // triggerClick only posts the click, so the opener has not run until the messages are
    // delivered.
    about->getOpenManualButton().triggerClick();
    deliverPostedMessages();
    EXPECT_TRUE (warnings.isEmpty());
    ASSERT_FALSE (opened.isEmpty());
    EXPECT_EQ (opened.getLast(), manual);
}

struct WelcomeView : ::testing::Test
{
    // Members are initialised in order of declaration, so the overlay has to stay above the view,
    // which is built from its data pointer and size.
    RavlokImages::Resource overlay = RavlokImages::welcomeOverlay();
    juce::WelcomeViewComponent view { overlay.data, overlay.size, RavlokImages::decode (RavlokImages::welcomeToggleOff()),
                                      RavlokImages::decode (RavlokImages::welcomeToggleOn()) };

    bool staysAfterClickAt (float x, float y)
    {
        // An earlier click may have hidden the view, so it is shown again first; this keeps the
        // cases independent of their order.
        view.setVisible (true);
        view.mouseDown (mouseAt (view, { x, y }));
        return view.isVisible();
    }
};

TEST_F (WelcomeView, ClicksInsideTheCardKeepItAndCloseBoxOrOutsideHideIt)
{
    const auto s = 0.43f;
    view.setScale (s);
    // The cast truncates: 2234 * 0.43 is 960.62 and 1532 * 0.43 is 658.76, which gives a view of
    // 960 by 658.
    view.setBounds (0, 0, (int) (2234 * s), (int) (1532 * s));

    EXPECT_EQ (view.getCardBounds(), juce::Rectangle<int> (249, 208, 464, 243));
    EXPECT_EQ (view.getCloseBoxBounds(), juce::Rectangle<int> (686, 208, 26, 28));

    // Points are given in the artwork's own pixels and scaled before the click. The close box case
    // (1620, 510) becomes about (696.6, 219.3), inside the box that starts at (686, 208) and
    // measures 26 by 28. The top edge case (1500, 500) becomes (645, 215), still in the card but
    // left of that box.
    struct Case
    {
        float designX, designY;
        bool stays;
    };
    const Case cases[] = {
        { 700.0f, 700.0f, true }, // middle of the card
        { 1500.0f, 500.0f, true }, // top edge, left of the close box
        { 1620.0f, 510.0f, false }, // close box
        { 300.0f, 300.0f, false }, // outside the card
        { 1700.0f, 800.0f, false }, // right of the card
        { 900.0f, 1200.0f, false }, // below the card
    };
    for (const auto& c : cases)
        EXPECT_EQ (staysAfterClickAt (c.designX * s, c.designY * s), c.stays) << c.designX << ", " << c.designY;
}

TEST_F (WelcomeView, PictureAndToggleFollowTheScale)
{
    view.setScale (0.5f);
    view.setBounds (0, 0, 1117, 766);
    EXPECT_EQ (view.getCardBounds(), juce::Rectangle<int> (289, 242, 539, 282));

    auto& toggle = view.getToggle();
    EXPECT_EQ (toggle.getWidth(), 367);
    EXPECT_EQ (toggle.getHeight(), 50);
    // The toggle keeps its full size of 367 by 50 and is shrunk by a transform, which only the
    // bounds in the parent show: 183.5 by 25, widened to 184 by 25.
    EXPECT_EQ (toggle.getBoundsInParent(), juce::Rectangle<int> (467, 457, 184, 25));

    EXPECT_FALSE (view.isDontShowAgainOn());
    // The change is silent, so the view must read the toggle's state when asked rather than rely
    // on a click callback.
    toggle.setToggleState (! toggle.getToggleState(), juce::dontSendNotification);
    EXPECT_TRUE (view.isDontShowAgainOn());
    EXPECT_TRUE (toggle.getClickingTogglesState());
}

TEST_F (WelcomeView, ShowsOnceOnTopUnlessTheToggleIsOn)
{
    juce::Component editor;
    juce::Component panel;
    editor.setBounds (0, 0, 960, 658);
    view.setVisible (false);
    // The view is added before the panel and so starts beneath it, at index 0.
    editor.addChildComponent (view);
    editor.addAndMakeVisible (panel);

    EXPECT_TRUE (view.showOnce (editor.getLocalBounds()));
    EXPECT_TRUE (view.isVisible());
    EXPECT_EQ (view.getBounds(), editor.getLocalBounds());
    // Index 1 is the last of two children, which means the view was brought in front of the panel.
    EXPECT_EQ (editor.getIndexOfChildComponent (&view), 1);

    // Hiding the view does not make it eligible again: showOnce remembers that it has already run.
    view.setVisible (false);
    EXPECT_FALSE (view.showOnce (editor.getLocalBounds()));
    EXPECT_FALSE (view.isVisible());

    // A fresh view is needed, since the fixture's own would refuse anyway for having been shown.
    // Here only the toggle can be the reason.
    juce::WelcomeViewComponent declined { overlay.data, overlay.size, {}, {} };
    declined.setDontShowAgain (true);
    declined.setVisible (false);
    EXPECT_FALSE (declined.showOnce (editor.getLocalBounds()));
    EXPECT_FALSE (declined.isVisible());

    // The view belongs to the fixture and outlives this local parent, so it is detached before the
    // parent is destroyed.
    editor.removeAllChildren();
}
