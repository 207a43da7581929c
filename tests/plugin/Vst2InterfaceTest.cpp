// The plug-in's VST 2 interface layer (plugin/vst2-interface, over Debian's FST headers) against the
// binary interface our hosts declare (tests/host/Vst2Abi.h), checked as this file compiles: every
// field the layer lays out where the hosts read it, every value both declare the same. The layer is
// included inside a namespace, as the framework's wrapper includes it.

#include "tests/host/Vst2Abi.h"

namespace Vst2
{
#include "plugin/vst2-interface/pluginterfaces/vst2.x/aeffectx.h"
}

namespace
{
using Vst2::AEffect, Vst2::VstTimeInfo, Vst2::ERect;
using vst2abi::Effect, vst2abi::TimeInfo, vst2abi::EditorRect;

// The effect's fields, under FST's names where they differ. FST holds the flags in a pointer-sized
// integer at the published offset, whose low half a little-endian host reads as the 32-bit flags.
static_assert (offsetof (AEffect, magic) == offsetof (Effect, magic));
// Each offset is compared on its own because a swap of two fields of the same width would leave
// the structure's size unchanged. An offset tells where a field starts, not its type or a
// function's signature.
static_assert (offsetof (AEffect, dispatcher) == offsetof (Effect, dispatcher));
static_assert (offsetof (AEffect, process) == offsetof (Effect, process));
// The hosts call through the pointers they read at these offsets, so one that is out of place
// would run another function with the wrong arguments.
static_assert (offsetof (AEffect, setParameter) == offsetof (Effect, setParameter));
static_assert (offsetof (AEffect, getParameter) == offsetof (Effect, getParameter));
static_assert (offsetof (AEffect, numPrograms) == offsetof (Effect, numPrograms));
static_assert (offsetof (AEffect, numParams) == offsetof (Effect, numParams));
// A swap of these two would not show with an effect of two inputs and two outputs, as both would
// read 2; the offsets tell them apart.
static_assert (offsetof (AEffect, numInputs) == offsetof (Effect, numInputs));
static_assert (offsetof (AEffect, numOutputs) == offsetof (Effect, numOutputs));
static_assert (offsetof (AEffect, flags) == offsetof (Effect, flags));
// At least as wide, not equal: on a 64-bit build FST's flags take 8 bytes and the hosts' 4.
static_assert (sizeof (AEffect::flags) >= sizeof (Effect::flags));
// Shows that the wider flags push nothing along: reserved1 starts at the same place for both, so
// the extra bytes fall into the gap before it.
static_assert (offsetof (AEffect, resvd1) == offsetof (Effect, reserved1));
static_assert (offsetof (AEffect, resvd2) == offsetof (Effect, reserved2));
static_assert (offsetof (AEffect, initialDelay) == offsetof (Effect, initialDelay));
static_assert (offsetof (AEffect, float1) == offsetof (Effect, ioRatio));
static_assert (offsetof (AEffect, object) == offsetof (Effect, object));
static_assert (offsetof (AEffect, user) == offsetof (Effect, user));
static_assert (offsetof (AEffect, uniqueID) == offsetof (Effect, uniqueID));
static_assert (offsetof (AEffect, version) == offsetof (Effect, version));
static_assert (offsetof (AEffect, processReplacing) == offsetof (Effect, processReplacing));
static_assert (offsetof (AEffect, processDoubleReplacing) == offsetof (Effect, processDoubleReplacing));
// Opcode arguments and answers pass through this type and some of them are addresses; a 4-byte
// integer on a 64-bit build would cut those in half.
static_assert (sizeof (Vst2::VstIntPtr) == sizeof (std::intptr_t));

// The host's time information as the wrapper reads it. FST places smpteOffset and smpteFrameRate
// after the flags, beyond the published structure, so those two are not compared.
static_assert (offsetof (VstTimeInfo, samplePos) == offsetof (TimeInfo, samplePos));
// The host fills this structure and the plug-in reads it, the other way round from the effect
// above, so a shifted field would give the plug-in wrong numbers without any visible failure.
static_assert (offsetof (VstTimeInfo, sampleRate) == offsetof (TimeInfo, sampleRate));
static_assert (offsetof (VstTimeInfo, nanoSeconds) == offsetof (TimeInfo, nanoSeconds));
static_assert (offsetof (VstTimeInfo, ppqPos) == offsetof (TimeInfo, ppqPos));
static_assert (offsetof (VstTimeInfo, tempo) == offsetof (TimeInfo, tempo));
static_assert (offsetof (VstTimeInfo, barStartPos) == offsetof (TimeInfo, barStartPos));
static_assert (offsetof (VstTimeInfo, cycleStartPos) == offsetof (TimeInfo, cycleStartPos));
static_assert (offsetof (VstTimeInfo, cycleEndPos) == offsetof (TimeInfo, cycleEndPos));
static_assert (offsetof (VstTimeInfo, timeSigNumerator) == offsetof (TimeInfo, timeSigNumerator));
static_assert (offsetof (VstTimeInfo, timeSigDenominator) == offsetof (TimeInfo, timeSigDenominator));
static_assert (offsetof (VstTimeInfo, samplesToNextClock) == offsetof (TimeInfo, samplesToNextClock));
// The flags say which of the fields above hold a value, so they must be found even though FST's
// structure goes on after them. That longer tail is also why no sizes are compared here.
static_assert (offsetof (VstTimeInfo, flags) == offsetof (TimeInfo, flags));

static_assert (offsetof (ERect, top) == offsetof (EditorRect, top));
static_assert (offsetof (ERect, left) == offsetof (EditorRect, left));
// If bottom and right changed places, a host would open the editor with width and height
// exchanged.
static_assert (offsetof (ERect, bottom) == offsetof (EditorRect, bottom));
static_assert (offsetof (ERect, right) == offsetof (EditorRect, right));
// With equal offsets, the equal size also fixes the room left for the last field.
static_assert (sizeof (ERect) == sizeof (EditorRect));

static_assert (Vst2::kEffectMagic == vst2abi::effectMagic);
static_assert (Vst2::kPlugCategEffect == vst2abi::categoryEffect);

// What the plug-in sends the host. The hosts also answer audioMasterIdle, which the wrapper never
// sends, so the layer leaves it at FST's placeholder.
static_assert (Vst2::audioMasterAutomate == vst2abi::host::automate);
// Requests travel as bare integers, so a wrong number is no error on the other side: the host just
// carries out a different request.
static_assert (Vst2::audioMasterVersion == vst2abi::host::version);
static_assert (Vst2::audioMasterCurrentId == vst2abi::host::currentId);
static_assert (Vst2::audioMasterWantMidi == vst2abi::host::wantMidi);
static_assert (Vst2::audioMasterGetTime == vst2abi::host::getTime);
static_assert (Vst2::audioMasterIOChanged == vst2abi::host::ioChanged);
static_assert (Vst2::audioMasterSizeWindow == vst2abi::host::sizeWindow);
static_assert (Vst2::audioMasterGetSampleRate == vst2abi::host::getSampleRate);
static_assert (Vst2::audioMasterGetBlockSize == vst2abi::host::getBlockSize);
static_assert (Vst2::audioMasterGetCurrentProcessLevel == vst2abi::host::getCurrentProcessLevel);
static_assert (Vst2::audioMasterGetVendorString == vst2abi::host::getVendorString);
static_assert (Vst2::audioMasterGetProductString == vst2abi::host::getProductString);
static_assert (Vst2::audioMasterGetVendorVersion == vst2abi::host::getVendorVersion);
static_assert (Vst2::audioMasterCanDo == vst2abi::host::canDo);
static_assert (Vst2::audioMasterUpdateDisplay == vst2abi::host::updateDisplay);
// These two enclose the automate calls of one gesture, so a host can record it as a whole.
static_assert (Vst2::audioMasterBeginEdit == vst2abi::host::beginEdit);
static_assert (Vst2::audioMasterEndEdit == vst2abi::host::endEdit);

// What the host asks the plug-in.
static_assert (Vst2::effOpen == vst2abi::effect::open);
static_assert (Vst2::effClose == vst2abi::effect::close);
static_assert (Vst2::effGetProgram == vst2abi::effect::getProgram);
static_assert (Vst2::effGetProgramName == vst2abi::effect::getProgramName);
// The label, display and name requests have the same form, a parameter index and a text buffer, so
// a mix-up would put the wrong text on screen rather than fail.
static_assert (Vst2::effGetParamLabel == vst2abi::effect::getParamLabel);
static_assert (Vst2::effGetParamDisplay == vst2abi::effect::getParamDisplay);
static_assert (Vst2::effGetParamName == vst2abi::effect::getParamName);
static_assert (Vst2::effSetSampleRate == vst2abi::effect::setSampleRate);
static_assert (Vst2::effSetBlockSize == vst2abi::effect::setBlockSize);
// One opcode serves for switching both on and off; the value passed with it tells which.
static_assert (Vst2::effMainsChanged == vst2abi::effect::mainsChanged);
static_assert (Vst2::effEditGetRect == vst2abi::effect::editGetRect);
static_assert (Vst2::effEditOpen == vst2abi::effect::editOpen);
static_assert (Vst2::effEditClose == vst2abi::effect::editClose);
static_assert (Vst2::effEditIdle == vst2abi::effect::editIdle);
// The first hands out the saved state and the second takes it back, so both numbers have to match
// for a project to reopen as it was left.
static_assert (Vst2::effGetChunk == vst2abi::effect::getChunk);
static_assert (Vst2::effSetChunk == vst2abi::effect::setChunk);
static_assert (Vst2::effGetPlugCategory == vst2abi::effect::getPlugCategory);
static_assert (Vst2::effGetEffectName == vst2abi::effect::getEffectName);
static_assert (Vst2::effGetVendorString == vst2abi::effect::getVendorString);
static_assert (Vst2::effGetProductString == vst2abi::effect::getProductString);
static_assert (Vst2::effGetVendorVersion == vst2abi::effect::getVendorVersion);
static_assert (Vst2::effVendorSpecific == vst2abi::effect::vendorSpecific);
static_assert (Vst2::effCanDo == vst2abi::effect::canDo);
static_assert (Vst2::effGetTailSize == vst2abi::effect::getTailSize);
static_assert (Vst2::effGetVstVersion == vst2abi::effect::getVstVersion);
static_assert (Vst2::effStartProcess == vst2abi::effect::startProcess);
static_assert (Vst2::effStopProcess == vst2abi::effect::stopProcess);

// Each flag is one bit of the effect's flags field, tested with a mask, so equal values mean equal
// bits.
static_assert (Vst2::effFlagsHasEditor == vst2abi::flags::hasEditor);
static_assert (Vst2::effFlagsCanReplacing == vst2abi::flags::canReplacing);
// Tells the host to save through effGetChunk and effSetChunk instead of parameter by parameter.
static_assert (Vst2::effFlagsProgramChunks == vst2abi::flags::programChunks);
static_assert (Vst2::effFlagsIsSynth == vst2abi::flags::isSynth);
static_assert (Vst2::effFlagsNoSoundInStop == vst2abi::flags::noSoundInStop);
static_assert (Vst2::effFlagsCanDoubleReplacing == vst2abi::flags::canDoubleReplacing);

static_assert (Vst2::kVstTransportPlaying == vst2abi::timeFlags::transportPlaying);
// Without this bit the tempo field holds nothing to rely on.
static_assert (Vst2::kVstTempoValid == vst2abi::timeFlags::tempoValid);
} // namespace
