#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// What keeps the window on the screen. The editor draws itself at no larger a scale than fits the
// work area of the screen it is on (WindowFit::largestScale), its menu offers only the window sizes
// that fit, and the Standalone's window is held on that screen whenever it changes size
// (KeepWindowOnScreen). Plug-in formats know nothing of their host's frame around the editor, so
// only the Standalone counts a frame of its own.
namespace WindowFit
{
// The size a panel of panelSize takes at a scale, rounded out to whole pixels the way a component's
// transform lays it out in its parent.
juce::Rectangle<int> scaledSize (juce::Rectangle<int> panelSize, float scale);

// Whether the panel at the scale, plus a frame adding frame.x in width and frame.y in height,
// fits inside the area's width and height.
bool fits (juce::Rectangle<int> panelSize, float scale, juce::Point<int> frame, juce::Rectangle<int> area);

// The largest scale at which the panel with its frame fits the area (0 when not even a single
// pixel would).
float largestScale (juce::Rectangle<int> panelSize, juce::Point<int> frame, juce::Rectangle<int> area);

// The work area (the userArea of juce::Desktop's displays) of the display the component's window
// is on, or of the main display while it is not on screen; nothing when there are no displays
// (no X server), where no size is too large.
std::optional<juce::Rectangle<int>> workAreaFor (const juce::Component& component);

// A rectangle moved, not resized, to lie inside the area as far as it can: a rectangle larger than
// the area keeps its top left corner (a window's title bar) inside.
juce::Rectangle<int> keptInside (juce::Rectangle<int> bounds, juce::Rectangle<int> area);
} // namespace WindowFit

// Holds a top-level window on the screen it is on: its constrainer keeps every placement made
// through setBoundsConstrained inside the display's work area (title bar and native frame included,
// a window too large for it with its title bar on screen), and every change of the window's size is
// followed by such a placement. A move by the user's hand (a drag of the title bar) stays free, as
// it was. The window's former constrainer still decides the sizes, and is given back when this goes.
class KeepWindowOnScreen : public juce::ComponentBoundsConstrainer, private juce::ComponentListener
{
public:
    explicit KeepWindowOnScreen (juce::ResizableWindow& window);
    ~KeepWindowOnScreen() override;

    juce::ResizableWindow* getWindow() const noexcept { return window.getComponent(); }

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    juce::Component::SafePointer<juce::ResizableWindow> window;
    juce::ComponentBoundsConstrainer* formerConstrainer = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeepWindowOnScreen)
};
