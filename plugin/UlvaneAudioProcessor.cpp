/*
 * Builds the stereo plug-in's parameters and per-channel audio state, and routes the news of a
 * changed latency to the host. The constructor fills the vectors, then creates the parameters,
 * then the latency reporter, and registers itself as a listener last, because the listener loop
 * needs the parameter pointers. From then on a change to a watched parameter runs from
 * parameterValueChanged through readSettings and latencyOfSettings to the reporter. The table rows
 * supply the ids, ranges and defaults, and the order in which parameters are added is the index by
 * which they are found again.
 */
#include "plugin/UlvaneAudioProcessor.h"

#include "plugin/LatencyReporter.h"
#include "plugin/ParameterTables.h"

namespace
{
constexpr int placeholderCapacity = 768000;
constexpr double placeholderSampleRate = 48000.0;
constexpr int alignDelayCapacity = 768000;

// Two of a kind, each built where it stays: copies of buffers megabytes long would cost every
// instance a host loads, scans or restores their page faults over again.
template <typename T, typename... Arguments>
std::vector<T> twoBuiltInPlace (const Arguments&... arguments)
{
    // Without the reserve, the second emplace_back would reallocate and carry the first item to
    // new storage. The arguments are taken by const reference and used twice, so they must not be
    // forwarded: the first item could empty them for the second.
    std::vector<T> items;
    items.reserve (2);
    items.emplace_back (arguments...);
    items.emplace_back (arguments...);
    return items;
}
} // namespace

juce::AudioProcessor::BusesProperties UlvaneAudioProcessor::stereoInOut()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

UlvaneAudioProcessor::UlvaneAudioProcessor()
    : juce::AudioProcessor (stereoInOut()),
      engines (twoBuiltInPlace<ReverseEngine> (placeholderCapacity, placeholderSampleRate)),
      levelFollowers (2),
      outputAlignDelays (twoBuiltInPlace<SmoothedDelayLine> (alignDelayCapacity)),
      dryAlignDelays (twoBuiltInPlace<SmoothedDelayLine> (alignDelayCapacity)),
      dryBuffers (2),
      mixSmoothers (2)
{
    // The parameter pointers are null until this returns, so it has to come before the listener
    // loop that dereferences three of them.
    addParameters();

    latencyReporter = std::make_unique<LatencyReporter> (*this, wrapperType != wrapperType_Undefined);

    for (auto* parameter :
         std::initializer_list<juce::AudioProcessorParameter*> { timeAlignParam, modeParam, maxSizeParam })
        parameter->addListener (this);
}

// Defined here rather than in the header because the unique_ptr needs the complete LatencyReporter
// type to delete it, and the header only declares that class.
UlvaneAudioProcessor::~UlvaneAudioProcessor() = default;

void UlvaneAudioProcessor::parameterValueChanged (int, float)
{
    // existsAndIsCurrentThread does not create a message manager where none exists, so the test
    // also works without one and then counts as another thread.
    if (restoresUnderway.load() == 0 && juce::MessageManager::existsAndIsCurrentThread())
        tellHostLatencyOfSettings();
}

int UlvaneAudioProcessor::latencyOfLastBlock() const noexcept
{
    return latencyReporter->latestLatency();
}

void UlvaneAudioProcessor::latencyFollowsWindowTick (bool ticking)
{
    latencyReporter->followWindowTick (ticking);
}

void UlvaneAudioProcessor::tellLatencyOnWindowTick()
{
    latencyReporter->tellHandedOver();
}

void UlvaneAudioProcessor::tellHostLatencyOfSettings()
{
    // An empty result sends nothing, so the host keeps the latency it was last told instead of
    // getting a made-up zero.
    if (const auto latency = latencyOfSettings (readSettings()); latency.has_value())
        latencyReporter->tellNow (*latency);
}

namespace
{
juce::ParameterID idOf (const ParameterRow& row)
{
    // The 1 is JUCE's parameter version hint, which Audio Unit hosts use for ordering; changing it
    // for a released parameter can disturb saved automation there.
    return { row.id, 1 };
}

juce::NormalisableRange<float> rangeOf (const ParameterRow& row)
{
    return { row.minimum, row.maximum };
}

juce::AudioParameterChoice* makeChoice (const ParameterRow& row)
{
    // For a choice, the row's default is an index held as a float: 2.0 becomes index 2. The raw
    // pointer passes to addParameter, which makes the processor its owner.
    return new juce::AudioParameterChoice (idOf (row), row.name, choiceTextsOf (row), (int) row.defaultValue);
}

juce::AudioParameterFloat* makeNumber (const ParameterRow& row)
{
    return new juce::AudioParameterFloat (idOf (row), row.name, rangeOf (row), row.defaultValue);
}

juce::AudioParameterBool* makeToggle (const ParameterRow& row)
{
    return new juce::AudioParameterBool (idOf (row), row.name, row.defaultValue >= 0.5f);
}
} // namespace

void UlvaneAudioProcessor::addParameters()
{
    using namespace parameterTable;
    // Taken from the table's default because maxSizeParam does not exist yet: "Size" is added
    // first and needs its text range on construction.
    const auto display = sizeRangeOf (choiceAt<MaxSize> ((int) maxSize.defaultValue));

    addParameter (sizeParam = new AudioParameterFloatTextScaled (idOf (size), size.name, rangeOf (size),
                                                                 size.defaultValue, display));
    addParameter (sizeBeatsParam = makeChoice (sizeBeats));
    addParameter (triggerLevelParam = makeNumber (triggerLevel));
    addParameter (triggerTypeParam = makeChoice (triggerType));
    addParameter (modeParam = makeChoice (mode));
    addParameter (maxSizeParam = makeChoice (maxSize));
    addParameter (timeAlignParam = makeToggle (timeAlign));
    addParameter (mixParam = makeNumber (mix));
    addParameter (stuckParam = makeToggle (stuck));

    // Checked in debug builds only. The three-iterator form walks the length of hostOrder, so at
    // least that many parameters must have been added; a parameter added out of order fails here.
    jassert (std::equal (hostOrder.begin(), hostOrder.end(), getParameters().begin(),
                         [] (const ParameterRow* row, const juce::AudioProcessorParameter* parameter) {
                             return dynamic_cast<const juce::RangedAudioParameter&> (*parameter).getParameterID()
                                    == row->id;
                         }));
}

juce::RangedAudioParameter& UlvaneAudioProcessor::parameterOf (const ParameterRow& row) const
{
    // The unchecked cast holds because addParameters adds nothing but ranged parameters, in the
    // order hostIndexOf counts.
    return *static_cast<juce::RangedAudioParameter*> (getParameters()[hostIndexOf (row)]);
}

void UlvaneAudioProcessor::applySizeDisplayRange()
{
    applySizeDisplayRange (choiceAt<MaxSize> (juce::jlimit (0, 2, maxSizeParam->getIndex())));
}

void UlvaneAudioProcessor::applySizeDisplayRange (MaxSize maxSize)
{
    sizeParam->displayRange.store (sizeRangeOf (maxSize));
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

int UlvaneAudioProcessor::getNumPrograms()
{
    return 1;
}
int UlvaneAudioProcessor::getCurrentProgram()
{
    return 0;
}
void UlvaneAudioProcessor::setCurrentProgram (int) {}
// The VST3 validator, and VST3 hosts listing presets, want every program named; VST 2 hosts have
// always seen the single program without a name.
const juce::String UlvaneAudioProcessor::getProgramName (int)
{
    return wrapperType == wrapperType_VST3 ? "Default" : juce::String();
}
void UlvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

bool UlvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    // A disabled main output is neither mono nor stereo, so it is refused here. With the
    // comparison below, mono to mono and stereo to stereo remain, while mono to stereo is turned
    // down.
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new UlvaneAudioProcessor();
}
