#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

// One message manager for the whole run: parameters, image caches and components need it.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Named no display, the framework tries display :0, which may be another test's private X
    // server that goes away mid-run; one that cannot exist keeps these suites off screen.
    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == '\0')
        setenv ("DISPLAY", ":65535", 1);

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
