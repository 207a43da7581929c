// The installed command as a script sees it: exit status, what it prints, and what it leaves behind.
#include "RenderTestSupport.h"
#include "tests/support/TestNames.h"

#include <functional>

namespace rendertest
{
namespace
{
// Runs the real executable as a child process and judges it by its exit status, its combined
// output and the files in a scratch folder. A table of faulty calls feeds one parameterised test:
// each row fills the folder, builds its arguments from the folder's paths, and must leave the file
// listing as it was. Further tests cover saved-state seeds, a successful render, quiet mode and
// help. Each run goes through runExecutable.
struct ProcessResult
{
    int status;
    juce::String output; // stdout and stderr together
};

// A process that cannot start is reported with ADD_FAILURE, since the ASSERT macros need a
// function returning void. The status -1 then matches neither of the expected values, 0 and 2.
ProcessResult runExecutable (const juce::StringArray& args)
{
    juce::StringArray command { PALIMORA_RENDER_EXECUTABLE };
    command.addArray (args);
    juce::ChildProcess process;

    if (! process.start (command))
    {
        ADD_FAILURE() << "cannot start " << PALIMORA_RENDER_EXECUTABLE;
        return { -1, {} };
    }

    // Reading comes first because it drains the pipe until the child closes it. A child with much
    // to print would block on a full pipe if it were waited for before that. The 60 seconds
    // therefore cover only what is left of the exit.
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), output };
}

struct Refusal
{
    const char* name;
    std::function<void (const ScratchFolder&)> setUp; // files present before the run
    // A function and not a list, since the scratch folder's path is known only once the test runs,
    // after the table is built.
    std::function<juce::StringArray (const ScratchFolder&)> args;
    juce::StringArray mentions; // the message names these
};

void PrintTo (const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

void stereoInput (const ScratchFolder& folder)
{
    writeAudio (folder / "in.wav", testSignal (2, 22050, 44100), 44100, 16);
}

juce::StringArray withInput (const ScratchFolder& folder, juce::StringArray rest)
{
    rest.insert (0, folder.path ("in.wav"));
    return rest;
}

// Each row breaks one thing and keeps the rest valid, so that the refusal can be traced to it. The
// first text in mentions is the argument at fault: IN, OUT or an option.
const Refusal refusals[] {
    { "BadValue",
      stereoInput,
      [] (auto& f) {
          return withInput (f, { f.path ("out.wav"), "--trigger", "sometimes" });
      },
      { "--trigger", "'sometimes'", "all, alternating or random" } },
    { "MissingInput",
      [] (auto&) {},
      [] (auto& f) {
          return juce::StringArray { f.path ("none.wav"), f.path ("out.wav") };
      },
      { "IN", "none.wav", "does not exist" } },
    { "InputNotAudio",
      [] (auto& f) { (f / "notes.wav").replaceWithText ("a shopping list, not audio"); },
      [] (auto& f) {
          return juce::StringArray { f.path ("notes.wav"), f.path ("out.wav") };
      },
      { "IN", "notes.wav", "is not a WAV, AIFF" } },
    { "InputIsFolder",
      [] (auto& f) { (f / "folder.wav").createDirectory(); },
      [] (auto& f) {
          return juce::StringArray { f.path ("folder.wav"), f.path ("out.wav") };
      },
      { "IN", "is a folder" } },
    { "InputWithThreeChannels",
      [] (auto& f) { writeAudio (f / "in.wav", testSignal (3, 4410, 44100), 44100, 16); },
      [] (auto& f) { return withInput (f, { f.path ("out.wav") }); },
      { "IN", "3 channels", "mono or stereo" } },
    { "OutputFolderMissing",
      stereoInput,
      [] (auto& f) { return withInput (f, { f.path ("nowhere/out.wav") }); },
      { "OUT", "nowhere", "does not exist" } },
    { "OutputIsFolder",
      [] (auto& f) {
          stereoInput (f);
          (f / "taken.wav").createDirectory();
      },
      [] (auto& f) { return withInput (f, { f.path ("taken.wav") }); },
      { "OUT", "is a folder" } },
    { "StateMissing",
      stereoInput,
      [] (auto& f) {
          return withInput (f, { f.path ("out.wav"), "--state", f.path ("none.bin") });
      },
      { "--state", "cannot read" } },
    { "StateNotAState",
      [] (auto& f) {
          stereoInput (f);
          (f / "junk.bin").replaceWithText ("<Other_XML delay=\"0.5\"/>");
      },
      [] (auto& f) {
          return withInput (f, { f.path ("out.wav"), "--state", f.path ("junk.bin") });
      },
      { "--state", "not a Palimora saved state" } },
    { "SizeBeyondMaxSize",
      stereoInput,
      [] (auto& f) {
          return withInput (f, { f.path ("out.wav"), "--size", "1.5" });
      },
      { "--size", "medium", "--max-size large" } },
    { "PlotFolderMissing",
      stereoInput,
      [] (auto& f) {
          return withInput (f, { f.path ("out.wav"), "--plot", f.path ("nowhere/p.png") });
      },
      { "--plot", "does not exist" } },
    { "SavedStateFolderMissing",
      stereoInput,
      [] (auto& f) {
          return withInput (f, { f.path ("out.wav"), "--save-state", f.path ("nowhere/s.bin") });
      },
      { "--save-state", "does not exist" } },
};

class Refusals : public testing::TestWithParam<Refusal>
{
};

TEST_P (Refusals, ExitWithStatusTwoOneLineAndNoFiles)
{
    ScratchFolder folder;
    GetParam().setUp (folder);
    // Listed after setUp, so the row's own files do not count as something left by the run.
    const auto before = folder.files();

    const auto result = runExecutable (GetParam().args (folder));

    EXPECT_EQ (result.status, 2);
    EXPECT_TRUE (result.output.startsWith ("palimora-render: ")) << result.output;
    // trimEnd drops the closing line break; one inside the text would give an index other than -1.
    EXPECT_EQ (result.output.trimEnd().indexOfChar ('\n'), -1) << result.output;

    for (const auto& text : GetParam().mentions)
        EXPECT_TRUE (result.output.contains (text)) << "no '" << text << "' in: " << result.output;

    // Neither the outputs nor any temporary file of them is left.
    EXPECT_EQ (folder.files(), before);
}

INSTANTIATE_TEST_SUITE_P (Table, Refusals, testing::ValuesIn (refusals), namedByPrintTo);

// Every seed of the saved-state fuzzer, the damaged ones included, given to --state: a state is
// rendered with, anything else is refused with status 2, one clear line and nothing written.
TEST (Executable, TakesEverySeedOfTheStateFuzzerSafely)
{
    // Names of the seeds that must be accepted. A seed not listed here must be refused, so a new
    // valid one has to be added.
    const juce::StringArray states { "lowercase.bin" }; // fresh-ish.bin ends inside an attribute
    const auto seeds = juce::File (PALIMORA_STATE_CORPUS).findChildFiles (juce::File::findFiles, false);
    // Without this stop, an empty or wrongly set folder would let the loop run zero times and the
    // test pass.
    ASSERT_GE (seeds.size(), 4);

    for (const auto& seed : seeds)
    {
        ScratchFolder folder;
        stereoInput (folder);
        const auto before = folder.files();

        const auto result =
            runExecutable (withInput (folder, { folder.path ("out.wav"), "--state", seed.getFullPathName() }));

        if (states.contains (seed.getFileName()))
        {
            EXPECT_EQ (result.status, 0) << seed.getFileName() << ": " << result.output;
            EXPECT_TRUE ((folder / "out.wav").existsAsFile()) << seed.getFileName();
            continue;
        }

        EXPECT_EQ (result.status, 2) << seed.getFileName();
        EXPECT_TRUE (result.output.contains ("is not a Palimora saved state"))
            << seed.getFileName() << ": " << result.output;
        EXPECT_EQ (folder.files(), before) << seed.getFileName();
    }
}

TEST (Executable, SummarisesASuccessfulRenderOnOneLine)
{
    ScratchFolder folder;
    stereoInput (folder);

    const auto result = runExecutable ({ folder.path ("in.wav"), folder.path ("out.wav"), "--mode", "millisecond",
                                         "--size", "0.1", "--trigger", "random", "--seed", "5" });
    EXPECT_EQ (result.status, 0) << result.output;
    EXPECT_TRUE ((folder / "out.wav").existsAsFile());

    const auto lines = juce::StringArray::fromLines (result.output.trimEnd());
    ASSERT_EQ (lines.size(), 1) << result.output;

    // The speed varies from run to run, so only its unit is checked. The 0.50 s comes from 22050
    // frames at 44100 Hz, and seed 5 from the arguments.
    for (const auto* part : { "0.50 s of stereo audio at 44100 Hz", "x realtime", "latency 0 samples",
                              "segments reversed", "random seed 5" })
        EXPECT_TRUE (lines[0].contains (part)) << "no '" << part << "' in: " << lines[0];
}

TEST (Executable, QuietPrintsNothing)
{
    ScratchFolder folder;
    stereoInput (folder);
    const auto result = runExecutable ({ folder.path ("in.wav"), folder.path ("out.wav"), "--quiet" });
    EXPECT_EQ (result.status, 0);
    // Standard error is part of output, so a warning there would fail this too.
    EXPECT_EQ (result.output, "");
}

TEST (Executable, HelpEndsWithStatusZero)
{
    const auto result = runExecutable ({ "--help" });
    EXPECT_EQ (result.status, 0);
    EXPECT_TRUE (result.output.startsWith ("Usage: palimora-render IN OUT [options]")) << result.output;
}
} // namespace
} // namespace rendertest
