// Opens the real editor in a real window on the X display and uses it as a
// user would, through mouse clicks that JUCE's window delivers: the help menu
// must offer the manual and name the format, the settings, preset and save
// menus must open, and MIDI learn started from a power button's menu must put
// its overlay on top, where its Cancel button takes the click that closes it.
// By default the editor leaves the display's software OpenGL for JUCE's own
// renderer; with RAVLOK_OPENGL=probe it must first attach a context and then
// drop it; with RAVLOK_OPENGL=on it keeps its OpenGL context, and the overlay
// must then sit on top of the OpenGL surface.
// A power button's click is undone and redone by the keys the window
// delivers, text entry keeps those keys, and the A/B toggle of the top bar
// switches between two settings.
// The headless tests see the same components without a window; this sees what
// only a window shows. At the Small size it also reads the screen back and
// measures how tall and how contrasted each text is drawn.
// Run it under Xvfb with a 24-bit screen:
//   xvfb-run -a -s "-screen 0 2560x1700x24" ravlok-editor-check

#include "core/PluginFolders.h"
#include "core/TorvanisRavlokAudioProcessor.h"
#include "editor/RavlokRendererChoice.h"
#include "editor/TorvanisRavlokAudioProcessorEditor.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <typeinfo>

namespace juce
{
// JUCE's own message pump, which also reads the X events.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
int failures = 0;

void check (bool ok, const juce::String& what)
{
    std::cout << "editor-check: " << (ok ? "ok: " : "FAILED: ") << what << std::endl;
    if (! ok)
        ++failures;
}

/** Pumps until the condition holds or the time is up; says whether it held. */
bool pumpUntil (const std::function<bool()>& condition, int milliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (condition())
            return true;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
    }
    return condition();
}

/** Delivers messages and window events for the given time. */
void pump (int milliseconds)
{
    pumpUntil ([]
               { return false; },
               milliseconds);
}

/** A click at the centre of the component, delivered by its window as the
    X server's events would be: move there, press, release. JUCE then finds
    the component under the pointer itself. */
void click (juce::Component& target, bool rightButton = false, int clicks = 1, int heldKeys = 0)
{
    if (target.getPeer() == nullptr)
        return;

    // Menus follow the real pointer, so it goes where the click lands.
    juce::Desktop::setMousePosition (target.localPointToGlobal (target.getLocalBounds().getCentre()));
    pump (50);
    const auto button = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    const auto type = juce::MouseInputSource::InputSourceType::mouse;

    // JUCE counts a double-click from the events' own times, so they are
    // spaced as a quick hand would space them, however slowly the pump runs.
    // A click may close the window it lands in (a dialog's button): the
    // window is looked up again for every event, and a gone one ends the click.
    juce::Component::SafePointer<juce::Component> safeTarget (&target);
    auto time = juce::Time::currentTimeMillis();
    auto send = [&] (juce::ModifierKeys mods)
    {
        auto* peer = safeTarget != nullptr ? safeTarget->getPeer() : nullptr;
        if (peer == nullptr)
            return false;

        const auto position = peer->getComponent().getLocalPoint (safeTarget.getComponent(),
                                                                  safeTarget->getLocalBounds().getCentre().toFloat());
        mods = mods.withFlags (heldKeys);
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (type, position, mods, juce::MouseInputSource::defaultPressure, 0.0f, time += 40);
        pump (30);
        return true;
    };

    if (! send (juce::ModifierKeys()))
        return;
    for (int i = 0; i < clicks; ++i)
        if (! send (juce::ModifierKeys (button)) || ! send (juce::ModifierKeys()))
            return;
}

/** Moves the mouse over the centre of the component, delivered by its window
    as the X server's motion event would be. */
void hover (juce::Component& target)
{
    auto* peer = target.getPeer();
    if (peer == nullptr)
        return;

    juce::Desktop::setMousePosition (target.localPointToGlobal (target.getLocalBounds().getCentre()));
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                            peer->getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat()),
                            juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, 0.0f,
                            juce::Time::currentTimeMillis());
    pump (50);
}

/** Notes what a knob and its text entry go through, to say why an entry
    that should have opened did not: no double-click arrived, or the entry
    opened and something took its focus. */
struct EntryWatch : juce::MouseListener, juce::ComponentListener, juce::FocusChangeListener
{
    EntryWatch (juce::Component& knobToWatch, juce::Component& entryToWatch) :
        knob (knobToWatch), entry (entryToWatch)
    {
        knob.addMouseListener (this, false);
        entry.addComponentListener (this);
        juce::Desktop::getInstance().addFocusChangeListener (this);
    }

    ~EntryWatch() override
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        entry.removeComponentListener (this);
        knob.removeMouseListener (this);
    }

    void note (const juce::String& what)
    {
        log << "  " << juce::String (juce::Time::getMillisecondCounter() - start) << " ms: " << what << "\n";
    }

    void mouseDown (const juce::MouseEvent& e) override { note ("down, clicks " + juce::String (e.getNumberOfClicks())); }
    void mouseUp (const juce::MouseEvent& e) override
    {
        note ("up, clicks " + juce::String (e.getNumberOfClicks())
              + (e.source.isLongPressOrDrag() ? ", long press or drag" : ""));
    }
    void mouseDoubleClick (const juce::MouseEvent&) override { note ("double-click"); }
    void componentVisibilityChanged (juce::Component& c) override
    {
        note (juce::String ("entry ") + (c.isVisible() ? "shown" : "hidden"));
    }
    void globalFocusChanged (juce::Component* focused) override
    {
        const auto* peer = knob.getPeer();
        note ("focus to " + (focused != nullptr ? focused->getTitle() + " (" + typeid (*focused).name() + ")" : "nothing")
              + ", window " + (peer != nullptr && peer->isFocused() ? "focused" : "not focused"));
    }

    juce::Component& knob;
    juce::Component& entry;
    const juce::uint32 start = juce::Time::getMillisecondCounter();
    juce::String log;
};

/** A key pressed with modifiers, delivered by the window to whatever has the focus. */
bool pressKey (juce::Component& window, int key, int modifiers)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return false;

    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (modifiers);
    const auto taken = peer->handleKeyPress (juce::KeyPress (key, juce::ModifierKeys (modifiers), 0));
    juce::ModifierKeys::currentModifiers = {};
    pump (30);
    return taken;
}

/** Text typed into whatever has the focus in the window, key by key. */
void typeText (juce::Component& window, const juce::String& text)
{
    if (auto* peer = window.getPeer())
        for (auto c : text)
        {
            peer->handleKeyPress (juce::KeyPress ((int) c, {}, c));
            pump (10);
        }
}

/** Gives the window the X focus back: menus and dialogs took it in turn, and
    without a window manager it comes back only when asked. */
void focusWindow (juce::Component& window)
{
    if (auto* peer = window.getPeer())
    {
        peer->grabFocus();
        pumpUntil ([peer]
                   { return peer->isFocused(); },
                   2000);
    }
}

/** What a click opened: JUCE shows menus and dialogs as modal windows. */
juce::Component* openPopup()
{
    auto* modal = juce::Component::getCurrentlyModalComponent();
    return modal != nullptr && modal->isShowing() && modal->isOnDesktop() ? modal : nullptr;
}

using Items = std::vector<std::pair<juce::Component*, juce::String>>;

/** The items of a menu or the controls of a dialog with their texts, as the
    accessibility tree names them for a screen reader. */
Items itemsOf (juce::Component& popup)
{
    Items items;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        for (int i = 0; i < c.getNumChildComponents(); ++i)
        {
            auto* child = c.getChildComponent (i);
            if (child == nullptr)
                continue;
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle().isNotEmpty())
                items.emplace_back (child, handler->getTitle());
            visit (*child);
        }
    };
    visit (popup);
    return items;
}

juce::StringArray texts (const Items& items)
{
    juce::StringArray result;
    for (const auto& item : items)
        result.add (item.second);
    return result;
}

juce::Component* find (const Items& items, const juce::String& text)
{
    for (const auto& [component, title] : items)
        if (title == text)
            return component;
    return nullptr;
}

/** Clicks the control and returns the items of the popup it opened. */
Items popupOpenedBy (juce::Component& control, bool rightButton = false)
{
    click (control, rightButton);
    if (! pumpUntil ([]
                     { return openPopup() != nullptr; }))
        return {};

    pump (400); // a menu takes no click in its first quarter second
    return itemsOf (*openPopup());
}

/** Opens a menu by clicking the control, names what it shows, and closes it. */
juce::StringArray menuShownBy (juce::Component& control, bool rightButton = false)
{
    const auto shown = texts (popupOpenedBy (control, rightButton));
    juce::PopupMenu::dismissAllActiveMenus();
    pumpUntil ([]
               { return openPopup() == nullptr; });
    return shown;
}

/** The whole X screen as the server shows it (menus included), read with
    ImageMagick's import into a file of the check's own folder. */
juce::Image grabScreen (const juce::File& folder)
{
    const auto file = folder.getChildFile ("screen.png");
    juce::ChildProcess import;
    if (! import.start (juce::StringArray { "import", "-window", "root", file.getFullPathName() }))
        return {};
    import.waitForProcessToFinish (20000);
    auto image = juce::ImageFileFormat::loadFrom (file);
    file.deleteFile();
    return image;
}

/** Relative luminance of an sRGB colour, as contrast ratios are defined on it. */
float luminance (juce::Colour c)
{
    const auto linear = [] (juce::uint8 value)
    {
        const auto v = (float) value / 255.0f;
        return v <= 0.04045f ? v / 12.92f : std::pow ((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear (c.getRed()) + 0.7152f * linear (c.getGreen()) + 0.0722f * linear (c.getBlue());
}

struct InkSize
{
    int heightPx = 0;
    float contrast = 1.0f;
};

/** How tall the text inside a screen rectangle is drawn, and its contrast.
    The background is the rectangle's median luminance; a pixel is ink when it
    lies at least half-way from it to the pixel farthest from it. The height
    is the span of rows holding ink; the contrast is that farthest pixel's
    against the background. */
InkSize measureInk (const juce::Image& screen, juce::Rectangle<int> area)
{
    area = area.getIntersection (screen.getBounds());
    if (area.isEmpty())
        return {};

    const juce::Image::BitmapData pixels (screen, juce::Image::BitmapData::readOnly);
    std::vector<float> values;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            values.push_back (luminance (pixels.getPixelColour (x, y)));

    auto sorted = values;
    std::nth_element (sorted.begin(), sorted.begin() + (long) sorted.size() / 2, sorted.end());
    const auto background = sorted[sorted.size() / 2];
    float farthest = background;
    for (auto v : values)
        if (std::abs (v - background) > std::abs (farthest - background))
            farthest = v;

    const auto reach = std::abs (farthest - background);
    if (reach < 0.01f)
        return {};

    int first = -1, last = -1;
    for (int row = 0; row < area.getHeight(); ++row)
        for (int column = 0; column < area.getWidth(); ++column)
            if (std::abs (values[(size_t) (row * area.getWidth() + column)] - background) >= 0.5f * reach)
            {
                first = first < 0 ? row : first;
                last = row;
                break;
            }

    return { last - first + 1, (std::max (farthest, background) + 0.05f) / (std::min (farthest, background) + 0.05f) };
}

/** Checks that the text inside a screen rectangle is legible: capitals at
    least 8 pixels tall, at least 4.5:1 against what is behind them. */
void checkLegible (const juce::Image& screen, juce::Rectangle<int> area, const juce::String& what)
{
    const auto ink = measureInk (screen, area);
    check (ink.heightPx >= 8 && ink.contrast >= 4.5f,
           what + " is " + juce::String (ink.heightPx) + " px tall at " + juce::String (ink.contrast, 1) + ":1");
}

} // namespace

int runChecks()
{
    // A settings folder of its own: the window opens at Medium without the
    // welcome card, and the user's own settings stay untouched.
    juce::TemporaryFile settingsRoot;
    settingsRoot.getFile().createDirectory();
    PluginFolders::setRootForTesting (settingsRoot.getFile());
    const auto settings = PluginFolders::settingsFile();
    settings.getParentDirectory().createDirectory();
    settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings>\n"
                              "  <gui size=\"2\" enable_animation=\"0\" show_welcome_screen=\"0\"/>\n</settings>\n");

    // As the Standalone app makes it, so the help menu names that format.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    TorvanisRavlokAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto* ravlok = dynamic_cast<TorvanisRavlokAudioProcessorEditor*> (editor.get());
        if (ravlok == nullptr)
        {
            std::cerr << "editor-check: the processor made no editor\n";
            return 1;
        }

        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
        const auto openGLChoice = RavlokRendererChoice::overrideFromEnvironment();
        if (openGLChoice == RavlokRendererChoice::Override::probe)
        {
            check (pumpUntil ([&]
                              {
                                  const auto* context = juce::OpenGLContext::getContextAttachedTo (*editor);
                                  return editor->isShowing() && context != nullptr && context->getRawContext() != nullptr; },
                              10000),
                   "the editor is on screen with an OpenGL context, made to find out what it is");
        }

        if (openGLChoice == RavlokRendererChoice::Override::alwaysOpenGL)
        {
            const auto* context = juce::OpenGLContext::getContextAttachedTo (*editor);
            check (pumpUntil ([&]
                              { return editor->isShowing() && context != nullptr && context->getRawContext() != nullptr; },
                              10000),
                   "the editor is on screen with its OpenGL context attached and created");
        }
        else
        {
            // A virtual display has no graphics card: OpenGL there is a
            // software rasteriser, which the editor leaves for JUCE's renderer.
            check (pumpUntil ([&]
                              { return editor->isShowing() && juce::OpenGLContext::getContextAttachedTo (*editor) == nullptr; },
                              10000),
                   "the editor is on screen and draws with JUCE's renderer, not the display's software OpenGL");
        }
        pump (500);

        const auto help = menuShownBy (ravlok->getHelpButton());
        check (help.contains ("Enable animation") && help.contains ("Open manual"),
               "the help menu shows \"Enable animation\" and \"Open manual\": " + help.joinIntoString (" | "));
        check (help.size() == 3 && help[2].startsWith ("Standalone 64-bit v"),
               "the help menu's last line names the format: " + help[help.size() - 1]);

        const auto settingsMenu = menuShownBy (ravlok->getSettingsButton());
        check (settingsMenu.contains ("Load preset...") && settingsMenu.contains ("Large"),
               "the settings menu shows the preset items and the sizes: " + settingsMenu.joinIntoString (" | "));

        auto& presetBar = ravlok->getPresetBar();
        const auto presetList = menuShownBy (presetBar.getNameLabel());
        check (! presetList.isEmpty(), "the preset name opens the preset list: " + presetList.joinIntoString (" | "));

        const auto save = menuShownBy (presetBar.getSaveButton());
        check (save.contains ("Save as new preset..."), "the save button opens the save menu: " + save.joinIntoString (" | "));

        const auto loadDialog = popupOpenedBy (presetBar.getLoadButton());
        auto* dialogCancel = find (loadDialog, "Cancel");
        check (dialogCancel != nullptr, "the load button opens the load dialog: " + texts (loadDialog).joinIntoString (" | "));
        if (dialogCancel != nullptr)
            click (*dialogCancel);
        check (pumpUntil ([]
                          { return openPopup() == nullptr; }),
               "its Cancel closes the load dialog");

        // MIDI learn from Punch's power button: right-click, then the menu's item.
        auto* learnItem = find (popupOpenedBy (ravlok->getPowerButton (0), true), "MIDI learn...");
        check (learnItem != nullptr, "a right-click on Punch's power button offers \"MIDI learn...\"");

        auto& overlay = ravlok->getMidiLearnOverlay();
        if (learnItem != nullptr)
        {
            click (*learnItem);
            pumpUntil ([&]
                       { return overlay.isShowing(); });
        }
        juce::PopupMenu::dismissAllActiveMenus();

        const auto centre = editor->getLocalBounds().getCentre();
        auto* hit = editor->getComponentAt (centre);
        check (overlay.isShowing() && processor.isMidiLearnArmed(), "MIDI learn is armed and its overlay is showing");
        check (hit != nullptr && (hit == &overlay || overlay.isParentOf (hit)),
               "the overlay is the topmost component of the editor, so it takes the clicks");

        click (overlay.getCancelButton());
        check (pumpUntil ([&]
                          { return ! overlay.isVisible() && ! processor.isMidiLearnArmed(); }),
               "a click on the overlay's Cancel closes it and disarms MIDI learn");

        // Undo and redo from the keyboard, after a click on Heat's power button.
        auto& tree = processor.getParameterTree();
        auto value = [&tree] (const char* parameterID)
        { return tree.getRawParameterValue (parameterID)->load(); };
        auto& history = processor.getEditHistory();
        history.clear();

        // Keys go to the window holding the X focus. Menus and dialogs took it
        // in turn, and without a window manager it comes back only when asked.
        if (auto* peer = editor->getPeer())
        {
            peer->grabFocus();
            pumpUntil ([peer]
                       { return peer->isFocused(); },
                       2000);
        }

        auto& heatPower = ravlok->getPowerButton (TorvanisRavlokAudioProcessorEditor::heatPower);
        click (heatPower);
        check (value ("paramHeatBypass") == 0.0f && history.getNumUndoSteps() == 1
                   && history.getUndoName() == "Heat - Bypass",
               "a click on Heat's power button switches Heat off as one step \"Heat - Bypass\"");

        auto focusInEditor = [&editor]
        {
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            return focused != nullptr && (focused == editor.get() || editor->isParentOf (focused));
        };
        pumpUntil (focusInEditor, 2000);
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        check (focusInEditor(),
               "the keyboard focus is inside the editor: "
                   + (focused != nullptr ? focused->getTitle() : juce::String ("nothing")));

        const auto ctrl = juce::ModifierKeys::commandModifier;
        const auto shift = juce::ModifierKeys::shiftModifier;
        const struct
        {
            const char* keys;
            int key, modifiers;
            float heatOn;
        } presses[] = {
            { "Ctrl+Z", 'Z', ctrl, 1.0f },
            { "Ctrl+Shift+Z", 'Z', ctrl | shift, 0.0f },
            { "Ctrl+Z", 'Z', ctrl, 1.0f },
            { "Ctrl+Y", 'Y', ctrl, 0.0f },
        };
        for (const auto& p : presses)
        {
            const auto taken = pressKey (*editor, p.key, p.modifiers);
            check (taken && value ("paramHeatBypass") == p.heatOn && heatPower.getToggleState() == (p.heatOn != 0.0f),
                   juce::String (p.keys) + " turns Heat " + (p.heatOn != 0.0f ? "on" : "off")
                       + ", and its power button shows it");
        }

        // Text entry keeps its own keys: Ctrl+Z there edits the text, not the panel.
        auto& heatKnob = ravlok->getSlider ("paramHeat");
        auto& entry = heatKnob.getTextEditor();
        EntryWatch watch (heatKnob, entry);
        const auto doubleClickOpens = [&]
        {
            click (heatKnob, false, 2);
            return pumpUntil ([&]
                              { return entry.isVisible(); },
                              2000);
        };
        auto opened = doubleClickOpens();
        if (! opened)
        {
            // Once in many runs the X server's own events cross the synthetic
            // ones and the entry is not open: say what happened, and try again
            // as a user would. A second miss fails.
            std::cout << "editor-check: note: the first double-click left the entry closed; what the knob and its "
                         "entry saw:\n"
                      << watch.log << std::flush;
            watch.log.clear();
            if (entry.isVisible() || entry.hasKeyboardFocus (false))
                pressKey (*editor, juce::KeyPress::escapeKey, 0);
            opened = doubleClickOpens();
        }
        const auto heatInEntry = value ("paramHeat");
        const auto stepsInEntry = history.getNumUndoSteps();
        check (opened, "a double-click on the Heat knob opens its text entry");
        if (! opened)
            std::cout << "editor-check: what the knob and its entry saw the second time:\n"
                      << watch.log << std::flush;

        // The entry asks for the focus as it opens; the X server may hand it
        // over a moment later, as to a user who clicks into the box.
        if (entry.isVisible() && ! entry.hasKeyboardFocus (false))
            entry.grabKeyboardFocus();
        const auto typing = pumpUntil ([&]
                                       { return entry.isVisible() && entry.hasKeyboardFocus (false); },
                                       2000);
        check (typing, "the text entry has the keyboard focus");
        if (typing)
        {
            pressKey (*editor, 'Z', ctrl);
            check (value ("paramHeat") == heatInEntry && history.getNumUndoSteps() == stepsInEntry && entry.isVisible(),
                   "Ctrl+Z inside the text entry leaves Heat and the history alone");
        }

        // Closed either way: an entry left open would take the next click.
        if (entry.isVisible() && ! entry.hasKeyboardFocus (false))
            entry.grabKeyboardFocus();
        pressKey (*editor, juce::KeyPress::escapeKey, 0);
        check (pumpUntil ([&]
                          { return ! entry.isVisible(); }),
               "Escape closes the text entry");
        history.clear();

        // The A/B toggle: B starts as A, then each slot keeps its own Heat switch.
        auto& toggle = ravlok->getCompareToggle();
        auto& slots = processor.getCompareSlots();
        check (toggle.isShowing() && ! toggle.isBActive(), "the A/B toggle is on screen, showing A");

        click (toggle);
        check (pumpUntil ([&]
                          { return toggle.isBActive(); })
                   && slots.getActiveSlot() == RavlokCompareSlots::slotB && value ("paramHeatBypass") == 0.0f,
               "a click on the toggle switches to B, which starts as a copy of A (Heat off)");

        click (heatPower);
        check (value ("paramHeatBypass") == 1.0f, "on B, Heat's power button turns Heat on");

        click (toggle);
        check (pumpUntil ([&]
                          { return ! toggle.isBActive(); })
                   && value ("paramHeatBypass") == 0.0f && ! heatPower.getToggleState(),
               "a second click goes back to A, where Heat is off");

        const auto settingsWithSteps = menuShownBy (ravlok->getSettingsButton());
        check (settingsWithSteps.contains ("Undo A/B switch") && settingsWithSteps.contains ("Switch to B"),
               "the settings menu names the step to undo and the slot to switch to: "
                   + settingsWithSteps.joinIntoString (" | "));

        pressKey (*editor, 'Z', ctrl);
        check (pumpUntil ([&]
                          { return toggle.isBActive(); })
                   && value ("paramHeatBypass") == 1.0f,
               "Ctrl+Z undoes the switch: B, with Heat on, is back and the toggle shows B");

        // Escape cancels MIDI learn, as the overlay's Cancel does.
        auto* learnAgain = find (popupOpenedBy (ravlok->getPowerButton (1), true), "MIDI learn...");
        if (learnAgain != nullptr)
        {
            click (*learnAgain);
            pumpUntil ([&]
                       { return overlay.isShowing(); });
        }
        juce::PopupMenu::dismissAllActiveMenus();
        focusWindow (*editor);
        check (overlay.isShowing() && processor.isMidiLearnArmed(), "MIDI learn from Boost's power button shows its overlay");
        pressKey (*editor, juce::KeyPress::escapeKey, 0);
        check (pumpUntil ([&]
                          { return ! overlay.isVisible() && ! processor.isMidiLearnArmed(); }),
               "Escape closes the MIDI-learn overlay and disarms MIDI learn");

        // "Save as new preset..." under a name that exists asks first, and
        // Cancel keeps the file and the typed name.
        auto& presets = processor.getPresetManager();
        presets.saveNewPreset ("Bank 1", "Other Kit");
        const auto otherKit = presets.getPresetsFolder().getChildFile ("User/Bank 1/Other Kit.torvanis");
        tree.getParameter ("paramPunch")->setValueNotifyingHost (0.65f);
        presets.saveNewPreset ("Bank 1", "My Snare");
        const auto mySnare = presets.getPresetsFolder().getChildFile ("User/Bank 1/My Snare.torvanis");
        const auto savedText = mySnare.loadFileAsString();
        tree.getParameter ("paramPunch")->setValueNotifyingHost (0.35f);

        auto* saveAsNew = find (popupOpenedBy (presetBar.getSaveButton()), "Save as new preset...");
        check (saveAsNew != nullptr, "the save menu offers \"Save as new preset...\"");
        if (saveAsNew != nullptr)
            click (*saveAsNew);
        pumpUntil ([]
                   { return dynamic_cast<juce::AlertWindow*> (openPopup()) != nullptr; });
        auto* newPreset = dynamic_cast<juce::AlertWindow*> (openPopup());
        auto* nameField = newPreset != nullptr ? newPreset->getTextEditor ("preset_name") : nullptr;
        check (nameField != nullptr, "the NEW PRESET dialog opens with its name field");
        if (newPreset != nullptr && nameField != nullptr)
        {
            focusWindow (*newPreset);
            check (pumpUntil ([&]
                              { return nameField->hasKeyboardFocus (false); },
                              2000)
                       && nameField->getHighlightedRegion().getLength() == nameField->getTotalNumChars(),
                   "its name field has the keys, its text selected");
            nameField->grabKeyboardFocus();
            nameField->selectAll();
            typeText (*newPreset, "My Snare");
            check (nameField->getText() == "My Snare", "typing replaces the name: " + nameField->getText());

            if (auto* saveButton = find (itemsOf (*newPreset), "SAVE"))
                click (*saveButton);
            pumpUntil ([&]
                       {
                           auto* shown = dynamic_cast<juce::AlertWindow*> (openPopup());
                           return shown != nullptr && shown != newPreset; });
            auto* replace = dynamic_cast<juce::AlertWindow*> (openPopup());
            check (replace != nullptr && replace->getName() == "REPLACE PRESET",
                   "saving under the name of an existing preset asks to replace it");
            if (replace != nullptr)
            {
                if (auto* cancel = find (itemsOf (*replace), "CANCEL"))
                    click (*cancel);
                pumpUntil ([&]
                           {
                               auto* shown = dynamic_cast<juce::AlertWindow*> (openPopup());
                               return shown != nullptr && shown->getTextEditor ("preset_name") != nullptr; });
            }
            auto* again = dynamic_cast<juce::AlertWindow*> (openPopup());
            check (again != nullptr && again->getTextEditor ("preset_name") != nullptr
                       && again->getTextEditor ("preset_name")->getText() == "My Snare"
                       && mySnare.loadFileAsString() == savedText,
                   "Cancel keeps the file and brings the dialog back with the typed name");
            if (again != nullptr)
                if (auto* cancel = find (itemsOf (*again), "CANCEL"))
                    click (*cancel);
            pumpUntil ([]
                       { return openPopup() == nullptr; });
        }

        // The preset bar follows undo and each A/B slot.
        focusWindow (*editor);
        auto& name = presetBar.getNameLabel();
        presets.loadPreset (otherKit);
        pumpUntil ([&]
                   { return name.getText() == "Other Kit"; });
        history.clear();
        const auto before = name.getText();
        check (before == "Other Kit", "the bar names the preset loaded first: " + before);
        presets.loadPreset (mySnare);
        pumpUntil ([&]
                   { return name.getText() == "My Snare"; });
        pressKey (*editor, 'Z', ctrl);
        check (pumpUntil ([&]
                          { return name.getText() == before; }),
               "Ctrl+Z of a preset load names the preset before it again: " + name.getText());
        pressKey (*editor, 'Y', ctrl);
        check (pumpUntil ([&]
                          { return name.getText() == "My Snare"; }),
               "Ctrl+Y names the loaded preset again: " + name.getText());

        click (toggle); // to the other slot, which starts as a copy
        pumpUntil ([&]
                   { return toggle.isBActive() != (slots.getActiveSlot() == RavlokCompareSlots::slotA); });
        const auto otherSlot = toggle.isBActive();
        presets.loadPreset (otherKit);
        pumpUntil ([&]
                   { return name.getText() == "Other Kit"; });
        const auto otherSlotName = name.getText();
        click (toggle);
        check (pumpUntil ([&]
                          { return toggle.isBActive() != otherSlot && name.getText() == "My Snare"; }),
               "switching back to the first slot names its preset: " + name.getText());
        click (toggle);
        check (pumpUntil ([&]
                          { return toggle.isBActive() == otherSlot && name.getText() == otherSlotName; }),
               "and the other slot names its own: " + name.getText());

        // EQ frequencies are typed with Shift held for the double-click only.
        focusWindow (*editor);
        pump (300); // the X server's focus events for the window settle first
        auto& lowFrequency = ravlok->getSlider ("paramEQLowShelfFreq");
        auto& frequencyEntry = lowFrequency.getTextEditor();
        EntryWatch frequencyWatch (lowFrequency, frequencyEntry);
        const auto shiftDoubleClickOpens = [&]
        {
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys (shift);
            pumpUntil ([&]
                       { return lowFrequency.isShowing(); });
            click (lowFrequency, false, 2, shift);
            // Shift is let go once the entry shows, as a hand lets go of it.
            const auto entryShown = pumpUntil ([&]
                                               { return frequencyEntry.isVisible(); },
                                               2000);
            juce::ModifierKeys::currentModifiers = {};
            return entryShown;
        };
        if (! shiftDoubleClickOpens())
        {
            // As with Heat's entry above: say what happened, and try once more.
            std::cout << "editor-check: note: the first Shift + double-click left the entry closed; what the knob "
                         "and its entry saw:\n"
                      << frequencyWatch.log << std::flush;
            if (frequencyEntry.isVisible() || frequencyEntry.hasKeyboardFocus (false))
                pressKey (*editor, juce::KeyPress::escapeKey, 0);
            shiftDoubleClickOpens();
        }
        pump (300); // several ticks with Shift released
        const auto stayed = frequencyEntry.isVisible() && lowFrequency.isShowing();
        check (stayed, "Shift + double-click opens the EQ frequency's entry, and both stay when Shift is let go");
        if (! stayed)
            std::cout << "editor-check: what the knob and its entry saw:\n"
                      << frequencyWatch.log << std::flush;
        if (frequencyEntry.isVisible())
        {
            frequencyEntry.grabKeyboardFocus();
            frequencyEntry.selectAll();
            typeText (*editor, "2.5k");
            pressKey (*editor, juce::KeyPress::returnKey, 0);
        }
        check (pumpUntil ([&]
                          { return std::abs (value ("paramEQLowShelfFreq") - 2500.0f) < 1.0f && ! frequencyEntry.isVisible(); }),
               "typing \"2.5k\" and Return sets the low shelf to 2500 Hz: " + juce::String (value ("paramEQLowShelfFreq")));

        // Tab moves the focus as the panel reads, and the focused control wears a ring.
        focusWindow (*editor);
        pump (600); // the last click is long enough ago
        ravlok->getSettingsButton().grabKeyboardFocus();
        pressKey (*editor, juce::KeyPress::tabKey, 0);
        const auto& ring = ravlok->getFocusRing();
        check (pumpUntil ([&]
                          { return ring.isVisible() && ring.getFollowed() == &ravlok->getHelpButton(); }),
               "Tab goes from the settings button to the help button, which wears the focus ring");

        // At the Small size every text a user reads stays legible: the panel's
        // captions and titles, the A/B letters, the preset name, a mode
        // selector, the help line, and both menus, which share one text size.
        {
            editor->setTopLeftPosition (0, 0);
            ravlok->setGuiSize (1);
            pump (600);
            const auto s = ravlok->getScale();
            const auto origin = editor->getScreenPosition();
            const auto onScreen = [&] (juce::Rectangle<float> design)
            { return (design * s).getSmallestIntegerContainer() + origin; };

            // The band each caption's capitals sit in, in design pixels.
            const struct
            {
                const char* text;
                juce::Rectangle<float> band;
            } captions[] = {
                { "PUNCH", { 259, 263.5f, 200, 28 } },
                { "BOOST", { 567, 263.5f, 180, 28 } },
                { "BODY", { 270, 755.5f, 160, 28 } },
                { "HEAT", { 580, 755.5f, 160, 28 } },
                { "SIZZLE", { 1630, 263.5f, 180, 28 } },
                { "WIDTH", { 1940, 263.5f, 180, 28 } },
                { "CLIP", { 1647, 755.5f, 150, 28 } },
                { "EQ", { 838, 1239.5f, 80, 28 } },
                { "FILTER", { 215, 1191.5f, 180, 28 } },
                { "MAGNITUDE", { 1808, 755.5f, 300, 28 } },
                { "TILT", { 169, 1358.5f, 95, 28 } },
                { "MIX", { 1586, 1195.5f, 120, 28 } },
                { "FREQUENCY", { 470, 691, 235, 28 } },
                { "HIGH PASS", { 1726, 577, 202, 28 } },
                { "20 Hz", { 266, 1292, 160, 28 } },
                { "20 kHz", { 521, 1292, 160, 28 } },
                { "DARK", { 266, 1406, 160, 28 } },
                { "BRIGHT", { 521, 1406, 160, 28 } },
                { "SOFT", { 1470, 1061, 130, 28 } },
                { "HARD", { 1705, 1061, 130, 28 } },
                { "LOW", { 885, 1401, 120, 28 } },
                { "MID", { 1076, 1401, 120, 28 } },
                { "HIGH", { 1263, 1401, 120, 28 } },
                { "IN", { 18, 1121, 60, 28 } },
                { "OUT", { 2150, 1121, 72, 28 } },
                { "ALT", { 1803.5f, 1240, 120, 28 } },
                { "STD", { 1803.5f, 1365, 120, 28 } },
                { "INV", { 1974.5f, 1240, 120, 28 } },
                { "NORM", { 1974.5f, 1365, 120, 28 } },
                { "MODE", { 1783.5f, 1409, 160, 28 } },
                { "POLARITY", { 1944.5f, 1409, 180, 28 } },
            };

            auto screen = grabScreen (settingsRoot.getFile());
            check (screen.isValid(), "ImageMagick's import grabs the screen");
            for (const auto& caption : captions)
                checkLegible (screen, onScreen (caption.band), juce::String ("the caption ") + caption.text);

            const auto toggleBox = ravlok->getCompareToggle().getScreenBounds();
            const auto letter = [&] (float centreX)
            { return (juce::Rectangle<float> (centreX - 14.0f, 12.0f, 28.0f, 26.0f) * s).getSmallestIntegerContainer() + toggleBox.getPosition(); };
            checkLegible (screen, letter (34.0f), "the A of the A/B toggle");
            checkLegible (screen, letter (90.0f), "the B of the A/B toggle");
            checkLegible (screen, ravlok->getPresetBar().getNameLabel().getScreenBounds(), "the preset name");
            checkLegible (screen, ravlok->getModeSelector (1).getLabel().getScreenBounds(), "the Heat mode selector");

            hover (ravlok->getSlider ("paramPunch"));
            const auto helpShown = pumpUntil ([&]
                                              { return ravlok->getHelpLabel().getText().isNotEmpty(); });
            check (helpShown, "pointing at Punch fills the help line");
            if (helpShown)
            {
                pump (200);
                checkLegible (grabScreen (settingsRoot.getFile()), ravlok->getHelpLabel().getScreenBounds(), "the help line");
            }

            // One menu row from each menu: capitals as tall in both.
            int rowHeights[2] = {};
            const std::pair<juce::Component*, const char*> menus[] = { { &ravlok->getSettingsButton(), "Small" },
                                                                       { &ravlok->getHelpButton(), "Open manual" } };
            for (size_t i = 0; i < 2; ++i)
            {
                auto* row = find (popupOpenedBy (*menus[i].first), menus[i].second);
                check (row != nullptr, juce::String ("the menu shows \"") + menus[i].second + "\"");
                if (row != nullptr)
                {
                    const auto shot = grabScreen (settingsRoot.getFile());
                    auto rowArea = row->getScreenBounds();
                    // The text only: the row's left margin may hold a tick.
                    rowArea = rowArea.withTrimmedLeft (rowArea.getHeight());
                    rowHeights[i] = measureInk (shot, rowArea).heightPx;
                    checkLegible (shot, rowArea, juce::String ("the menu row \"") + menus[i].second + "\"");
                }
                juce::PopupMenu::dismissAllActiveMenus();
                pumpUntil ([]
                           { return openPopup() == nullptr; });
            }
            check (std::abs (rowHeights[0] - rowHeights[1]) <= 1,
                   "the settings and help menus write at one size: " + juce::String (rowHeights[0]) + " and "
                       + juce::String (rowHeights[1]) + " px");
        }

        editor->removeFromDesktop();
    }

    PluginFolders::setRootForTesting ({});
    settingsRoot.getFile().deleteRecursively();
    std::cout << "editor-check: " << (failures == 0 ? "all checks passed" : juce::String (failures) + " check(s) failed")
              << "\n";
    return failures == 0 ? 0 : 1;
}

/** An application of its own, as the Standalone is one: JUCE then sets up X
    as it does for the Standalone (thread support, its X error handler). */
class EditorCheckApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "ravlok-editor-check"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            std::cerr << "editor-check: no display (run it under xvfb-run)\n";
            setApplicationReturnValue (1);
            quit();
            return;
        }

        // Run from here, before the application's message loop starts: the
        // checks pump messages themselves, which inside a message callback
        // could starve the loop's own queue.
        setApplicationReturnValue (runChecks());
        quit();
    }

    void shutdown() override {}
};

START_JUCE_APPLICATION (EditorCheckApplication)
