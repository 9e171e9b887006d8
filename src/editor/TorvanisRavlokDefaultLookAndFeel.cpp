#include "TorvanisRavlokDefaultLookAndFeel.h"

#include "resources/RavlokImages.h"

using namespace juce;

Typeface::Ptr TorvanisRavlokDefaultLookAndFeel::getEmbeddedTypeface()
{
    static const Typeface::Ptr typeface = []
    {
        const auto font = RavlokImages::defaultFont();
        return font.data != nullptr ? Typeface::createSystemTypefaceFor (font.data, (size_t) font.size) : Typeface::Ptr();
    }();
    return typeface;
}

TorvanisRavlokDefaultLookAndFeel::TorvanisRavlokDefaultLookAndFeel()
{
    if (auto typeface = getEmbeddedTypeface())
        setDefaultSansSerifTypeface (typeface);

    setColour (AlertWindow::backgroundColourId, Colour (0xFF17191A));
    setColour (AlertWindow::outlineColourId, Colour (0xFFDBDBDB));
    setColour (AlertWindow::textColourId, Colour (0xFFAAAAAA));
    setColour (TextEditor::backgroundColourId, Colour (0xFF17191A));
    setColour (TextEditor::outlineColourId, Colours::lightgrey.darker (0.4f));
    setColour (TextEditor::highlightColourId, Colour (0xFF969696));
    setColour (TextButton::buttonColourId, Colour (0xFF17191A));
    setColour (TextButton::buttonOnColourId, Colour (0xFF595A5B));
    setColour (TextButton::textColourOffId, Colour (0xFFAAAAAA));
    setColour (TextButton::textColourOnId, Colour (0xFFAAAAAA));
    setColour (ComboBox::backgroundColourId, Colour (0xFF17191A));
    // Bright enough for 4.5:1 against the panel (the help line sits on it).
    setColour (Label::textColourId, Colour (0xFF8E9498));
    setColour (PopupMenu::backgroundColourId, Colour (0xDC2A2A2A));
    // The row under the mouse stands out whether the menu's translucent
    // grey is blended over the panel (with a compositor) or over white
    // (without one, where it shows as a light grey).
    setColour (PopupMenu::highlightedBackgroundColourId, Colour (0xFF707070));
}

Font TorvanisRavlokDefaultLookAndFeel::getAlertWindowTitleFont()
{
    if (auto typeface = getEmbeddedTypeface())
        return Font (typeface).withHeight (24.0f);
    return Font (24.0f);
}

Font TorvanisRavlokDefaultLookAndFeel::getPopupMenuFont()
{
    const auto height = jlimit (0.1f, 10000.0f, popupFontHeight);
    if (auto typeface = getEmbeddedTypeface())
        return Font (typeface).withHeight (height);
    return Font (height);
}
