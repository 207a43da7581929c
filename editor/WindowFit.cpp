/*
 * Computes how large a panel can be drawn inside a display's work area, and moves windows back
 * into that area. Both scale checks measure through scaledSize, so any scale above 0 that
 * largestScale returns is one that fits accepts. KeepWindowOnScreen is both the window's
 * constrainer and its listener: a change of size triggers a constrained placement, which comes
 * back through checkBounds and ends in keptInside.
 */
#include "editor/WindowFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

juce::Rectangle<int> WindowFit::scaledSize (juce::Rectangle<int> panelSize, float scale)
{
    // Dropping the origin keeps the panel's position out of the rounding: a length of 101 at 1.5
    // is 151.5 and takes 152 pixels.
    return panelSize.withZeroOrigin().transformedBy (juce::AffineTransform::scale (scale));
}

bool WindowFit::fits (juce::Rectangle<int> panelSize, float scale, juce::Point<int> frame, juce::Rectangle<int> area)
{
    // The rounded size is what counts, and a window that fills the area to the last pixel still
    // fits.
    const auto size = scaledSize (panelSize, scale);
    return size.getWidth() + frame.x <= area.getWidth() && size.getHeight() + frame.y <= area.getHeight();
}

float WindowFit::largestScale (juce::Rectangle<int> panelSize, juce::Point<int> frame, juce::Rectangle<int> area)
{
    // An empty panel would make room() below divide by zero.
    if (panelSize.isEmpty())
        return 0.0f;

    const auto room = [] (int space, int frameSize, int panelLength) {
        return std::max (0.0f, (float) (space - frameSize) / (float) panelLength);
    };
    // The tighter direction decides: a 400 by 300 panel with a frame of 10 by 30 in an area of
    // 1000 by 900 has room for 990 / 400 = 2.475 across and 870 / 300 = 2.9 down, so the search
    // starts at about 2.475.
    auto scale = std::min (room (area.getWidth(), frame.x, panelSize.getWidth()),
                           room (area.getHeight(), frame.y, panelSize.getHeight()));

    // The division may land a rounding step above the last fitting scale, whose pixels then round
    // out one too many.
    while (scale > 0.0f && ! fits (panelSize, scale, frame, area))
        scale = std::nextafter (scale, 0.0f);

    return scale;
}

std::optional<juce::Rectangle<int>> WindowFit::workAreaFor (const juce::Component& component)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* topLevel = component.getTopLevelComponent();
    const auto* display = topLevel != nullptr && topLevel->isOnDesktop()
                              ? displays.getDisplayForRect (topLevel->getScreenBounds())
                              : displays.getPrimaryDisplay();

    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return std::nullopt;

    return display->userArea;
}

juce::Rectangle<int> WindowFit::keptInside (juce::Rectangle<int> bounds, juce::Rectangle<int> area)
{
    // Right and bottom first, so that the left and top edges win when the window is the larger.
    if (bounds.getRight() > area.getRight())
        bounds.setX (area.getRight() - bounds.getWidth());
    if (bounds.getBottom() > area.getBottom())
        bounds.setY (area.getBottom() - bounds.getHeight());
    // For a window 1200 wide in an area from 0 to 1000, the right edge first gives x = -200, and
    // this puts it back to 0.
    if (bounds.getX() < area.getX())
        bounds.setX (area.getX());
    if (bounds.getY() < area.getY())
        bounds.setY (area.getY());
    return bounds;
}

//==============================================================================
KeepWindowOnScreen::KeepWindowOnScreen (juce::ResizableWindow& windowToKeep)
    : window (&windowToKeep),
      formerConstrainer (windowToKeep.getConstrainer())
{
    windowToKeep.setConstrainer (this);
    windowToKeep.addComponentListener (this);
}

KeepWindowOnScreen::~KeepWindowOnScreen()
{
    // The window may be gone before this object; the safe pointer is then null and there is
    // nothing to undo.
    if (auto* w = window.getComponent())
    {
        w->removeComponentListener (this);
        // A constrainer set by someone else in the meantime is left in place.
        if (w->getConstrainer() == this)
            w->setConstrainer (formerConstrainer);
    }
}

void KeepWindowOnScreen::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                      bool isStretchingBottom, bool isStretchingRight)
{
    // Held as a plain pointer and used on each check, the former constrainer must outlive this
    // object.
    if (formerConstrainer != nullptr)
        formerConstrainer->checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                        isStretchingBottom, isStretchingRight);
    else
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop,
                                                       isStretchingLeft, isStretchingBottom, isStretchingRight);

    // Without displays the framework passes limits of the largest size there is: nothing to keep to.
    constexpr auto unlimited = std::numeric_limits<int>::max();
    if (limits.isEmpty() || limits.getWidth() == unlimited || limits.getHeight() == unlimited)
        return;

    // The hand dragging the window by its title bar puts it where it likes, partly off screen too.
    const bool movedByHand = bounds.withZeroOrigin() == previousBounds.withZeroOrigin()
                             && juce::Desktop::getInstance().getMainMouseSource().isDragging();
    // Dragging an edge changes the size, so it does not count as a move by hand and is still kept
    // inside.
    if (! movedByHand)
        bounds = WindowFit::keptInside (bounds, limits);
}

void KeepWindowOnScreen::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // Placing it moves the window without resizing it, which ends here.
    if (auto* w = window.getComponent(); w != nullptr && wasResized && &component == w)
        w->setBoundsConstrained (w->getBounds());
}
