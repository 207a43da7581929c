#include "plugin/UlvaneAudioProcessor.h"

#include "editor/UlvaneAudioProcessorEditor.h"
#include "editor/WindowPicturePreloader.h"
#include "plugin/LatencyReporter.h"
#include "plugin/ParameterTables.h"

namespace
{
constexpr int placeholderCapacity = 768000;
constexpr double placeholderSampleRate = 48000.0;
constexpr int alignDelayCapacity = 768000;
} // namespace

juce::AudioProcessor::BusesProperties UlvaneAudioProcessor::stereoInOut()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

UlvaneAudioProcessor::UlvaneAudioProcessor()
    : juce::AudioProcessor (stereoInOut()),
      engines (2, ReverseEngine (placeholderCapacity, placeholderSampleRate)),
      levelFollowers (2),
      outputAlignDelays (2, SmoothedDelayLine (alignDelayCapacity)),
      dryAlignDelays (2, SmoothedDelayLine (alignDelayCapacity)),
      dryBuffers (2),
      mixSmoothers (2)
{
    addParameters();

    if (wrapperType == wrapperType_VST || wrapperType == wrapperType_VST3)
        latencyReporter = std::make_unique<LatencyReporter> (*this);

    if (wrapperType != wrapperType_Undefined)
    {
        windowPictures = std::make_unique<juce::SharedResourcePointer<WindowPicturePreloader>>();
        prefetchWindowClip();
    }
}

void UlvaneAudioProcessor::prefetchWindowClip()
{
    if (windowPictures != nullptr)
        (*windowPictures)->prefetchClip (modeParam->getIndex(), triggerTypeParam->getIndex());
}

UlvaneAudioProcessor::~UlvaneAudioProcessor() = default;

void UlvaneAudioProcessor::addParameters()
{
    const auto medium = sizeRangeOf (MaxSize::medium);

    addParameter (sizeParam = new AudioParameterFloatTextScaled ({ "Size", 1 }, "Size", { 0.0f, 1.0f }, 0.5f,
                                                                 { medium.start, medium.end }));
    addParameter (sizeBeatsParam =
                      new juce::AudioParameterChoice ({ "Size beats", 1 }, "Size Beats", sizeBeatsChoices, 7));
    addParameter (triggerLevelParam = new juce::AudioParameterFloat ({ "Trigger level", 1 }, "Trigger Level",
                                                                     { -45.0f, 0.0f }, -10.0f));
    addParameter (triggerTypeParam =
                      new juce::AudioParameterChoice ({ "trigger type", 1 }, "Trigger Type", triggerTypeChoices, 0));
    addParameter (modeParam = new juce::AudioParameterChoice ({ "mode", 1 }, "Trigger Mode", modeChoices, 1));
    addParameter (maxSizeParam = new juce::AudioParameterChoice ({ "time range", 1 }, "Max Size", maxSizeChoices, 1));
    addParameter (timeAlignParam = new juce::AudioParameterBool ({ "Time Align", 1 }, "Time Align", false));
    addParameter (mixParam = new juce::AudioParameterFloat ({ "Mix", 1 }, "Mix", { 0.0f, 100.0f }, 100.0f));
    addParameter (stuckParam = new juce::AudioParameterBool ({ "Stuck", 1 }, "Stuck", false));
}

void UlvaneAudioProcessor::applySizeDisplayRange()
{
    applySizeDisplayRange (choiceAt<MaxSize> (juce::jlimit (0, 2, maxSizeParam->getIndex())));
}

void UlvaneAudioProcessor::applySizeDisplayRange (MaxSize maxSize)
{
    const auto range = sizeRangeOf (maxSize);
    sizeParam->displayRange.store ({ range.start, range.end });
}

const juce::String UlvaneAudioProcessor::getName() const
{
    return "Palimora";
}

double UlvaneAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool UlvaneAudioProcessor::acceptsMidi() const
{
    return false;
}
bool UlvaneAudioProcessor::producesMidi() const
{
    return false;
}

bool UlvaneAudioProcessor::hasEditor() const
{
    return true;
}

int UlvaneAudioProcessor::getNumPrograms()
{
    return 1;
}
int UlvaneAudioProcessor::getCurrentProgram()
{
    return 0;
}
void UlvaneAudioProcessor::setCurrentProgram (int) {}
const juce::String UlvaneAudioProcessor::getProgramName (int)
{
    return {};
}
void UlvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

bool UlvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new UlvaneAudioProcessor();
}

juce::AudioProcessorEditor* UlvaneAudioProcessor::createEditor()
{
    return new UlvaneAudioProcessorEditor (*this);
}
