#pragma once

#include "WindowLayout.h"
#include "pictures/PaletteStrip.h"
#include "pictures/WindowPicture.h"
#include "screen/PanelState.h"
#include "screen/UniformDraw.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

// The tall animated window: loops a 50-frame clip chosen by mode and trigger type, over a loop
// as long as the segment size allows, flashes glitch frames now and then (often while the size
// knob is turned), fades the Mix overlay in as Mix falls and shows the latency plate while
// Time Align is on. On every tick of the window the editor hands it the panel's state and then
// runs the screen's tick; the screen never reads the processor. Right-click offers "Murder CPU",
// which stops and restarts the animation, and "Window size"; both choices are kept in the user
// settings.
class VideoScreen : public juce::Component
{
public:
    static constexpr int frameWidth = windowLayout::screen.w;
    static constexpr int frameHeight = windowLayout::screen.h;
    static constexpr int framesPerStrip = 50;
    static constexpr int menuItemMurderCpu = 1;
    // Each "Window size" item returns the percent it offers (UserSettings::windowSizes).

    explicit VideoScreen (juce::LookAndFeel& lookAndFeel);

    // Switches the animation on or off and stores the choice; no change, no write.
    void setHighSpeed (bool on);
    bool isHighSpeed() const noexcept { return highSpeed; }

    // The embedded PNG of the clip for a mode and trigger type; nothing for a choice outside the table.
    struct EmbeddedPicture
    {
        const char* data = nullptr;
        int size = 0;
    };
    static EmbeddedPicture clipPicture (TimeMode mode, TriggerType triggerType);

    // True for the embedded data of one of the clip strips.
    static bool isClipStrip (const char* data);

    // Picks the clip for the panel's mode and trigger type; a choice outside the table keeps the clip.
    // A clip is decoded on its selection and shared with every screen showing it at the time; it
    // is held as palette indices and each frame expanded as it is drawn.
    void updateClipStrip();
    const PaletteStrip* getClipStrip() const noexcept { return clipStrip.get(); }
    const PaletteStrip* getSwapStrip() const noexcept { return swapStrip.get(); }

    // One animation tick with the given chances; true when the picture changed and must be
    // repainted. The tick runs it with the screen's own generator.
    bool advance (const UniformDraw& draw);

    // Restarts the glitch generator from a known seed (it starts from the OS random device).
    void seedRandom (uint32_t seed);

    // The right-click menu, with the menu colours applied to the shared look-and-feel. The window
    // sizes are ticked at the choice stored when the menu opens; a size whose window would not fit
    // the screen (windowSizeFits) is shown disabled, ticked all the same when it is the choice.
    juce::PopupMenu makeMenu();
    void menuItemChosen (int result);

    // Called after a window size has been chosen and stored, with its percent; the screen does
    // not size the window itself.
    std::function<void (int percent)> onWindowSizeChosen;

    // Asked, as the menu opens, whether the window at a size (in percent) fits the screen; every
    // size is offered while nobody answers.
    std::function<bool (int percent)> windowSizeFits;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    // One animation tick, run at the end of the window's tick: advances the picture with the
    // screen's own generator and paints what the window's tick and this one changed, on the
    // wake-up that brought them instead of on the window's next refresh.
    void tick();

    // Written by the editor.
    PanelState panel;

    // The animation's own state: the frame shown, the clip frame a glitch returns to, and the
    // ticks the running glitch still holds (0 = none).
    int frameIndex = 0;
    int savedFrameIndex = 0;
    int glitchTicksLeft = 0;

private:
    // Fraction of the clip the loop covers, from the size the current mode uses.
    double loopFraction() const;
    bool startGlitch (const UniformDraw& draw);
    juce::PopupMenu makeWindowSizeMenu();
    void chooseWindowSize (int percent);
    void advanceLoop();
    void paintWhatIsPending();
    // The frame `index` of `strip` at `density` in `shownFrame`, made anew only when another frame
    // was shown last; false when there is no such frame.
    bool showFrame (const std::shared_ptr<const PaletteStrip>& strip, int index, int density);

    std::shared_ptr<const PaletteStrip> swapStrip;
    std::shared_ptr<const PaletteStrip> clipStrip;
    juce::Image shownFrame;
    const PaletteStrip* shownStrip = nullptr;
    int shownIndex = -1;
    int shownDensity = 0;
    WindowPicture mixOverlay;
    WindowPicture latencyOverlay;
    bool highSpeed = true;
    juce::LookAndFeel* menuLookAndFeel = nullptr;
    std::mt19937 glitchRandom;
    std::uniform_real_distribution<double> glitchDistribution { 0.0, 1.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VideoScreen)
};
