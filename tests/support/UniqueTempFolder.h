#pragma once

#include <juce_core/juce_core.h>

// A new, empty folder under the temporary folder, named so that test processes running side by
// side (ctest -j) never pick the same one: a "next free name" search races between processes,
// and one test's clean-up would then delete the other's files.
inline juce::File createUniqueTempFolder (const juce::String& prefix)
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile (prefix + "-" + juce::Uuid().toDashedString());
    folder.createDirectory();
    return folder;
}
