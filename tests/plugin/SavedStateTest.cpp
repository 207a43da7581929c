/*
 * Checks how the processor saves its parameters to a block of bytes and reads them back. A block
 * is a magic number, a length, XML text and a closing zero byte; the frame helpers build such
 * blocks by hand, while save and restore go through the processor. Where old values could hide a
 * mistake, a test first moves them with setUnusualValues, then compares Values snapshots. Three
 * outcomes are kept apart: a present attribute is read and clamped, a missing one takes its
 * fallback, and a bad block changes nothing.
 */
#include "plugin/UlvaneAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// The values of a fresh instance. Three of them differ from the fallbacks for missing attributes:
// trigger_level is -10 here but falls back to -3, trigger goes from 0 to 1 and latency_comp from
// off to on.
const juce::String freshText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Palimora_XML delay=\"0.5\" delay_beat=\"7\" trigger_level=\"-10.0\""
    " trigger=\"0\" mode=\"1\" time_range=\"1\" latency_comp=\"0\" mix=\"100.0\" stuck=\"0\"/>";

// Takes raw bytes, so a case can hold text that is not valid UTF-8 or that stops in the middle of
// a reference.
juce::MemoryBlock frameBytes (const std::string& bytes)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    // The length counts the text alone: a text of 4 bytes gives 4 here and a block of 4 + 4 + 4 +
    // 1 = 13 bytes.
    out.writeInt ((int) bytes.size());
    out.write (bytes.data(), bytes.size());
    out.writeByte (0);
    return block;
}

juce::MemoryBlock frame (const juce::String& text)
{
    return frameBytes (text.toStdString());
}

juce::MemoryBlock frameElement (const juce::String& element)
{
    return frame ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + element);
}

void restore (UlvaneAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

juce::MemoryBlock save (UlvaneAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Moves every parameter away from both the defaults and the fallbacks, so a restore that is
// wrongly applied shows up in every field.
void setUnusualValues (UlvaneAudioProcessor& p)
{
    // Set by hand, as the size text depends on it: a size of 0.25 shows as 0.02 + 0.25 * (0.5 -
    // 0.02) = 0.14, which the tests look for.
    p.sizeParam->displayRange.store ({ 0.02f, 0.5f });
    *p.sizeParam = 0.25f;
    *p.sizeBeatsParam = 3;
    *p.triggerLevelParam = -30.0f;
    *p.triggerTypeParam = 2;
    *p.modeParam = 2;
    *p.maxSizeParam = 0;
    *p.timeAlignParam = false;
    *p.mixParam = 40.0f;
    *p.stuckParam = true;
}

struct Values
{
    float size;
    int sizeBeats;
    float triggerLevel;
    int triggerType, mode, maxSize;
    bool timeAlign;
    float mix;
    bool stuck;

    // Floats are compared exactly, so a restore must give back the very same value, not one close
    // to it.
    bool operator== (const Values& o) const
    {
        return size == o.size && sizeBeats == o.sizeBeats && triggerLevel == o.triggerLevel
               && triggerType == o.triggerType && mode == o.mode && maxSize == o.maxSize && timeAlign == o.timeAlign
               && mix == o.mix && stuck == o.stuck;
    }
};

Values read (UlvaneAudioProcessor& p)
{
    return { p.sizeParam->get(),         p.sizeBeatsParam->getIndex(),
             p.triggerLevelParam->get(), p.triggerTypeParam->getIndex(),
             p.modeParam->getIndex(),    p.maxSizeParam->getIndex(),
             p.timeAlignParam->get(),    p.mixParam->get(),
             p.stuckParam->get() };
}

// Lets GoogleTest print both snapshots when a comparison fails; it has to stay in the namespace of
// Values to be found.
std::ostream& operator<< (std::ostream& os, const Values& v)
{
    return os << v.size << ' ' << v.sizeBeats << ' ' << v.triggerLevel << ' ' << v.triggerType << ' ' << v.mode << ' '
              << v.maxSize << ' ' << v.timeAlign << ' ' << v.mix << ' ' << v.stuck;
}
} // namespace

TEST (SavedState, FreshInstanceWritesTheDocumentedBlock)
{
    UlvaneAudioProcessor processor;
    const auto block = save (processor);
    const auto expected = frame (freshText);

    ASSERT_EQ (block.getSize(), expected.getSize());
    EXPECT_EQ (block, expected);
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (block.getData(), 4)),
               block.getSize() - 9);
}

TEST (SavedState, NumbersUseTheDoubleAttributeFormat)
{
    UlvaneAudioProcessor processor;
    *processor.sizeParam = 0.51f;
    *processor.mixParam = 0.0f;
    *processor.triggerLevelParam = -12.5f;
    // Skips the 8 bytes of magic number and length; the text ends at the zero byte. The string
    // copies it before the temporary block goes away.
    const auto text = juce::String::fromUTF8 ((const char*) save (processor).getData() + 8);

    // 0.51 has no exact float, and widening the nearest one to double brings out these digits; 0.0
    // and -12.5 are exact.
    EXPECT_TRUE (text.contains ("delay=\"0.5099999904632568\"")) << text;
    EXPECT_TRUE (text.contains ("mix=\"0.0\"")) << text;
    EXPECT_TRUE (text.contains ("trigger_level=\"-12.5\"")) << text;
}

TEST (SavedState, RoundTripRestoresEveryValue)
{
    UlvaneAudioProcessor source;
    setUnusualValues (source);
    *source.timeAlignParam = true;

    // The source has timeAlign on because a fresh target already has it off; with the same value
    // on both sides a lost one would go unnoticed.
    UlvaneAudioProcessor target;
    restore (target, save (source));
    EXPECT_EQ (read (target), read (source));
    EXPECT_EQ (target.sizeParam->getCurrentValueAsText(), "0.14"); // a quarter of Small
}

TEST (SavedState, RestoringAFreshBlockChangesNothing)
{
    UlvaneAudioProcessor processor;
    const auto before = read (processor);
    restore (processor, save (processor));
    EXPECT_EQ (read (processor), before);
}

TEST (SavedState, MissingAttributesTakeTheirFallbacks)
{
    const Values fallbacks { 0.5f, 7, -3.0f, 1, 1, 1, true, 100.0f, false };

    // The tag is matched without regard to case, and an unknown attribute neither fails the
    // restore nor stops the fallbacks.
    for (const auto* element : { "<Palimora_XML/>", "<palimora_xml/>", "<PALIMORA_XML unknown=\"5\"/>" })
    {
        UlvaneAudioProcessor processor;
        setUnusualValues (processor);
        restore (processor, frameElement (element));
        EXPECT_EQ (read (processor), fallbacks) << element;
    }
}

TEST (SavedState, AttributesFollowTheReadingRulesAndAreClamped)
{
    struct Case
    {
        // Pasted into the tag as it stands, so each case brings its own quotes and references.
        // Where an attribute appears twice the first one counts: mode 0 followed by mode 2 gives
        // 0.
        const char* attributes;
        // Out of range, -60 is raised to -45, 150 lowered to 100 and time_range 7 to 2. For whole
        // numbers 7.9 is cut to 7, 2x reads as 2 and abc as 0. Not-a-number gives 0, while
        // infinity stops at the top of the trigger level, which is also 0.
        Values expected;
    };
    // Everything not named in a case takes its fallback.
    const Case cases[] {
        { "trigger_level=\"-60\" time_range=\"7\" mix=\"150\"", { 0.5f, 7, -45.0f, 1, 1, 2, true, 100.0f, false } },
        { "delay=\"-1\" delay_beat=\"-4\" trigger=\"-2\" mode=\"9\"",
          { 0.0f, 0, -3.0f, 0, 2, 1, true, 100.0f, false } },
        { "delay_beat=\"7.9\" trigger=\" 2x\" mode=\"abc\"", { 0.5f, 7, -3.0f, 2, 0, 1, true, 100.0f, false } },
        { "latency_comp=\"yes\" stuck=\"True\"", { 0.5f, 7, -3.0f, 1, 1, 1, true, 100.0f, true } },
        { "latency_comp=\"no\" stuck=\" 1\"", { 0.5f, 7, -3.0f, 1, 1, 1, false, 100.0f, true } },
        { "latency_comp=\"0\" stuck=\"\"", { 0.5f, 7, -3.0f, 1, 1, 1, false, 100.0f, false } },
        { "delay=\"abc\" mix=\"\" trigger_level=\"1e3\"", { 0.0f, 7, 0.0f, 1, 1, 1, true, 0.0f, false } },
        { "delay=\"nan\" mix=\"NaN\" trigger_level=\"inf\"", { 0.0f, 7, 0.0f, 1, 1, 1, true, 0.0f, false } },
        { "Delay=\"0.1\" MIX=\"3\"", { 0.5f, 7, -3.0f, 1, 1, 1, true, 100.0f, false } },
        { "mix=\"&#99999999999999999999;\" delay=\"&bogus;\"", { 0.0f, 7, -3.0f, 1, 1, 1, true, 0.0f, false } },
        { "mix='2&#53;' trigger=\"&#x32;\" mode = \"0\" mode=\"2\"", { 0.5f, 7, -3.0f, 2, 0, 1, true, 25.0f, false } },
    };

    // Attribute names, unlike the tag, must match in case: Delay and MIX count as missing. The
    // switches go on for yes, True and a 1 after a space, and off for no, 0 and an empty text.
    // Character 53 is the digit 5, so the mix written with that reference reads 25.
    for (const auto& c : cases)
    {
        UlvaneAudioProcessor processor;
        setUnusualValues (processor);
        restore (processor, frameElement (juce::String ("<Palimora_XML ") + c.attributes + "/>"));
        EXPECT_EQ (read (processor), c.expected) << c.attributes;
    }
}

// Exponents too long for any number: the framework's parser overflows on them, and whatever it
// makes of them, each parameter must still end inside its range.
TEST (SavedState, ExponentsBeyondAnyNumberLeaveEveryParameterInRange)
{
    UlvaneAudioProcessor processor;
    restore (processor, frameElement ("<Palimora_XML delay=\"1e99999999999\" trigger_level=\"-7e99999999999\""
                                      " mix=\"5e-99999999999\"/>"));

    for (auto* parameter : processor.getParameters())
    {
        const float value = parameter->getValue();
        // Normalised values run from 0 to 1 whatever the parameter's own range. NaN fails both
        // comparisons, so it is caught as well.
        EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << parameter->getName (30) << ": " << value;
    }
}

TEST (SavedState, SizeTextFollowsTheRestoredMaxSize)
{
    UlvaneAudioProcessor processor;
    restore (processor, frameElement ("<Palimora_XML time_range=\"0\" delay=\"0.5\"/>"));
    // Half of the range that time_range 0 selects: 0.02 + 0.5 * 0.48 = 0.26. A fresh instance has
    // time_range 1, so the restore must move the display range too.
    EXPECT_EQ (processor.sizeParam->getCurrentValueAsText(), "0.26");
}

TEST (SavedState, LengthFieldLargerThanTheBlockReadsToItsEnd)
{
    auto block = frameElement ("<Palimora_XML mix=\"25\"/>");
    auto* length = static_cast<char*> (block.getData()) + 4;
    // Still positive as a signed number, so this is not the negative length that
    // BadBlocksAreIgnoredWhole expects to be refused; the reader has to stop at the end of the
    // block.
    const juce::uint32 huge = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x7fff0000);
    std::memcpy (length, &huge, 4);

    UlvaneAudioProcessor processor;
    restore (processor, block);
    EXPECT_EQ (processor.mixParam->get(), 25.0f);
}

// Comments and declarations may come first; the state is the outer element's attributes, and what
// a damaged project holds inside the element is never read.
TEST (SavedState, ContentInsideTheElementIsNotRead)
{
    UlvaneAudioProcessor processor;
    restore (
        processor,
        frame ("<!-- saved --> <?xml version=\"1.0\"?>\n<Palimora_XML mix=\"25\"><P>/<P?<Pa<Pal <?Pa?> <P>/<PaliS>"));
    EXPECT_EQ (processor.mixParam->get(), 25.0f);
}

TEST (SavedState, BadBlocksAreIgnoredWhole)
{
    auto withLength = [] (juce::MemoryBlock block, juce::uint32 length) {
        const auto le = juce::ByteOrder::swapIfBigEndian (length);
        std::memcpy (static_cast<char*> (block.getData()) + 4, &le, 4);
        return block;
    };
    auto withMagic = [] (juce::MemoryBlock block) {
        static_cast<char*> (block.getData())[0] = 'X';
        return block;
    };
    const auto good = frameElement ("<Palimora_XML mix=\"25\"/>");

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
    };
    const Case cases[] {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "wrong magic", withMagic (good) },
        { "length zero", withLength (good, 0) },
        { "negative length", withLength (good, 0x80000000u) },
        { "not XML", frame ("this is not xml at all") },
        { "another root tag", frameElement ("<SomethingElse mix=\"25\"/>") },
        { "declaration without an element", frame ("<?xml version=\"1.0\"?> ") },
        { "attribute never closed", frame ("<Palimora_XML mix=\"25/>") },
        { "reference cut off by the end of the text", frameBytes ("<Palimora_XML delay=\"a&#x") },
        { "attribute without a value", frame ("<Palimora_XML mix/>") },
        // Bytes that are not UTF-8 made the XML reader run past the end of its text.
        { "UTF-8 lead byte at the end", frameBytes ("<?xml version=\"1.0\"?> <Palimora_XML mix=\"25\"/>\xe9") },
        { "UTF-8 lead bytes inside a declaration",
          frameBytes ("<?x1\"UTFenco" + std::string (60, '\xdd') + "dinA=\"UTF-8\"?> <Pal\xe9m") },
    };

    for (const auto& c : cases)
    {
        UlvaneAudioProcessor processor;
        setUnusualValues (processor);
        const auto before = read (processor);
        restore (processor, c.block);
        EXPECT_EQ (read (processor), before) << c.name;
        // The text depends on the display range as well as the size, so a refused block must leave
        // that alone too.
        EXPECT_EQ (processor.sizeParam->getCurrentValueAsText(), "0.14") << c.name;
    }
}
