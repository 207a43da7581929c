// The window on screens too small for it (under Xvfb, at the screen size tests/editor/CMakeLists.txt
// gives each run): with the user's size stored at 200 %, or a host asking for 200 %, the window is
// drawn at the largest scale that fits the screen's work area and lies on the screen; its menu
// offers only the sizes that fit, the stored one ticked all the same; a Standalone-style window
// keeps its title bar on the screen after every change of size. On a screen where everything fits
// the window is exactly as large as asked.

#include "WindowFixture.h"
#include "tests/editor/WindowScales.h"
#include "tests/settings/ScopedSettingsHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// What each screen the suite runs on allows: the window at 200 % is cut down to the given size
// (the panel at 1080 / 610 = 177 % on 1920 x 1080, at 768 / 610 = 126 % on 1366 x 768), and the
// menu offers the sizes that fit.
struct ScreenCase
{
    int screenWidth, screenHeight;
    int windowWidth, windowHeight;
    std::vector<int> offered;
};

const ScreenCase screenCases[] {
    { 1920, 1080, 1050, 1080, { 100, 125, 150, 175 } },
    { 1366, 768, 747, 768, { 100, 125 } },
    { 1600, 1400, 1186, 1220, { 100, 125, 150, 175, 200 } },
};

const juce::Rectangle<int> screenArea()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr ? display->userArea : juce::Rectangle<int> {};
}

const ScreenCase* caseForThisScreen()
{
    const auto area = screenArea();
    for (const auto& c : screenCases)
        if (area == juce::Rectangle<int> (c.screenWidth, c.screenHeight))
            return &c;
    return nullptr;
}

std::vector<int> offeredSizes (const juce::PopupMenu& menu, int& ticked)
{
    std::vector<int> offered;
    ticked = 0;
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
        if (items.getItem().text == "Window size" && items.getItem().subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sizes (*items.getItem().subMenu); sizes.next();)
            {
                if (sizes.getItem().isEnabled)
                    offered.push_back (sizes.getItem().itemID);
                if (sizes.getItem().isTicked)
                    ticked = sizes.getItem().itemID;
            }
    return offered;
}

class FittingWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        screen = caseForThisScreen();
        if (screen == nullptr)
            GTEST_SKIP() << "no expectations for a screen of " << screenArea().toString();
        ASSERT_TRUE (home.isRedirected());
    }

    void TearDown() override
    {
        window.reset();
        frame.reset();
        editor.reset();
        processor.reset();
    }

    void makeEditor (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        processor = std::make_unique<UlvaneAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        editor.reset (static_cast<UlvaneAudioProcessorEditor*> (processor->createEditor()));
    }

    // The editor in a plug-in wrapper's place, on the desktop.
    juce::Rectangle<int> openInHostFrame()
    {
        frame = std::make_unique<HostFrame> (*editor);
        frame->addToDesktop (0);
        editor->timerCallback();
        return frame->getPeer()->getBounds();
    }

    void expectOnScreen (juce::Rectangle<int> bounds, const char* what)
    {
        EXPECT_TRUE (screenArea().contains (bounds))
            << what << " at " << bounds.toString() << " leaves the screen " << screenArea().toString();
    }

    ScopedSettingsHome home;
    const ScreenCase* screen = nullptr;
    std::unique_ptr<UlvaneAudioProcessor> processor;
    std::unique_ptr<UlvaneAudioProcessorEditor> editor;
    std::unique_ptr<HostFrame> frame;
    std::unique_ptr<juce::DocumentWindow> window;
};

TEST_F (FittingWindow, TheStoredSizeIsCutDownToTheScreen)
{
    UserSettings::writeWindowSize (200);
    makeEditor();
    EXPECT_FLOAT_EQ (editor->getUserScale(), 2.0f) << "the user's choice itself stays as stored";

    const auto bounds = openInHostFrame();
    EXPECT_EQ (bounds.getWidth(), screen->windowWidth);
    EXPECT_EQ (bounds.getHeight(), screen->windowHeight);
    expectOnScreen (bounds, "the window");

    // Clicks still land where the scaled window draws the controls.
    const auto scale = editor->getWindowScale();
    sendMouse (*frame, scaledPoint (levelPlate, scale), {});
    sendMouse (*frame, scaledPoint (levelPlate, scale), juce::ModifierKeys::leftButtonModifier);
    sendMouse (*frame, scaledPoint (levelPlate, scale), {});
    EXPECT_EQ (choiceIndex (*processor, modeIndex), 2);
}

TEST_F (FittingWindow, TheHostsScaleIsCutDownToTheScreen)
{
    makeEditor (juce::AudioProcessor::wrapperType_VST);
    editor->setScaleFactor (2.0f);
    const auto bounds = openInHostFrame();
    EXPECT_EQ (bounds.getWidth(), screen->windowWidth);
    EXPECT_EQ (bounds.getHeight(), screen->windowHeight);
    expectOnScreen (bounds, "the window");

    // Back to a scale that fits, the window is as large as asked again.
    editor->setScaleFactor (1.25f);
    EXPECT_FLOAT_EQ (editor->getWindowScale(), 1.25f);
    EXPECT_EQ (frame->getPeer()->getBounds().getHeight(), 763);
}

TEST_F (FittingWindow, ASizeThatFitsIsTakenAsItIs)
{
    for (const auto percent : screen->offered)
    {
        UserSettings::writeWindowSize (percent);
        makeEditor();
        const auto bounds = openInHostFrame();
        const auto expected = WindowFit::scaledSize ({ 593, 610 }, (float) percent / 100.0f);
        EXPECT_FLOAT_EQ (editor->getWindowScale(), (float) percent / 100.0f) << percent;
        EXPECT_EQ (bounds.getWidth(), expected.getWidth()) << percent;
        EXPECT_EQ (bounds.getHeight(), expected.getHeight()) << percent;
        frame.reset();
        editor.reset();
    }
}

TEST_F (FittingWindow, TheMenuOffersOnlyTheSizesThatFit)
{
    UserSettings::writeWindowSize (200);
    makeEditor();
    openInHostFrame();

    int ticked = 0;
    EXPECT_EQ (offeredSizes (editor->videoScreen.makeMenu(), ticked), screen->offered);
    EXPECT_EQ (ticked, 200) << "the stored choice stays ticked, offered or not";

    // A host scale counts too: at 150 % from the host even 125 % of the user's may not fit.
    editor->setScaleFactor (1.5f);
    std::vector<int> offeredAtHostScale;
    for (const auto percent : UserSettings::windowSizes)
        if (percent == 100 || WindowFit::fits ({ 593, 610 }, 1.5f * (float) percent / 100.0f, {}, screenArea()))
            offeredAtHostScale.push_back (percent);
    EXPECT_EQ (offeredSizes (editor->videoScreen.makeMenu(), ticked), offeredAtHostScale);
}

// A window of the Standalone's kind (a document window with its own title bar, the editor its
// content): the title bar counts into what has to fit, and the whole window stays on the screen
// when it is placed and whenever the editor changes its size.
TEST_F (FittingWindow, AStandaloneWindowStaysOnTheScreen)
{
    UserSettings::writeWindowSize (200);
    makeEditor (juce::AudioProcessor::wrapperType_Standalone);
    // The editor is held as the Standalone's content component holds it: its transformed bounds.
    frame = std::make_unique<HostFrame> (*editor);
    window = std::make_unique<juce::DocumentWindow> ("Palimora", juce::Colours::black, 0);
    window->setContentNonOwned (frame.get(), true);

    const auto titleBar = window->getContentComponentBorder().getTopAndBottom();
    ASSERT_GT (titleBar, 0);
    EXPECT_LE (window->getHeight(), screenArea().getHeight());
    EXPECT_TRUE (WindowFit::fits ({ 593, 610 }, editor->getWindowScale(), { 2, titleBar }, screenArea()));

    // Centred as the Standalone places it, and then asked to sit above the screen.
    window->centreWithSize (window->getWidth(), window->getHeight());
    window->setVisible (true);
    expectOnScreen (window->getBounds(), "the centred window");
    window->setBoundsConstrained (window->getBounds().withY (-99));
    expectOnScreen (window->getBounds(), "the window placed above the screen");

    // Moved to the bottom right corner at 100 %, then grown: it moves back onto the screen.
    editor->setUserScale (1.0f);
    window->setTopLeftPosition (screenArea().getRight() - window->getWidth(),
                                screenArea().getBottom() - window->getHeight());
    for (const auto percent : UserSettings::windowSizes)
    {
        editor->setUserScale ((float) percent / 100.0f);
        expectOnScreen (window->getBounds(), "the grown window");
    }
    window->clearContentComponent();
}
} // namespace

// JUCE's Linux VST 2 wrapper keeps its component at the old size after a scale change until the X
// server reports its window's new size, and its first paint can put that window back to the old
// size first: a wrapper still behind the editor's size a tick later is given it.
TEST (LaggingWrapper, IsGivenTheEditorsSizeOnTheTickAfterNext)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST);
    UlvaneAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    std::unique_ptr<UlvaneAudioProcessorEditor> editor (
        static_cast<UlvaneAudioProcessorEditor*> (processor.createEditor()));

    juce::Component wrapper;
    wrapper.addAndMakeVisible (*editor);
    wrapper.setSize (593, 610);
    wrapper.addToDesktop (0);
    editor->timerCallback();

    editor->setScaleFactor (1.25f);
    EXPECT_EQ (wrapper.getBounds().getHeight(), 610)
        << "the wrapper does not follow a new scale by itself (as on Linux)";
    editor->timerCallback();
    EXPECT_EQ (wrapper.getHeight(), 610) << "a report of the new size may still be on its way";
    editor->timerCallback();
    EXPECT_EQ (wrapper.getWidth(), 742);
    EXPECT_EQ (wrapper.getHeight(), 763);
    EXPECT_EQ (wrapper.getPeer()->getBounds().getHeight(), 763);

    wrapper.removeChildComponent (editor.get());
}
