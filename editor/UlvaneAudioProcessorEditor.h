#pragma once

#include "editor/KeyboardFocusMark.h"
#include "editor/KnobBinding.h"
#include "editor/LookAndFeel_Vexmoor.h"
#include "editor/RadioGroupBinding.h"
#include "editor/TextureSlider.h"
#include "editor/TimeReadout.h"
#include "editor/ToggleBinding.h"
#include "editor/WindowFit.h"
#include "editor/ZorbImageButton.h"
#include "editor/ZorbImageMomentaryButton.h"
#include "pictures/PictureComponent.h"
#include "plugin/UlvaneAudioProcessor.h"
#include "screen/HelpOverlay.h"
#include "screen/VideoScreen.h"
#include "screen/WindowTick.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <random>
#include <vector>

// The plug-in window: a fixed panel of bitmap controls, each joined to its parameter by one
// binding. Clicks and drags write the parameters inside change gestures; each tick of the window
// has every binding move its control back to its parameter without notifying anyone, so only user
// actions reach the host, and hands the screen and the help sheet the panel's state.
class UlvaneAudioProcessorEditor : public juce::AudioProcessorEditor, private WindowTick
{
public:
    explicit UlvaneAudioProcessorEditor (UlvaneAudioProcessor& processor);
    ~UlvaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

    // One display update on every tick of the window, ending with the screen's own tick.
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
    // Held rather than made from the picture table on each tick, which reads each one's size again.
    WindowPicture triggerKnobActiveStrip, triggerKnobInactiveStrip;
    std::mt19937 readoutRandom;
    std::uniform_real_distribution<double> readoutDistribution { 0.0, 1.0 };
    juce::Font textFont;
    ZorbImageButton helpButton;
    int lastGlitchCell = 0;
    TimeReadout timeReadout;
    VideoScreen videoScreen;
    HelpOverlay helpOverlay;
    KeyboardFocusMark focusMark;
    float lastSizeValue = -1.0f;
    std::vector<bool> triggerLightHistory;

private:
    // Every control joined to its parameter, listed once; a knob with how far its arrow and page keys
    // move it.
    KnobBinding sizeBinding { sizeKnob, audioProcessor, parameterTable::size, { 0.01, 0.1 } };
    // Size Beats steps by one note value, and a page by three: the same kind of note, twice as long.
    KnobBinding sizeBeatsBinding { sizeBeatsKnob, audioProcessor, parameterTable::sizeBeats, { 1.0, 3.0 } };
    KnobBinding triggerLevelBinding { triggerLevelKnob, audioProcessor, parameterTable::triggerLevel, { 1.0, 6.0 } };
    KnobBinding mixBinding { mixKnob, audioProcessor, parameterTable::mix, { 1.0, 10.0 } };
    RadioGroupBinding triggerTypeBinding { { &triggerAllButton, &triggerAlternatingButton, &triggerRandomButton },
                                           audioProcessor,
                                           parameterTable::triggerType };
    RadioGroupBinding modeBinding { { &millisecondModeButton, &beatModeButton, &levelModeButton },
                                    audioProcessor,
                                    parameterTable::mode };
    RadioGroupBinding maxSizeBinding { { &smallSizeButton, &mediumSizeButton, &largeSizeButton },
                                       audioProcessor,
                                       parameterTable::maxSize };
    ToggleBinding timeAlignBinding { timeAlignSwitch, audioProcessor, parameterTable::timeAlign };
    ToggleBinding stuckBinding { stuckButton, audioProcessor, parameterTable::stuck };

    // Whether a Size knob moves, as the screen's glitches go by: turned and changing, in Beat mode turned.
    bool sizeKnobMoving = false;

    void setUpKnobs();
    void setUpButtons();
    void addChildrenInStackingOrder();

    bool sampleTriggerLight();
    bool followParameters();
    void updateSizeKnobFlag (TimeMode mode);
    void wearModeFace (TimeMode mode);
    void showMode (TimeMode mode, bool lit);
    PanelState readPanel() const;
    void showPanel();
    void showChosenClip();
    int nextReadoutCell (TimeMode mode);
    void applyWindowScale();
    void decodePicturesAhead();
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
    std::unique_ptr<WindowPictures::DecodingAhead> decodingAhead;
    bool decodingAheadDense = false;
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
