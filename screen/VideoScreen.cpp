#include "screen/VideoScreen.h"

#include "WindowPictureTable.h"
#include "pictures/PaletteFrame.h"
#include "settings/UserSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// About one glitch in 400 ticks normally, one in two while the size knob moves. The normal
// threshold is a single-precision constant compared as a double.
constexpr double normalGlitchThreshold = (double) 0.9975f;
constexpr double fastGlitchThreshold = 0.5;
constexpr int normalGlitchTicks = 5;
constexpr int fastGlitchTicks = 1;
constexpr int lastGlitchFrame = 48;

const juce::Colour menuBackground { 0xff454545 };
const juce::Colour menuHighlight { 0xff202020 };
const juce::Colour menuText { 0xfff8f8ff };
} // namespace

VideoScreen::VideoScreen (juce::LookAndFeel& lookAndFeel)
    : menuLookAndFeel (&lookAndFeel),
      glitchRandom (std::random_device {}())
{
    highSpeed = UserSettings::readHighSpeedFlag();
    const auto& glitches = windowPictureTable::glitchStrip;
    swapStrip = PaletteStrip::shared (glitches.data, glitches.size, framesPerStrip);
    clipStrip = swapStrip;
    mixOverlay = windowPictureTable::mixOverlay;
    latencyOverlay = windowPictureTable::latencyOverlay;
    setSize (frameWidth, frameHeight);
}

void VideoScreen::setHighSpeed (bool on)
{
    if (on == highSpeed)
        return;

    highSpeed = on;
    UserSettings::writeHighSpeed (on);
}

VideoScreen::EmbeddedPicture VideoScreen::clipPicture (TimeMode mode, TriggerType triggerType)
{
    for (const auto& clip : windowPictureTable::clips)
        if (clip.mode == mode && clip.triggerType == triggerType)
            return { clip.picture.data, clip.picture.size };

    return {};
}

bool VideoScreen::isClipStrip (const char* data)
{
    return std::any_of (std::begin (windowPictureTable::clips), std::end (windowPictureTable::clips),
                        [data] (const auto& clip) { return clip.picture.data == data; });
}

void VideoScreen::updateClipStrip()
{
    const auto clip = clipPicture (panel.mode, panel.triggerType);
    if (clip.data == nullptr)
        return;

    auto chosen = PaletteStrip::shared (clip.data, clip.size, framesPerStrip);
    // The frame shown holds its strip: the strip is let go with it. (Another may follow at the same
    // address, so the frame is forgotten rather than trusted by address.)
    if (chosen != clipStrip && shownStrip == clipStrip.get())
    {
        shownStrip = nullptr;
        shownFrame = {};
    }
    clipStrip = std::move (chosen);
}

bool VideoScreen::showFrame (const std::shared_ptr<const PaletteStrip>& strip, int index, int density)
{
    if (strip.get() == shownStrip && index == shownIndex && density == shownDensity)
        return true;

    auto frame = PaletteFrame::of (strip, index, density);
    if (! frame.isValid())
        return false;

    shownFrame = std::move (frame);
    shownStrip = strip.get();
    shownIndex = index;
    shownDensity = density;
    return true;
}

void VideoScreen::seedRandom (uint32_t seed)
{
    glitchRandom.seed (seed);
    glitchDistribution.reset();
}

bool VideoScreen::advance (const UniformDraw& draw)
{
    if (! highSpeed)
    {
        frameIndex = 0;
        return false;
    }

    auto changed = false;

    if (glitchTicksLeft > 0 && --glitchTicksLeft == 0)
    {
        frameIndex = savedFrameIndex;
        changed = true;
    }

    // The tick that ends a glitch runs the idle rules too.
    if (glitchTicksLeft > 0)
        return changed;

    if (! startGlitch (draw))
        advanceLoop();

    return true;
}

bool VideoScreen::startGlitch (const UniformDraw& draw)
{
    if (! (draw() > (panel.fastGlitch ? fastGlitchThreshold : normalGlitchThreshold)))
        return false;

    glitchTicksLeft = panel.fastGlitch ? fastGlitchTicks : normalGlitchTicks;
    savedFrameIndex = frameIndex;
    frameIndex = (int) std::round (draw() * lastGlitchFrame);
    return true;
}

double VideoScreen::loopFraction() const
{
    if (panel.mode != TimeMode::beat)
        return panel.sizeValue;

    return panel.sizeBeatsMaximum > 0.0 ? panel.sizeBeatsValue / panel.sizeBeatsMaximum : 0.0;
}

void VideoScreen::advanceLoop()
{
    // Held to the clip so no size can loop past its last frame; NaN counts as the shortest loop.
    const auto wanted = loopFraction();
    const auto fraction = std::isnan (wanted) ? 0.0 : std::clamp (wanted, 0.0, 1.0);
    const auto lastFrame = std::max (1, (int) (fraction * (framesPerStrip - 1)));
    frameIndex = frameIndex < lastFrame ? frameIndex + 1 : 0;
}

void VideoScreen::tick()
{
    if (advance ([this] { return glitchDistribution (glitchRandom); }))
        repaint();

    paintWhatIsPending();
}

// Painted on the wake-up that brought the tick: left to the window's refresh, every frame would
// wake the process once more.
void VideoScreen::paintWhatIsPending()
{
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
}

void VideoScreen::paint (juce::Graphics& g)
{
    const auto glitching = highSpeed && glitchTicksLeft > 0;

    if (! glitching)
        updateClipStrip();

    // Enlarged, the clips keep their hard pixels, as a monitor would show such footage. At 200 % the
    // frame is drawn at twice the size as it is, instead of enlarged on every paint; other scales
    // enlarge it as they always did.
    const auto density =
        WindowPicture::isAtDensity (g, WindowPictures::denseDensity) ? WindowPictures::denseDensity : 1;
    const auto& strip = glitching ? swapStrip : clipStrip;
    if (! showFrame (strip, frameIndex, density))
    {
        // Where the screen is opaque nothing is drawn beneath it (the window's paint): with no frame
        // to show it stays dark.
        g.fillAll (juce::Colours::black);
        return;
    }

    const juce::Graphics::ScopedSaveState keepQuality (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (shownFrame, 0, 0, frameWidth, frameHeight, 0, 0, frameWidth * density, frameHeight * density);
}

void VideoScreen::paintOverChildren (juce::Graphics& g)
{
    if (panel.timeAlignOn)
        latencyOverlay.drawAt (g, 1, 1);

    if (highSpeed && panel.mixValue < 100.0f)
    {
        g.setOpacity (1.0f - panel.mixValue / 100.0f);
        mixOverlay.drawAt (g, 1, 1);
        g.setOpacity (1.0f);
    }
}

juce::PopupMenu VideoScreen::makeMenu()
{
    menuLookAndFeel->setColour (juce::PopupMenu::backgroundColourId, menuBackground);
    menuLookAndFeel->setColour (juce::PopupMenu::highlightedBackgroundColourId, menuHighlight);
    menuLookAndFeel->setColour (juce::PopupMenu::textColourId, menuText);

    juce::PopupMenu menu;
    menu.setLookAndFeel (menuLookAndFeel);
    menu.addItem (menuItemMurderCpu, "Murder CPU", true, highSpeed);
    menu.addSubMenu ("Window size", makeWindowSizeMenu());
    return menu;
}

juce::PopupMenu VideoScreen::makeWindowSizeMenu()
{
    const auto chosen = UserSettings::readWindowSize();
    juce::PopupMenu sizes;
    sizes.setLookAndFeel (menuLookAndFeel);

    for (const auto percent : UserSettings::windowSizes)
        sizes.addItem (percent, juce::String (percent) + " %", ! windowSizeFits || windowSizeFits (percent),
                       percent == chosen);

    return sizes;
}

void VideoScreen::menuItemChosen (int result)
{
    if (result == menuItemMurderCpu)
        setHighSpeed (! highSpeed);
    else if (UserSettings::isWindowSize (result))
        chooseWindowSize (result);
}

void VideoScreen::chooseWindowSize (int percent)
{
    UserSettings::writeWindowSize (percent);

    if (onWindowSizeChosen)
        onWindowSizeChosen (percent);
}

void VideoScreen::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        return;

    // Shown asynchronously: a plug-in must not run a modal loop inside the host's event loop.
    makeMenu().showMenuAsync (juce::PopupMenu::Options(),
                              [screen = juce::Component::SafePointer<VideoScreen> (this)] (int result) {
                                  if (screen != nullptr)
                                      screen->menuItemChosen (result);
                              });
}
