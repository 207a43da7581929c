// A small VST3 host for Windows that loads the Palimora.vst3 bundle and checks it the way a
// host sees it: the factory's classes, the component and its edit controller connected to each
// other, buses, parameters, saved state, latency reports, and audio against renders made by the
// Linux build.
//
// The interfaces come from the VST3 SDK that ships with the framework; only the host's side is
// written here, what it shares with the Linux host in tests/host/Vst3HostSide.h.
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

#include "../host/Vst3HostSide.h"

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
using namespace vst3host;

namespace
{
// The latencies expected in checkLatencies are sample counts at this rate, so changing it means
// recalculating them: 44100 samples are one second here.
constexpr double testRate = 44100.0;
// Serves both as the block size announced to start and as the size of each full block processed.
// The comparison with the Linux renders relies on 512, the block size those renders used.
constexpr int32 testBlock = 512;

// Values come back in index order, with the framework's bypass switch left out because it sits at
// index numParams. checkState compares these lists between instances and before and after a
// restore.
std::vector<Vst::ParamValue> allParameters (const Instance& p)
{
    std::vector<Vst::ParamValue> values;
    for (int32 i = 0; i < numParams; ++i)
        values.push_back (p.parameter (i));
    return values;
}

// Feeds the test signal block by block and hands every output sample, with its absolute
// index, to the observer.
void feed (Instance& p, int blocks, int64& position,
           const std::function<void (int channel, int64 n, float out)>& observe)
{
    // Position is both input and result: it ends up one sample past the last block, so a second
    // call with the same variable continues the signal and the transport without a jump. The input
    // depends only on the absolute index, so an observer can recompute it instead of storing it.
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

    // Counting over the whole list makes a missing class and a duplicate one fail alike in the
    // checks after the loop.
    int effects = 0, controllers = 0;
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        // Zeroed for each class, so if the call fails without writing, the category stays empty
        // and the class counts as neither kind.
        PClassInfo2 c {};
        factory2->getClassInfo2 (i, &c);
        const std::string category = c.category;
        if (category == kVstAudioEffectClass)
        {
            ++effects;
            // The class id outlives this function in componentClass, one reason main runs this
            // section before those that create instances. With two effect classes the later one
            // would be kept.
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
    // Starting from zero, a getBusInfo call that writes nothing gives 0 channels and no flags, so
    // both checks below fail instead of reading leftovers.
    Vst::BusInfo bus {};
    c.getBusInfo (Vst::kAudio, Vst::kInput, 0, bus);
    expectEqual (bus.channelCount, 2, "input channels");
    expect ((bus.flags & Vst::BusInfo::kDefaultActive) != 0, "the input bus is active by default");

    // One request to setBusArrangements, with a single bus each way, and whether the plug-in must
    // take it. The 5.1 case makes sure that a layout beyond stereo is refused.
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
    // Each case is copied because setBusArrangements takes pointers to non-const arrangements. Any
    // result other than kResultTrue counts as a refusal.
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

    // Information is fetched by index, but values and texts by info.id, since VST3 does not
    // require the two to be equal. The tolerance leaves room for values that went through float:
    // 0.3 stored as float is off by about 0.00000001.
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
    // The count check above returned unless there are exactly numParams + 1 parameters, so index
    // numParams is the last one.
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
    // Searched for as a run of bytes anywhere in the state, so whatever the framework writes
    // before and after the text is not pinned down by this check.
    expect (std::search (freshState.begin(), freshState.end(), text.begin(), text.end()) != freshState.end(),
            "a fresh state holds the default document");

    Instance source, restored;
    if (! expect (source.valid() && restored.valid(), "plug-ins created"))
        return;
    // Normalized values in index order. The loop below reads numParams of them, so a new parameter
    // needs an entry here too.
    const std::vector<Vst::ParamValue> values = { 0.3, 1.0, 0.2, choiceThird, choiceFirst, choiceFirst, 1.0, 0.4, 1.0 };
    expect (source.start (testRate, testBlock, Vst::kRealtime), "processing set up");
    for (int32 i = 0; i < numParams; ++i)
        source.setParameter (i, values[(size_t) i]);
    int64 position = 0;
    // VST3 delivers parameter changes to the processor with a process call, so one block runs
    // before the state is taken. Its output does not matter here.
    feed (source, 1, position, [] (int, int64, float) {});
    const auto saved = source.state();
    // Without this, the round trip below could succeed with a state that never recorded the
    // changes.
    expect (saved != freshState, "changed parameters change the state");

    restored.restore (saved);
    const auto got = allParameters (restored);
    // Compared with what the source reports rather than with the requested values, so any rounding
    // the source itself applies is not blamed on the restore.
    for (int32 i = 0; i < numParams; ++i)
        expect (std::fabs (got[(size_t) i] - source.parameter (i)) < 1.0e-6,
                "parameter " + std::to_string (i) + " restored: " + std::to_string (got[(size_t) i]) + ", saved "
                    + std::to_string (source.parameter (i)));
    expect (restored.state() == saved, "a restored state saved again is the same bytes");

    Bytes wrongMagic = saved;
    const auto magic = std::search (wrongMagic.begin(), wrongMagic.end(), "VC2!", "VC2!" + 4);
    if (! expect (magic != wrongMagic.end(), "the state holds the framework's framing"))
        return;
    // Only the last byte of the magic number changes, from VC2! to VC2?. Length and content stay
    // as they were, so the magic number is the one thing that can give the damage away.
    magic[3] = '?';
    const std::pair<const char*, Bytes> damaged[] = { { "empty", {} }, { "with a wrong magic number", wrongMagic } };
    for (const auto& d : damaged)
    {
        Instance p;
        if (! expect (p.valid(), "plug-in created"))
            return;
        // A good state with changed values goes in first. On a fresh instance, a damaged state
        // that reset everything to defaults would go unnoticed.
        p.restore (saved);
        const auto before = allParameters (p);
        p.restore (d.second);
        // Exact equality is right here, since both lists come from the same instance and nothing
        // should have touched it in between.
        expect (allParameters (p) == before, std::string ("a state that is ") + d.first + " changes nothing");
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

    // The flags live in the shared host context, so a request left from an earlier instance or
    // from setup would satisfy the wait below. They are cleared just before the switch.
    hostContext.restartFlags = 0;
    p.setParameter (paramTimeAlign, 1.0);
    feed (p, 1, position, [] (int, int64, float) {});
    // Read straight after the block that carried the change, so the new latency must be in force
    // by then. The restart request may come later and is waited for while messages are pumped.
    expectEqual (p.audio().getLatencySamples(), (uint32) latency, what + ": latency after Time Align");
    expect (pumpMessagesUntil ([] { return (hostContext.restartFlags & Vst::kLatencyChanged) != 0; }, 5000),
            what + ": host asked to restart with kLatencyChanged");
}

void checkLatencies()
{
    // 44100 samples are one second at testRate, and the tempo plays no part in the expected
    // figure.
    checkLatency ("Millisecond, Medium", choiceFirst, 0.0, 44100);
    // At 90 BPM a beat lasts 60 / 90 s, or 29400 samples at 44100 Hz. The expected 117600 samples
    // are four such beats.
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
    // 200 blocks of 512 are 102400 samples per channel, about 2.3 seconds. The comparison is exact
    // and at the same index, so a rounding error, a delay or a NaN in the output each count as
    // mismatches.
    feed (p, 200, position,
          [&] (int channel, int64 n, float out) { mismatches += out != testSignal (channel, n) ? 1 : 0; });
    expectEqual ((long long) mismatches, 0LL, "samples differing from the input with Mix 0");
}

//==============================================================================
// Renders of the Linux build, compared sample by sample.

std::string fileName (const std::string& path)
{
    // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so a bare file name
    // comes back whole.
    return path.substr (path.find_last_of ("\\/") + 1);
}

std::string stem (const std::string& path)
{
    // The directory goes first, so a dot in a folder name cannot cut the result. Only the last
    // extension is dropped: a.b.wav gives a.b, and a name without a dot stays whole.
    const auto name = fileName (path);
    return name.substr (0, name.rfind ('.'));
}

// The input through the plug-in with the state, in blocks as palimora-render processes them.
std::vector<std::vector<float>> renderThrough (const FloatWav& input, const Bytes& state)
{
    // Needs an input with two channels, which checkRender has verified. An empty result means
    // nothing was rendered, and the caller recognises it by the channel count.
    Instance p;
    if (! p.valid())
        return {};
    // The state goes in before processing starts, so the first block already runs with the
    // restored settings.
    p.restore (state);
    if (! expect (p.start (input.sampleRate, testBlock, Vst::kOffline), "processing set up"))
        return {};
    p.setTransport (120.0);

    const auto length = (int64) input.channels[0].size();
    // A writable copy, since VST3 channel buffers point to non-const samples. The caller's input
    // stays as it was read.
    auto in = input.channels;
    std::vector<std::vector<float>> out (2, std::vector<float> ((size_t) length));
    for (int64 position = 0; position < length; position += testBlock)
    {
        // The last block may be shorter: 1100 samples go through as 512, 512 and 76. Output ends
        // with the input, so no tail is rendered and any latency stays in the result.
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
    // The order matters: channels[0] is only touched once both files are known to have two
    // channels. Equal lengths then let the loop below index the reference with the output's
    // positions.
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
            // A NaN on either side makes the difference NaN, which is unequal to 0 and so counted,
            // while std::max keeps the previous largest value. Zeros of opposite sign count as
            // equal.
            const double difference = std::fabs ((double) output[ch][i] - (double) reference.channels[ch][i]);
            differing += difference != 0.0 ? 1 : 0;
            largest = std::max (largest, difference);
        }
    // One check per file, however many samples differ. The amount is printed with six decimals, so
    // a tiny difference can read 0.000000 while the count still shows it.
    expect (differing == 0, what + ": " + std::to_string (differing)
                                + " samples differ from the Linux render, by up to " + std::to_string (largest));
}
} // namespace

//==============================================================================
int main (int argc, char** argv)
{
    // Program name and bundle make two arguments, and the rest must be whole triples: 5 arguments
    // pass, 4 do not. Exit code 2 keeps a wrong call apart from failed checks, which give 1.
    if (argc < 2 || (argc - 2) % 3 != 0)
    {
        std::fprintf (stderr, "usage: %s BUNDLE.vst3 [INPUT.wav STATE REFERENCE.wav]...\n", argv[0]);
        return 2;
    }

    // A VST3 bundle is a folder, and its 64-bit Windows binary sits in this fixed place inside it.
    const std::string binary = std::string (argv[1]) + "\\Contents\\x86_64-win\\Palimora.vst3";
    HMODULE module = LoadLibraryA (binary.c_str());
    if (module == nullptr)
    {
        std::printf ("FAILED cannot load %s (error %lu)\n0 passed, 1 failed\n", binary.c_str(), GetLastError());
        return 1;
    }
    using InitModule = bool (*)();
    using GetFactory = IPluginFactory* (*) ();
    // InitDll and ExitDll share one signature. Going through void* avoids compiler warnings about
    // casts between unrelated function types.
    const auto initDll = reinterpret_cast<InitModule> (reinterpret_cast<void*> (GetProcAddress (module, "InitDll")));
    const auto exitDll = reinterpret_cast<InitModule> (reinterpret_cast<void*> (GetProcAddress (module, "ExitDll")));
    const auto getFactory =
        reinterpret_cast<GetFactory> (reinterpret_cast<void*> (GetProcAddress (module, "GetPluginFactory")));
    if (initDll == nullptr || exitDll == nullptr || getFactory == nullptr)
    {
        std::printf ("FAILED %s lacks InitDll, ExitDll or GetPluginFactory\n0 passed, 1 failed\n", binary.c_str());
        return 1;
    }

    // Needs the module handle, so it follows the load, and it comes before the first call to an
    // exported function.
    reportCrashesIn (module);
    runSection ("module entry", [&] { expect (initDll(), "InitDll succeeds"); });
    // Fetched after InitDll, as VST3 expects, and kept in the global that checkFactory uses. The
    // sections call through it, so a null factory ends the run here.
    factory = getFactory();
    if (! expect (factory != nullptr, "GetPluginFactory gives a factory"))
        return finishReport();

    runSection ("factory and classes", checkFactory);
    runSection ("buses", checkBuses);
    runSection ("parameters", checkParameters);
    runSection ("state", checkState);
    runSection ("Mix 0 passes input through", checkMixZeroIsIdentity);
    runSection ("latency with Time Align", checkLatencies);
    // Triples start at argv[2]: with 8 arguments i takes the values 2 and 5. The lambda refers to
    // i itself, so it has to run before the loop moves on.
    for (int i = 2; i + 2 < argc; i += 3)
        runSection ("same as Linux: " + stem (argv[i + 2]), [&] { checkRender (argv[i], argv[i + 1], argv[i + 2]); });

    // The factory's code lives in the DLL, so it is released while the module is still
    // initialised, then ExitDll runs. The instances were locals of their sections.
    factory->release();
    runSection ("module exit", [&] { expect (exitDll(), "ExitDll succeeds"); });
    // The framework's message thread state belongs to the DLL: unload it last.
    FreeLibrary (module);
    // The report comes last so that the result of ExitDll is part of the totals and the exit code.
    return finishReport();
}
