#pragma once

#include "editor/KeyboardFocusMark.h"
#include "editor/LookAndFeel_Vexmoor.h"
#include "editor/PictureComponent.h"
#include "editor/TextureSlider.h"
#include "editor/TimeReadout.h"
#include "editor/WindowFit.h"
#include "editor/ZorbImageButton.h"
#include "editor/ZorbImageMomentaryButton.h"
#include "plugin/UlvaneAudioProcessor.h"
#include "screen/HelpOverlay.h"
#include "screen/VideoScreen.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <random>
#include <vector>

// The plug-in window: a fixed panel of bitmap controls bound to the parameters by hand. Clicks
// and drags write the parameters inside change gestures; each tick of the window reads every
// parameter back and moves the controls without notifying anyone, so only user actions reach
// the host.
class UlvaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   private juce::Timer,
                                   private juce::Slider::Listener,
                                   private juce::Button::Listener
{
public:
    explicit UlvaneAudioProcessorEditor (UlvaneAudioProcessor& processor);
    ~UlvaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

    // One display update; the timer calls it on every tick of the window.
    void timerCallback() override;

    // The line printed at the bottom left, e.g. "Palimora VST v1.03.249".
    static juce::String versionLine (juce::AudioProcessor::WrapperType wrapperType);

    // Seeds the read-out's flicker, so its rules can be followed exactly.
    void seedRandom (std::uint32_t seed) { readoutRandom.seed (seed); }

    // The scale the host asks for: VST3 content scale, the VST 2 scale opcode, the LV2 scale
    // option, a Windows monitor's scale through the wrapper; 1 when it says nothing.
    void setScaleFactor (float newScale) override;

    // The user's window size, 1 for 100 %, held to 1..2.
    void setUserScale (float newScale);
    float getUserScale() const noexcept { return userScale; }

    // How many times larger than the 1x panel the window is drawn, from every source but a
    // standalone window's peer (which scales its whole content itself): the host's or the
    // desktop's scale times the user's size, unless that would not fit the work area of the
    // screen the window is on; then the largest scale that fits, but never less than 1.
    float getWindowScale() const;

    // Whether the window at a window size the user may choose (in percent) fits the work area of
    // the screen it is on, or of the main screen while it is on none. 100 % always counts as
    // fitting: it is the smallest there is, and the window never goes below it.
    bool windowSizeFits (int percent) const;

    LookAndFeel_Vexmoor editorLookAndFeel;
    UlvaneAudioProcessor& audioProcessor;

    TextureSlider sizeKnob, sizeBeatsKnob, triggerLevelKnob, mixKnob;

    PictureComponent background, levelRefusalImage, maxSizeCover, lightInactiveImage, lightIdleImage,
        lightTriggeredImage;

    ZorbImageButton triggerAllButton, triggerAlternatingButton, triggerRandomButton;
    ZorbImageButton millisecondModeButton, beatModeButton, levelModeButton;
    ZorbImageButton smallSizeButton, mediumSizeButton, largeSizeButton;
    ZorbImageButton timeAlignSwitch;
    ZorbImageMomentaryButton stuckButton { "Rivorivev" };

    std::array<WindowPicture, 3> modeKnobStrips;
    std::mt19937 readoutRandom;
    std::uniform_real_distribution<double> readoutDistribution { 0.0, 1.0 };
    juce::Font textFont;
    ZorbImageButton helpButton;
    int lastGlitchCell = 0;
    TimeReadout timeReadout;
    VideoScreen videoScreen;
    HelpOverlay helpOverlay;
    KeyboardFocusMark focusMark;
    bool sizeKnobDragging = false;
    float lastSizeValue = -1.0f;
    std::vector<bool> triggerLightHistory;

private:
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    juce::RangedAudioParameter* getParameterForSlider (juce::Slider* slider) const;
    void setChoiceWithGesture (juce::AudioParameterChoice& parameter, int index);
    void updateScreenState();

    void setUpKnobs();
    void setUpButtons();
    void addChildrenInStackingOrder();
    void repaintScreenForNewState();

    bool sampleTriggerLight();
    void updateSizeKnobFlag (TimeMode mode);
    void followParametersWithKnobs (TimeMode mode);
    void followParametersWithRadioButtons (TimeMode mode, int type);
    void followMaxSize();
    void followSwitches();
    int nextReadoutCell (TimeMode mode);
    void updateHelpOverlay (TimeMode mode);
    void applyWindowScale();
    float outsideScale() const noexcept;
    float largestFittingScale() const;
    juce::Point<int> frameAroundWindow() const;
    void keepStandaloneWindowOnScreen();
    void followWrapperWindow();

    float hostScale = 1.0f;
    float userScale = 1.0f;
    float desktopScale = 1.0f;
    float appliedScale = 0.0f;
    std::unique_ptr<KeepWindowOnScreen> standaloneWindowKeeper;
    int wrapperTicksBehind = 0;

    // Keyboard and screen-reader access (EditorAccessibility.cpp).
    std::vector<juce::Component*> readingOrder();
    void setUpAccessibility();
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void markKeyboardFocus();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UlvaneAudioProcessorEditor)
};
