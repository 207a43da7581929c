// Every option takes the values a user sees on the plug-in and refuses anything else with a line
// that names the option and what it accepts.
#include "RenderTestSupport.h"

#include "RenderOptions.h"
#include "plugin/ParameterTables.h"
#include "tests/support/TestNames.h"

#include <functional>

namespace rendertest
{
namespace
{
using render::ParsedCommandLine;
using render::RenderSettings;
using render::SampleFormat;

// Puts two file names in front of the options, so that a table row holds nothing but the options
// it is about: "--mix 80" is parsed as "in.wav out.wav --mix 80". The array comes in by value,
// which leaves the row itself unchanged for printing. Nothing creates the two files, so these
// tests hold only while parsing does not need them to exist.
ParsedCommandLine parse (juce::StringArray options)
{
    options.insert (0, "in.wav");
    options.insert (1, "out.wav");
    return render::parseCommandLine (options);
}

// One row of the table below. The check is a function and not an expected value because rows look
// at fields of different types, and some, like the plot row, at several fields at once.
struct Accepted
{
    // May be empty, which makes the row a check of the defaults.
    juce::StringArray options;
    std::function<bool (const RenderSettings&)> holds;
    // Text for the failure message and the printed case; it is not compared with anything.
    const char* expectation;
};

// GoogleTest finds this through the argument's type, so it has to stay in the same namespace as
// Accepted. Both parts are needed to tell rows apart: two rows have no options at all, and two
// expect "size 0.4 s".
void PrintTo (const Accepted& c, std::ostream* os)
{
    *os << c.options.joinIntoString (" ") << ": " << c.expectation;
}

// Both arguments must give the same T, so the literal in a row has to have the field's exact type:
// -20.0f for a float, 0u for the seed. A mismatch does not compile.
template <typename T>
bool is (const std::optional<T>& field, T value)
{
    // An option that was parsed but not stored fails here without the empty optional being read.
    // The comparison has no tolerance, so "400ms" must arrive at the very same double as 0.4.
    return field.has_value() && *field == value;
}

// Looks the name up in the plug-in's own list, so the expected index follows that list when
// entries are added or reordered.
int beatsIndex (const char* shown)
{
    return sizeBeatsChoices.indexOf (shown);
}

// Fields checked through is() are optional and stay empty unless given; those compared directly,
// such as tempo, playing and blockSize, have a default. The rows cover the ends of ranges, units
// attached to a number, other letter case, and several spellings of one choice: "1bar" and "1/1"
// both mean "1 bar". The choice lists are looked up inside the lambdas, so they are read when a
// test runs and not while this array is being initialised.
const Accepted acceptedCases[] {
    { { "--size", "0.4" }, [] (auto& s) { return is (s.sizeSeconds, 0.4); }, "size 0.4 s" },
    { { "--size", "400ms" }, [] (auto& s) { return is (s.sizeSeconds, 0.4); }, "size 0.4 s" },
    { { "--size", "0.02" }, [] (auto& s) { return is (s.sizeSeconds, 0.02); }, "shortest size" },
    { { "--size", "2s" }, [] (auto& s) { return is (s.sizeSeconds, 2.0); }, "longest size" },
    { { "--size-beats", "1/8" }, [] (auto& s) { return is (s.sizeBeatsIndex, beatsIndex ("1/8")); }, "1/8" },
    { { "--size-beats", "1/16t" },
      [] (auto& s) { return is (s.sizeBeatsIndex, beatsIndex ("1/16 trip")); },
      "1/16 trip" },
    { { "--size-beats", "1/4 dot" },
      [] (auto& s) { return is (s.sizeBeatsIndex, beatsIndex ("1/4 dot")); },
      "1/4 dot" },
    { { "--size-beats", "1/2." }, [] (auto& s) { return is (s.sizeBeatsIndex, beatsIndex ("1/2 dot")); }, "1/2 dot" },
    { { "--size-beats", "1/8 triplet" },
      [] (auto& s) { return is (s.sizeBeatsIndex, beatsIndex ("1/8 trip")); },
      "1/8 trip" },
    { { "--size-beats", "1bar" }, [] (auto& s) { return is (s.sizeBeatsIndex, beatsIndex ("1 bar")); }, "1 bar" },
    { { "--size-beats", "1/1" }, [] (auto& s) { return is (s.sizeBeatsIndex, beatsIndex ("1 bar")); }, "1 bar" },
    { { "--trigger-level", "-20" }, [] (auto& s) { return is (s.triggerLevelDb, -20.0f); }, "-20 dB" },
    { { "--trigger-level", "-45dB" }, [] (auto& s) { return is (s.triggerLevelDb, -45.0f); }, "-45 dB" },
    { { "--trigger-level", "0" }, [] (auto& s) { return is (s.triggerLevelDb, 0.0f); }, "0 dB" },
    { { "--trigger", "all" }, [] (auto& s) { return is (s.triggerType, indexOf (TriggerType::all)); }, "Trigger All" },
    { { "--trigger", "Alternating" },
      [] (auto& s) { return is (s.triggerType, indexOf (TriggerType::alternating)); },
      "Trigger Alternating" },
    { { "--trigger", "random" },
      [] (auto& s) { return is (s.triggerType, indexOf (TriggerType::random)); },
      "Trigger Random" },
    { { "--mode", "millisecond" },
      [] (auto& s) { return is (s.mode, indexOf (TimeMode::millisecond)); },
      "Millisecond" },
    { { "--mode", "beat" }, [] (auto& s) { return is (s.mode, indexOf (TimeMode::beat)); }, "Beat" },
    { { "--mode", "LEVEL" }, [] (auto& s) { return is (s.mode, indexOf (TimeMode::level)); }, "Level" },
    { { "--max-size", "small" }, [] (auto& s) { return is (s.maxSize, maxSizeChoices.indexOf ("Small")); }, "Small" },
    { { "--max-size", "large" }, [] (auto& s) { return is (s.maxSize, maxSizeChoices.indexOf ("Large")); }, "Large" },
    { { "--time-align", "on" }, [] (auto& s) { return is (s.timeAlign, true); }, "Time Align on" },
    { { "--time-align", "off" }, [] (auto& s) { return is (s.timeAlign, false); }, "Time Align off" },
    { { "--mix", "80" }, [] (auto& s) { return is (s.mixPercent, 80.0f); }, "Mix 80" },
    { { "--mix=100%" }, [] (auto& s) { return is (s.mixPercent, 100.0f); }, "Mix 100, inline value" },
    { { "--mix", "0" }, [] (auto& s) { return is (s.mixPercent, 0.0f); }, "Mix 0" },
    { { "--stuck", "on" }, [] (auto& s) { return is (s.stuck, true); }, "Stuck on" },
    { { "--stuck", "off" }, [] (auto& s) { return is (s.stuck, false); }, "Stuck off" },
    { { "--tempo", "92.5" }, [] (auto& s) { return s.tempo == 92.5; }, "tempo 92.5" },
    { {},
      [] (auto& s) { return s.tempo == 120.0 && s.playing && s.blockSize == 512; },
      "120 BPM, playing, 512 by default" },
    { { "--stopped" }, [] (auto& s) { return ! s.playing; }, "transport stopped" },
    { { "--block", "1" }, [] (auto& s) { return s.blockSize == 1; }, "block 1" },
    { { "--block", "65536" }, [] (auto& s) { return s.blockSize == 65536; }, "block 65536" },
    { { "--seed", "0" }, [] (auto& s) { return is (s.seed, 0u); }, "seed 0" },
    { { "--seed", "4294967295" }, [] (auto& s) { return is (s.seed, 4294967295u); }, "largest seed" },
    { { "--state", "a.bin", "--save-state", "b.bin" },
      [] (auto& s) { return s.statePath == "a.bin" && s.saveStatePath == "b.bin"; },
      "state paths" },
    { { "--format", "16" }, [] (auto& s) { return s.format == SampleFormat::int16; }, "16-bit" },
    { { "--format", "24" }, [] (auto& s) { return s.format == SampleFormat::int24; }, "24-bit" },
    { { "--format", "float" }, [] (auto& s) { return s.format == SampleFormat::float32; }, "float" },
    { {}, [] (auto& s) { return s.format == SampleFormat::sameAsInput; }, "input's format by default" },
    { { "--plot", "p.png", "--plot-size", "800x450" },
      [] (auto& s) { return s.plotPath == "p.png" && s.plotWidth == 800 && s.plotHeight == 450; },
      "plot 800x450" },
    { { "--compensate", "--quiet" }, [] (auto& s) { return s.compensate && s.quiet; }, "flags" },
    { { "--mix", "10", "--mix", "20" },
      [] (auto& s) { return is (s.mixPercent, 20.0f); },
      "the last of a repeated option" },
};

class AcceptedOptions : public testing::TestWithParam<Accepted>
{
};

// Parses the row's options and hands the resulting settings to the row's own check.
TEST_P (AcceptedOptions, SetTheSettingTheyName)
{
    const auto parsed = parse (GetParam().options);
    // Stops here on a refused command line, showing the parser's message, since the settings would
    // say nothing about the option then.
    ASSERT_EQ (parsed.action, ParsedCommandLine::Action::render) << parsed.error;
    EXPECT_TRUE (GetParam().holds (parsed.settings))
        << GetParam().options.joinIntoString (" ") << ": expected " << GetParam().expectation;
}

// The prefix makes this suite "Table/AcceptedOptions". That keeps it apart from the plain TEST
// below, which uses the same suite name without this fixture; GoogleTest does not allow two
// fixtures in one suite.
INSTANTIATE_TEST_SUITE_P (Table, AcceptedOptions, testing::ValuesIn (acceptedCases), namedByPrintTo);

// Options left out stay unset, so that a loaded state keeps its own values for them.
TEST (AcceptedOptions, ParametersNotGivenStayUnset)
{
    const auto s = parse ({}).settings;
    // Each optional is tested for holding a value, not for the value itself: a timeAlign or stuck
    // set to false would count as given and fail. Settings with a default, such as tempo and block
    // size, are left out for that reason.
    EXPECT_FALSE (s.sizeSeconds || s.sizeBeatsIndex || s.triggerType || s.mode || s.maxSize || s.triggerLevelDb
                  || s.mixPercent || s.timeAlign || s.stuck || s.seed);
}

// Rows give the whole command line because some are wrong in the file names themselves. The two
// texts are fragments looked for in the message, so its other wording can change freely.
struct Rejected
{
    juce::StringArray args; // whole command line
    const char* option; // named in the message
    const char* accepted; // what the message offers instead
};

// The quotes keep the row without any arguments visible, as args ''.
void PrintTo (const Rejected& c, std::ostream* os)
{
    *os << "args '" << c.args.joinIntoString (" ") << "'";
}

// Numbers lie just past a limit where that matters: 4294967296 would wrap to 0 in 32 bits, and -1
// to 4294967295. "nan" needs its own row because it compares false with both ends of a range, so a
// check for "below or above" lets it through. The -1 after --mix must be taken as a value out of
// range and not as a missing one, as the expected text shows.
const Rejected rejectedCases[] {
    { { "in.wav", "out.wav", "--size", "0.01" }, "--size", "seconds from 0.02 to 2" },
    { { "in.wav", "out.wav", "--size", "3" }, "--size", "seconds from 0.02 to 2" },
    { { "in.wav", "out.wav", "--size", "0.4x" }, "--size", "seconds from 0.02 to 2" },
    { { "in.wav", "out.wav", "--size", "nan" }, "--size", "seconds from 0.02 to 2" },
    { { "in.wav", "out.wav", "--size-beats", "1/3" }, "--size-beats", "1/16t, 1/16, 1/16d" },
    { { "in.wav", "out.wav", "--trigger-level", "5" }, "--trigger-level", "-45 to 0 dB" },
    { { "in.wav", "out.wav", "--trigger-level", "-46" }, "--trigger-level", "-45 to 0 dB" },
    { { "in.wav", "out.wav", "--trigger", "sometimes" }, "--trigger", "all, alternating or random" },
    { { "in.wav", "out.wav", "--mode", "fast" }, "--mode", "millisecond, beat or level" },
    { { "in.wav", "out.wav", "--max-size", "huge" }, "--max-size", "small, medium or large" },
    { { "in.wav", "out.wav", "--time-align", "yes" }, "--time-align", "on or off" },
    { { "in.wav", "out.wav", "--stuck", "1" }, "--stuck", "on or off" },
    { { "in.wav", "out.wav", "--mix", "101" }, "--mix", "0 to 100" },
    { { "in.wav", "out.wav", "--mix", "-1" }, "--mix", "0 to 100" },
    { { "in.wav", "out.wav", "--tempo", "0" }, "--tempo", "1 to 999 BPM" },
    { { "in.wav", "out.wav", "--tempo", "1000" }, "--tempo", "1 to 999 BPM" },
    { { "in.wav", "out.wav", "--block", "0" }, "--block", "1 to 65536" },
    { { "in.wav", "out.wav", "--block", "65537" }, "--block", "1 to 65536" },
    { { "in.wav", "out.wav", "--block", "1.5" }, "--block", "1 to 65536" },
    { { "in.wav", "out.wav", "--seed", "-1" }, "--seed", "0 to 4294967295" },
    { { "in.wav", "out.wav", "--seed", "4294967296" }, "--seed", "0 to 4294967295" },
    { { "in.wav", "out.wav", "--format", "8" }, "--format", "16, 24 or float" },
    { { "in.wav", "out.wav", "--plot", "p.jpg" }, "--plot", "ending in .png" },
    { { "in.wav", "out.wav", "--plot-size", "100x100" }, "--plot-size", "WIDTHxHEIGHT" },
    { { "in.wav", "out.wav", "--plot-size", "800" }, "--plot-size", "WIDTHxHEIGHT" },
    { { "in.wav", "out.wav", "--state", "" }, "--state", "file name" },
    { { "in.wav", "out.wav", "--mix" }, "--mix", "needs a value" },
    { { "in.wav", "out.wav", "--quiet=1" }, "--quiet", "takes no value" },
    { { "in.wav", "out.wav", "--loudness", "11" }, "--loudness", "unknown option" },
    { { "in.wav", "out.flac" }, "OUT", "ending in .wav" },
    { { "in.wav" }, "OUT", "usage" },
    { {}, "IN and OUT", "usage" },
    { { "in.wav", "out.wav", "extra.wav" }, "extra.wav", "one IN and one OUT" },
};

class RejectedOptions : public testing::TestWithParam<Rejected>
{
};

TEST_P (RejectedOptions, FailWithOneLineNamingOptionAndAcceptedValues)
{
    // Calls the parser directly and not through parse(), which would add the file names some rows
    // leave out on purpose.
    const auto parsed = render::parseCommandLine (GetParam().args);
    EXPECT_EQ (parsed.action, ParsedCommandLine::Action::fail);
    EXPECT_TRUE (parsed.error.contains (GetParam().option)) << parsed.error;
    EXPECT_TRUE (parsed.error.contains (GetParam().accepted)) << parsed.error;
    // A line break at the end of the message fails too, so whoever prints it has to add one.
    EXPECT_FALSE (parsed.error.containsAnyOf ("\r\n")) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P (Table, RejectedOptions, testing::ValuesIn (rejectedCases), namedByPrintTo);

TEST (HelpText, DocumentsEveryOption)
{
    const auto help = render::helpText();

    // The list is kept by hand, so a new option has to be added here. The space appended to each
    // name stops "--size" from being found in "--size-beats" or "--plot" in "--plot-size"; it also
    // means the help must have a space straight after each option.
    for (const auto* option :
         { "--size",       "--size-beats", "--trigger-level", "--trigger",    "--mode",    "--max-size",
           "--time-align", "--mix",        "--stuck",         "--tempo",      "--stopped", "--block",
           "--state",      "--save-state", "--seed",          "--compensate", "--quiet",   "--plot",
           "--plot-size",  "--format",     "--help",          "--version" })
        EXPECT_TRUE (help.contains (juce::String (option) + " ")) << option;

    // The choices are listed with the names the option takes.
    for (const auto& names :
         { render::modeNames(), render::triggerNames(), render::maxSizeNames(), render::sizeBeatsNames() })
        for (const auto& name : names)
            EXPECT_TRUE (help.contains (name)) << name;
}

// help2man makes the manual page from the help: it sets lines behind "$ " apart as examples, makes any
// other indented line that starts with a dash an option, and breaks and hyphenates a long line.
TEST (HelpText, ExamplesMakeAManualPageOfThem)
{
    // Takes everything behind the heading to the end of the help, so the examples must stay its
    // last section. Trimming the end keeps a final line break from adding an empty line that would
    // fail the checks below.
    const auto examples = render::helpText().fromFirstOccurrenceOf ("\nExamples:\n", false, false).trimEnd();
    const auto lines = juce::StringArray::fromLines (examples);
    // Without the heading the text is empty and the loop would pass without checking anything.
    ASSERT_GE (lines.size(), 2) << render::helpText();

    for (const auto& line : lines)
    {
        EXPECT_TRUE (line.startsWith ("  $ palimora-render ")) << line;
        // The 2 is the indentation. The required start takes 20 characters, which leaves 46 of the
        // 66 for an example's arguments.
        EXPECT_LE (line.length(), 2 + 64) << line; // 64 characters fit a page 80 columns wide
    }
}

// Each of these command lines would be refused without the flag: a mix out of range, no OUT, no
// files at all, a lone "x".
TEST (HelpText, HelpAndVersionWinOverEverythingElse)
{
    // The bad value comes first, so the parser cannot return at the first error before it has
    // looked for --help.
    EXPECT_EQ (render::parseCommandLine ({ "--mix", "500", "--help" }).action, ParsedCommandLine::Action::showHelp);
    EXPECT_EQ (render::parseCommandLine ({ "in.wav", "--help" }).action, ParsedCommandLine::Action::showHelp);
    EXPECT_EQ (render::parseCommandLine ({ "-h" }).action, ParsedCommandLine::Action::showHelp);
    EXPECT_EQ (render::parseCommandLine ({ "--version", "x" }).action, ParsedCommandLine::Action::showVersion);
}
} // namespace
} // namespace rendertest
