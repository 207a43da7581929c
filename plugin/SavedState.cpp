#include "plugin/StateChunkReader.h"
#include "plugin/UlvaneAudioProcessor.h"

// The project chunk: one "Palimora_XML" element holding the nine values, in the framework's
// XML-in-binary framing. Keys and fallbacks are fixed by the projects already saved with them.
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
    xml.setAttribute ("delay", (double) sizeParam->get());
    xml.setAttribute ("delay_beat", sizeBeatsParam->getIndex());
    xml.setAttribute ("trigger_level", (double) triggerLevelParam->get());
    xml.setAttribute ("trigger", triggerTypeParam->getIndex());
    xml.setAttribute ("mode", modeParam->getIndex());
    xml.setAttribute ("time_range", maxSizeParam->getIndex());
    xml.setAttribute ("latency_comp", isOn (*timeAlignParam) ? 1 : 0);
    xml.setAttribute ("mix", (double) mixParam->get());
    xml.setAttribute ("stuck", isOn (*stuckParam) ? 1 : 0);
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

    restore (*maxSizeParam, (float) xml->getIntAttribute ("time_range", 1));
    restore (*modeParam, (float) xml->getIntAttribute ("mode", 1));
    applySizeDisplayRange();
    restore (*sizeParam, readFloat (*xml, "delay", 0.5));
    restore (*sizeBeatsParam, (float) xml->getIntAttribute ("delay_beat", 7));
    restore (*triggerLevelParam, readFloat (*xml, "trigger_level", -3.0));
    restore (*triggerTypeParam, (float) xml->getIntAttribute ("trigger", 1));
    restore (*timeAlignParam, xml->getBoolAttribute ("latency_comp", true) ? 1.0f : 0.0f);
    restore (*mixParam, readFloat (*xml, "mix", 100.0));
    restore (*stuckParam, xml->getBoolAttribute ("stuck", false) ? 1.0f : 0.0f);

    prefetchWindowClip();
    return true;
}
