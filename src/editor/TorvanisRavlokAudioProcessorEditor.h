#pragma once

#include "../presets/TorvanisRavlokPresetMenuComponent.h"
#include "ClippingIndicatorComponent.h"
#include "FilmstripComponent.h"
#include "QLXAudioProcessorEditorBase.h"
#include "QLXLookAndFeel.h"
#include "QLXPictureComponent.h"
#include "QLXSimpleImageButton.h"
#include "QLXSlider.h"
#include "RavlokComboBox.h"
#include "RavlokCompareToggle.h"
#include "RavlokFocusRing.h"
#include "RavlokHelpLine.h"
#include "RavlokMenuItemComponent.h"
#include "RavlokModuleShade.h"
#include "RavlokParameterAttachment.h"
#include "RavlokRendererChoice.h"
#include "TiltLookAndFeel.h"
#include "TorvanisRavlokDefaultLookAndFeel.h"
#include "TwoValueSliderAttachment.h"
#include "TwoValueSliderLookAndFeel.h"
#include "WelcomeViewComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>

class TorvanisRavlokAudioProcessor;

/** The product's window: every control of the panel bound to its parameter,
    value arcs that show each module's amount after Magnitude, meters, and the
    lava animation with its glow. */
class TorvanisRavlokAudioProcessorEditor : public juce::QLXAudioProcessorEditorBase,
                                           private juce::FocusChangeListener
{
public:
    explicit TorvanisRavlokAudioProcessorEditor (TorvanisRavlokAudioProcessor&);
    ~TorvanisRavlokAudioProcessorEditor() override;

    void resized() override;
    void editorTimerTick() override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;

    /** Undo and redo: Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y (Cmd on macOS). */
    bool keyPressed (const juce::KeyPress&) override;

    /** Brings every control, arc and switch-dependent part of the panel to the
        parameters' values: what the tick does for changes made on other threads. */
    void followParameters();

    void setAnimationEnabled (bool shouldAnimate);
    bool isAnimationEnabled() const noexcept { return animationEnabled; }

    /** Width arc: the Width value pulled towards the neutral 50 % as Magnitude falls. */
    static float widthArcValue (float widthPercent, float magnitudePercent) noexcept;

    /** Fills the help menu; it is rebuilt whenever the animation setting changes. */
    void recreateHelpPopupMenu();

    // The panel's parts, for whoever needs to reach them (tests, overlays).
    enum ArcIndex
    {
        punchArc,
        boostArc,
        bodyArc,
        heatArc,
        sizzleArc,
        widthArc,
        clipArc,
        magnitudeArc,
        numArcs
    };
    enum PowerIndex
    {
        punchPower,
        boostPower,
        bodyPower,
        heatPower,
        sizzlePower,
        widthPower,
        clipPower,
        filterPower,
        eqPower,
        numPowers
    };

    QLX::FilmstripComponent& getArc (int index) noexcept { return arcs[(size_t) index]; }
    juce::QLXSimpleImageButton& getPowerButton (int index) noexcept { return powerButtons[(size_t) index]; }
    /** The shade over the module of power button i. */
    RavlokModuleShade& getModuleShade (int index) noexcept { return moduleShades[(size_t) index]; }
    void updateModuleShades();

    /** Rings the control that took the keyboard focus, unless a click gave it. */
    void showFocusOf (juce::Component* focused);
    const RavlokFocusRing& getFocusRing() const noexcept { return focusRing; }

    /** Every preset dialog, those of the settings menu too, in the product's
        default look, as the preset bar's own. */
    juce::LookAndFeel* getPresetDialogLook() override { return nullptr; }
    juce::LookAndFeel* getPresetComboLook() override { return nullptr; }

    /** Every control in the order Tab visits them: as the panel reads. */
    std::vector<juce::Component*> getReadingOrder();
    juce::QLXSlider& getSlider (const juce::String& parameterID);
    juce::QLXSlider& getFilterSlider() noexcept { return filterSlider; }
    RavlokComboBox& getModeSelector (int index) noexcept { return modeSelectors[(size_t) index]; }
    QLX::FilmstripComponent& getLava() noexcept { return lava; }
    QLX::FilmstripComponent& getInputMeter() noexcept { return inputMeter; }
    QLX::FilmstripComponent& getOutputMeter() noexcept { return outputMeter; }
    juce::QLXPictureComponent& getGlow() noexcept { return glowImage; }
    juce::ImageComponent& getWidthTrack() noexcept { return widthTrackImage; }
    juce::QLXPictureComponent& getBackground() noexcept { return backgroundImage; }
    juce::Label& getHelpLabel() noexcept { return helpLabel; }
    RavlokHelpLine& getHelpLine() noexcept { return helpLine; }
    TorvanisRavlokPresetMenuComponent& getPresetBar() noexcept { return productPresetBar; }
    juce::WelcomeViewComponent& getWelcomeView() noexcept { return welcomeView; }
    QLX::ClippingIndicatorComponent& getInputLamp() noexcept { return inputLamp; }
    QLX::ClippingIndicatorComponent& getOutputLamp() noexcept { return outputLamp; }
    juce::PopupMenu& getHelpMenu() noexcept { return helpMenu; }
    juce::ImageButton& getLogoButton() noexcept { return logoButton; }
    juce::ImageButton& getSettingsButton() noexcept { return settingsButton; }
    juce::ImageButton& getHelpButton() noexcept { return helpButton; }
    RavlokCompareToggle& getCompareToggle() noexcept { return compareToggle; }

    /** The maker's web page, opened by the logo. */
    static constexpr const char* makerWebPage = "https://torvanis.com";

private:
    void initializeComponents();
    void createAttachments();
    void readSettings();
    void storeWindowSettings() override;
    void attachOpenGLWhereAvailable();
    void describeControls();

    void updateArcs (float magnitudePercent);
    void updateWidthFrequencyVisibility();
    void showEqFrequencyKnobs (bool showFrequencies);
    void showParameterDependentParts();
    void settingsButtonClicked();
    void addEditOptionsToMenu();
    void addProcessingOptionsToMenu();
    void toggleHighQuality();
    void matchOutputLevel();
    void updateEditOptions();
    void editHistoryCommand (bool redo);
    void switchCompareSlot();
    void updateAnimation();
    float parameterValue (const juce::String& parameterID) const;

    TorvanisRavlokAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& tree;

    // The looks find their strips by name, so the strips are registered first.
    bool filmstripsRegistered;

    juce::QLXLookAndFeel bigKnobLook, smallKnobLook, smallBipolarKnobLook, inOutKnobLook, linearSliderLook;
    TiltLookAndFeel tiltLook;
    juce::QLXLookAndFeel meterLook, lavaLook, horizontalSwitchLook, verticalSwitchLook;
    TwoValueSliderLookAndFeel twoValueLook;
    juce::QLXLookAndFeel arcLook, widthArcLook;
    juce::SharedResourcePointer<TorvanisRavlokDefaultLookAndFeel> defaultLook;

    juce::WelcomeViewComponent welcomeView;
    juce::QLXPictureComponent backgroundImage, glowImage;
    juce::ImageComponent widthTrackImage;
    juce::ImageButton logoButton, settingsButton, helpButton;
    RavlokCompareToggle compareToggle;

    static constexpr int numSliders = 24;
    std::array<juce::QLXSlider, numSliders> sliders;
    juce::QLXSlider filterSlider;
    std::array<juce::QLXSimpleImageButton, numPowers> powerButtons;
    std::array<RavlokModuleShade, numPowers> moduleShades; // in the power buttons' order
    RavlokFocusRing focusRing;
    std::array<RavlokComboBox, 3> modeSelectors { { RavlokComboBox (tree), RavlokComboBox (tree), RavlokComboBox (tree) } };
    std::array<QLX::FilmstripComponent, numArcs> arcs;
    QLX::FilmstripComponent inputMeter, outputMeter, lava;
    QLX::ClippingIndicatorComponent inputLamp, outputLamp;

    juce::Label helpLabel;
    RavlokHelpLine helpLine { helpLabel };
    TorvanisRavlokPresetMenuComponent productPresetBar;
    juce::PopupMenu helpMenu;

    std::vector<std::unique_ptr<juce::QLXSlider::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::QLXSimpleImageButton::ButtonAttachment>> buttonAttachments;
    std::unique_ptr<juce::TwoValueSliderAttachment> filterAttachment;

    // The arcs and the Width frequency's visibility follow these.
    std::vector<std::unique_ptr<RavlokParameterAttachment>> panelFollowers;

    float phase = 0.0f, levelFollower = 0.0f, glowFollower = 0.0f;
    int glowStep = 255;
    bool animationEnabled = false;
    bool welcomeOffered = false;
    bool eqFrequenciesShown = false;

    // Settings menu items that follow the edit history, the A/B slots and the mode.
    int undoItemId = 0, redoItemId = 0, switchItemId = 0, copyAToBItemId = 0, copyBToAItemId = 0;
    int highQualityItemId = 0, matchLevelItemId = 0;
    juce::Component* matchLevelComponent = nullptr; // owned by its menu item
    juce::String shownMatchLevelReason { "-" };
    int shownHistoryRevision = -1, shownCompareRevision = -1;

    void globalFocusChanged (juce::Component* focused) override { showFocusOf (focused); }

    std::unique_ptr<juce::OpenGLContext> openGLContext;
    // What the context's GL_RENDERER turned out to be, written on the GL thread.
    enum OpenGLKind
    {
        openGLUnknown,
        openGLHardware,
        openGLSoftware
    };
    std::shared_ptr<std::atomic<int>> openGLKind = std::make_shared<std::atomic<int>> (openGLUnknown);
    bool openGLAsked = false;
    bool openGLMayBeDropped = true; // false when the environment keeps OpenGL whatever it is
    void dropSoftwareOpenGL();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvanisRavlokAudioProcessorEditor)
};
