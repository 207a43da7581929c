/*
 * Builds an accessibility handler around a button: the role is fixed when the handler is made,
 * while the checked state and the read-only value text are read from the button on each request.
 * The press and toggle callbacks are moved in as the handler's actions, so a screen reader's
 * request runs whatever the caller supplied. The handler keeps references to the button and to the
 * text source, so both must outlive it.
 */
#include "editor/ImageButtonAccessibility.h"

namespace
{
class ImageButtonAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    ImageButtonAccessibilityHandler (juce::Button& buttonToWrap, const AccessibleValueText& valueText,
                                     std::function<void()> press, std::function<void()> toggle)
        : juce::AccessibilityHandler (buttonToWrap, roleOf (buttonToWrap),
                                      juce::AccessibilityActions()
                                          .addAction (juce::AccessibilityActionType::press, std::move (press))
                                          .addAction (juce::AccessibilityActionType::toggle, std::move (toggle)),
                                      { std::make_unique<ValueText> (buttonToWrap, valueText) }),
          button (buttonToWrap)
    {}

    juce::AccessibleState getCurrentState() const override
    {
        // Read afresh on each call, so a toggle state set without notification still shows here.
        const auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
        return button.getToggleState() ? state.withChecked() : state;
    }

private:
    // Static because it runs while the base class is being built, before the button member is
    // bound. A radio group or toggling set later leaves the role as it was.
    static juce::AccessibilityRole roleOf (const juce::Button& b)
    {
        // Tested first, so a button in group 2 that also toggles on clicks counts as a radio
        // button. Group 0 means no group.
        if (b.getRadioGroupId() != 0)
            return juce::AccessibilityRole::radioButton;
        return b.getClickingTogglesState() ? juce::AccessibilityRole::toggleButton : juce::AccessibilityRole::button;
    }

    class ValueText : public juce::AccessibilityTextValueInterface
    {
    public:
        ValueText (const juce::Button& b, const AccessibleValueText& t)
            : button (b),
              text (t)
        {}

        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return text.of (button); }
        // The interface demands a setter; text sent here is dropped.
        void setValueAsString (const juce::String&) override {}

    private:
        const juce::Button& button;
        const AccessibleValueText& text;
    };

    juce::Button& button;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> makeImageButtonAccessibility (juce::Button& button,
                                                                          const AccessibleValueText& valueText,
                                                                          std::function<void()> press,
                                                                          std::function<void()> toggle)
{
    return std::make_unique<ImageButtonAccessibilityHandler> (button, valueText, std::move (press), std::move (toggle));
}
