#include "plugin/StateChunkReader.h"
#include "plugin/UlvaneAudioProcessor.h"

// The project chunk: one "Palimora_XML" element holding the nine values, in the framework's
// XML-in-binary framing. Keys and fallbacks are fixed by the projects already saved with them.
namespace
{
const juce::String stateTag = "Palimora_XML";

bool isOn (const juce::AudioProcessorParameter& parameter) { return parameter.getValue() >= 0.5f; }

// A value that reads as not-a-number would poison the parameter, so it reads as 0 like any other
// text without a number.
float readFloat (const juce::XmlElement& xml, const char* key, double fallback)
{
    const auto value = xml.getDoubleAttribute (key, fallback);
    return std::isnan (value) ? 0.0f : (float) value;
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
    const auto xml = readStateChunk (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateTag))
        return;

    *maxSizeParam = xml->getIntAttribute ("time_range", 1);
    *modeParam = xml->getIntAttribute ("mode", 1);
    applySizeDisplayRange();
    *sizeParam = readFloat (*xml, "delay", 0.5);
    *sizeBeatsParam = xml->getIntAttribute ("delay_beat", 7);
    *triggerLevelParam = readFloat (*xml, "trigger_level", -3.0);
    *triggerTypeParam = xml->getIntAttribute ("trigger", 1);
    *timeAlignParam = xml->getBoolAttribute ("latency_comp", true);
    *mixParam = readFloat (*xml, "mix", 100.0);
    *stuckParam = xml->getBoolAttribute ("stuck", false);

    prefetchWindowClip();
}
