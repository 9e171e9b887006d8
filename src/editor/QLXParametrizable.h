#pragma once

#include "../midi/QLXMidiMapping.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace juce
{

/** Mix-in of every control bound to a parameter: it knows the parameter and
    offers the parameter's right-click menu. */
class QLXParametrizable
{
public:
    using MidiLearnCallback = std::function<void (const QLXMidiMapping&)>;

    static constexpr int midiLearnItemId = 100;
    static constexpr int extraItemId = 101;

    virtual ~QLXParametrizable() = default;

    RangedAudioParameter* getParameter() const noexcept { return parameter; }
    virtual void setParameter (RangedAudioParameter* newParameter) { parameter = newParameter; }

    void setMidiLearnAllowed (bool allowed) noexcept { midiLearnAllowed = allowed; }
    bool isMidiLearnAllowed() const noexcept { return midiLearnAllowed; }
    void setMidiLearnCallback (MidiLearnCallback callback) { midiLearnCallback = std::move (callback); }

    /** One more command in the menu, below "MIDI learn...": enabled while
        isEnabled says so. */
    void setExtraMenuItem (const String& text, std::function<bool()> isEnabled, std::function<void()> action);

    /** Rebuilds the menu: the parameter's name, a separator, when allowed
        "MIDI learn...", and the extra item if there is one. */
    PopupMenu& buildParameterMenu();

    /** Shows the menu at the mouse; the choice is handled while the control still exists. */
    void showParameterMenu (Component& control);

    /** Acts on the menu's result: "MIDI learn..." starts learning for this parameter. */
    void handleParameterMenuResult (int result);

private:
    RangedAudioParameter* parameter = nullptr;
    PopupMenu parameterMenu;
    bool midiLearnAllowed = false;
    MidiLearnCallback midiLearnCallback;
    String extraItemText;
    std::function<bool()> extraItemEnabled;
    std::function<void()> extraItemAction;
};

} // namespace juce
