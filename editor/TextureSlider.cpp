/*
 * Maps the slider's value to one frame of a vertical film strip and moves the value by keys.
 * setFilmStrip records the frame size that currentFrameArea multiplies out, so it must run before
 * a frame is drawn.
 */
#include "editor/TextureSlider.h"

void TextureSlider::setFilmStrip (const WindowPicture& strip)
{
    if (strip != filmStrip)
        filmStrip = strip;

    frameCount = framesPerStrip;
    frameWidth = strip.getBounds().getWidth();
    frameHeight = strip.getBounds().getHeight() / framesPerStrip;
}

int TextureSlider::frameIndexFor (double value, double minimum, double maximum, int frameCount)
{
    const auto lastFrame = frameCount - 1;

    // Written as a negation so NaN limits land here too, along with an empty range that would
    // divide by zero.
    if (! (maximum > minimum) || lastFrame <= 0)
        return 0;

    // Held to the strip before the conversion, so no value (NaN included) makes the cast undefined.
    const auto position = (value - minimum) / (maximum - minimum);

    if (! (position > 0.0))
        return 0;

    // Truncates, so the last frame shows only at the maximum: with 5 frames over 0..1, 0.6 gives
    // 2.4 and frame 2, and 0.99 still gives frame 3.
    return position < 1.0 ? (int) (position * lastFrame) : lastFrame;
}

juce::Rectangle<int> TextureSlider::currentFrameArea() const
{
    const auto index = frameIndexFor (getValue(), getMinimum(), getMaximum(), frameCount);
    return { 0, index * frameHeight, frameWidth, frameHeight };
}

void TextureSlider::setKeyboardSteps (double fine, double coarse)
{
    fineStep = fine;
    coarseStep = coarse;
}

bool TextureSlider::keyPressed (const juce::KeyPress& key)
{
    using K = juce::KeyPress;
    const auto code = key.getKeyCode();
    double target = getValue();

    if (code == K::upKey || code == K::rightKey)
        target += fineStep;
    else if (code == K::downKey || code == K::leftKey)
        target -= fineStep;
    else if (code == K::pageUpKey)
        target += coarseStep;
    else if (code == K::pageDownKey)
        target -= coarseStep;
    else if (code == K::homeKey)
        target = getMinimum();
    else if (code == K::endKey)
        target = getMaximum();
    else
        return false;

    // A fine step of zero or less turns off every key, Home and End included.
    if (fineStep <= 0.0 || ! isEnabled())
        return false;

    // Brackets the change with drag start and end. The synchronous notification makes listeners
    // write the value before the gesture closes.
    const ScopedDragNotification gesture (*this);
    setValue (target, juce::sendNotificationSync);
    return true;
}
