#pragma once

// The VST 2.4 binary interface as a host sees it, declared here from the published layout rather
// than taken from the headers the plug-in was built with, so that a mismatch in the plug-in's
// interface layer shows up as a failing test instead of agreeing with itself.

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

static_assert (sizeof (void*) != 8 || offsetof (Effect, uniqueID) == 112, "64-bit layout");
static_assert (sizeof (void*) != 8 || offsetof (Effect, processReplacing) == 120, "64-bit layout");

struct TimeInfo
{
    double samplePos, sampleRate, nanoSeconds, ppqPos, tempo, barStartPos, cycleStartPos, cycleEndPos;
    std::int32_t timeSigNumerator, timeSigDenominator, smpteOffset, smpteFrameRate, samplesToNextClock, flags;
};

constexpr std::int32_t effectMagic = 0x56737450; // "VstP"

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
                       canDo = 51, getTailSize = 52, getVstVersion = 58, startProcess = 71, stopProcess = 72;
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
