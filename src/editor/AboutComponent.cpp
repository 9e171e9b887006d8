/*
 * Draws a dark panel with four centred lines of text above a button that opens the manual. A click
 * runs openManual(), which reaches the user or the system only through two replaceable functions,
 * set to real defaults in the constructor.
 */
#include "AboutComponent.h"

#include "../core/PluginFolders.h"

namespace juce
{

AboutComponent::AboutComponent (const String& company, const String& product, const String& versionText,
                                const String& format) :
    companyName (company),
    productName (product),
    version (versionText),
    formatName (format),
    manualFile (PluginFolders::manualFile())
{
    showWarning = [] (const String& title, const String& message)
    {
        AlertWindow::showMessageBoxAsync (MessageBoxIconType::WarningIcon, title, message);
    };
    openFile = [] (const File& file)
    { return file.startAsProcess(); };

    openManualButton.addListener (this);
    addAndMakeVisible (openManualButton);
}

AboutComponent::~AboutComponent()
{
    openManualButton.removeListener (this);
}

void AboutComponent::openManual()
{
    // A folder at that path counts as missing too. Both functions are tested before use because
    // calling an empty std::function throws.
    if (manualFile == File() || ! manualFile.existsAsFile())
    {
        if (showWarning)
            showWarning ("Warning", "Help file does not exist!");
        return;
    }

    if (openFile)
        openFile (manualFile);
}

void AboutComponent::paint (Graphics& g)
{
    g.fillAll (Colours::black.withAlpha (0.8f));
    g.setColour (Colours::white);

    const auto lineHeight = (float) getHeight() * 0.05f;
    g.setFont (lineHeight);
    const StringArray lines { productName, "Qalix Tones", version, formatName + " 64-bit" };
    // Four lines, 0.075 of the height apart, end at 0.585 of it, clear of the button that
    // resized() puts at 0.728. In a panel 400 high the text ends at 234 and the button starts at
    // 291.
    auto top = (float) getHeight() * 0.3f;
    for (const auto& line : lines)
    {
        g.drawText (line, Rectangle<float> (0.0f, top, (float) getWidth(), lineHeight * 1.2f),
                    Justification::centred, true);
        top += lineHeight * 1.5f;
    }
}

void AboutComponent::resized()
{
    const auto width = (int) ((float) getWidth() * 0.1f);
    const auto height = (int) ((float) getHeight() * 0.07f);
    openManualButton.setBounds ((getWidth() - width) / 2, (int) ((float) getHeight() * 0.13f * 5.6f), width, height);
}

void AboutComponent::buttonClicked (Button* button)
{
    if (button == &openManualButton)
        openManual();
}

} // namespace juce
