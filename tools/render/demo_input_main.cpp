// Writes the demo's example input: a drum loop, with a spoken phrase over it when one is given.
#include "AudioFiles.h"
#include "DemoInput.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr double voiceStartSeconds = 0.5;

int usage()
{
    std::cerr << "usage: palimora-demo-input OUT.wav [VOICE.wav]\n";
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    // argc counts the program name too, so 2 means only OUT.wav was given and 3 means a voice file
    // follows it.
    if (argc < 2 || argc > 3)
        return usage();

    auto loop = render::drumLoop (sampleRate);

    if (argc == 3)
    {
        juce::String error;
        // A relative path is taken from the current directory, while an absolute one is used as it
        // stands.
        const auto voice = render::openInput (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]), error);

        if (voice == nullptr)
        {
            std::cerr << "palimora-demo-input: " << error << "\n";
            return 2;
        }

        // The whole voice is held in memory with its own channel count and rate. That rate is
        // passed to mixVoiceOver beside the loop's, as the two may differ.
        juce::AudioBuffer<float> samples ((int) voice->numChannels, (int) voice->lengthInSamples);
        voice->read (&samples, 0, samples.getNumSamples(), 0, true, true);
        render::mixVoiceOver (loop, sampleRate, samples, voice->sampleRate, voiceStartSeconds);
    }

    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    render::PendingWav wav (target);

    if (const auto error = wav.open (sampleRate, loop.getNumChannels(), 24); error.isNotEmpty())
    {
        std::cerr << "palimora-demo-input: " << error << "\n";
        return 2;
    }

    // The order matters: || stops at the first failure, so commit runs only after both write and
    // finish have succeeded.
    if (! wav.write (loop) || ! wav.finish() || ! wav.commit())
    {
        std::cerr << "palimora-demo-input: cannot write " << target.getFullPathName() << "\n";
        return 2;
    }

    return 0;
}
