#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// One message manager for the whole run: parameters, image caches and components need it.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
