/*
 * Builds, once per run, the table of controls the help sheet can explain. Each entry pairs a
 * rectangle from the generated window layout, converted to a JUCE one, with a finished string that
 * helpText joins from a title and its paragraphs. Callers get a reference to that single table, so
 * a lookup builds no strings and a pointer to an entry stays valid from one call to the next.
 */
#include "screen/HelpTexts.h"

#include "screen/LayoutRectangle.h"

namespace helpTexts
{
namespace
{
// Takes plain C strings so that the table can be written as bare literals. An empty paragraph list
// gives the title alone.
juce::String helpText (const char* title, std::initializer_list<const char*> paragraphs)
{
    // The title is simply the first part, so the join sets it off from the first paragraph by the
    // same blank line that parts the paragraphs.
    juce::StringArray parts { title };

    for (const auto* paragraph : paragraphs)
        parts.add (paragraph);

    // The separator goes only between parts: a title and two paragraphs give title, blank line,
    // paragraph, blank line, paragraph, with nothing trailing.
    return parts.joinIntoString ("\n\n");
}
} // namespace

const std::array<HelpTopic, 12>& topics()
{
    // A local static is built on the first call, and the language makes a second thread arriving
    // meanwhile wait for it. Where two rectangles overlap, the earlier entry wins. Adjacent
    // literals form one paragraph and a comma starts the next, so a piece that runs on needs its
    // own trailing space, and a lost comma silently merges two paragraphs. Fewer than twelve
    // entries would still compile and leave empty topics at the end; more would not.
    static const std::array<HelpTopic, 12> topics { {
        { toRectangle (windowLayout::helpTopic::millisecondMode),
          helpText ("TRIGGER MODE: MILLISECONDS",
                    { "Reverses your audio in segments measured in milliseconds, each one slightly "
                      "shorter than what is left of your afternoon." }) },
        { toRectangle (windowLayout::helpTopic::beatMode),
          helpText ("TRIGGER MODE: NOTE VALUE",
                    { "Reverses your audio in musical units.",
                      "This mode follows the tempo of your host, which keeps time so that you do not "
                      "have to. It will go on keeping it long after you have stopped." }) },
        { toRectangle (windowLayout::helpTopic::levelMode),
          helpText ("TRIGGER MODE: TRIGGER ON LEVEL",
                    { "Reversing is triggered whenever the input passes the setting of the trigger "
                      "level knob.",
                      "Silence is never reversed. Silence has been through enough." }) },
        { toRectangle (windowLayout::helpTopic::triggerAll),
          helpText ("TRIGGER TYPE: REVERSE ALL",
                    { "Everything is always reversed.",
                      "There are no exceptions. There were never going to be exceptions." }) },
        { toRectangle (windowLayout::helpTopic::triggerAlternating),
          helpText ("TRIGGER TYPE: REVERSE ALTERNATING",
                    { "Every other trigger is reversed.",
                      "At a size of 1/4 notes, every other 1/4 note is reversed. The ones in between "
                      "are left as they were, which is not the same as being spared." }) },
        { toRectangle (windowLayout::helpTopic::triggerRandom),
          helpText ("TRIGGER TYPE: REVERSE RANDOM", { "Zaroth mel vinquo esh tabra nolde kivveth an soor" }) },
        { toRectangle (windowLayout::helpTopic::triggerLevelKnob),
          helpText ("TRIGGER LEVEL KNOB",
                    { "This knob works only in the mode Trigger on Level, where it sets the amplitude "
                      "that triggers reversing.",
                      "In the other modes it sits in the dark and waits. It has become very good at "
                      "waiting." }) },
        { toRectangle (windowLayout::helpTopic::mixKnob),
          helpText ("MIX KNOB", { "The blend of processed (wet) and unprocessed (dry) signal. "
                                  "Mix at 100 % is fully wet Mix at 0 % is fully dry.",
                                  "Tip: insert forty copies at 0 % mix on every track. Nothing will sound any "
                                  "different, but the CPU will know what you did." }) },
        { toRectangle (windowLayout::helpTopic::sizeKnob),
          helpText ("SIZE KNOB", { "Size is the length of a reversed segment.",
                                   "At 69 ms, every 69 ms of your audio is played backwards, then the next 69 ms, "
                                   "and so on, until the song or the listener gives up." }) },
        { toRectangle (windowLayout::helpTopic::timeAlign),
          helpText ("TIME ALIGN MODE",
                    { "This mode uses latency. When it is on, the dry and the wet signal are time "
                      "aligned. When it is off, the wet signal is delayed from the dry signal by the "
                      "size value.",
                      "Either way something arrives late. Usually it is you." }) },
        { toRectangle (windowLayout::helpTopic::maxSize),
          helpText ("MAXIMUM SIZE", { "Sets the largest value of the size knob. It is disabled in note value mode, "
                                      "where the tempo decides for you.",
                                      "With Time Align on it also sets the latency, which equals the maximum size. "
                                      "Choose small and suffer briefly." }) },
        { toRectangle (windowLayout::helpTopic::stuck),
          helpText ("STUCK MODE", { "While the button is held, Stuck stops taking in new audio and keeps repeating "
                                    "what it already has.",
                                    "Shift click to latch the button. Letting go is harder." }) },
    } };

    return topics;
}
} // namespace helpTexts
