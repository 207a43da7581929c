#include "plugin/StateChunkReader.h"
#include "plugin/UlvaneAudioProcessor.h"

// The project chunk: one "Palimora_XML" element holding the nine values, in the framework's
// XML-in-binary framing, under the keys and with the fallbacks of the parameter table.
namespace
{
const juce::String stateTag = "Palimora_XML";

bool isOn (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getValue() >= 0.5f;
}

// A value that reads as not-a-number would poison the parameter, so it reads as 0 like any other
// text without a number.
float readFloat (const juce::XmlElement& xml, const char* key, double fallback)
{
    const auto value = xml.getDoubleAttribute (key, fallback);
    return std::isnan (value) ? 0.0f : (float) value;
}

void write (juce::XmlElement& xml, const ParameterRow& row, juce::RangedAudioParameter& parameter)
{
    switch (row.kind)
    {
        case ParameterKind::choice:
            xml.setAttribute (row.stateKey, static_cast<juce::AudioParameterChoice&> (parameter).getIndex());
            break;
        case ParameterKind::toggle: xml.setAttribute (row.stateKey, isOn (parameter) ? 1 : 0); break;
        case ParameterKind::proportion:
        case ParameterKind::number:
            xml.setAttribute (row.stateKey, (double) static_cast<juce::AudioParameterFloat&> (parameter).get());
            break;
    }
}

// The plain value the state gives for a row, or the row's fallback when the key is missing.
float read (const juce::XmlElement& xml, const ParameterRow& row)
{
    switch (row.kind)
    {
        case ParameterKind::choice: return (float) xml.getIntAttribute (row.stateKey, (int) row.stateFallback);
        case ParameterKind::toggle: return xml.getBoolAttribute (row.stateKey, row.stateFallback >= 0.5f) ? 1.0f : 0.0f;
        case ParameterKind::proportion:
        case ParameterKind::number: break;
    }

    return readFloat (xml, row.stateKey, row.stateFallback);
}

// Leaves the parameter at exactly the normalised value of `value`. The framework's assignments
// write nothing when the plain value already reads the same, so an in-between value a host left
// (0.357 for a switch that reads as off) would survive a restore that says off.
void restore (juce::RangedAudioParameter& parameter, float value)
{
    const float normalised = parameter.convertTo0to1 (value);

    if (parameter.getValue() != normalised)
        parameter.setValueNotifyingHost (normalised);
}
} // namespace

void UlvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml (stateTag);

    for (const auto* row : parameterTable::hostOrder)
        write (xml, *row, parameterOf (*row));

    copyXmlToBinary (xml, destData);
}

void UlvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool UlvaneAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    const auto xml = readStateChunk (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateTag))
        return false;

    ++restoresUnderway;

    for (const auto* row : parameterTable::restoreOrder)
    {
        // "Size" is a proportion of the range "Max Size" gives it.
        if (row == &parameterTable::size)
            applySizeDisplayRange();

        restore (parameterOf (*row), read (*xml, *row));
    }

    --restoresUnderway;

    // A host such as Audacity reads the latency once, right after the restore, and aligns its
    // result by what it finds there.
    tellHostLatencyOfSettings();
    return true;
}
