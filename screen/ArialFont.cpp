#include "screen/ArialFont.h"

juce::String arialFamilyName (const juce::StringArray& installedFamilies)
{
    for (const auto* wanted : { "Arial", "Liberation Sans" })
        for (const auto& family : installedFamilies)
            if (family.equalsIgnoreCase (wanted))
                return family;

    return juce::Font::getDefaultSansSerifFontName();
}

juce::Font makeArialFont (float height, int styleFlags)
{
    // Scanning the installed families is slow; they do not change while the plug-in runs.
    static const auto family = arialFamilyName (juce::Font::findAllTypefaceNames());
    return { family, height, styleFlags };
}
