// Loads the built VST3 binary the way a Linux host does and checks what hosts and the VST3
// validator read of it: the program list and its program's name, and the latency right after a
// restore.

#include "Vst2Parameters.h"
#include "Vst3HostSide.h"

#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

using namespace vst3host;
using namespace vst2parameters; // the VST3 parameters come in the same order

namespace
{
// The bundle's Linux binary opened as hosts open it: ModuleEntry with its handle before the
// factory is asked for, ModuleExit before it is closed.
class Vst3Module
{
public:
    explicit Vst3Module (const std::string& bundle)
    {
        const auto binary = bundle + "/Contents/x86_64-linux/Palimora.so";
        handle = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
        {
            loadError = dlerror();
            return;
        }

        const auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
        moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit"));
        const auto getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory"));

        if (entry == nullptr || moduleExit == nullptr || getFactory == nullptr)
            loadError = "ModuleEntry, ModuleExit or GetPluginFactory missing";
        else if (! (entered = entry (handle)))
            loadError = "ModuleEntry failed";
        else if ((pluginFactory = getFactory()) == nullptr)
            loadError = "GetPluginFactory gave no factory";
    }

    ~Vst3Module()
    {
        if (pluginFactory != nullptr)
            pluginFactory->release();
        if (entered)
            moduleExit();
        if (handle != nullptr)
            dlclose (handle);
    }

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

    // Whether the factory offers an audio effect; its class is then the one instances are made of.
    bool findEffectClass (TUID effectClass) const
    {
        for (int32 i = 0; pluginFactory != nullptr && i < pluginFactory->countClasses(); ++i)
        {
            PClassInfo info {};
            if (pluginFactory->getClassInfo (i, &info) == kResultOk
                && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            {
                std::memcpy (effectClass, info.cid, sizeof (TUID));
                return true;
            }
        }

        return false;
    }

    IPluginFactory* pluginFactory = nullptr;
    std::string loadError;

private:
    void* handle = nullptr;
    bool (*moduleExit)() = nullptr;
    bool entered = false;
};

constexpr double testRate = 44100.0;
constexpr int32 testBlock = 512;

// One block of silence, which hands the parameter changes set since the last block to the processor.
void processSilence (Instance& p)
{
    std::vector<float> inL (testBlock), inR (testBlock), outL (testBlock), outR (testBlock);
    p.process (inL.data(), inR.data(), outL.data(), outR.data(), testBlock, 0);
}

struct SavedLatencyCase
{
    const char* name;
    float mode, maxSize;
    bool timeAlign;
    uint32 latency; // at 44.1 kHz; before a block the host has given no tempo, which counts as 120 BPM
};

// A project's state as the plug-in saved it with those settings.
Bytes savedState (const SavedLatencyCase& c)
{
    Instance source;
    source.start (testRate, testBlock, Vst::kRealtime);
    source.setParameter (mode, c.mode);
    source.setParameter (maxSize, c.maxSize);
    source.setParameter (timeAlign, c.timeAlign ? 1.0 : 0.0);
    processSilence (source);
    return source.state();
}
} // namespace

// The validator's "Scan Programs" wants every program of every list named.
TEST (Vst3Binary, TheProgramListNamesItsOneProgram)
{
    Instance p;
    ASSERT_TRUE (p.valid());
    Ref<Vst::IUnitInfo> units;
    ASSERT_EQ (p.edit().queryInterface (Vst::IUnitInfo::iid, units.out()), kResultOk);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), kResultOk);
    EXPECT_EQ (list.programCount, 1);

    Vst::String128 name {};
    EXPECT_EQ (units->getProgramName (list.id, 0, name), kResultOk);
    EXPECT_EQ (narrow (name), "Default");
}

// A host that activates the plug-in, then restores a project's state and asks for the latency at
// once finds the latency of the restored settings, as does a host that restored first.
TEST (Vst3Binary, LatencyIsKnownAsSoonAsARestoredStateIs)
{
    const SavedLatencyCase cases[] {
        { "Millisecond, Medium", millisecondMode, mediumRange, true, 44100 },
        { "Millisecond, Large", millisecondMode, largeRange, true, 88200 },
        { "Beat", beatMode, mediumRange, true, 88200 },
        { "Time Align off", millisecondMode, largeRange, false, 0 },
    };

    for (const auto& c : cases)
    {
        const auto state = savedState (c);

        Instance restoredFirst;
        restoredFirst.restore (state);
        ASSERT_TRUE (restoredFirst.start (testRate, testBlock, Vst::kRealtime)) << c.name;
        EXPECT_EQ (restoredFirst.audio().getLatencySamples(), c.latency) << c.name;

        Instance activeFirst;
        ASSERT_TRUE (activeFirst.start (testRate, testBlock, Vst::kRealtime)) << c.name;
        activeFirst.restore (state);
        EXPECT_EQ (activeFirst.audio().getLatencySamples(), c.latency) << c.name;
    }
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s path/to/Palimora.vst3\n", argv[0]);
        return 2;
    }

    Vst3Module module (argv[1]);

    if (! module.loadError.empty() || ! module.findEffectClass (componentClass))
    {
        std::fprintf (stderr, "cannot load %s: %s\n", argv[1],
                      module.loadError.empty() ? "no audio effect class" : module.loadError.c_str());
        return 1;
    }

    factory = module.pluginFactory;
    return RUN_ALL_TESTS();
}
