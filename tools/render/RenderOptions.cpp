/*
 * Turns command-line arguments into render settings and writes the help text from the same table
 * of options. parseCommandLine finds each option in the table and calls its apply function, which
 * checks the value, stores it in the settings and returns an error line or an empty string. The
 * first error ends the parsing. Choice names are folded to a short typed form on both sides before
 * they are compared. The names of the options given are kept, so that ignoredOptionWarnings can
 * later match them against the mode in effect.
 */
#include "RenderOptions.h"

#include "ConsoleOutput.h"

#include "plugin/ParameterTables.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace render
{
namespace
{
// The widest limits any Max Size allows, from the start of the small range to the end of the large
// one.
const double minimumSizeSeconds = sizeRangeOf (MaxSize::small).start;
const double maximumSizeSeconds = sizeRangeOf (MaxSize::large).end;
constexpr double minimumTempo = 1.0;
constexpr double maximumTempo = 999.0;
constexpr int maximumBlockSize = 65536;
constexpr int minimumPlotWidth = 640, minimumPlotHeight = 360, maximumPlotSide = 8000;

// Every value is checked whole: "0.4x" or "nan" is an error, never a silent 0.4 or 0.
std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return {};

    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    // strtod sets errno on overflow but never clears it, so an old value would make a good number
    // look bad.
    errno = 0;
    const double value = std::strtod (utf8.c_str(), &end);

    // Three separate refusals: "1e999" sets errno, "0.4x" stops strtod before the end of the text,
    // and "nan" and "inf" are parsed whole but are not finite.
    if (errno != 0 || end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return {};

    return value;
}

// A number that may carry one of the given units, e.g. "-20dB" or "80 %".
std::optional<double> parseNumberWithUnit (juce::String text, const juce::StringArray& units)
{
    text = text.trim();

    // The unit is optional, and its case does not matter. For "80 %" the text left is "80 ", which
    // parseNumber trims; a unit on its own leaves nothing and is refused.
    for (const auto& unit : units)
        if (text.endsWithIgnoreCase (unit))
            return parseNumber (text.dropLastCharacters (unit.length()));

    return parseNumber (text);
}

std::optional<double> parseSeconds (const juce::String& text)
{
    const auto trimmed = text.trim();

    // "ms" has to be tried before "s", as "400ms" also ends in "s" and would leave "400m". With
    // the right unit removed, 400 / 1000 gives 0.4 s.
    if (trimmed.endsWithIgnoreCase ("ms"))
        if (const auto ms = parseNumber (trimmed.dropLastCharacters (2)))
            return *ms / 1000.0;

    return parseNumberWithUnit (trimmed, { "s" });
}

// Both limits are included. Only digits pass, so "-1", "+5" and "1.0" are refused whatever the
// range.
std::optional<int64_t> parseWholeNumber (const juce::String& text, int64_t lowest, int64_t highest)
{
    const auto trimmed = text.trim();

    // Twelve digits lie beyond every range here and far from overflowing the conversion.
    if (trimmed.isEmpty() || trimmed.length() > 12 || ! trimmed.containsOnly ("0123456789"))
        return {};

    const auto value = trimmed.getLargeIntValue();
    return value >= lowest && value <= highest ? std::optional<int64_t> (value) : std::nullopt;
}

// Three names read "all, alternating or random"; a single name is returned as it is, and an empty
// list gives an empty string.
juce::String listed (const juce::StringArray& names)
{
    if (names.size() <= 1)
        return names.joinIntoString ("");

    juce::StringArray head (names);
    head.removeRange (names.size() - 1, 1);
    return head.joinIntoString (", ") + " or " + names[names.size() - 1];
}

// The value is quoted as the user typed it, not in its folded form.
juce::String rejected (const juce::String& option, const juce::String& value, const juce::String& accepted)
{
    return option + ": '" + value + "' is not accepted; use " + accepted;
}

// "Trigger Alternating" is typed as "alternating", "1/16 trip" as "1/16t", "1 bar" as "1bar". What the
// user types goes through the same folding, so "1/8 dotted", "1/8." and "1/16 triplet" are accepted too.
juce::String typedName (const juce::String& shown)
{
    // Spaces go first, so "1/16 triplet" becomes "1/16triplet" and then "1/16t", and "1/8."
    // becomes "1/8d". Names already in the short form, such as "1/16t" or "alternating", come back
    // unchanged, which lets typed and shown names meet.
    auto name = shown.toLowerCase().removeCharacters (" ").replace ("trigger", "");

    // The whole note has two spellings; both end up as "1bar".
    if (name == "1/1")
        return "1bar";

    for (const auto* suffix : { "triplet", "trip" })
        if (name.endsWith (suffix))
            return name.dropLastCharacters ((int) strlen (suffix)) + "t";

    for (const auto* suffix : { "dotted", "dot", "." })
        if (name.endsWith (suffix))
            return name.dropLastCharacters ((int) strlen (suffix)) + "d";

    return name;
}

// The order is kept, because the position in this list is used as the index of the choice.
juce::StringArray typedNames (const juce::StringArray& shown)
{
    juce::StringArray names;

    for (const auto& name : shown)
        names.add (typedName (name));

    return names;
}

std::optional<int> choiceIndex (const juce::String& text, const juce::StringArray& names)
{
    // indexOf gives -1 for an unknown name, which is turned into an empty result here so that it
    // cannot be stored as an index.
    const int index = names.indexOf (typedName (text.trim()));
    return index >= 0 ? std::optional<int> (index) : std::nullopt;
}

using Apply = std::function<juce::String (RenderSettings&, const juce::String& value)>;

// One row of the option table, used both for parsing and for the help. `apply` returns an empty
// string on success.
struct Option
{
    // Spelled with its dashes, exactly as it is typed; findOption compares it with case.
    const char* name;
    const char* valueName; // nullptr for a flag
    juce::String help;
    Apply apply;
};

// The field is optional so that "off" differs from an option not given: the first overrides a
// saved state, the second leaves it alone.
juce::String onOff (const juce::String& option, const juce::String& value, std::optional<bool>& field)
{
    const auto v = value.trim().toLowerCase();

    if (v != "on" && v != "off")
        return rejected (option, value, "on or off");

    field = v == "on";
    return {};
}

juce::String choice (const juce::String& option, const juce::String& value, const juce::StringArray& names,
                     std::optional<int>& field)
{
    const auto index = choiceIndex (value, names);

    if (! index.has_value())
        return rejected (option, value, listed (names));

    // Stores the index of the name, which applySettings assigns to the parameter as it is.
    field = *index;
    return {};
}

// Both ends belong to the range; `accepted` is the wording the error uses for it.
struct NumberRange
{
    double lowest, highest;
    juce::String accepted;
};

// "-45 to 0": the range of a parameter as the help and the errors write it.
juce::String rangeText (const ParameterRow& row)
{
    return plainNumber (row.minimum) + " to " + plainNumber (row.maximum);
}

NumberRange rangeOf (const ParameterRow& row, const juce::String& accepted)
{
    return { row.minimum, row.maximum, accepted };
}

// The value a new instance starts with, as the help writes it: "[-10]", "[beat]", "[off]".
juce::String defaultText (const ParameterRow& row)
{
    // The table stores each default as a number, so its meaning depends on the kind: an index for
    // a choice, on from 0.5 up for a toggle, and a share of a range for a proportion.
    switch (row.kind)
    {
        case ParameterKind::choice: return "[" + typedNames (choiceTextsOf (row))[(int) row.defaultValue] + "]";
        case ParameterKind::toggle: return row.defaultValue >= 0.5f ? "[on]" : "[off]";
        case ParameterKind::proportion:
        {
            // The default size is shown in seconds, worked out in the range of the default Max
            // Size; a bare proportion would mean nothing to the user.
            const auto range = sizeRangeOf (choiceAt<MaxSize> ((int) parameterTable::maxSize.defaultValue));
            return "[" + plainNumber (range.secondsAt (row.defaultValue)) + "]";
        }
        case ParameterKind::number: break;
    }

    return "[" + plainNumber (row.defaultValue) + "]";
}

// Takes text that is already parsed, so each option can choose its own units. On an error the
// field keeps its earlier value.
template <typename Value>
juce::String numberInRange (const juce::String& option, const juce::String& value, std::optional<double> parsed,
                            NumberRange range, std::optional<Value>& field)
{
    // Text that was no number and a number out of range get the same message. The comparison is
    // made in double, before the cast to the field's type: a tempo of 999 passes and 999.5 does
    // not.
    if (! parsed.has_value() || *parsed < range.lowest || *parsed > range.highest)
        return rejected (option, value, range.accepted);

    field = (Value) *parsed;
    return {};
}

juce::String plotSize (const juce::String& value, RenderSettings& s)
{
    // Lower case first, so "1200X640" splits as well. Spaces around the x do no harm, since
    // parseWholeNumber trims each part.
    const auto parts = juce::StringArray::fromTokens (value.toLowerCase(), "x", "");
    const auto accepted = "WIDTHxHEIGHT in pixels, e.g. 1200x640, each side from " + juce::String (minimumPlotWidth)
                          + "x" + juce::String (minimumPlotHeight) + " to " + juce::String (maximumPlotSide);

    // "1200" gives one part and "1200x640x2" gives three; both are refused.
    if (parts.size() != 2)
        return rejected ("--plot-size", value, accepted);

    const auto w = parseWholeNumber (parts[0], minimumPlotWidth, maximumPlotSide);
    const auto h = parseWholeNumber (parts[1], minimumPlotHeight, maximumPlotSide);

    // Both sides are checked before either is stored, so a bad height does not leave a new width
    // behind.
    if (! w.has_value() || ! h.has_value())
        return rejected ("--plot-size", value, accepted);

    s.plotWidth = (int) *w;
    s.plotHeight = (int) *h;
    return {};
}

juce::String sampleFormat (const juce::String& value, RenderSettings& s)
{
    const auto v = value.trim().toLowerCase();

    // "float" and "32f" mean the same; a plain "32" is refused.
    if (v == "16")
        s.format = SampleFormat::int16;
    else if (v == "24")
        s.format = SampleFormat::int24;
    else if (v == "float" || v == "32f")
        s.format = SampleFormat::float32;
    else
        return rejected ("--format", value, "16, 24 or float (32-bit float)");

    return {};
}

juce::String path (const juce::String& option, const juce::String& value, juce::String& field)
{
    // Trimmed only for this test. The name is stored as typed, so spaces that belong to it
    // survive.
    if (value.trim().isEmpty())
        return option + ": needs a file name";

    field = value;
    return {};
}

juce::String pathWithExtension (const juce::String& option, const juce::String& value, const juce::String& extension,
                                juce::String& field)
{
    // The case of the extension does not matter, so "OUT.PNG" passes.
    if (! value.endsWithIgnoreCase (extension))
        return rejected (option, value, "a file name ending in " + extension);

    return path (option, value, field);
}

const std::vector<Option>& options()
{
    // Built once, on the first call, and never changed, so the pointers findOption returns stay
    // valid. The order here is the order of the help. An option name stands twice in many rows, as
    // the key and inside the lambda for error messages, and the two must be kept alike.
    static const std::vector<Option> table {
        { "--mode", "MODE",
          "segment timing: millisecond (--size), beat (--size-beats at --tempo) or level (--size, started "
          "when the input rises above --trigger-level) "
              + defaultText (parameterTable::mode),
          [] (auto& s, auto& v) { return choice ("--mode", v, modeNames(), s.mode); } },
        { "--size", "SECONDS",
          "segment length in millisecond and level modes, " + plainNumber (minimumSizeSeconds)
              + " up to the --max-size limit; \"400ms\" also works " + defaultText (parameterTable::size),
          [] (auto& s, auto& v) {
              // Checked against the widest limits only, because --max-size may follow later on the
              // line or come from a saved state. applySettings compares the size with the Max Size
              // in effect.
              return numberInRange ("--size", v, parseSeconds (v),
                                    { minimumSizeSeconds, maximumSizeSeconds,
                                      "seconds from " + plainNumber (minimumSizeSeconds) + " to "
                                          + plainNumber (maximumSizeSeconds) + " (\"400ms\" also works)" },
                                    s.sizeSeconds);
          } },
        { "--max-size", "RANGE",
          "longest --size: small (0.5 s), medium (1 s) or large (2 s) " + defaultText (parameterTable::maxSize),
          [] (auto& s, auto& v) { return choice ("--max-size", v, maxSizeNames(), s.maxSize); } },
        { "--size-beats", "NOTE",
          "segment length in beat mode: 1/16t 1/16 1/16d 1/8t 1/8 1/8d 1/4t 1/4 1/4d 1/2t 1/2 1/2d "
          "1bar (t triplet, d dotted) "
              + defaultText (parameterTable::sizeBeats),
          [] (auto& s, auto& v) { return choice ("--size-beats", v, sizeBeatsNames(), s.sizeBeatsIndex); } },
        { "--trigger", "TYPE",
          "which segments play reversed: all, alternating (reversed and forward in turn) or random "
          "(about one in three) "
              + defaultText (parameterTable::triggerType),
          [] (auto& s, auto& v) { return choice ("--trigger", v, triggerNames(), s.triggerType); } },
        { "--trigger-level", "DB",
          "input level that starts a segment in level mode, " + rangeText (parameterTable::triggerLevel) + " dB "
              + defaultText (parameterTable::triggerLevel),
          [] (auto& s, auto& v) {
              // The limits and their wording come from the parameter's table row, so the error,
              // the help and the check agree.
              return numberInRange ("--trigger-level", v, parseNumberWithUnit (v, { "db" }),
                                    rangeOf (parameterTable::triggerLevel,
                                             "a level from " + rangeText (parameterTable::triggerLevel) + " dB"),
                                    s.triggerLevelDb);
          } },
        { "--mix", "PERCENT",
          "wet share of the output, " + plainNumber (parameterTable::mix.minimum) + " (dry) to "
              + plainNumber (parameterTable::mix.maximum) + " (all effect) " + defaultText (parameterTable::mix),
          [] (auto& s, auto& v) {
              return numberInRange (
                  "--mix", v, parseNumberWithUnit (v, { "%" }),
                  rangeOf (parameterTable::mix, "a percentage from " + rangeText (parameterTable::mix)), s.mixPercent);
          } },
        { "--stuck", "on|off",
          "freeze the last completed segment and keep replaying it " + defaultText (parameterTable::stuck),
          [] (auto& s, auto& v) { return onOff ("--stuck", v, s.stuck); } },
        { "--time-align", "on|off",
          "delay dry and effect so each reversed segment lines up with its source; adds "
          "latency "
              + defaultText (parameterTable::timeAlign),
          [] (auto& s, auto& v) { return onOff ("--time-align", v, s.timeAlign); } },
        { "--compensate", nullptr, "remove the reported latency, so with --time-align on the output lines up with IN",
          [] (auto& s, auto&) {
              // Flags have no value to check; the empty string returned means success.
              s.compensate = true;
              return juce::String();
          } },
        { "--tempo", "BPM", "host tempo, 1 to 999 [120]",
          [] (auto& s, auto& v) {
              // The tempo in the settings has a default and is not optional, so the value goes
              // through a local one; on an error value_or keeps the tempo as it was.
              std::optional<double> tempo;
              auto error = numberInRange ("--tempo", v, parseNumberWithUnit (v, { "bpm" }),
                                          { minimumTempo, maximumTempo, "a tempo from 1 to 999 BPM" }, tempo);
              s.tempo = tempo.value_or (s.tempo);
              return error;
          } },
        { "--stopped", nullptr, "render with the host transport stopped (default: playing from the first sample)",
          [] (auto& s, auto&) {
              s.playing = false;
              return juce::String();
          } },
        { "--block", "N", "samples per processed block, 1 to 65536 [512]",
          [] (auto& s, auto& v) {
              // The limit of 65536 makes the cast to int below lossless.
              const auto n = parseWholeNumber (v, 1, maximumBlockSize);

              if (! n.has_value())
                  return rejected ("--block", v, "a whole number from 1 to " + juce::String (maximumBlockSize));

              s.blockSize = (int) *n;
              return juce::String();
          } },
        { "--seed", "N", "seed of the random trigger, 0 to 4294967295, for a repeatable render [a new one each run]",
          [] (auto& s, auto& v) {
              // Parsed as a 64-bit number, so the full 32-bit range can be checked before the
              // cast: 4294967296 is refused instead of wrapping to 0.
              const auto n = parseWholeNumber (v, 0, UINT32_MAX);

              if (! n.has_value())
                  return rejected ("--seed", v, "a whole number from 0 to 4294967295");

              s.seed = (uint32_t) *n;
              return juce::String();
          } },
        { "--state", "FILE",
          "start from a saved state (the bytes the plug-in stores in a project); options given "
          "here override it",
          [] (auto& s, auto& v) { return path ("--state", v, s.statePath); } },
        { "--save-state", "FILE", "write the state the render used, in the same form",
          [] (auto& s, auto& v) { return path ("--save-state", v, s.saveStatePath); } },
        { "--format", "16|24|float",
          "sample format of OUT (always WAV) [16 for IN of up to 16 bits (8-bit too), 24 for up to 24 bits, "
          "float for float or deeper IN]",
          [] (auto& s, auto& v) { return sampleFormat (v, s); } },
        { "--plot", "FILE.png", "draw input and output waveforms with the reversed segments shaded",
          [] (auto& s, auto& v) { return pathWithExtension ("--plot", v, ".png", s.plotPath); } },
        { "--plot-size", "WxH", "size of the plot in pixels [1200x640]",
          [] (auto& s, auto& v) { return plotSize (v, s); } },
        { "--quiet", nullptr, "no progress bar and no summary line",
          [] (auto& s, auto&) {
              s.quiet = true;
              return juce::String();
          } },
    };

    return table;
}

const Option* findOption (const juce::String& name)
{
    // The match is exact; abbreviations such as "--comp" are unknown options.
    for (const auto& option : options())
        if (name == option.name)
            return &option;

    return nullptr;
}

// Column where descriptions start, and the longest line: 74 characters are left for the text.
constexpr int helpIndent = 26, helpWidth = 100;

// Continuation lines of an option's description start under its first line.
juce::String wrapped (const juce::String& text)
{
    const auto words = juce::StringArray::fromTokens (text, " ", "");
    juce::String result, line;

    for (const auto& word : words)
    {
        // The 1 counts the space before the word. With 70 characters on the line, a word of 3 fits
        // exactly (26 + 70 + 1 + 3 = 100) and a word of 4 moves down. A word too long for any line
        // is still placed on a line of its own, as an empty line is never broken.
        if (line.isNotEmpty() && helpIndent + line.length() + 1 + word.length() > helpWidth)
        {
            result << line << "\n" << juce::String::repeatedString (" ", helpIndent);
            line.clear();
        }

        line << (line.isEmpty() ? "" : " ") << word;
    }

    return result + line;
}

ParsedCommandLine failure (const juce::String& error)
{
    // Starts from a fresh result, so settings gathered before the error are not passed on with it.
    ParsedCommandLine result;
    result.error = error;
    return result;
}

ParsedCommandLine checkPositionals (ParsedCommandLine result, const juce::StringArray& positionals)
{
    // Runs after all options have been parsed, so a bad option is reported before a missing or
    // surplus file name.
    if (positionals.size() < 2)
        return failure (positionals.isEmpty() ? "missing IN and OUT; usage: palimora-render IN OUT [options]"
                                              : "missing OUT; usage: palimora-render IN OUT [options]");

    if (positionals.size() > 2)
        return failure ("'" + positionals[2] + "': one IN and one OUT only; options start with --");

    if (! positionals[1].endsWithIgnoreCase (".wav"))
        return failure (rejected ("OUT", positionals[1], "a file name ending in .wav (the output is always WAV)"));

    result.settings.inputPath = positionals[0];
    result.settings.outputPath = positionals[1];
    // Set last, and nowhere else in the parser, so a result asks for a render only when options
    // and file names have all passed.
    result.action = ParsedCommandLine::Action::render;
    return result;
}
} // namespace

juce::StringArray sizeBeatsNames()
{
    return typedNames (sizeBeatsChoices);
}
juce::StringArray triggerNames()
{
    return typedNames (triggerTypeChoices);
}
juce::StringArray modeNames()
{
    return typedNames (modeChoices);
}
// applySize looks up names here by range index, so this order has to match that of maxSizeRanges.
juce::StringArray maxSizeNames()
{
    return typedNames (maxSizeChoices);
}

ParsedCommandLine parseCommandLine (const juce::StringArray& args)
{
    ParsedCommandLine result;

    // Asking for help is answered whatever else is on the line, mistakes included.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        result.action = ParsedCommandLine::Action::showHelp;
        return result;
    }

    // Comes after the help test, so with both on the line the help wins.
    if (args.contains ("--version"))
    {
        result.action = ParsedCommandLine::Action::showVersion;
        return result;
    }

    juce::StringArray positionals;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // A lone "-" counts as a file name. Anything else starting with a dash is taken for an
        // option, so a file named that way has to be written as "./-name.wav".
        if (! arg.startsWith ("-") || arg == "-")
        {
            positionals.add (arg);
            continue;
        }

        // Both "--mix 80" and "--mix=80".
        const auto name = arg.upToFirstOccurrenceOf ("=", false, false);
        // The split is at the first "=", so "--plot=a=b.png" gives the name "--plot" and the value
        // "a=b.png".
        const bool hasInlineValue = arg.containsChar ('=');
        const auto* option = findOption (name);

        if (option == nullptr)
            return failure (name + ": unknown option; see palimora-render --help");

        juce::String value;

        if (option->valueName == nullptr)
        {
            // "--quiet=no" is refused; otherwise it would switch the flag on.
            if (hasInlineValue)
                return failure (name + ": takes no value");
        }
        else if (hasInlineValue)
        {
            value = arg.fromFirstOccurrenceOf ("=", false, false);
        }
        else if (i + 1 < args.size())
        {
            // Takes the next argument even if it starts with a dash, which is what lets
            // "--trigger-level -20" work, and steps over it so that it is not parsed again.
            value = args[++i];
        }
        else
        {
            return failure (name + ": needs a value (" + option->valueName + ")");
        }

        // Options are applied from left to right, so when one is repeated the last value stands.
        // An empty value, as in "--mix=", gets here too and is refused by the apply function.
        if (const auto error = option->apply (result.settings, value); error.isNotEmpty())
            return failure (error);

        // Records the name once, however often the option is repeated.
        result.settings.given.addIfNotAlreadyThere (option->name);
    }

    return checkPositionals (result, positionals);
}

namespace
{
// The trigger is unused here and in inBeatMode, but all three tests share one signature so that
// the table below can point to them.
bool outsideBeatMode (TimeMode mode, TriggerType)
{
    return mode != TimeMode::beat;
}

bool inBeatMode (TimeMode mode, TriggerType)
{
    return mode == TimeMode::beat;
}

// The random trigger's refused slots wait for the next segment unless the block crosses the
// trigger level, in every mode.
bool levelCounts (TimeMode mode, TriggerType trigger)
{
    return mode == TimeMode::level || trigger == TriggerType::random;
}

// The options that only some modes use, as the engine reads them; the others count in every mode.
struct ModeBoundOption
{
    // Has to match the spelling in options(), because it is looked up among the names recorded
    // while parsing.
    const char* name;
    bool (*used) (TimeMode, TriggerType);
};

constexpr ModeBoundOption modeBoundOptions[] {
    { "--size", outsideBeatMode }, { "--max-size", outsideBeatMode },  { "--size-beats", inBeatMode },
    { "--tempo", inBeatMode },     { "--trigger-level", levelCounts },
};
} // namespace

// Expects the mode and trigger in effect after state and options are applied. Warnings come in the
// order of the table, not of the command line.
juce::StringArray ignoredOptionWarnings (const RenderSettings& settings, TimeMode mode, TriggerType trigger)
{
    juce::StringArray warnings;

    for (const auto& option : modeBoundOptions)
        if (settings.given.contains (option.name) && ! option.used (mode, trigger))
            warnings.add (juce::String (option.name) + " is ignored in " + modeNames()[indexOf (mode)] + " mode");

    return warnings;
}

juce::String helpText()
{
    juce::String text;
    text << "Usage: palimora-render IN OUT [options]\n"
         << "\n"
         << "Runs the Palimora effect over IN (WAV, AIFF or FLAC; mono or stereo; any sample rate) and writes\n"
         << "OUT as WAV. Values are the ones the plug-in shows; defaults in brackets are the plug-in's.\n"
         << "Bad values, unreadable input, an OUT that is IN or an unwritable output end with status 2 and no\n"
         << "files written; OUT appears only once it is complete. An option the mode does not use is named in\n"
         << "a warning, and the render goes on.\n"
         << "\n"
         << "Options:\n";

    for (const auto& option : options())
    {
        const auto left = juce::String ("  ") + option.name
                          + (option.valueName != nullptr ? juce::String (" ") + option.valueName : "");
        // The padding only lengthens: an option whose name and value fill 26 columns or more would
        // run straight into its description.
        text << left.paddedRight (' ', helpIndent) << wrapped (option.help) << "\n";
    }

    // These two are added by hand, as parseCommandLine answers them before it looks at the table.
    text << juce::String ("  -h, --help").paddedRight (' ', helpIndent) << "this text\n"
         << juce::String ("  --version").paddedRight (' ', helpIndent) << "the version\n"
         << "\n"
         // One short line each, behind "$ ": help2man sets such lines apart in the manual page's
         // EXAMPLES, and a line too long for its width would be broken and hyphenated there.
         << "Examples:\n"
         << "  $ palimora-render in.wav out.wav --mode beat --size-beats 1/8\n"
         << "  $ palimora-render in.wav out.wav --mode millisecond --size 250ms\n"
         << "  $ palimora-render in.wav out.wav --state song.bin --plot out.png\n";
    return text;
}
} // namespace render
