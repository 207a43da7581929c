// Keyboard and screen-reader access to the window: the pictures kept from screen readers, the
// Tab order, and the amber ring around the control the Tab key reached. The controls' names and
// value texts come with their bindings.

#include "editor/UlvaneAudioProcessorEditor.h"

#include <algorithm>
#include <initializer_list>

namespace
{
// Where a control takes clicks, in the window's coordinates: a button's clickable area, a
// knob's whole face.
juce::Rectangle<int> hitAreaOf (const juce::Component& control)
{
    auto area = control.getBounds();
    if (const auto* button = dynamic_cast<const ZorbImageButton*> (&control))
        area = area.getIntersection (button->getClickableArea());
    else if (const auto* momentary = dynamic_cast<const ZorbImageMomentaryButton*> (&control))
        area = area.getIntersection (momentary->getClickableArea());

    if (const auto* window = control.getParentComponent())
        area = area.getIntersection (window->getLocalBounds());
    return area;
}

// Walks the controls in the order given, over those a click could reach now: shown, enabled
// and not covered. The Max Size keys under their cover in Beat mode and the trigger knob
// outside Level mode are passed over, as the mouse cannot use them either. A screen reader
// also finds the help sheet after the controls while it shows.
class ReachableControlsTraverser : public juce::ComponentTraverser
{
public:
    ReachableControlsTraverser (juce::Component& windowToSearch, std::vector<juce::Component*> controlsInOrder,
                                juce::Component* sheetToList = nullptr)
        : window (windowToSearch),
          controls (std::move (controlsInOrder)),
          sheet (sheetToList)
    {}

    juce::Component* getDefaultComponent (juce::Component*) override
    {
        const auto reachable = reachableControls();
        return reachable.empty() ? nullptr : reachable.front();
    }

    juce::Component* getNextComponent (juce::Component* current) override { return neighbour (current, 1); }
    juce::Component* getPreviousComponent (juce::Component* current) override { return neighbour (current, -1); }
    std::vector<juce::Component*> getAllComponents (juce::Component*) override { return reachableControls(); }

private:
    bool isReachable (juce::Component& control) const
    {
        if (! (control.isShowing() && control.isEnabled()))
            return false;

        const auto* hit = window.getComponentAt (hitAreaOf (control).getCentre());
        return hit == &control || control.isParentOf (hit);
    }

    std::vector<juce::Component*> reachableControls() const
    {
        std::vector<juce::Component*> reachable;
        std::copy_if (controls.begin(), controls.end(), std::back_inserter (reachable),
                      [this] (juce::Component* c) { return isReachable (*c); });
        if (sheet != nullptr && sheet->isShowing())
            reachable.push_back (sheet);
        return reachable;
    }

    // Nothing past either end: the window then wraps around to the other end.
    juce::Component* neighbour (juce::Component* current, int step) const
    {
        const auto reachable = reachableControls();
        const auto at = std::find (reachable.begin(), reachable.end(), current);
        if (at == reachable.end())
            return nullptr;

        const auto index = std::distance (reachable.begin(), at) + step;
        return index >= 0 && index < (std::ptrdiff_t) reachable.size() ? reachable[(size_t) index] : nullptr;
    }

    juce::Component& window;
    std::vector<juce::Component*> controls;
    juce::Component* sheet;
};
} // namespace

std::vector<juce::Component*> UlvaneAudioProcessorEditor::readingOrder()
{
    // Row by row down the panel, left to right within a row: the mode and trigger-type plates
    // side by side, the trigger knob and Time Align, then Mix, Size and the Max Size keys, Stuck,
    // and the help key in the corner. The two size knobs share one place; one is shown at a time.
    return { &millisecondModeButton,
             &triggerAllButton,
             &beatModeButton,
             &triggerAlternatingButton,
             &levelModeButton,
             &triggerRandomButton,
             &triggerLevelKnob,
             &timeAlignSwitch,
             &mixKnob,
             &sizeKnob,
             &sizeBeatsKnob,
             &smallSizeButton,
             &mediumSizeButton,
             &largeSizeButton,
             &stuckButton,
             &helpButton };
}

void UlvaneAudioProcessorEditor::setUpAccessibility()
{
    setTitle ("Palimora");
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    // Pictures that only decorate, flicker or repeat what a control already says.
    for (auto* picture :
         std::initializer_list<juce::Component*> { &background, &levelRefusalImage, &maxSizeCover, &lightInactiveImage,
                                                   &lightIdleImage, &lightTriggeredImage, &timeReadout, &videoScreen })
        picture->setAccessible (false);

    stuckButton.setDescription ("Shift+Space latches it");
    helpButton.setTitle ("Help");

    for (auto* control : readingOrder())
        control->setWantsKeyboardFocus (true);

    // The help column explains the control the ring is on, and goes back to the mouse after.
    focusMark.onHide = [this] { helpOverlay.keyboardFocusPoint.reset(); };
    addChildComponent (focusMark);
}

std::unique_ptr<juce::ComponentTraverser> UlvaneAudioProcessorEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<ReachableControlsTraverser> (*this, readingOrder());
}

std::unique_ptr<juce::ComponentTraverser> UlvaneAudioProcessorEditor::createFocusTraverser()
{
    return std::make_unique<ReachableControlsTraverser> (*this, readingOrder(), &helpOverlay);
}

bool UlvaneAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::tabKey))
        return false;

    // Tab is handled here rather than left to the window, so the ring knows the move came from
    // the keyboard; with no control focused yet, Tab starts at the first one.
    auto* focused = getCurrentlyFocusedComponent();
    if (focused != nullptr && isParentOf (focused))
        focused->moveKeyboardFocusToSibling (! key.getModifiers().isShiftDown());
    else if (auto* first = createKeyboardFocusTraverser()->getDefaultComponent (this))
        first->grabKeyboardFocus();

    markKeyboardFocus();
    return true;
}

void UlvaneAudioProcessorEditor::markKeyboardFocus()
{
    auto* focused = getCurrentlyFocusedComponent();
    const auto order = readingOrder();
    if (std::find (order.begin(), order.end(), focused) == order.end())
    {
        focusMark.hide();
        return;
    }

    const auto area = hitAreaOf (*focused);
    const bool isKnob = dynamic_cast<TextureSlider*> (focused) != nullptr;
    focusMark.follow (*focused, area, isKnob ? KeyboardFocusMark::Shape::knob : KeyboardFocusMark::Shape::plate);
    helpOverlay.keyboardFocusPoint = area.getCentre();
}
