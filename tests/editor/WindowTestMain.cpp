#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h> // last: its macros clash with names in the headers above

// A plug-in window lives in someone else's process, and the host owns X error handling there.
// This test binary is that host: without a window manager some property requests fail under
// Xvfb, and Xlib's default handler would end the process over a harmless refusal.
static int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    XSetErrorHandler (ignoreXError);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
