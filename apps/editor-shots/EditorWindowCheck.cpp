// Opens the real editor in a real window on the X display, with its OpenGL
// context attached, and uses it as a user would, through mouse clicks that
// JUCE's window delivers: the help menu must offer the manual and name the
// format, the settings, preset and save menus must open, and MIDI learn
// started from a power button's menu must put its overlay on top of the
// OpenGL surface, where its Cancel button takes the click that closes it.
// The headless tests see the same components without a window; this sees what
// only a window shows. Run it under Xvfb with a 24-bit screen:
//   xvfb-run -a -s "-screen 0 2560x1700x24" ravlok-editor-check

#include "core/PluginFolders.h"
#include "core/TorvanisRavlokAudioProcessor.h"
#include "editor/TorvanisRavlokAudioProcessorEditor.h"

#include <juce_opengl/juce_opengl.h>

#include <functional>
#include <iostream>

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
void click (juce::Component& target, bool rightButton = false)
{
    auto* peer = target.getPeer();
    if (peer == nullptr)
        return;

    const auto position = peer->getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat());

    // Menus follow the real pointer, so it goes where the click lands.
    juce::Desktop::setMousePosition (target.localPointToGlobal (target.getLocalBounds().getCentre()));
    pump (50);
    const auto button = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    const auto type = juce::MouseInputSource::InputSourceType::mouse;
    auto send = [&] (juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (type, position, mods, juce::MouseInputSource::defaultPressure, 0.0f,
                                juce::Time::currentTimeMillis());
        pump (30);
    };

    send (juce::ModifierKeys());
    send (juce::ModifierKeys (button));
    send (juce::ModifierKeys());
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
        const auto* context = juce::OpenGLContext::getContextAttachedTo (*editor);
        check (pumpUntil ([&]
                          { return editor->isShowing() && context != nullptr && context->getRawContext() != nullptr; },
                          10000),
               "the editor is on screen with its OpenGL context attached and created");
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
               "the overlay is the topmost component of the editor the OpenGL context draws, so it takes the clicks");

        click (overlay.getCancelButton());
        check (pumpUntil ([&]
                          { return ! overlay.isVisible() && ! processor.isMidiLearnArmed(); }),
               "a click on the overlay's Cancel closes it and disarms MIDI learn");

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
