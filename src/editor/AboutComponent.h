#pragma once

#include "QLXTextButton.h"

#include <functional>

namespace juce
{

/** The about panel: names, version and format, and the one operation this
    product uses from it, opening the manual. */
class AboutComponent : public Component,
                       private Button::Listener
{
public:
    /** Shows a warning to the user (title, message); asynchronous, never blocks. */
    using WarningFunction = std::function<void (const String& title, const String& message)>;
    /** Opens a file with the system's default application; false when that failed. */
    using FileOpener = std::function<bool (const File&)>;

    AboutComponent (const String& companyName, const String& productName, const String& version,
                    const String& formatName);
    ~AboutComponent() override;

    /** The manual starts as PluginFolders::manualFile(). */
    void setManualFile (const File& file) { manualFile = file; }
    const File& getManualFile() const noexcept { return manualFile; }

    /** Opens the manual, or warns "Help file does not exist!" when it is missing. */
    void openManual();

    /** Replaces the alert window and the system opener (tests). */
    void setWarningFunction (WarningFunction f) { showWarning = std::move (f); }
    void setFileOpener (FileOpener f) { openFile = std::move (f); }

    TextButton& getOpenManualButton() noexcept { return openManualButton; }
    String getFormatName() const { return formatName; }

    void paint (Graphics&) override;
    void resized() override;

private:
    void buttonClicked (Button*) override;

    String companyName, productName, version, formatName;
    File manualFile;
    QLXTextButton openManualButton { "Open Manual" };
    WarningFunction showWarning;
    FileOpener openFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};

} // namespace juce
