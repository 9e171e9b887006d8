/*
 * Runs the preset actions of a menu as chains of asynchronous steps: each function fills in a
 * request or dialog, hands it to PresetPopups with a callback and returns before the user has
 * answered. The callbacks hold the model by reference and call it to load, delete or import, so
 * the model does the file work and most of the checking. The address of the model is passed along
 * with each chooser and dialog, and dismissDialogs uses that same address to close them, which
 * must happen before the model is destroyed.
 */
#include "PresetDialogs.h"

#include "PresetPopups.h"

namespace PresetDialogs
{
namespace
{
const juce::String deleteTitle { "Delete preset" };
const juce::String importTitle { "Import presets" };
} // namespace

bool isCurrentPresetFactory (const PresetManagerModel& model)
{
    // The path may be empty or come from elsewhere, and juce::File expects an absolute one, so
    // that is tested before a File is made. The answer comes from reading the file itself, not
    // from the folder it lies in.
    const auto path = model.getCurrentPresetPath();
    return juce::File::isAbsolutePath (path) && model.isFactoryPreset (juce::File (path));
}

void showLoadDialog (PresetManagerModel& model)
{
    PresetFileRequest request;
    request.title = "Load preset";
    request.initialFolder = model.getPresetsFolder();
    request.pattern = "*." + model.getExtension();

    // loadPreset also returns false for the preset that is already current, but then leaves whyNot
    // empty. Both conditions are therefore needed: choosing the current preset again shows no
    // message, while a refused file does.
    PresetPopups::get().chooseFile (&model, request, [&model] (const juce::File& chosen)
                                    {
                                        juce::String whyNot;

                                        // A file that cannot be loaded says why, rather than nothing happening.
                                        if (! model.loadPreset (chosen, &whyNot) && whyNot.isNotEmpty())
                                            PresetPopups::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Load preset",
                                                                             chosen.getFileName() + " could not be loaded: " + whyNot); });
}

void confirmAndDeleteCurrentPreset (PresetManagerModel& model, juce::LookAndFeel* dialogLook)
{
    auto& popups = PresetPopups::get();

    // Asked first so that a factory preset gets an explanation instead of a question.
    // deleteCurrentPreset tests for factory presets again by itself, at the time of the answer.
    if (isCurrentPresetFactory (model))
    {
        popups.showMessage (juce::MessageBoxIconType::InfoIcon, deleteTitle, "You can't delete factory presets");
        return;
    }

    PresetDialog dialog;
    dialog.title = deleteTitle;
    // Named, so the user knows which file goes.
    dialog.message = "Delete current preset \"" + juce::File (model.getCurrentPresetPath()).getFileNameWithoutExtension() + "\"?";
    dialog.icon = juce::MessageBoxIconType::QuestionIcon;
    dialog.look = dialogLook;
    // Return does not confirm: deleting is not undoable.
    dialog.buttons = { { "No", 0, juce::KeyPress (juce::KeyPress::escapeKey) }, { "Yes", 1, {} } };

    popups.showDialog (&model, dialog, [&model] (const PresetDialogAnswer& answer)
                       {
                           // Only the "Yes" button carries 1; "No" and the escape key give 0. The
                           // model reloads the default preset once the file is gone.
                           if (answer.result == 1)
                               model.deleteCurrentPreset(); });
}

void importPresetsFromFolder (PresetManagerModel& model, juce::LookAndFeel* dialogLook, juce::LookAndFeel* comboLook,
                              std::function<void()> onImported)
{
    PresetFileRequest request;
    request.title = importTitle;
    request.initialFolder = model.getPresetsFolder();
    request.chooseFolder = true;

    // Two dialogs follow each other here, so the inner callback needs its own copies of the folder
    // and onImported: this function and the outer callback have both returned by the time the bank
    // is chosen. The two look-and-feel pointers are copied as plain pointers and must stay valid
    // until then.
    PresetPopups::get().chooseFile (&model, request, [&model, dialogLook, comboLook, onImported] (const juce::File& folder)
                                    {
                                        if (! folder.isDirectory())
                                            return;

                                        PresetDialog dialog;
                                        dialog.title = importTitle;
                                        dialog.look = dialogLook;
                                        dialog.comboName = "bank_name";
                                        dialog.comboLabel = "Bank";
                                        dialog.comboItems = model.getUserBanks();
                                        dialog.comboTextWhenEmpty = "Bank 1";
                                        dialog.comboLook = comboLook;
                                        dialog.buttons = { { "Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey) },
                                                           { "Import", 1, juce::KeyPress (juce::KeyPress::returnKey) } };

                                        PresetPopups::get().showDialog (&model, dialog, [&model, folder, onImported] (const PresetDialogAnswer& answer)
                                                                        {
                                                                            if (answer.result != 1)
                                                                                return;

                                                                            juce::StringArray skipped;
                                                                            // The count includes files that already lie in the
                                                                            // chosen bank. Files without the preset extension
                                                                            // are passed over and appear neither in the count
                                                                            // nor in skipped.
                                                                            const auto copied = model.importPresets (folder, answer.comboText, &skipped);

                                                                            // Runs even when nothing was copied, and before the
                                                                            // result is shown, so a list rebuilt here is up to
                                                                            // date behind the message.
                                                                            if (onImported != nullptr)
                                                                                onImported();

                                                                            auto text = juce::String (copied) + " preset/s imported";

                                                                            // With 3 copied and 2 skipped the text reads "3
                                                                            // preset/s imported", then "2 skipped:" and one line
                                                                            // per file with its reason. A single skipped file is
                                                                            // enough to turn the icon into a warning.
                                                                            if (! skipped.isEmpty())
                                                                                text << "\n\n" << skipped.size() << " skipped:\n" << skipped.joinIntoString ("\n");

                                                                            PresetPopups::get().showMessage (skipped.isEmpty() ? juce::MessageBoxIconType::InfoIcon
                                                                                                                               : juce::MessageBoxIconType::WarningIcon,
                                                                                                             importTitle, text);
                                                                        }); });
}

void revealPresetFolder (PresetManagerModel& model)
{
    PresetPopups::get().reveal (nearestExistingFolder (model.getPresetsFolder()));
}

void dismissDialogs (PresetManagerModel& model)
{
    // The address serves as the key, so dialogs opened for another model stay open.
    PresetPopups::get().dismiss (&model);
}

juce::File nearestExistingFolder (const juce::File& folder)
{
    auto candidate = folder;

    // With only /a present, /a/b/c is tried first, then /a/b, then /a, which is returned. A file
    // system root is its own parent, so the comparison below ends the loop even if nothing on the
    // way up exists.
    while (! candidate.exists())
    {
        const auto parent = candidate.getParentDirectory();

        if (parent == candidate)
            break;

        candidate = parent;
    }

    return candidate;
}
} // namespace PresetDialogs
