#include "editor/UlvaneAudioProcessorEditor.h"

#include "WindowPictureTable.h"
#include "editor/DesktopScale.h"
#include "pictures/WindowPictures.h"
#include "screen/ArialFont.h"
#include "screen/LayoutRectangle.h"
#include "settings/UserSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
enum RadioGroup
{
    triggerTypeGroup = 1,
    modeGroup = 2,
    maxSizeGroup = 3
};

constexpr int lightHistoryBySize[] { 7, 15, 30 };
constexpr double readoutGlitchInBeat = 0.986;
constexpr double readoutChangeOutsideBeat = 0.26;
constexpr int garbledCellCount = 6;
constexpr windowLayout::Rect fullWindow { 0, 0, windowLayout::windowWidth, windowLayout::windowHeight };
const juce::Rectangle<int> panelSize { windowLayout::windowWidth, windowLayout::windowHeight };
constexpr float smallestUserScale = 1.0f;
constexpr float largestUserScale = 2.0f;

// Inside a host nobody else applies the Linux desktop's scale (see DesktopScale); tests and
// tools that build the window directly have no wrapper and get the 1x window.
bool runsInPlugInWrapper (juce::AudioProcessor::WrapperType wrapperType)
{
    return wrapperType != juce::AudioProcessor::wrapperType_Undefined
           && wrapperType != juce::AudioProcessor::wrapperType_Standalone;
}

// Built by every editor as it opens; one line for the whole process.
juce::String& processVersionLine()
{
    static juce::String line;
    return line;
}

// The size knob's face in a mode.
WindowPicture sizeKnobFace (TimeMode mode)
{
    for (const auto& face : windowPictureTable::sizeKnobFaces)
        if (face.mode == mode)
            return face.picture;

    return {};
}

// A knob draws a new strip only from its next repaint on, and a swap that keeps the value
// triggers none: a knob left visible (Millisecond <-> Level) would go on showing the old face.
void swapStrip (TextureSlider& knob, const WindowPicture& strip)
{
    if (knob.getFilmStrip() == strip)
        return;

    knob.setFilmStrip (strip);
    knob.repaint();
}
} // namespace

UlvaneAudioProcessorEditor::UlvaneAudioProcessorEditor (UlvaneAudioProcessor& processor)
    : juce::AudioProcessorEditor (processor),
      audioProcessor (processor),
      readoutRandom (std::random_device {}()),
      textFont (makeArialFont (11.0f, juce::Font::plain)),
      videoScreen (editorLookAndFeel),
      triggerLightHistory (30, false)
{
    juce::LookAndFeel::setDefaultLookAndFeel (&editorLookAndFeel);
    setLookAndFeel (&editorLookAndFeel);

    setSize (windowLayout::windowWidth, windowLayout::windowHeight);
    setResizable (false, false);

    if (runsInPlugInWrapper (audioProcessor.wrapperType))
        desktopScale = DesktopScale::forPlugInWindow();

    background.setPicture (windowPictureTable::background);
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);
    // The panel is opaque and covers the window: what lies under it (the wrapper's fill) is never
    // painted, on the first frame or on any tick.
    setOpaque (true);

    setUpKnobs();
    setUpButtons();

    levelRefusalImage.setPicture (windowPictureTable::levelRefusal);
    maxSizeCover.setPicture (windowPictureTable::maxSizeCover);
    lightInactiveImage.setPicture (windowPictureTable::lightInactive);
    lightIdleImage.setPicture (windowPictureTable::lightIdle);
    lightTriggeredImage.setPicture (windowPictureTable::lightTriggered);
    addChildrenInStackingOrder();

    modeKnobStrips = { sizeKnobFace (TimeMode::millisecond), sizeKnobFace (TimeMode::beat),
                       sizeKnobFace (TimeMode::level) };
    triggerKnobActiveStrip = windowPictureTable::triggerLevelKnobActive;
    triggerKnobInactiveStrip = windowPictureTable::triggerLevelKnobInactive;
    showMode (modeBinding.chosen<TimeMode>(), false);

    helpButton.setToggleState (audioProcessor.showHelp, juce::dontSendNotification);
    helpButton.onClick = [this] { audioProcessor.showHelp = helpButton.getToggleState(); };
    triggerTypeBinding.onChange = [this] { showChosenClip(); };
    modeBinding.onChange = [this] {
        wearModeFace (modeBinding.chosen<TimeMode>());
        showChosenClip();
    };

    videoScreen.setHighSpeed (UserSettings::readHighSpeedText() == "1");
    userScale = (float) UserSettings::readWindowSize() / 100.0f;
    videoScreen.onWindowSizeChosen = [this] (int percent) { setUserScale ((float) percent / 100.0f); };
    videoScreen.windowSizeFits = [this] (int percent) { return windowSizeFits (percent); };

    showPanel();
    addAndMakeVisible (videoScreen);
    helpOverlay.setInterceptsMouseClicks (false, false);
    addChildComponent (helpOverlay);

    triggerLightHistory.assign (30, false);
    processVersionLine() = versionLine (audioProcessor.wrapperType);

    resized();
    setUpAccessibility();
    applyWindowScale();
    audioProcessor.latencyFollowsWindowTick (true);
    startTimer (windowLayout::tickMilliseconds);
}

UlvaneAudioProcessorEditor::~UlvaneAudioProcessorEditor()
{
    stopTimer();
    audioProcessor.latencyFollowsWindowTick (false);
    standaloneWindowKeeper = nullptr;

    // While every control still lives: a focused control removed by its own destructor hands the
    // focus back to the window, whose traverser would then look over controls already destroyed.
    removeAllChildren();

    for (auto* knob : { &sizeKnob, &sizeBeatsKnob, &triggerLevelKnob, &mixKnob })
        knob->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &editorLookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

juce::String UlvaneAudioProcessorEditor::versionLine (juce::AudioProcessor::WrapperType wrapperType)
{
    const auto formatWord = [wrapperType]() -> juce::String {
        switch (wrapperType)
        {
            case juce::AudioProcessor::wrapperType_VST: return "VST";
            case juce::AudioProcessor::wrapperType_VST3: return "VST3";
            case juce::AudioProcessor::wrapperType_AudioUnit:
            case juce::AudioProcessor::wrapperType_AudioUnitv3: return "AU";
            case juce::AudioProcessor::wrapperType_AAX: return "AAX";
            default: return {};
        }
    }();

    // Major 1, minor 0 and 3 written together, build 249: "1.03.249".
    return "Palimora " + formatWord + " v" + juce::String (1) + "." + juce::String (0) + juce::String (3) + "."
           + juce::String (249);
}

// Every scale becomes one transform of the whole 1x window, the one JUCE's own host scaling puts
// on the editor. Every wrapper (VST 2, VST3, LV2, Standalone) sizes its host window from the
// editor's transformed bounds and asks the host to resize through its usual request when they
// change, and all children keep their 1x layout: pictures, hit areas, the read-out, the screen,
// the help sheet and its holes, the version line, and knob drags counted in 1x pixels. Resizing
// the editor itself and scaling a content child instead would fight the VST 2 wrapper, which
// puts the editor back at its former size right after handing it a new scale.
void UlvaneAudioProcessorEditor::applyWindowScale()
{
    appliedScale = getWindowScale();
    juce::AudioProcessorEditor::setScaleFactor (appliedScale);
}

float UlvaneAudioProcessorEditor::outsideScale() const noexcept
{
    // A wrapper reports 1 also when its host says nothing, so only another scale outranks the
    // desktop's: a host that scales knows the desktop better than the window does.
    return juce::approximatelyEqual (hostScale, 1.0f) ? desktopScale : hostScale;
}

float UlvaneAudioProcessorEditor::getWindowScale() const
{
    // A scale that fits is taken as it is; only one too large for the screen is cut down.
    const auto wanted = outsideScale() * userScale;
    return std::min (wanted, std::max (smallestUserScale, largestFittingScale()));
}

bool UlvaneAudioProcessorEditor::windowSizeFits (int percent) const
{
    if (percent <= 100)
        return true;

    const auto area = WindowFit::workAreaFor (*this);
    return ! area || WindowFit::fits (panelSize, outsideScale() * (float) percent / 100.0f, frameAroundWindow(), *area);
}

float UlvaneAudioProcessorEditor::largestFittingScale() const
{
    if (const auto area = WindowFit::workAreaFor (*this))
        return WindowFit::largestScale (panelSize, frameAroundWindow(), *area);

    return std::numeric_limits<float>::infinity();
}

// The Standalone's window adds its title bar and border, the notification strip its content puts
// above the editor, and any frame of the desktop's own; a plug-in's wrapper adds nothing, and what
// its host puts around it cannot be known. The content is measured by where it holds the editor and
// by what it adds beyond it, which is nothing while the window is still laying it out.
juce::Point<int> UlvaneAudioProcessorEditor::frameAroundWindow() const
{
    if (audioProcessor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return {};

    auto* window = findParentComponentOfClass<juce::ResizableWindow>();
    auto* content = window != nullptr ? window->getContentComponent() : nullptr;
    if (content == nullptr || (content != this && ! content->isParentOf (this)))
        return {};

    const auto border = window->getContentComponentBorder();
    const auto editorArea = content == this ? getLocalBounds() : content->getLocalArea (this, getLocalBounds());
    // Held away from the content's corner (below the notification strip), the editor sits at a
    // fraction of its own pixels there, and its scaled bounds may round out to one pixel more.
    const auto around = [] (int before, int after, int borders) {
        return borders + std::max (0, before) + std::max (0, after) + (before != 0 ? 1 : 0);
    };
    juce::Point<int> frame {
        around (editorArea.getX(), content->getWidth() - editorArea.getRight(), border.getLeftAndRight()),
        around (editorArea.getY(), content->getHeight() - editorArea.getBottom(), border.getTopAndBottom())
    };

    if (auto* peer = window->getPeer())
        if (const auto nativeFrame = peer->getFrameSizeIfPresent())
            frame += { nativeFrame->getLeftAndRight(), nativeFrame->getTopAndBottom() };

    return frame;
}

void UlvaneAudioProcessorEditor::keepStandaloneWindowOnScreen()
{
    if (audioProcessor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    auto* window = findParentComponentOfClass<juce::ResizableWindow>();
    if (standaloneWindowKeeper != nullptr && standaloneWindowKeeper->getWindow() == window)
        return;

    standaloneWindowKeeper = nullptr;
    if (window != nullptr)
        standaloneWindowKeeper = std::make_unique<KeepWindowOnScreen> (*window);
}

// Put into a window, or onto a screen: the Standalone's window is held on the screen, and the
// window is drawn smaller if it does not fit the screen it is now on (or its frame).
void UlvaneAudioProcessorEditor::parentHierarchyChanged()
{
    juce::AudioProcessorEditor::parentHierarchyChanged();
    keepStandaloneWindowOnScreen();

    if (! juce::approximatelyEqual (getWindowScale(), appliedScale))
        applyWindowScale();
    decodePicturesAhead();
}

// The largest pictures of the first frame, decoded on a second thread while the window is being
// put on the screen. It starts once the editor is in a window (wrappers hand over the host's
// scale before that), and again when a new scale calls for the other density.
void UlvaneAudioProcessorEditor::decodePicturesAhead()
{
    if (getParentComponent() == nullptr)
        return;

    const auto* peer = getPeer();
    const auto scale = appliedScale * (peer != nullptr ? (float) peer->getPlatformScaleFactor() : 1.0f);
    const auto dense = WindowPictures::wantsDensePictures (scale);
    if (decodingAhead != nullptr && dense == decodingAheadDense)
        return;

    const auto mode = modeBinding.chosen<TimeMode>();
    const auto& triggerKnobStrip = mode == TimeMode::level ? triggerKnobActiveStrip : triggerKnobInactiveStrip;
    const std::vector<WindowPictures::DecodingAhead::Embedded> largestFirst {
        modeKnobStrips[(size_t) indexOf (mode)].embedded(), mixKnob.getFilmStrip().embedded(),
        triggerKnobStrip.embedded(), WindowPicture (windowPictureTable::background).embedded()
    };
    decodingAhead.reset();
    decodingAhead =
        std::make_unique<WindowPictures::DecodingAhead> (WindowPictures::DecodingAhead::atScale (largestFirst, scale));
    decodingAheadDense = dense;
}

void UlvaneAudioProcessorEditor::setScaleFactor (float newScale)
{
    hostScale = std::isfinite (newScale) && newScale > 0.0f ? newScale : 1.0f;
    applyWindowScale();
    decodePicturesAhead();
}

void UlvaneAudioProcessorEditor::setUserScale (float newScale)
{
    userScale = std::isfinite (newScale) ? std::clamp (newScale, smallestUserScale, largestUserScale) : 1.0f;
    applyWindowScale();
}

void UlvaneAudioProcessorEditor::setUpKnobs()
{
    struct KnobSetUp
    {
        TextureSlider& knob;
        WindowPicture strip;
    };

    const KnobSetUp knobs[] {
        { sizeKnob, sizeKnobFace (TimeMode::millisecond) },
        { sizeBeatsKnob, sizeKnobFace (TimeMode::beat) },
        { triggerLevelKnob, windowPictureTable::triggerLevelKnobInactive },
        { mixKnob, windowPictureTable::mixKnob },
    };

    // Their range, step and skew come with their bindings.
    for (const auto& k : knobs)
    {
        k.knob.setFilmStrip (k.strip);
        k.knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        k.knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 90, 0);
        k.knob.setLookAndFeel (&editorLookAndFeel);
    }
}

void UlvaneAudioProcessorEditor::setUpButtons()
{
    struct ButtonSetUp
    {
        juce::ImageButton& button;
        const windowPictureTable::TwoState& pictures;
        int group;
        windowLayout::Rect clickableArea;
    };

    const ButtonSetUp buttons[] {
        { triggerAllButton, windowPictureTable::triggerAll, triggerTypeGroup, windowLayout::triggerAll.hit },
        { triggerAlternatingButton, windowPictureTable::triggerAlternating, triggerTypeGroup,
          windowLayout::triggerAlternating.hit },
        { triggerRandomButton, windowPictureTable::triggerRandom, triggerTypeGroup, windowLayout::triggerRandom.hit },
        { millisecondModeButton, windowPictureTable::millisecondMode, modeGroup, windowLayout::millisecondMode.hit },
        { beatModeButton, windowPictureTable::beatMode, modeGroup, windowLayout::beatMode.hit },
        { levelModeButton, windowPictureTable::levelMode, modeGroup, windowLayout::levelMode.hit },
        { smallSizeButton, windowPictureTable::smallSize, maxSizeGroup, windowLayout::smallSize.hit },
        { mediumSizeButton, windowPictureTable::mediumSize, maxSizeGroup, windowLayout::mediumSize.hit },
        { largeSizeButton, windowPictureTable::largeSize, maxSizeGroup, windowLayout::largeSize.hit },
        { timeAlignSwitch, windowPictureTable::timeAlign, 0, windowLayout::timeAlign.hit },
        { stuckButton, windowPictureTable::stuck, 0, windowLayout::stuck.hit },
        { helpButton, windowPictureTable::help, 0, windowLayout::help.hit },
    };

    for (const auto& b : buttons)
    {
        dynamic_cast<ButtonPictures&> (b.button).setPictures (b.button, b.pictures.off, b.pictures.on);
        const auto& area = b.clickableArea;

        if (auto* momentary = dynamic_cast<ZorbImageMomentaryButton*> (&b.button))
        {
            momentary->setClickableArea (area.x, area.y, area.w, area.h);
        }
        else
        {
            auto& button = static_cast<ZorbImageButton&> (b.button);
            button.setClickableArea (area.x, area.y, area.w, area.h);
            button.setClickingTogglesState (true);
            if (b.group != 0)
                button.setRadioGroupId (b.group);
        }
    }
}

void UlvaneAudioProcessorEditor::addChildrenInStackingOrder()
{
    for (auto* c : std::initializer_list<juce::Component*> { &triggerAllButton, &triggerAlternatingButton,
                                                             &triggerRandomButton, &smallSizeButton, &mediumSizeButton,
                                                             &largeSizeButton, &timeAlignSwitch, &stuckButton })
        addAndMakeVisible (c);

    for (auto* light : { &lightIdleImage, &lightInactiveImage, &lightTriggeredImage })
        addChildComponent (light);

    addAndMakeVisible (triggerLevelKnob);
    addChildComponent (levelRefusalImage);
    addChildComponent (maxSizeCover);
    addAndMakeVisible (mixKnob);

    for (auto* c : std::initializer_list<juce::Component*> { &millisecondModeButton, &beatModeButton, &levelModeButton,
                                                             &sizeKnob, &sizeBeatsKnob, &helpButton, &timeReadout })
        addAndMakeVisible (c);
}

// The screen paints every pixel of its area opaque, and where its edges fall on whole pixels of the
// window (at 100 %, and at 200 % where it is drawn from frames of twice the size) it is marked
// opaque: the framework then leaves out what it covers (the panel, and the mode buttons that reach
// under it) instead of drawing that beneath it on every frame. At other scales its edges cover
// pixels in part, what lies beneath shows through them, and it is drawn as before. The window's
// own paint comes first in the paint that follows a change of scale, which repaints it whole.
void UlvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    videoScreen.setOpaque (WindowPicture::isAtDensity (g, 1)
                           || WindowPicture::isAtDensity (g, WindowPictures::denseDensity));
}

void UlvaneAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    // Not laid out for a repaint that does not reach it, as no screen frame's does.
    const auto versionLineArea = toRectangle (windowLayout::versionLine);
    if (! g.clipRegionIntersects (versionLineArea))
        return;

    g.setFont (textFont);
    g.setColour (juce::Colour (0xFF8B8680));
    g.drawText (processVersionLine(), versionLineArea, juce::Justification::right, true);
}

void UlvaneAudioProcessorEditor::resized()
{
    // Only the scale changes the window's size. A wrapper may still hand the panel a host window's
    // size from before the last scale change (JUCE's Linux VST 2 wrapper does when a resize event
    // arrives late); the panel keeps its size, and the wrapper then sizes the host window from it.
    if (getWidth() != windowLayout::windowWidth || getHeight() != windowLayout::windowHeight)
    {
        setSize (windowLayout::windowWidth, windowLayout::windowHeight);
        return;
    }

    const std::pair<juce::Component*, windowLayout::Rect> placements[] {
        { &background, fullWindow },
        { &triggerAllButton, windowLayout::triggerAll.bounds },
        { &triggerAlternatingButton, windowLayout::triggerAlternating.bounds },
        { &triggerRandomButton, windowLayout::triggerRandom.bounds },
        { &millisecondModeButton, windowLayout::millisecondMode.bounds },
        { &beatModeButton, windowLayout::beatMode.bounds },
        { &levelModeButton, windowLayout::levelMode.bounds },
        { &smallSizeButton, windowLayout::smallSize.bounds },
        { &mediumSizeButton, windowLayout::mediumSize.bounds },
        { &largeSizeButton, windowLayout::largeSize.bounds },
        { &timeAlignSwitch, windowLayout::timeAlign.bounds },
        { &stuckButton, windowLayout::stuck.bounds },
        { &helpButton, windowLayout::help.bounds },
        { &sizeKnob, windowLayout::sizeKnob },
        { &sizeBeatsKnob, windowLayout::sizeKnob },
        { &triggerLevelKnob, windowLayout::triggerLevelKnob },
        { &mixKnob, windowLayout::mixKnob },
        { &levelRefusalImage, windowLayout::levelRefusal },
        { &maxSizeCover, windowLayout::maxSizeCover },
        { &lightInactiveImage, windowLayout::light },
        { &lightIdleImage, windowLayout::light },
        { &lightTriggeredImage, windowLayout::light },
        { &timeReadout, windowLayout::timeReadout },
        { &videoScreen, windowLayout::screen },
        { &helpOverlay, fullWindow },
    };

    for (const auto& [component, rect] : placements)
        component->setBounds (toRectangle (rect));
}

bool UlvaneAudioProcessorEditor::sampleTriggerLight()
{
    triggerLightHistory[0] = audioProcessor.lastBlockHadLevelTrigger();
    std::rotate (triggerLightHistory.begin(), triggerLightHistory.begin() + 1, triggerLightHistory.end());
    return triggerLightHistory[0];
}

// Every control follows its parameter; true when a plate or switch the screen shows (the mode, the
// trigger type, Time Align) had to move. A Max Size the host chose sets how long the light lags.
bool UlvaneAudioProcessorEditor::followParameters()
{
    for (auto* knob : { &sizeBinding, &sizeBeatsBinding, &triggerLevelBinding, &mixBinding })
        knob->follow();

    if (maxSizeBinding.follow())
        triggerLightHistory.resize ((size_t) lightHistoryBySize[maxSizeBinding.chosenIndex()], false);
    stuckBinding.follow();

    const bool typeMoved = triggerTypeBinding.follow();
    const bool modeMoved = modeBinding.follow();
    const bool timeAlignMoved = timeAlignBinding.follow();
    return typeMoved || modeMoved || timeAlignMoved;
}

void UlvaneAudioProcessorEditor::updateSizeKnobFlag (TimeMode mode)
{
    const bool dragging = sizeBinding.isTurning() || sizeBeatsBinding.isTurning();
    bool changed = false;

    if (dragging)
    {
        const auto value = (float) sizeBinding.parameterValue();
        changed = value != lastSizeValue;
        lastSizeValue = value;
    }
    else
    {
        lastSizeValue = -1.0f;
    }

    sizeKnobMoving = mode == TimeMode::beat ? dragging : changed;
}

// The Size knob wears the face of the mode it serves, also when the mode was set by the host or a
// loaded project rather than by a click.
void UlvaneAudioProcessorEditor::wearModeFace (TimeMode mode)
{
    swapStrip (mode == TimeMode::beat ? sizeBeatsKnob : sizeKnob, modeKnobStrips[(size_t) indexOf (mode)]);
}

PanelState UlvaneAudioProcessorEditor::readPanel() const
{
    PanelState panel;
    panel.mode = modeBinding.chosen<TimeMode>();
    panel.triggerType = triggerTypeBinding.chosen<TriggerType>();
    panel.maxSize = maxSizeBinding.chosen<MaxSize>();
    panel.timeAlignOn = timeAlignBinding.isOn();
    panel.triggerLevelValue = (float) triggerLevelBinding.parameterValue();
    panel.mixValue = (float) mixBinding.parameterValue();
    panel.sizeValue = sizeKnob.getValue();
    panel.sizeBeatsValue = sizeBeatsKnob.getValue();
    panel.sizeBeatsMaximum = sizeBeatsKnob.getMaximum();
    panel.fastGlitch = sizeKnobMoving;
    return panel;
}

void UlvaneAudioProcessorEditor::showPanel()
{
    videoScreen.panel = helpOverlay.panel = readPanel();
}

// A click on a mode or trigger-type plate shows its clip at once rather than at the next tick.
void UlvaneAudioProcessorEditor::showChosenClip()
{
    showPanel();
    videoScreen.updateClipStrip();
    videoScreen.repaint();
}

int UlvaneAudioProcessorEditor::nextReadoutCell (TimeMode mode)
{
    if (mode == TimeMode::beat)
    {
        auto cell = (int) sizeBeatsBinding.parameterValue() + TimeReadout::firstNoteValueCell;
        if (readoutDistribution (readoutRandom) > readoutGlitchInBeat)
            cell = (int) (readoutDistribution (readoutRandom) * garbledCellCount);
        return cell;
    }

    if (readoutDistribution (readoutRandom) > readoutChangeOutsideBeat)
        lastGlitchCell = (int) (readoutDistribution (readoutRandom) * garbledCellCount);
    return lastGlitchCell;
}

// JUCE 7's Linux VST 2 wrapper, handed a new scale, resizes its X window and asks the host to resize
// its own, but leaves its component at the old size until the X server reports the new one. Its
// first paint, though, puts the X window back to the component's size (LinuxRepaintManager in
// juce_linux_Windowing.cpp, right after the peer's first image): a scale that arrives after the
// window opens but before it first paints (as it may on a loaded machine) leaves the window at its
// old size inside a host window of the new one, and the report of the resize then finds nothing
// changed. When the wrapper still does not hold the editor's size on the next tick (a report in
// flight has had a round of the host's idle calls to arrive), the wrapper is given that size: its
// X window follows, and the wrapper asks the host again through its usual request.
void UlvaneAudioProcessorEditor::followWrapperWindow()
{
#if JUCE_LINUX || JUCE_BSD
    auto* wrapper = getParentComponent();
    const bool wrapped = audioProcessor.wrapperType == juce::AudioProcessor::wrapperType_VST && wrapper != nullptr
                         && wrapper->isOnDesktop() && wrapper->getNumChildComponents() == 1;
    const auto held = wrapped ? wrapper->getLocalArea (this, getLocalBounds()) : juce::Rectangle<int>();

    if (! wrapped || (wrapper->getWidth() == held.getWidth() && wrapper->getHeight() == held.getHeight()))
    {
        wrapperTicksBehind = 0;
        return;
    }

    if (++wrapperTicksBehind < 2)
        return;

    wrapperTicksBehind = 0;
    wrapper->setSize (held.getWidth(), held.getHeight());
#endif
}

// What the mode shows on the panel: the covers and the light, which size knob with which face, and
// the trigger knob's strip. Set before the first paint too, so that the window never draws (nor
// decodes and keeps) a knob its mode hides.
void UlvaneAudioProcessorEditor::showMode (TimeMode mode, bool lit)
{
    levelRefusalImage.setVisible (triggerLevelKnob.isMouseButtonDown() && mode != TimeMode::level);
    maxSizeCover.setVisible (mode == TimeMode::beat);
    lightIdleImage.setVisible (mode == TimeMode::level && ! lit);
    lightTriggeredImage.setVisible (mode == TimeMode::level && lit);
    lightInactiveImage.setVisible (mode != TimeMode::level);

    wearModeFace (mode);
    sizeKnob.setVisible (mode != TimeMode::beat);
    sizeKnob.setEnabled (mode != TimeMode::beat);
    sizeBeatsKnob.setVisible (mode == TimeMode::beat);
    sizeBeatsKnob.setEnabled (mode == TimeMode::beat);

    swapStrip (triggerLevelKnob, mode == TimeMode::level ? triggerKnobActiveStrip : triggerKnobInactiveStrip);
    triggerLevelKnob.setEnabled (mode == TimeMode::level);
}

void UlvaneAudioProcessorEditor::timerCallback()
{
    audioProcessor.tellLatencyOnWindowTick();
    followWrapperWindow();
    const bool lit = sampleTriggerLight();
    const bool screenControlsMoved = followParameters();
    const auto mode = modeBinding.chosen<TimeMode>();

    updateSizeKnobFlag (mode);
    showMode (mode, lit);
    timeReadout.setCell (nextReadoutCell (mode));

    showPanel();
    if (screenControlsMoved)
        videoScreen.repaint();
    helpOverlay.setVisible (helpButton.getToggleState());
    videoScreen.tick();
}
