#pragma once

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The body of a benchmark program that draws with JUCE: the framework's GUI set up around the
// run, and the pictures the benchmarks decoded released before it is torn down.
inline int runJuceBenchmarks (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::ImageCache::releaseUnusedImages();
    return 0;
}
