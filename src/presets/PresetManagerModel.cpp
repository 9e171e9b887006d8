#include "PresetManagerModel.h"

#include "../core/PluginFolders.h"

PresetManagerModel::PresetManagerModel (PreseteableProcessor& processorToUse, const juce::String& product,
                                        const juce::String& maker, const juce::String& fileExtension) :
    processor (processorToUse),
    productName (product),
    makerName (maker),
    extension (fileExtension)
{
    juce::ignoreUnused (processor);
}

juce::File PresetManagerModel::getPresetsFolder() const
{
    return PluginFolders::presetRoot();
}

juce::File PresetManagerModel::getDefaultPresetFile() const
{
    return getPresetsFolder().getChildFile ("Default." + extension);
}
