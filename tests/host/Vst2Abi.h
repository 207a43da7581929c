#pragma once

// The VST 2.4 binary interface as a host sees it, the one declaration of every host of ours: the
// Linux hosts here, the Windows host cross-compiled from tests/windows and the weight benchmark.
// It is written from the published layout rather than taken from the headers the plug-in is built
// with, so that a mismatch in the plug-in's interface layer cannot agree with itself: the layer
// (plugin/vst2-interface) is checked against it field by field and opcode by opcode when the unit
// tests compile (tests/plugin/Vst2InterfaceTest.cpp), and the hosts check the built binaries.

#include <cstddef>
#include <cstdint>

namespace vst2abi
{
struct Effect;

using Dispatcher = std::intptr_t (*) (Effect*, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                      float opt);
using HostCallback = std::intptr_t (*) (Effect*, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                        void* ptr, float opt);
using ProcessFloat = void (*) (Effect*, float** inputs, float** outputs, std::int32_t frames);
using ProcessDouble = void (*) (Effect*, double** inputs, double** outputs, std::int32_t frames);
using SetParameter = void (*) (Effect*, std::int32_t index, float value);
using GetParameter = float (*) (Effect*, std::int32_t index);
using EntryPoint = Effect* (*) (HostCallback);

struct Effect
{
    std::int32_t magic;
    Dispatcher dispatcher;
    ProcessFloat process;
    SetParameter setParameter;
    GetParameter getParameter;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    std::int32_t flags;
    std::intptr_t reserved1;
    std::intptr_t reserved2;
    std::int32_t initialDelay;
    std::int32_t realQualities;
    std::int32_t offQualities;
    float ioRatio;
    void* object;
    void* user;
    std::int32_t uniqueID;
    std::int32_t version;
    ProcessFloat processReplacing;
    ProcessDouble processDoubleReplacing;
    char future[56];
};

constexpr bool is64Bit = sizeof (void*) == 8;
static_assert (! is64Bit || offsetof (Effect, dispatcher) == 8, "64-bit layout");
static_assert (! is64Bit || offsetof (Effect, numPrograms) == 40, "64-bit layout");
static_assert (! is64Bit || offsetof (Effect, flags) == 56, "64-bit layout");
static_assert (! is64Bit || offsetof (Effect, initialDelay) == 80, "64-bit layout");
static_assert (! is64Bit || offsetof (Effect, object) == 96, "64-bit layout");
static_assert (! is64Bit || offsetof (Effect, uniqueID) == 112, "64-bit layout");
static_assert (! is64Bit || offsetof (Effect, processReplacing) == 120, "64-bit layout");
static_assert (! is64Bit || sizeof (Effect) == 192, "64-bit layout");

struct TimeInfo
{
    double samplePos, sampleRate, nanoSeconds, ppqPos, tempo, barStartPos, cycleStartPos, cycleEndPos;
    std::int32_t timeSigNumerator, timeSigDenominator, smpteOffset, smpteFrameRate, samplesToNextClock, flags;
};

static_assert (offsetof (TimeInfo, tempo) == 32, "TimeInfo layout");
static_assert (offsetof (TimeInfo, flags) == 84, "TimeInfo layout");
static_assert (sizeof (TimeInfo) == 88, "TimeInfo layout");

// The editor's rectangle, written by the plug-in for effect::editGetRect.
struct EditorRect
{
    std::int16_t top, left, bottom, right;
};

constexpr std::int32_t fourCC (const char (&c)[5])
{
    return (std::int32_t) (((std::uint32_t) (std::uint8_t) c[0] << 24) | ((std::uint32_t) (std::uint8_t) c[1] << 16)
                           | ((std::uint32_t) (std::uint8_t) c[2] << 8) | (std::uint32_t) (std::uint8_t) c[3]);
}

constexpr std::int32_t effectMagic = fourCC ("VstP");
static_assert (effectMagic == 0x56737450);

namespace host
{
constexpr std::int32_t automate = 0, version = 1, currentId = 2, idle = 3, wantMidi = 6, getTime = 7, ioChanged = 13,
                       sizeWindow = 15, getSampleRate = 16, getBlockSize = 17, getCurrentProcessLevel = 23,
                       getVendorString = 32, getProductString = 33, getVendorVersion = 34, canDo = 37,
                       updateDisplay = 42, beginEdit = 43, endEdit = 44;
}

namespace effect
{
constexpr std::int32_t open = 0, close = 1, getProgram = 3, getProgramName = 5, getParamLabel = 6, getParamDisplay = 7,
                       getParamName = 8, setSampleRate = 10, setBlockSize = 11, mainsChanged = 12, editGetRect = 13,
                       editOpen = 14, editClose = 15, editIdle = 19, getChunk = 23, setChunk = 24, getPlugCategory = 35,
                       getEffectName = 45, getVendorString = 47, getProductString = 48, getVendorVersion = 49,
                       vendorSpecific = 50, canDo = 51, getTailSize = 52, getVstVersion = 58, startProcess = 71,
                       stopProcess = 72;
}

// The host's scale for the editor: effect::vendorSpecific with these as index and value, the
// scale factor as its float.
namespace contentScale
{
constexpr std::int32_t index = fourCC ("PreS"), value = fourCC ("AeCs");
}

namespace flags
{
constexpr std::int32_t hasEditor = 1 << 0, canReplacing = 1 << 4, programChunks = 1 << 5, isSynth = 1 << 8,
                       noSoundInStop = 1 << 9, canDoubleReplacing = 1 << 12;
}

namespace timeFlags
{
constexpr std::int32_t transportPlaying = 1 << 1, tempoValid = 1 << 10;
}

constexpr std::int32_t categoryEffect = 1;
} // namespace vst2abi
