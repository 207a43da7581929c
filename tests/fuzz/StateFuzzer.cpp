#include "plugin/UlvaneAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

// Feeds arbitrary bytes to the saved-state reader; after every input the parameters must still hold
// finite values inside their ranges, and the processor must still write a state it can read back.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static juce::ScopedJuceInitialiser_GUI juce;
    static UlvaneAudioProcessor processor;

    processor.setStateInformation (data, (int) size);

    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
            std::abort();
    }

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    return 0;
}
