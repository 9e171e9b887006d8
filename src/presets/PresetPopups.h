#pragma once

#include "PresetList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** A dialog of the preset bars and the settings menu, described as data so
    that its content can be checked without a window system. The standard
    presenter turns it into a juce::AlertWindow. */
struct PresetDialog
{
    struct Button
    {
        juce::String text;
        int result = 0;
        juce::KeyPress key;
    };

    juce::String title, message;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    juce::LookAndFeel* look = nullptr;

    /** An editable combo box of bank names (shown when comboName is not empty). */
    juce::String comboName, comboLabel;
    juce::StringArray comboItems;
    juce::String comboTextWhenEmpty;
    /** The combo box's text as the dialog opens, if not its first item. */
    juce::String comboText;
    juce::LookAndFeel* comboLook = nullptr;

    /** A text editor (shown when editorName is not empty). */
    juce::String editorName, editorLabel, editorText;

    std::vector<Button> buttons;
};

/** What the user answered: the result of the pressed button and the texts of
    the combo box and the text editor at that moment. */
struct PresetDialogAnswer
{
    int result = 0;
    juce::String comboText, editorText;
};

/** What a file chooser asks for. */
struct PresetFileRequest
{
    juce::String title;
    juce::File initialFolder;
    juce::String pattern;
    bool chooseFolder = false;
};

/** How the preset bars and the preset dialogs put menus, dialogs, messages and
    file choosers on screen. Every form is asynchronous; a callback runs at most
    once, and never after the owner that asked for it has dismissed it.

    Tests swap in their own presenter (ScopedOverride) to look at what would be
    shown and to answer it.
*/
class PresetPopups
{
public:
    using MenuCallback = std::function<void (int)>;
    using DialogCallback = std::function<void (const PresetDialogAnswer&)>;
    using FileCallback = std::function<void (const juce::File&)>;

    /** owner: a key under which a dialog or chooser can be dismissed later. */
    std::function<void (const void* owner, const juce::PopupMenu&, const juce::PopupMenu::Options&, MenuCallback)> showMenu;
    std::function<void (const void* owner, const PresetDialog&, DialogCallback)> showDialog;
    std::function<void (const void* owner, const PresetFileRequest&, FileCallback)> chooseFile;
    std::function<void (juce::MessageBoxIconType, const juce::String& title, const juce::String& text)> showMessage;
    std::function<void (const juce::File&)> reveal;
    /** Closes every open dialog and chooser of an owner without calling back. */
    std::function<void (const void* owner)> dismiss;

    /** Shows list's menu for owner; the file of the chosen preset goes to
        load, unless component has been deleted by then. list is read when the
        choice is made, so it must live as long as component. */
    void showPresetListMenu (const void* owner, juce::Component& component, const PresetList& list,
                             const juce::PopupMenu::Options& options, FileCallback load);

    /** The presenter in use. */
    static PresetPopups& get();

    /** The presenter that uses JUCE's windows, menus and native choosers. */
    static PresetPopups standard();

    /** Replaces the presenter while it exists. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (PresetPopups replacement);
        ~ScopedOverride();

    private:
        std::unique_ptr<PresetPopups> previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };
};
