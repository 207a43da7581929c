/*
 * Carries out one command line of the renderer, from parsed arguments to finished files and an
 * exit status. The render step checks the input and the output names, sets the processor up,
 * renders into a pending WAV, then prepares the optional plot and state and moves them all into
 * place together. A step that fails throws a Refusal, which unwinds to runCommandLine and becomes
 * one error line there. Settings are read back from the processor where a saved state may have
 * supplied them.
 */
#include "RenderCommand.h"

#include "AudioFiles.h"
#include "ConsoleOutput.h"
#include "Render.h"
#include "RenderOptions.h"
#include "WaveformPlot.h"

#include <iterator>
#include <optional>
#include <utility>

namespace render
{
namespace
{
constexpr const char* programName = "palimora-render";

// Raised on the way through the steps below; each step that can fail says why in one line.
struct Refusal
{
    juce::String message;
};

juce::File resolve (const juce::String& path)
{
    // An absolute path comes back as it is; a relative one starts at the working directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

void require (bool ok, const juce::String& message)
{
    if (! ok)
        throw Refusal { message };
}

void requireNoError (const juce::String& error)
{
    // Adapts functions that return an error line, where an empty string means success.
    require (error.isEmpty(), error);
}

juce::String quoted (const juce::String& path)
{
    return "'" + resolve (path).getFullPathName() + "'";
}

// No output may be IN, by whatever name, nor another output: renaming it into place would replace
// that file.
void checkOutputsDistinct (const RenderSettings& settings)
{
    const std::pair<const char*, juce::String> files[] {
        { "IN", settings.inputPath },
        { "OUT", settings.outputPath },
        { "--plot", settings.plotPath },
        { "--save-state", settings.saveStatePath },
    };

    // Each output is compared with the entries before it, so every pair is tested once and the
    // later one is blamed: a --plot equal to OUT is reported as "--plot: ... is the same file as
    // OUT". Options left empty are passed over.
    for (size_t i = 1; i < std::size (files); ++i)
        for (size_t j = 0; j < i; ++j)
            if (files[i].second.isNotEmpty() && isSameFile (resolve (files[i].second), resolve (files[j].second)))
                throw Refusal { juce::String (files[i].first) + ": " + quoted (files[i].second)
                                + " is the same file as " + files[j].first + "; choose another name" };
}

// Output files that may be asked for, checked before any work is done so a refusal costs nothing.
void checkOutputsWritable (const RenderSettings& settings)
{
    juce::String error;
    // `require` takes the message by reference, so it sees the text canWrite stores in `error`,
    // whichever argument is evaluated first.
    require (canWrite (resolve (settings.outputPath), "OUT", error), error);

    if (settings.plotPath.isNotEmpty())
        require (canWrite (resolve (settings.plotPath), "--plot", error), error);

    if (settings.saveStatePath.isNotEmpty())
        require (canWrite (resolve (settings.saveStatePath), "--save-state", error), error);
}

void loadStateFile (UlvaneAudioProcessor& processor, const juce::String& path)
{
    const auto file = resolve (path);
    juce::MemoryBlock bytes;
    require (file.existsAsFile() && file.loadFileAsData (bytes),
             "--state: cannot read '" + file.getFullPathName() + "'");
    requireNoError (loadState (processor, bytes, "--state: '" + file.getFullPathName() + "'"));
}

uint32_t chooseSeed (const RenderSettings& settings)
{
    // The seed is chosen here and not inside the engines, so the summary can report a drawn one
    // and the user can repeat the render with --seed.
    return settings.seed.value_or ((uint32_t) juce::Random::getSystemRandom().nextInt());
}

// Feeds the plot's columns and the progress bar while the render runs.
class CommandObserver : public RenderObserver
{
public:
    CommandObserver (ProgressBar& bar, int plotColumns, juce::int64 length, bool wantsPlot)
        : bar (bar)
    {
        // Without a plot the columns stay empty, and the observer does no more than move the
        // progress bar.
        if (wantsPlot)
            columns.emplace (plotColumns, length);
    }

    void inputBlock (const juce::AudioBuffer<float>& block, juce::int64 position) override
    {
        if (columns.has_value())
            columns->first.add (block, position);
    }

    void outputBlock (const juce::AudioBuffer<float>& block, juce::int64 position) override
    {
        if (columns.has_value())
            columns->second.add (block, position);
    }

    void progress (juce::int64 done, juce::int64 total) override { bar.update (done, total); }

    // Input and output are spread over the same number of columns and the same length, so column i
    // covers the same stretch of time in both.
    struct Columns
    {
        Columns (int n, juce::int64 length)
            : first (n, length),
              second (n, length)
        {}
        WaveformColumns first, second;
    };

    std::optional<Columns> columns;

private:
    ProgressBar& bar;
};

juce::MemoryBlock plotPng (const RenderSettings& settings, const CommandObserver::Columns& columns,
                           const RenderResult& result, double sampleRate, const juce::String& caption)
{
    // Segment positions count processed samples, so the compensation goes along with them for
    // placing them against the output.
    PlotData data { columns.first,
                    columns.second,
                    result.segments.segments(),
                    result.compensation,
                    sampleRate,
                    result.length,
                    resolve (settings.inputPath).getFileName() + juce::String::fromUTF8 ("  \xe2\x86\x92  ")
                        + resolve (settings.outputPath).getFileName(),
                    caption };
    return encodePng (drawPlot (data, settings.plotWidth, settings.plotHeight));
}

int render (const RenderSettings& settings, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    juce::String error;
    // The input is opened before anything else, and the checks on the outputs follow before the
    // processor exists, so a bad name is refused without any rendering.
    const auto input = openInput (resolve (settings.inputPath), error);
    requireNoError (error);
    checkOutputsDistinct (settings);
    checkOutputsWritable (settings);

    UlvaneAudioProcessor processor;

    // The state goes in before the settings, so that options on the command line override it.
    if (settings.statePath.isNotEmpty())
        loadStateFile (processor, settings.statePath);

    requireNoError (applySettings (processor, settings));

    // The mode and trigger in effect are asked of the processor, as they may come from the saved
    // state and not from an option.
    for (const auto& warning : ignoredOptionWarnings (settings, choiceAt<TimeMode> (processor.modeParam->getIndex()),
                                                      choiceAt<TriggerType> (processor.triggerTypeParam->getIndex())))
        err << programName << ": " << warning << std::endl;

    const double sampleRate = input->sampleRate;
    const int numChannels = (int) input->numChannels;
    const uint32_t seed = chooseSeed (settings);
    RenderPlayHead playHead (settings.tempo, settings.playing, sampleRate);
    prepareProcessor (processor, playHead, numChannels, sampleRate, settings.blockSize);
    seedRandomTriggers (processor, seed);

    // Until commit() the audio lives in a pending file, so leaving through an exception does not
    // touch an existing OUT.
    PendingWav wav (resolve (settings.outputPath));
    requireNoError (wav.open (sampleRate, numChannels, outputBitsPerSample (settings.format, *input)));

    ProgressBar bar (err, errIsTerminal && ! settings.quiet);
    // One column per pixel of the input pane, which depends on the size asked for the plot.
    const int plotColumns = PlotLayout::forSize (settings.plotWidth, settings.plotHeight).inputPane.getWidth();
    CommandObserver observer (bar, plotColumns, input->lengthInSamples, settings.plotPath.isNotEmpty());
    const auto result = renderBlocks (
        processor, playHead, *input, settings.blockSize, settings.compensate,
        [&wav] (const auto& block) { return wav.write (block); }, observer);
    // Ends the bar before any error line or summary is printed.
    bar.finish();

    // The time is the start of the block that failed, so the damage may lie up to a block later:
    // 96000 samples at 48000 Hz print as 2.00 s.
    if (result.unreadableFrom.has_value())
        throw Refusal { "IN: " + quoted (settings.inputPath) + " cannot be read beyond "
                        + juce::String ((double) *result.unreadableFrom / sampleRate, 2)
                        + " s: it is damaged or shorter than its header says" };

    // finish() is called only when all blocks were written.
    require (result.written && wav.finish(), "OUT: writing " + quoted (settings.outputPath) + " failed");

    // Everything is written beside its target first and renamed at the end, so a failure leaves nothing.
    std::optional<PendingFile> plot, state;
    const auto caption =
        describeSettings (processor, settings.tempo, settings.playing)
        + (result.compensation > 0 ? juce::String::fromUTF8 (" \xc2\xb7 latency removed") : juce::String());

    if (observer.columns.has_value())
    {
        plot.emplace (resolve (settings.plotPath));
        require (plot->write (plotPng (settings, *observer.columns, result, sampleRate, caption)),
                 "--plot: cannot write '" + plot->target().getFullPathName() + "'");
    }

    if (settings.saveStatePath.isNotEmpty())
    {
        // Taken from the processor after the render, so it holds the loaded state together with
        // the options applied over it.
        juce::MemoryBlock bytes;
        processor.getStateInformation (bytes);
        state.emplace (resolve (settings.saveStatePath));
        require (state->write (bytes), "--save-state: cannot write '" + state->target().getFullPathName() + "'");
    }

    // No file is renamed before all of them are complete. The && chain stops at the first rename
    // that fails.
    require (wav.commit() && (! plot.has_value() || plot->commit()) && (! state.has_value() || state->commit()),
             "OUT: cannot move the finished files into place");

    if (! settings.quiet)
    {
        RenderSummary summary { settings.inputPath,
                                settings.outputPath,
                                (double) result.length / sampleRate,
                                result.wallSeconds,
                                sampleRate,
                                numChannels,
                                result.latency,
                                result.reversedInOutput(),
                                result.compensation > 0,
                                result.segments.mayHaveMissed(),
                                std::nullopt };

        // Tested on the processor's parameter, so a random trigger that came from a saved state
        // also gets its seed printed.
        if (processor.triggerTypeParam->getIndex() == indexOf (TriggerType::random))
            summary.randomSeed = seed;

        out << summaryLine (summary) << std::endl;
    }

    return success;
}
} // namespace

int runCommandLine (const juce::StringArray& args, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    const auto parsed = parseCommandLine (args);

    // Only the render action leaves the switch; help and version go to `out` with status 0, a
    // parsing error to `err` with status 2.
    switch (parsed.action)
    {
        case ParsedCommandLine::Action::showHelp: out << helpText(); return success;

        case ParsedCommandLine::Action::showVersion:
            out << programName << " " << JucePlugin_VersionString << "\n";
            return success;

        case ParsedCommandLine::Action::fail: err << programName << ": " << parsed.error << "\n"; return badRequest;

        case ParsedCommandLine::Action::render: break;
    }

    // Pending files are destroyed while the exception unwinds out of render(), before the message
    // is printed.
    try
    {
        return render (parsed.settings, out, err, errIsTerminal);
    }
    catch (const Refusal& refusal)
    {
        err << programName << ": " << refusal.message << "\n";
        return badRequest;
    }
    catch (const std::exception& e)
    {
        err << programName << ": " << e.what() << "\n";
        return failed;
    }
}
} // namespace render
