// The installed command as a script sees it: exit status, what it prints, and what it leaves behind.
#include "RenderTestSupport.h"
#include "tests/support/TestNames.h"

#include <csignal>
#include <functional>
#include <unistd.h>

namespace rendertest
{
namespace
{
// What one finished child process gave back. runCommand fills it, and the tests that run the built
// program compare both fields with exact values or fixed pieces of text.
struct ProcessResult
{
    // The child's exit code, or -1 when it could not be started, a value the tests here do not
    // expect from any run.
    int status;
    juce::String output; // stdout and stderr together
};

// Starts the command directly from its argument list, so spaces or quotes in a path need no
// escaping. A failed start is recorded as a test failure and still returns a result, because
// ASSERT macros cannot be used in a function that returns a value.
ProcessResult runCommand (const juce::StringArray& command)
{
    juce::ChildProcess process;

    if (! process.start (command))
    {
        ADD_FAILURE() << "cannot start " << command[0];
        return { -1, {} };
    }

    // Reading comes before waiting: it drains the pipe until the child closes it. Waiting first
    // could stall both sides, with the child blocked on a full pipe and the test on the child.
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), output };
}

// Puts the program's path in front of the arguments, so callers list only what a user would type
// after the command name.
ProcessResult runExecutable (const juce::StringArray& args)
{
    juce::StringArray command { PALIMORA_RENDER_EXECUTABLE };
    command.addArray (args);
    return runCommand (command);
}

// One command line that must be turned down. The two functions take the folder as a parameter
// because its path is known only once the running test has created its ScratchFolder.
struct Refusal
{
    // Becomes the last part of the test's name through PrintTo and namedByPrintTo, so it must be
    // unique in the table.
    const char* name;
    std::function<void (const ScratchFolder&)> setUp; // files present before the run
    std::function<juce::StringArray (const ScratchFolder&)> args;
    juce::StringArray mentions; // the message names these
};

void PrintTo (const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

// Half a second of stereo: 22050 frames at 44100 Hz. The expected texts \"0.50 s\" and \"cannot be
// read beyond 0.2\" further down depend on this length.
void stereoInput (const ScratchFolder& folder)
{
    writeAudio (folder / "in.wav", testSignal (2, 22050, 44100), 44100, 16);
}

// Puts IN first, so the first entry of `rest` has to be OUT, followed by the options. `rest` is
// taken by value, which leaves the caller's list unchanged.
juce::StringArray withInput (const ScratchFolder& folder, juce::StringArray rest)
{
    rest.insert (0, folder.path ("in.wav"));
    return rest;
}

// The input with only the first half of its bytes: its header promises twice the audio it holds.
void inputCutShort (const ScratchFolder& folder)
{
    stereoInput (folder);
    juce::MemoryBlock bytes;
    ASSERT_TRUE ((folder / "in.wav").loadFileAsData (bytes));
    // The header stays whole at the front, so the file still opens as audio and the fault shows
    // only during reading. Half the bytes, less the header, hold slightly under 0.25 s of the 0.5
    // s, hence the expected \"beyond 0.2\".
    ASSERT_TRUE ((folder / "in.wav").replaceWithData (bytes.getData(), bytes.getSize() / 2));
}

// Makes IN and a second name for it, with the kind of link passed in. It returns void because
// ASSERT_TRUE requires that, and a failed assertion leaves only this helper.
void inputAndLink (const ScratchFolder& folder, const std::function<bool (const juce::File&, const juce::File&)>& link)
{
    stereoInput (folder);
    ASSERT_TRUE (link (folder / "in.wav", folder / "link.wav"));
}

bool symbolicLink (const juce::File& target, const juce::File& link)
{
    // The file it is called on is the target and the argument is the link to create; false means
    // that an existing file there is not replaced.
    return target.createSymbolicLink (link, false);
}

bool hardLink (const juce::File& target, const juce::File& link)
{
    // link() returns 0 on success. A hard link has a path of its own and no target to resolve, so
    // comparing resolved paths cannot reveal that it is IN; the identity of the file has to be
    // compared.
    return ::link (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
}

// Each row holds a name, the files to prepare, the arguments, and texts the message must contain.
// Apart from the fault being tested, a row should be a valid command, since a second fault could
// be reported in its place.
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
          // The name ends in .wav but the content is plain text, so the refusal has to come from
          // what the file holds and not from its extension.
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
    { "OutputIsInput",
      stereoInput,
      [] (auto& f) { return withInput (f, { f.path ("in.wav") }); },
      { "OUT", "in.wav", "is the same file as IN" } },
    { "OutputIsSymbolicLinkToInput",
      [] (auto& f) { inputAndLink (f, symbolicLink); },
      [] (auto& f) { return withInput (f, { f.path ("link.wav") }); },
      { "OUT", "link.wav", "is the same file as IN" } },
    { "OutputIsHardLinkToInput",
      [] (auto& f) { inputAndLink (f, hardLink); },
      [] (auto& f) { return withInput (f, { f.path ("link.wav") }); },
      { "OUT", "link.wav", "is the same file as IN" } },
    { "SavedStateIsInput",
      stereoInput,
      [] (auto& f) {
          return withInput (f, { f.path ("out.wav"), "--save-state", f.path ("in.wav") });
      },
      { "--save-state", "is the same file as IN" } },
    { "SavedStateIsOutput",
      stereoInput,
      [] (auto& f) {
          return withInput (f, { f.path ("out.wav"), "--save-state", f.path ("out.wav") });
      },
      { "--save-state", "is the same file as OUT" } },
    { "InputCutShortMidway",
      inputCutShort,
      [] (auto& f) {
          // The plot and the state are requested as well, so the folder comparison also proves
          // that neither of them is left when the input gives out midway.
          return withInput (f, { f.path ("out.wav"), "--plot", f.path ("p.png"), "--save-state", f.path ("s.bin") });
      },
      { "IN", "cannot be read beyond 0.2", "shorter than its header" } },
    { "StateMissing",
      stereoInput,
      [] (auto& f) {
          return withInput (f, { f.path ("out.wav"), "--state", f.path ("none.bin") });
      },
      { "--state", "cannot read" } },
    { "StateNotAState",
      [] (auto& f) {
          // Well-formed XML with a different root element, so being able to parse the file is not
          // enough for it to be accepted.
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
          // No --mode is given, so beat mode applies, where --size is otherwise ignored with a
          // warning. A value over the maximum is refused all the same, and the message names the
          // option that would allow it.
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
    // Taken after setUp, so the files the case prepared count as already present and only changes
    // made by the run show up.
    const auto before = folder.contents();

    const auto result = runExecutable (GetParam().args (folder));

    EXPECT_EQ (result.status, 2);
    EXPECT_TRUE (result.output.startsWith ("palimora-render: ")) << result.output;
    // trimEnd removes the closing newline, so any newline still found would mean a second line of
    // output.
    EXPECT_EQ (result.output.trimEnd().indexOfChar ('\n'), -1) << result.output;

    for (const auto& text : GetParam().mentions)
        EXPECT_TRUE (result.output.contains (text)) << "no '" << text << "' in: " << result.output;

    // Nothing is touched: no output nor any temporary file of one is left, the input's bytes are as they were.
    EXPECT_EQ (folder.contents(), before);
}

// Tests are named like Table/Refusals.ExitWithStatusTwoOneLineAndNoFiles/BadValue. gtest does not
// accept two cases with the same name in one suite.
INSTANTIATE_TEST_SUITE_P (Table, Refusals, testing::ValuesIn (refusals), namedByPrintTo);

// Options for a render that succeeds, with the warnings it must give. An option given twice is
// warned about once: the row with two --size options expects a single line for it.
struct ModeWarning
{
    juce::StringArray options;
    juce::StringArray warnings; // the lines on stderr, in order, without the program's name
};

// Also the source of the test's name: the first row becomes
// options____mode_beat___size_0_1__warn_1_times. Rows therefore need different options, or their
// names would clash.
void PrintTo (const ModeWarning& c, std::ostream* os)
{
    *os << "options '" << c.options.joinIntoString (" ") << "' warn " << c.warnings.size() << " times";
}

// Which options each mode uses, as the engine reads them: the mode alone, except that the random
// trigger reads the trigger level in every mode. Beat mode is the default.
const ModeWarning modeWarnings[] {
    { { "--mode", "beat", "--size", "0.1" }, { "--size is ignored in beat mode" } },
    { { "--size", "0.1", "--max-size", "large", "--size", "0.2" },
      { "--size is ignored in beat mode", "--max-size is ignored in beat mode" } },
    { { "--mode", "millisecond", "--size-beats", "1/8", "--tempo", "90" },
      { "--size-beats is ignored in millisecond mode", "--tempo is ignored in millisecond mode" } },
    { { "--mode", "level", "--size-beats", "1/8", "--tempo", "90" },
      { "--size-beats is ignored in level mode", "--tempo is ignored in level mode" } },
    { { "--mode", "millisecond", "--trigger-level", "-20" }, { "--trigger-level is ignored in millisecond mode" } },
    { { "--mode", "beat", "--trigger", "alternating", "--trigger-level", "-20" },
      { "--trigger-level is ignored in beat mode" } },
    { { "--mode", "beat", "--trigger", "random", "--trigger-level", "-20" }, {} },
    { { "--mode", "millisecond", "--size", "0.1", "--max-size", "small", "--trigger", "random", "--trigger-level",
        "-20" },
      {} },
    { { "--mode", "level", "--size", "0.1", "--max-size", "small", "--trigger-level", "-20" }, {} },
    { { "--size-beats", "1/8", "--tempo", "90", "--mix", "50", "--stuck", "on", "--time-align", "on", "--stopped" },
      {} },
};

class ModeWarnings : public testing::TestWithParam<ModeWarning>
{
};

TEST_P (ModeWarnings, NameEachIgnoredOptionOnceAndRenderAnyway)
{
    ScratchFolder folder;
    stereoInput (folder);
    // --quiet silences the summary but not the warnings, so the error text should hold the
    // expected warnings and nothing else.
    auto args = withInput (folder, { folder.path ("out.wav"), "--quiet" });
    args.addArray (GetParam().options);

    const auto result = runRender (args);

    EXPECT_EQ (result.status, 0) << result.err;
    EXPECT_TRUE ((folder / "out.wav").existsAsFile());
    juce::StringArray expected;

    for (const auto& warning : GetParam().warnings)
        expected.add ("palimora-render: " + warning);

    // Joining the lines makes one comparison cover their number, order and wording, and a row
    // without warnings compares as an empty string.
    EXPECT_EQ (juce::StringArray::fromLines (juce::String (result.err).trimEnd()).joinIntoString ("\n"),
               expected.joinIntoString ("\n"));
}

INSTANTIATE_TEST_SUITE_P (Table, ModeWarnings, testing::ValuesIn (modeWarnings), namedByPrintTo);

// The mode in effect counts, whether given or restored from a state.
TEST (ModeWarnings, FollowTheModeOfALoadedState)
{
    ScratchFolder folder;
    stereoInput (folder);
    ASSERT_EQ (runRender (withInput (folder, { folder.path ("first.wav"), "--quiet", "--mode", "level", "--save-state",
                                               folder.path ("level.bin") }))
                   .status,
               0);

    // This run names no mode. In the default beat mode --size-beats would be used without a word,
    // so the warning can come only from the level mode stored in the state.
    const auto result = runRender (withInput (
        folder, { folder.path ("out.wav"), "--quiet", "--state", folder.path ("level.bin"), "--size-beats", "1/8" }));

    EXPECT_EQ (result.status, 0) << result.err;
    EXPECT_EQ (result.err, "palimora-render: --size-beats is ignored in level mode\n");
}

// Every seed of the saved-state fuzzer, the damaged ones included, given to --state: a state is
// rendered with, anything else is refused with status 2, one clear line and nothing written.
TEST (Executable, TakesEverySeedOfTheStateFuzzerSafely)
{
    // The seeds that must render, by file name; any other seed must be refused. A new valid seed
    // in the corpus has to be added here.
    const juce::StringArray states { "lowercase.bin" }; // fresh-ish.bin ends inside an attribute
    const auto seeds = juce::File (PALIMORA_STATE_CORPUS).findChildFiles (juce::File::findFiles, false);
    // Without this, a wrong or empty corpus folder would let the loop run zero times and the test
    // pass.
    ASSERT_GE (seeds.size(), 4);

    for (const auto& seed : seeds)
    {
        // A new folder for each seed keeps the out.wav of an accepted one from affecting the next
        // comparison.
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

// A disk that fills up: the files the render may write are limited, in 512-byte blocks, to just under
// the length of OUT, so only its last bytes fail to reach it, or to a tenth of it, so that it fails
// midway. Neither OUT nor the plot nor a temporary file is left.
TEST (Executable, AFailedWriteLeavesNoFile)
{
    ScratchFolder folder;
    stereoInput (folder);
    const auto before = folder.contents();
    // Integer division drops the remainder, which puts the first limit up to 511 bytes below the
    // file's length. The length must not be a multiple of 512, or OUT would just fit and nothing
    // would fail.
    const auto blocks = (folder / "in.wav").getSize() / 512; // OUT has the input's length and format

    for (const auto limit : { blocks, blocks / 10 })
    {
        // With sh -c, the first argument after the script is $0, here the limit, and the rest form
        // \"$@\". exec replaces the shell, so the status is the program's own. Going over the
        // limit raises SIGXFSZ, which by default ends a process, so status 2 requires the program
        // to outlive the signal and report the failed write.
        const auto result = runCommand ({ "/bin/sh", "-c", "ulimit -f \"$0\"; exec \"$@\"", juce::String (limit),
                                          PALIMORA_RENDER_EXECUTABLE, folder.path ("in.wav"), folder.path ("out.wav"),
                                          "--plot", folder.path ("p.png") });

        EXPECT_EQ (result.status, 2) << limit << " blocks";
        EXPECT_EQ (result.output, "palimora-render: OUT: writing '" + folder.path ("out.wav") + "' failed\n");
        EXPECT_EQ (folder.contents(), before) << limit << " blocks";
    }
}

// Ended by a signal while it renders, once OUT's temporary file is there, it removes that file first.
TEST (Executable, AnInterruptedRenderLeavesNoFile)
{
    // The script gets the folder as $0 and the render command as \"$@\". It starts the render in
    // the background and looks every 10 ms for a name containing _temp, then sends SIGTERM. The
    // kill -0 test ends the loop if the render exits early, so the script cannot poll for ever.
    ScratchFolder folder;
    writeAudio (folder / "in.wav", testSignal (2, 441000, 44100), 44100, 16);
    const auto before = folder.contents();

    // One sample per block: ten seconds of input take seconds to render.
    const auto result =
        runCommand ({ "/bin/sh", "-c",
                      "\"$@\" & while kill -0 $! 2>/dev/null && ! ls -A \"$0\" | grep -q _temp; do sleep 0.01; done; "
                      "kill -TERM $!; wait $!",
                      folder.path ({}), PALIMORA_RENDER_EXECUTABLE, folder.path ("in.wav"), folder.path ("out.wav"),
                      "--quiet", "--block", "1" });

    // The shell's wait reports a child ended by a signal as 128 plus its number, 143 for SIGTERM.
    // A render that had finished normally would give its own status and fail here.
    EXPECT_EQ (result.status, 128 + SIGTERM) << result.output;
    EXPECT_EQ (folder.contents(), before);
}

TEST (Executable, SummarisesASuccessfulRenderOnOneLine)
{
    ScratchFolder folder;
    stereoInput (folder);

    // Millisecond mode uses --size, and the random trigger takes the seed, so no warning adds a
    // line to the summary.
    const auto result = runExecutable ({ folder.path ("in.wav"), folder.path ("out.wav"), "--mode", "millisecond",
                                         "--size", "0.1", "--trigger", "random", "--seed", "5" });
    EXPECT_EQ (result.status, 0) << result.output;
    EXPECT_TRUE ((folder / "out.wav").existsAsFile());

    const auto lines = juce::StringArray::fromLines (result.output.trimEnd());
    ASSERT_EQ (lines.size(), 1) << result.output;

    // The speed and the number of reversed segments are matched only by their labels, because the
    // speed varies from run to run.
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
    // The output holds both streams, so this rules out messages on stderr as well as the summary.
    EXPECT_EQ (result.output, "");
}

TEST (Executable, HelpEndsWithStatusZero)
{
    // Neither IN nor OUT is given, so help has to be handled before missing arguments are treated
    // as an error.
    const auto result = runExecutable ({ "--help" });
    EXPECT_EQ (result.status, 0);
    EXPECT_TRUE (result.output.startsWith ("Usage: palimora-render IN OUT [options]")) << result.output;
}
} // namespace
} // namespace rendertest
