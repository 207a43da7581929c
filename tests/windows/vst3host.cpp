// A small VST3 host for Windows that loads the Palimora.vst3 bundle and checks it the way a
// host sees it: the factory's classes, the component and its edit controller connected to each
// other, buses, parameters, saved state, latency reports, and audio against renders made by the
// Linux build.
//
// The interfaces come from the VST3 SDK that ships with the framework; only the host's side is
// written here.
//
// Usage: vst3host BUNDLE\Palimora.vst3 [INPUT.wav STATE REFERENCE.wav]...
//   Each triple is a render of the Linux build (palimora-render, float WAV): the host restores
//   STATE, processes INPUT in 512-sample blocks with the render's transport (120 BPM, 4/4,
//   playing from the first sample) and compares its output with REFERENCE sample by sample.
// Prints one line per failed check and ends with "N passed, N failed"; exit code 0 only
// when nothing failed.

#include "HostChecks.h"
#include "../support/FloatWav.h"

#include <windows.h>

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "public.sdk/source/common/memorystream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace Steinberg;

namespace
{
//==============================================================================
// Helpers for the SDK's reference counting and strings.

// Owns one reference to an interface.
template <typename Interface>
class Ref
{
public:
    Ref() = default;
    explicit Ref (Interface* p)
        : ptr (p)
    {}
    Ref (const Ref&) = delete;
    Ref& operator= (const Ref&) = delete;
    Ref (Ref&& other) noexcept
        : ptr (std::exchange (other.ptr, nullptr))
    {}
    Ref& operator= (Ref&& other) noexcept
    {
        std::swap (ptr, other.ptr);
        return *this;
    }
    ~Ref()
    {
        if (ptr != nullptr)
            ptr->release();
    }

    Interface* get() const { return ptr; }
    Interface* operator->() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }
    void** out() { return reinterpret_cast<void**> (&ptr); }

    template <typename Other>
    Ref<Other> query() const
    {
        Ref<Other> other;
        if (ptr != nullptr && ptr->queryInterface (Other::iid, other.out()) != kResultOk)
            return {};
        return other;
    }

private:
    Interface* ptr = nullptr;
};

std::string narrow (const Vst::TChar* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out += *text < 128 ? (char) *text : '?';
    return out;
}

//==============================================================================
// The host's side: its name, and the handler that hears of edits and restarts. It lives as
// long as the program, so its reference count is not kept.
class HostContext : public Vst::IHostApplication, public Vst::IComponentHandler
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char text[] = "Palimora test host";
        std::copy (std::begin (text), std::end (text), name);
        return kResultOk;
    }

    // Messages between component and controller are not needed: they are connected directly.
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        restartFlags |= flags;
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, FUnknown::iid)
            || FUnknownPrivate::iidEqual (iid, Vst::IHostApplication::iid))
            *obj = static_cast<Vst::IHostApplication*> (this);
        else if (FUnknownPrivate::iidEqual (iid, Vst::IComponentHandler::iid))
            *obj = static_cast<Vst::IComponentHandler*> (this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 restartFlags = 0;
};

HostContext hostContext;

//==============================================================================
// Parameter changes for one block: each parameter gets one point at the block's start.
class ValueQueue : public Vst::IParamValueQueue
{
public:
    ValueQueue (Vst::ParamID id, Vst::ParamValue value)
        : id (id),
          value (value)
    {}

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return 1; }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& v) override
    {
        if (index != 0)
            return kResultFalse;
        sampleOffset = 0;
        v = value;
        return kResultOk;
    }

    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

    tresult PLUGIN_API queryInterface (const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    Vst::ParamID id;
    Vst::ParamValue value;
};

class ParameterChanges : public Vst::IParameterChanges
{
public:
    void set (Vst::ParamID id, Vst::ParamValue value) { queues.emplace_back (id, value); }
    void clear() { queues.clear(); }

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < (int32) queues.size() ? &queues[(size_t) index] : nullptr;
    }

    // The plug-in's own changes (output) are not needed here.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32& index) override
    {
        index = -1;
        return nullptr;
    }

    tresult PLUGIN_API queryInterface (const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<ValueQueue> queues;
};

//==============================================================================
using Bytes = std::vector<char>;

Bytes bytesOf (const MemoryStream& stream)
{
    return Bytes (stream.getData(), stream.getData() + stream.getSize());
}

Ref<MemoryStream> streamOf (const Bytes& bytes)
{
    Ref<MemoryStream> stream (new MemoryStream());
    int32 written = 0;
    if (! bytes.empty())
        stream->write (const_cast<char*> (bytes.data()), (int32) bytes.size(), &written);
    stream->seek (0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

IPluginFactory* factory = nullptr;
TUID componentClass = {};

// One plug-in: component and edit controller, initialised and connected to each other the way
// hosts do it, and torn down in reverse order.
class Instance
{
public:
    Instance()
    {
        if (factory->createInstance (componentClass, Vst::IComponent::iid, component.out()) != kResultOk || ! component)
            return;
        component->initialize (static_cast<Vst::IHostApplication*> (&hostContext));
        processor = component.query<Vst::IAudioProcessor>();

        TUID controllerClass = {};
        if (component->getControllerClassId (controllerClass) != kResultOk
            || factory->createInstance (controllerClass, Vst::IEditController::iid, controller.out()) != kResultOk
            || ! controller)
            return;
        controller->initialize (static_cast<Vst::IHostApplication*> (&hostContext));
        controller->setComponentHandler (&hostContext);

        componentPoint = component.query<Vst::IConnectionPoint>();
        controllerPoint = controller.query<Vst::IConnectionPoint>();
        if (componentPoint && controllerPoint)
        {
            componentPoint->connect (controllerPoint.get());
            controllerPoint->connect (componentPoint.get());
        }
        syncController();
    }

    ~Instance()
    {
        if (processing)
            stop();
        if (componentPoint && controllerPoint)
        {
            componentPoint->disconnect (controllerPoint.get());
            controllerPoint->disconnect (componentPoint.get());
        }
        if (controller)
            controller->terminate();
        if (component)
            component->terminate();
    }

    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    bool valid() const { return component && processor && controller; }

    Vst::IComponent& comp() const { return *component.get(); }
    Vst::IAudioProcessor& audio() const { return *processor.get(); }
    Vst::IEditController& edit() const { return *controller.get(); }

    Vst::ParamID parameterId (int32 index) const
    {
        Vst::ParameterInfo info {};
        controller->getParameterInfo (index, info);
        return info.id;
    }

    Vst::ParamValue parameter (int32 index) const { return controller->getParamNormalized (parameterId (index)); }

    std::vector<Vst::ParamValue> allParameters() const
    {
        std::vector<Vst::ParamValue> values;
        for (int32 i = 0; i < numParams; ++i)
            values.push_back (parameter (i));
        return values;
    }

    Bytes state() const
    {
        Ref<MemoryStream> stream (new MemoryStream());
        component->getState (stream.get());
        return bytesOf (*stream.get());
    }

    // Restores the component, then hands the same state to the controller, as hosts do.
    void restore (const Bytes& bytes) const
    {
        component->setState (streamOf (bytes).get());
        syncController();
    }

    // A parameter change that reaches the processor with the next block, and the controller at once.
    void setParameter (int32 index, Vst::ParamValue value)
    {
        const auto id = parameterId (index);
        changes.set (id, value);
        controller->setParamNormalized (id, value);
    }

    bool start (double sampleRate, int32 blockSize, int32 mode)
    {
        Vst::ProcessSetup setup { mode, Vst::kSample32, blockSize, sampleRate };
        Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
        // Hosts switch on the buses that say they are active by default: the main pair here.
        const bool ok = processor->setBusArrangements (&stereo, 1, &stereo, 1) == kResultTrue
                        && component->activateBus (Vst::kAudio, Vst::kInput, 0, true) == kResultTrue
                        && component->activateBus (Vst::kAudio, Vst::kOutput, 0, true) == kResultTrue
                        && processor->setupProcessing (setup) == kResultOk && component->setActive (true) == kResultOk;
        processor->setProcessing (true);
        processing = true;
        context = {};
        context.sampleRate = sampleRate;
        processMode = mode;
        return ok;
    }

    void stop()
    {
        processor->setProcessing (false);
        component->setActive (false);
        processing = false;
    }

    // A host transport for the next blocks: tempo in 4/4, playing from the first sample; a tempo
    // of zero gives no transport at all.
    void setTransport (double bpm) { tempo = bpm; }

    // Processes one stereo block starting at absolute sample `position`.
    void process (float* inL, float* inR, float* outL, float* outR, int32 numSamples, int64 position)
    {
        float* inputs[] = { inL, inR };
        float* outputs[] = { outL, outR };
        Vst::AudioBusBuffers inBus, outBus;
        inBus.numChannels = outBus.numChannels = 2;
        inBus.channelBuffers32 = inputs;
        outBus.channelBuffers32 = outputs;

        context.projectTimeSamples = position;
        context.state = 0;
        if (tempo > 0.0)
        {
            context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid
                            | Vst::ProcessContext::kTimeSigValid | Vst::ProcessContext::kProjectTimeMusicValid;
            context.tempo = tempo;
            context.timeSigNumerator = context.timeSigDenominator = 4;
            context.projectTimeMusic = (double) position / context.sampleRate * tempo / 60.0;
        }

        Vst::ProcessData data;
        data.processMode = processMode;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = &changes;
        data.processContext = &context;
        processor->process (data);
        changes.clear();
    }

private:
    void syncController() const
    {
        if (controller)
            controller->setComponentState (streamOf (state()).get());
    }

    Ref<Vst::IComponent> component;
    Ref<Vst::IAudioProcessor> processor;
    Ref<Vst::IEditController> controller;
    Ref<Vst::IConnectionPoint> componentPoint, controllerPoint;
    ParameterChanges changes;
    Vst::ProcessContext context {};
    double tempo = 0.0;
    int32 processMode = Vst::kRealtime;
    bool processing = false;
};

constexpr double testRate = 44100.0;
constexpr int32 testBlock = 512;

// Feeds the test signal block by block and hands every output sample, with its absolute
// index, to the observer.
void feed (Instance& p, int blocks, int64& position,
           const std::function<void (int channel, int64 n, float out)>& observe)
{
    std::vector<float> inL (testBlock), inR (testBlock), outL (testBlock), outR (testBlock);
    for (int b = 0; b < blocks; ++b)
    {
        for (int32 j = 0; j < testBlock; ++j)
        {
            inL[(size_t) j] = testSignal (0, position + j);
            inR[(size_t) j] = testSignal (1, position + j);
        }
        p.process (inL.data(), inR.data(), outL.data(), outR.data(), testBlock, position);
        for (int32 j = 0; j < testBlock; ++j)
        {
            observe (0, position + j, outL[(size_t) j]);
            observe (1, position + j, outR[(size_t) j]);
        }
        position += testBlock;
    }
}

//==============================================================================
void checkFactory()
{
    PFactoryInfo info {};
    expectEqual (factory->getFactoryInfo (&info), (tresult) kResultOk, "getFactoryInfo");
    expectEqual (std::string (info.vendor), std::string ("Vexmoor Industries"), "factory vendor");

    Ref<IPluginFactory2> factory2;
    factory->queryInterface (IPluginFactory2::iid, factory2.out());
    if (! expect ((bool) factory2, "the factory offers IPluginFactory2"))
        return;

    int effects = 0, controllers = 0;
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo2 c {};
        factory2->getClassInfo2 (i, &c);
        const std::string category = c.category;
        if (category == kVstAudioEffectClass)
        {
            ++effects;
            std::memcpy (componentClass, c.cid, sizeof (TUID));
            expectEqual (std::string (c.name), std::string ("Palimora"), "effect class name");
            expectEqual (std::string (c.subCategories), std::string ("Fx"), "effect subcategories");
            expectEqual (std::string (c.vendor), std::string ("Vexmoor Industries"), "effect vendor");
            expectEqual (std::string (c.version), std::string ("1.0.2"), "effect version");
        }
        else if (category == kVstComponentControllerClass)
            ++controllers;
    }
    expectEqual (effects, 1, "audio effect classes");
    expectEqual (controllers, 1, "edit controller classes");
}

void checkBuses()
{
    Instance p;
    if (! expect (p.valid(), "component, processor and controller created"))
        return;

    auto& c = p.comp();
    expectEqual (c.getBusCount (Vst::kAudio, Vst::kInput), 1, "audio input buses");
    expectEqual (c.getBusCount (Vst::kAudio, Vst::kOutput), 1, "audio output buses");
    expectEqual (c.getBusCount (Vst::kEvent, Vst::kInput), 0, "event input buses (no MIDI)");
    expectEqual (c.getBusCount (Vst::kEvent, Vst::kOutput), 0, "event output buses (no MIDI)");
    Vst::BusInfo bus {};
    c.getBusInfo (Vst::kAudio, Vst::kInput, 0, bus);
    expectEqual (bus.channelCount, 2, "input channels");
    expect ((bus.flags & Vst::BusInfo::kDefaultActive) != 0, "the input bus is active by default");

    struct LayoutCase
    {
        const char* name;
        Vst::SpeakerArrangement in, out;
        bool accepted;
    };
    const LayoutCase layouts[] = {
        { "stereo in, stereo out", Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo, true },
        { "mono in, mono out", Vst::SpeakerArr::kMono, Vst::SpeakerArr::kMono, true },
        { "5.1 in, 5.1 out", Vst::SpeakerArr::k51, Vst::SpeakerArr::k51, false },
    };
    for (auto l : layouts)
        expectEqual (p.audio().setBusArrangements (&l.in, 1, &l.out, 1) == kResultTrue, l.accepted,
                     std::string (l.name) + " accepted");
    expectEqual (p.audio().canProcessSampleSize (Vst::kSample32), (tresult) kResultTrue, "32-bit samples");
}

void checkParameters()
{
    Instance p;
    if (! expect (p.valid(), "plug-in created"))
        return;

    auto& e = p.edit();
    // The framework adds a bypass switch after the plug-in's own parameters.
    if (! expectEqual (e.getParameterCount(), (int32) numParams + 1, "parameter count"))
        return;

    for (const auto& f : freshParameters)
    {
        Vst::ParameterInfo info {};
        e.getParameterInfo (f.index, info);
        const std::string what = "parameter " + std::to_string (f.index);
        expectEqual (narrow (info.title), std::string (f.name), what + " title");
        expect (std::fabs (info.defaultNormalizedValue - f.value) < 1.0e-6, what + " default");
        expect (std::fabs (e.getParamNormalized (info.id) - f.value) < 1.0e-6, what + " value");
        Vst::String128 text {};
        e.getParamStringByValue (info.id, f.value, text);
        expectEqual (narrow (text), std::string (f.display), what + " shown as");
    }
    Vst::ParameterInfo bypass {};
    e.getParameterInfo (numParams, bypass);
    expect ((bypass.flags & Vst::ParameterInfo::kIsBypass) != 0, "the last parameter is the bypass switch");
}

// A fresh instance's state holds the framed text every format saves; a state restored into
// another instance gives the same values and saves the same bytes; damaged states change nothing.
void checkState()
{
    Instance fresh;
    if (! expect (fresh.valid(), "plug-in created"))
        return;
    const auto freshState = fresh.state();
    const auto text = freshStateText();
    expect (std::search (freshState.begin(), freshState.end(), text.begin(), text.end()) != freshState.end(),
            "a fresh state holds the default document");

    Instance source, restored;
    if (! expect (source.valid() && restored.valid(), "plug-ins created"))
        return;
    const std::vector<Vst::ParamValue> values = { 0.3, 1.0, 0.2, choiceThird, choiceFirst, choiceFirst, 1.0, 0.4, 1.0 };
    expect (source.start (testRate, testBlock, Vst::kRealtime), "processing set up");
    for (int32 i = 0; i < numParams; ++i)
        source.setParameter (i, values[(size_t) i]);
    int64 position = 0;
    feed (source, 1, position, [] (int, int64, float) {});
    const auto saved = source.state();
    expect (saved != freshState, "changed parameters change the state");

    restored.restore (saved);
    const auto got = restored.allParameters();
    for (int32 i = 0; i < numParams; ++i)
        expect (std::fabs (got[(size_t) i] - source.parameter (i)) < 1.0e-6,
                "parameter " + std::to_string (i) + " restored: " + std::to_string (got[(size_t) i]) + ", saved "
                    + std::to_string (source.parameter (i)));
    expect (restored.state() == saved, "a restored state saved again is the same bytes");

    Bytes wrongMagic = saved;
    const auto magic = std::search (wrongMagic.begin(), wrongMagic.end(), "VC2!", "VC2!" + 4);
    if (! expect (magic != wrongMagic.end(), "the state holds the framework's framing"))
        return;
    magic[3] = '?';
    const std::pair<const char*, Bytes> damaged[] = { { "empty", {} }, { "with a wrong magic number", wrongMagic } };
    for (const auto& d : damaged)
    {
        Instance p;
        if (! expect (p.valid(), "plug-in created"))
            return;
        p.restore (saved);
        const auto before = p.allParameters();
        p.restore (d.second);
        expect (p.allParameters() == before, std::string ("a state that is ") + d.first + " changes nothing");
    }
}

// Switches Time Align on while processing; the processor reports the latency and the host
// is asked to restart with kLatencyChanged.
void checkLatency (const char* name, float mode, double tempo, int32 latency)
{
    Instance p;
    if (! expect (p.valid(), "plug-in created"))
        return;
    p.setParameter (paramMode, mode);
    p.setParameter (paramMix, 0.0);
    expect (p.start (testRate, testBlock, Vst::kRealtime), "processing set up");
    p.setTransport (tempo);

    int64 position = 0;
    feed (p, 1, position, [] (int, int64, float) {});
    const std::string what = name;
    expectEqual (p.audio().getLatencySamples(), (uint32) 0, what + ": latency before Time Align");

    hostContext.restartFlags = 0;
    p.setParameter (paramTimeAlign, 1.0);
    feed (p, 1, position, [] (int, int64, float) {});
    expectEqual (p.audio().getLatencySamples(), (uint32) latency, what + ": latency after Time Align");
    expect (pumpMessagesUntil ([] { return (hostContext.restartFlags & Vst::kLatencyChanged) != 0; }, 5000),
            what + ": host asked to restart with kLatencyChanged");
}

void checkLatencies()
{
    checkLatency ("Millisecond, Medium", choiceFirst, 0.0, 44100);
    checkLatency ("Beat, host at 90 BPM", choiceSecond, 90.0, 117600);
}

void checkMixZeroIsIdentity()
{
    Instance p;
    if (! expect (p.valid(), "plug-in created"))
        return;
    p.setParameter (paramMix, 0.0);
    p.setParameter (paramMode, choiceFirst);
    expect (p.start (testRate, testBlock, Vst::kRealtime), "processing set up");

    int64 position = 0, mismatches = 0;
    feed (p, 200, position,
          [&] (int channel, int64 n, float out) { mismatches += out != testSignal (channel, n) ? 1 : 0; });
    expectEqual ((long long) mismatches, 0LL, "samples differing from the input with Mix 0");
}

//==============================================================================
// Renders of the Linux build, compared sample by sample.

std::string fileName (const std::string& path)
{
    return path.substr (path.find_last_of ("\\/") + 1);
}

std::string stem (const std::string& path)
{
    const auto name = fileName (path);
    return name.substr (0, name.rfind ('.'));
}

// The input through the plug-in with the state, in blocks as palimora-render processes them.
std::vector<std::vector<float>> renderThrough (const FloatWav& input, const Bytes& state)
{
    Instance p;
    if (! p.valid())
        return {};
    p.restore (state);
    if (! expect (p.start (input.sampleRate, testBlock, Vst::kOffline), "processing set up"))
        return {};
    p.setTransport (120.0);

    const auto length = (int64) input.channels[0].size();
    auto in = input.channels;
    std::vector<std::vector<float>> out (2, std::vector<float> ((size_t) length));
    for (int64 position = 0; position < length; position += testBlock)
    {
        const auto n = (int32) std::min<int64> (testBlock, length - position);
        p.process (&in[0][(size_t) position], &in[1][(size_t) position], &out[0][(size_t) position],
                   &out[1][(size_t) position], n, position);
    }
    return out;
}

void checkRender (const char* inputPath, const char* statePath, const char* referencePath)
{
    const auto input = readFloatWav (inputPath);
    const auto reference = readFloatWav (referencePath);
    const auto state = readBinaryFile (statePath);
    const std::string what = fileName (referencePath);
    if (! expect (input.channels.size() == 2 && reference.channels.size() == 2, what + ": stereo float WAVs read")
        || ! expect (! state.empty(), what + ": state read")
        || ! expectEqual (reference.channels[0].size(), input.channels[0].size(), what + ": reference length"))
        return;

    const auto output = renderThrough (input, state);
    if (! expect (output.size() == 2, what + ": plug-in created"))
        return;

    long long differing = 0;
    double largest = 0.0;
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < output[ch].size(); ++i)
        {
            const double difference = std::fabs ((double) output[ch][i] - (double) reference.channels[ch][i]);
            differing += difference != 0.0 ? 1 : 0;
            largest = std::max (largest, difference);
        }
    expect (differing == 0, what + ": " + std::to_string (differing)
                                + " samples differ from the Linux render, by up to " + std::to_string (largest));
}
} // namespace

//==============================================================================
int main (int argc, char** argv)
{
    if (argc < 2 || (argc - 2) % 3 != 0)
    {
        std::fprintf (stderr, "usage: %s BUNDLE.vst3 [INPUT.wav STATE REFERENCE.wav]...\n", argv[0]);
        return 2;
    }

    const std::string binary = std::string (argv[1]) + "\\Contents\\x86_64-win\\Palimora.vst3";
    HMODULE module = LoadLibraryA (binary.c_str());
    if (module == nullptr)
    {
        std::printf ("FAILED cannot load %s (error %lu)\n0 passed, 1 failed\n", binary.c_str(), GetLastError());
        return 1;
    }
    using InitModule = bool (*)();
    using GetFactory = IPluginFactory* (*) ();
    const auto initDll = reinterpret_cast<InitModule> (reinterpret_cast<void*> (GetProcAddress (module, "InitDll")));
    const auto exitDll = reinterpret_cast<InitModule> (reinterpret_cast<void*> (GetProcAddress (module, "ExitDll")));
    const auto getFactory =
        reinterpret_cast<GetFactory> (reinterpret_cast<void*> (GetProcAddress (module, "GetPluginFactory")));
    if (initDll == nullptr || exitDll == nullptr || getFactory == nullptr)
    {
        std::printf ("FAILED %s lacks InitDll, ExitDll or GetPluginFactory\n0 passed, 1 failed\n", binary.c_str());
        return 1;
    }

    reportCrashesIn (module);
    runSection ("module entry", [&] { expect (initDll(), "InitDll succeeds"); });
    factory = getFactory();
    if (! expect (factory != nullptr, "GetPluginFactory gives a factory"))
        return finishReport();

    runSection ("factory and classes", checkFactory);
    runSection ("buses", checkBuses);
    runSection ("parameters", checkParameters);
    runSection ("state", checkState);
    runSection ("Mix 0 passes input through", checkMixZeroIsIdentity);
    runSection ("latency with Time Align", checkLatencies);
    for (int i = 2; i + 2 < argc; i += 3)
        runSection ("same as Linux: " + stem (argv[i + 2]), [&] { checkRender (argv[i], argv[i + 1], argv[i + 2]); });

    factory->release();
    runSection ("module exit", [&] { expect (exitDll(), "ExitDll succeeds"); });
    // The framework's message thread state belongs to the DLL: unload it last.
    FreeLibrary (module);
    return finishReport();
}
