#pragma once

// The host's side of the VST3 interfaces, shared by the test hosts that load the VST3 binary: the
// Linux one (tests/host) and the Windows one run under wine (tests/windows). The interfaces come
// from the VST3 SDK that ships with the framework; only the host's side is written here.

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
#include <atomic>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace vst3host
{
using namespace Steinberg;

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

inline std::string narrow (const Vst::TChar* text)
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

    // The framework may ask for a restart from a thread of its own.
    std::atomic<int32> restartFlags { 0 };
};

inline HostContext hostContext;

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

inline Bytes bytesOf (const MemoryStream& stream)
{
    return Bytes (stream.getData(), stream.getData() + stream.getSize());
}

inline Ref<MemoryStream> streamOf (const Bytes& bytes)
{
    Ref<MemoryStream> stream (new MemoryStream());
    int32 written = 0;
    if (! bytes.empty())
        stream->write (const_cast<char*> (bytes.data()), (int32) bytes.size(), &written);
    stream->seek (0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

// The module under test: its factory and the audio effect class it offers.
inline IPluginFactory* factory = nullptr;
inline TUID componentClass = {};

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
} // namespace vst3host
