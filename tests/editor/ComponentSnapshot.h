#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// Paints a component (and its children) the way its window would, into a transparent image
// of the software renderer.
inline juce::Image snapshotOf (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// The one colour every pixel of the area has, or nothing when they differ.
inline std::optional<juce::Colour> uniformColour (const juce::Image& image, juce::Rectangle<int> area)
{
    const auto first = image.getPixelAt (area.getX(), area.getY());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != first)
                return std::nullopt;

    return first;
}

inline std::optional<juce::Colour> uniformColour (const juce::Image& image)
{
    return uniformColour (image, image.getBounds());
}

// True when the two images hold the same pixels over the same-sized areas.
inline bool samePixels (const juce::Image& a, juce::Rectangle<int> areaOfA, const juce::Image& b,
                        juce::Point<int> originInB)
{
    for (int y = 0; y < areaOfA.getHeight(); ++y)
        for (int x = 0; x < areaOfA.getWidth(); ++x)
            if (a.getPixelAt (areaOfA.getX() + x, areaOfA.getY() + y)
                != b.getPixelAt (originInB.x + x, originInB.y + y))
                return false;

    return true;
}
