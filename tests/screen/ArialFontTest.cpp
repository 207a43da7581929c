// The window's typeface: Arial under whatever spelling is installed, else Liberation Sans, else
// the default sans-serif; and the font the window gets really has glyphs in the asked weight.

#include "screen/ArialFont.h"
#include "editor/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
// Checks the choice of family and the finished font separately. The choice is tested with made-up
// lists of installed families, so it depends on the machine only for the default name. The font
// test gets a real font and draws with it, so it needs Arial or Liberation Sans installed.
struct FamilyCase
{
    const char* what;
    juce::StringArray installed;
    juce::String chosen;
};

TEST (ArialFont, PicksArialThenLiberationSansThenTheDefault)
{
    // A match returns the installed spelling, so ARIAL stays ARIAL. Liberation Sans Narrow stands
    // before Liberation Sans to show that a longer name with the same start is not taken.
    const FamilyCase cases[] = {
        { "Arial installed", { "DejaVu Sans", "Arial", "Liberation Sans" }, "Arial" },
        { "Arial in another spelling", { "ARIAL" }, "ARIAL" },
        { "only the metric twin", { "DejaVu Sans", "Liberation Sans Narrow", "Liberation Sans" }, "Liberation Sans" },
        { "neither", { "DejaVu Sans", "Liberation Serif" }, juce::Font::getDefaultSansSerifFontName() },
        { "no fonts at all", {}, juce::Font::getDefaultSansSerifFontName() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (arialFamilyName (c.installed), c.chosen) << c.what;
}

TEST (ArialFont, TheWindowFontDrawsInTheAskedWeight)
{
    for (const int style : { juce::Font::plain, juce::Font::bold })
    {
        const auto font = makeArialFont (15.0f, style);
        const auto typeface = font.getTypefacePtr();

        EXPECT_TRUE (typeface->getName() == "Arial" || typeface->getName() == "Liberation Sans")
            << typeface->getName() << " (is fonts-liberation installed?)";
        EXPECT_EQ (typeface->getStyle(), style == juce::Font::bold ? "Bold" : "Regular");

        // Starts fully transparent, so one colour throughout after drawing means that no glyph
        // left a mark.
        juce::Image image (juce::Image::ARGB, 100, 20, true);
        {
            juce::Graphics g (image);
            g.setFont (font);
            g.setColour (juce::Colours::white);
            g.drawText ("Palimora", image.getBounds(), juce::Justification::left);
        }
        EXPECT_FALSE (uniformColour (image).has_value()) << "no glyph was drawn";
    }
}
} // namespace
