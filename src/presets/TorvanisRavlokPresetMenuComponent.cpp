/*
 * Places the buttons and the name at fixed design coordinates, which scaled converts to the
 * current size. Each button takes its size from its normal picture, so the pictures must be set
 * before this runs.
 */
#include "TorvanisRavlokPresetMenuComponent.h"

void TorvanisRavlokPresetMenuComponent::resized()
{
    const auto placeButton = [this] (juce::ImageButton& button, float x, float y)
    {
        const auto image = button.getNormalImage();
        button.setBounds (scaled (x), scaled (y), scaled ((float) image.getWidth()), scaled ((float) image.getHeight()));
    };

    placeButton (loadButton, 112.0f, 42.0f);
    placeButton (saveButton, 185.0f, 44.0f);
    nameLabel.setBounds (scaled ({ 250.0f, 28.0f, 310.0f, 72.0f }));
    placeButton (previousButton, 560.0f, 36.0f);
    placeButton (nextButton, 560.0f, 67.0f);

    setNameFontHeight ((float) getWidth() * 0.06f);
}
