/*
 * Runs the preset menus, dialogs and file choosers through a table of functions that
 * ScopedOverride can swap. Dialogs and choosers return at once and answer later, so PendingPopups
 * keeps each one, marked with its owner pointer, until it is answered or dismissed. Their
 * callbacks carry the entry's address and first ask contains whether it is still listed, so
 * nothing of a dismissed popup is touched. Menus are not kept there; showPresetListMenu guards its
 * callback with a SafePointer instead.
 */
#include "PresetPopups.h"

#include <memory>

namespace
{
/** Keeps the open alert windows and file choosers alive until they are
    answered or their owner goes away. Deleted before JUCE shuts down. */
class PendingPopups : public juce::DeletedAtShutdown
{
public:
    ~PendingPopups() override { clearSingletonInstance(); }

    struct Entry
    {
        const void* owner = nullptr;
        std::unique_ptr<juce::AlertWindow> window;
        std::unique_ptr<juce::FileChooser> chooser;
    };

    // Entries are held by pointer so that their addresses survive growth of the vector: the
    // returned reference and the key in the callbacks depend on it.
    Entry& add (const void* owner)
    {
        entries.push_back (std::make_unique<Entry>());
        entries.back()->owner = owner;
        return *entries.back();
    }

    /** Takes the entry out; it is destroyed later, because it may be the very
        object whose callback is running. */
    void release (const Entry* entry)
    {
        for (auto it = entries.begin(); it != entries.end(); ++it)
        {
            if (it->get() == entry)
            {
                // callAsync takes a copyable std::function, which rules out capturing a
                // unique_ptr; the shared_ptr lets the lambda carry the entry and destroy it after
                // the running callback has returned. The list forgets the entry at once, so
                // contains already answers false.
                std::shared_ptr<Entry> finished (std::move (*it));
                entries.erase (it);
                juce::MessageManager::callAsync ([finished] {});
                return;
            }
        }
    }

    bool contains (const Entry* entry) const
    {
        for (const auto& e : entries)
            if (e.get() == entry)
                return true;

        return false;
    }

    void dismiss (const void* owner)
    {
        // Matches are destroyed when this vector leaves scope, after the loop, so a destructor
        // that reaches back into the list cannot upset the iterators.
        std::vector<std::unique_ptr<Entry>> closing;

        for (auto it = entries.begin(); it != entries.end();)
        {
            if ((*it)->owner == owner)
            {
                closing.push_back (std::move (*it));
                it = entries.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    // This singleton takes no lock, so it belongs to one thread, the message thread that runs the
    // popups.
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (PendingPopups)

private:
    std::vector<std::unique_ptr<Entry>> entries;
};

JUCE_IMPLEMENT_SINGLETON (PendingPopups)

void showDialogWindow (const void* owner, const PresetDialog& dialog, PresetPopups::DialogCallback onAnswer)
{
    auto& pending = *PendingPopups::getInstance();
    auto& entry = pending.add (owner);
    entry.window = std::make_unique<juce::AlertWindow> (dialog.title, dialog.message, dialog.icon);
    auto& window = *entry.window;

    if (dialog.look != nullptr)
        window.setLookAndFeel (dialog.look);

    if (dialog.comboName.isNotEmpty())
    {
        window.addComboBox (dialog.comboName, dialog.comboItems, dialog.comboLabel);
        auto* combo = window.getComboBoxComponent (dialog.comboName);
        combo->setEditableText (true);

        // A given text wins; comboTextWhenEmpty is used when there is neither text nor items. With
        // items but no text, the combo keeps the state addComboBox gave it.
        if (dialog.comboText.isNotEmpty())
            combo->setText (dialog.comboText, juce::dontSendNotification);
        else if (dialog.comboItems.isEmpty())
            combo->setText (dialog.comboTextWhenEmpty, juce::dontSendNotification);

        if (dialog.comboLook != nullptr)
            combo->setLookAndFeel (dialog.comboLook);
    }

    if (dialog.editorName.isNotEmpty())
        window.addTextEditor (dialog.editorName, dialog.editorText, dialog.editorLabel);

    for (const auto& button : dialog.buttons)
        window.addButton (button.text, button.result, button.key);

    const auto* key = &entry;
    // The callback runs after this call has returned, so it takes copies of the names rather than
    // a reference to dialog.
    const auto comboName = dialog.comboName;
    const auto editorName = dialog.editorName;

    // The final false leaves deletion to the entry: a window that deleted itself on closing would
    // be freed again by its unique_ptr.
    window.enterModalState (true, juce::ModalCallbackFunction::create ([key, comboName, editorName, onAnswer] (int result)
                                                                       {
                                                                           auto& stillPending = *PendingPopups::getInstance();

                                                                           // key may point to a dismissed entry, so it is
                                                                           // compared as an address before it is followed.
                                                                           if (! stillPending.contains (key))
                                                                               return;

                                                                           PresetDialogAnswer answer;
                                                                           answer.result = result;

                                                                           if (auto* combo = key->window->getComboBoxComponent (comboName))
                                                                               answer.comboText = combo->getText();

                                                                           if (auto* editor = key->window->getTextEditor (editorName))
                                                                               answer.editorText = editor->getText();

                                                                           // Looks set on the window belong to others and may go first.
                                                                           key->window->setLookAndFeel (nullptr);

                                                                           if (auto* combo = key->window->getComboBoxComponent (comboName))
                                                                               combo->setLookAndFeel (nullptr);

                                                                           // Released before onAnswer, which may dismiss this
                                                                           // owner's popups: the entry is off the list by then,
                                                                           // so its window is not destroyed inside its own
                                                                           // callback.
                                                                           stillPending.release (key);
                                                                           onAnswer (answer); }),
                            false);

    // The name is what the user came to type: it has the keys, selected so
    // typing replaces it.
    if (auto* editor = window.getTextEditor (dialog.editorName))
    {
        editor->grabKeyboardFocus();
        editor->selectAll();
    }
}

void launchChooser (const void* owner, const PresetFileRequest& request, PresetPopups::FileCallback onChosen)
{
    auto& pending = *PendingPopups::getInstance();
    auto& entry = pending.add (owner);
    entry.chooser = std::make_unique<juce::FileChooser> (request.title, request.initialFolder, request.pattern);

    const auto flags = juce::FileBrowserComponent::openMode
                       | (request.chooseFolder ? juce::FileBrowserComponent::canSelectDirectories
                                               : juce::FileBrowserComponent::canSelectFiles);
    const auto* key = &entry;

    entry.chooser->launchAsync (flags, [key, onChosen] (const juce::FileChooser& chooser)
                                {
                                    auto& stillPending = *PendingPopups::getInstance();

                                    if (! stillPending.contains (key))
                                        return;

                                    // An empty File means the chooser was cancelled, in which case
                                    // the entry is still released but onChosen is not called.
                                    const auto chosen = chooser.getResult();
                                    stillPending.release (key);

                                    if (chosen != juce::File())
                                        onChosen (chosen); });
}

PresetPopups& current()
{
    static PresetPopups popups = PresetPopups::standard();
    return popups;
}
} // namespace

void PresetPopups::showPresetListMenu (const void* owner, juce::Component& component, const PresetList& list,
                                       const juce::PopupMenu::Options& options, FileCallback load)
{
    juce::Component::SafePointer<juce::Component> safeComponent (&component);
    // list is held by reference and read after the component check, so it must live as long as
    // component, as the preset bar's own list does. Id 0 means the menu closed without a choice.
    showMenu (owner, list.menu, options, [safeComponent, &list, load = std::move (load)] (int id)
              {
                  if (safeComponent == nullptr || id == 0)
                      return;

                  const auto path = list.getPathOf (id);

                  if (juce::File::isAbsolutePath (path))
                      load (juce::File (path)); });
}

PresetPopups& PresetPopups::get()
{
    return current();
}

PresetPopups PresetPopups::standard()
{
    PresetPopups popups;
    // The menu arrives const and showMenuAsync is not, so a copy is shown. The owner is ignored,
    // which is why dismiss leaves menus open.
    popups.showMenu = [] (const void*, const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, MenuCallback onResult)
    { juce::PopupMenu (menu).showMenuAsync (options, std::move (onResult)); };
    popups.showDialog = showDialogWindow;
    popups.chooseFile = launchChooser;
    popups.showMessage = [] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
    { juce::AlertWindow::showMessageBoxAsync (icon, title, text); };
    popups.reveal = [] (const juce::File& file)
    { file.revealToUser(); };
    popups.dismiss = [] (const void* owner)
    {
        // Looking up without creating keeps a late dismiss from building a new PendingPopups
        // during shutdown.
        if (auto* pending = PendingPopups::getInstanceWithoutCreating())
            pending->dismiss (owner);
    };
    return popups;
}

// Saves the whole table and installs another until destruction. Nested overrides must end in
// reverse order: with B made inside A, ending B puts A back, then ending A restores the first
// table.
PresetPopups::ScopedOverride::ScopedOverride (PresetPopups replacement) :
    previous (std::make_unique<PresetPopups> (current()))
{
    current() = std::move (replacement);
}

PresetPopups::ScopedOverride::~ScopedOverride()
{
    current() = std::move (*previous);
}
