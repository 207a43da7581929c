#include "AudioFiles.h"
#include "RenderCommand.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <unistd.h>

int main (int argc, char** argv)
{
    // Fonts and images for the plot expect the framework's GUI side to be set up.
    juce::ScopedJuceInitialiser_GUI juce;
    render::removePendingFilesOnSignals();

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return render::runCommandLine (args, std::cout, std::cerr, isatty (STDERR_FILENO) != 0);
}
