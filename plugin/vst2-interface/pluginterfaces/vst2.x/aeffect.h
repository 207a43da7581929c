// VST 2 interface for the plug-in wrapper, built on the FST headers.
//
// FST gives the opcodes and constants it has not identified placeholder values far outside the
// binary interface (100000 + a line number, or 0 for flags). The wrapper uses some of them, so as
// shipped a host would never see, for instance, audioMasterIOChanged after a latency change. Each
// such name is parked under another identifier while FST is read, then declared again with FST's
// own type and the value the VST 2.4 binary interface gives it. The wrapper includes this file inside its own
// namespace, so nothing here may include system headers.
#pragma once

// This list, the #undef list after the include and the declarations below must name the same
// identifiers. A name missing here would clash with FST's own enumerator when declared again; one
// missing from the #undef list would have its new declaration rewritten to the parked name, which
// FST has already taken.
#define audioMasterIOChanged            fstPlaceholder_audioMasterIOChanged
#define audioMasterUpdateDisplay        fstPlaceholder_audioMasterUpdateDisplay
#define audioMasterVendorSpecific       fstPlaceholder_audioMasterVendorSpecific
// From here to effGetNumMidiOutputChannels the names are opcodes the host sends to the plug-in.
// They share a number space among themselves but not with the audioMaster names, so equal values
// in the two groups would not conflict.
#define effKeysRequired                 fstPlaceholder_effKeysRequired
#define effSetBypass                    fstPlaceholder_effSetBypass
#define effGetTailSize                  fstPlaceholder_effGetTailSize
#define effGetNumMidiInputChannels      fstPlaceholder_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels     fstPlaceholder_effGetNumMidiOutputChannels
#define kSpeakerArrStereoSurround       fstPlaceholder_kSpeakerArrStereoSurround
#define kSpeakerArrStereoCenter         fstPlaceholder_kSpeakerArrStereoCenter
#define kSpeakerArrStereoSide           fstPlaceholder_kSpeakerArrStereoSide
#define kSpeakerArrStereoCLfe           fstPlaceholder_kSpeakerArrStereoCLfe
#define kSpeakerArr30Cine               fstPlaceholder_kSpeakerArr30Cine
#define kSpeakerArr30Music              fstPlaceholder_kSpeakerArr30Music
#define kSpeakerArr31Cine               fstPlaceholder_kSpeakerArr31Cine
#define kSpeakerArr31Music              fstPlaceholder_kSpeakerArr31Music
#define kSpeakerArr40Cine               fstPlaceholder_kSpeakerArr40Cine
#define kSpeakerArr40Music              fstPlaceholder_kSpeakerArr40Music
#define kSpeakerArr41Cine               fstPlaceholder_kSpeakerArr41Cine
#define kSpeakerArr41Music              fstPlaceholder_kSpeakerArr41Music
#define kSpeakerArr50                   fstPlaceholder_kSpeakerArr50
#define kSpeakerArr51                   fstPlaceholder_kSpeakerArr51
#define kSpeakerArr60Cine               fstPlaceholder_kSpeakerArr60Cine
#define kSpeakerArr60Music              fstPlaceholder_kSpeakerArr60Music
#define kSpeakerArr61Cine               fstPlaceholder_kSpeakerArr61Cine
#define kSpeakerArr61Music              fstPlaceholder_kSpeakerArr61Music
#define kSpeakerArr70Cine               fstPlaceholder_kSpeakerArr70Cine
#define kSpeakerArr70Music              fstPlaceholder_kSpeakerArr70Music
#define kSpeakerArr71Cine               fstPlaceholder_kSpeakerArr71Cine
#define kSpeakerArr71Music              fstPlaceholder_kSpeakerArr71Music
#define kSpeakerArr80Cine               fstPlaceholder_kSpeakerArr80Cine
#define kSpeakerArr80Music              fstPlaceholder_kSpeakerArr80Music
#define kSpeakerArr81Cine               fstPlaceholder_kSpeakerArr81Cine
#define kSpeakerArr81Music              fstPlaceholder_kSpeakerArr81Music
// The preprocessor replaces whole identifiers, so parking kSpeakerS leaves kSpeakerSl and
// kSpeakerSr alone, and each of them needs its own line.
#define kSpeakerC                       fstPlaceholder_kSpeakerC
#define kSpeakerLfe                     fstPlaceholder_kSpeakerLfe
#define kSpeakerLs                      fstPlaceholder_kSpeakerLs
#define kSpeakerRs                      fstPlaceholder_kSpeakerRs
#define kSpeakerLc                      fstPlaceholder_kSpeakerLc
#define kSpeakerRc                      fstPlaceholder_kSpeakerRc
#define kSpeakerS                       fstPlaceholder_kSpeakerS
#define kSpeakerSl                      fstPlaceholder_kSpeakerSl
#define kSpeakerSr                      fstPlaceholder_kSpeakerSr
#define kSpeakerTm                      fstPlaceholder_kSpeakerTm
#define kSpeakerTfl                     fstPlaceholder_kSpeakerTfl
#define kSpeakerTfc                     fstPlaceholder_kSpeakerTfc
#define kSpeakerTfr                     fstPlaceholder_kSpeakerTfr
#define kSpeakerTrl                     fstPlaceholder_kSpeakerTrl
#define kSpeakerTrc                     fstPlaceholder_kSpeakerTrc
#define kSpeakerTrr                     fstPlaceholder_kSpeakerTrr
#define kSpeakerLfe2                    fstPlaceholder_kSpeakerLfe2
// A flag left at 0 would be silent: OR-ing it into a field changes nothing, and testing for it
// with & is false whatever the field holds.
#define kVstPinIsActive                 fstPlaceholder_kVstPinIsActive
#define kVstPinIsStereo                 fstPlaceholder_kVstPinIsStereo
#define kVstPinUseSpeaker               fstPlaceholder_kVstPinUseSpeaker
#define kVstSmpte24fps                  fstPlaceholder_kVstSmpte24fps
#define kVstSmpte25fps                  fstPlaceholder_kVstSmpte25fps
#define kVstSmpte2997fps                fstPlaceholder_kVstSmpte2997fps
#define kVstSmpte30fps                  fstPlaceholder_kVstSmpte30fps
#define kVstSmpte2997dfps               fstPlaceholder_kVstSmpte2997dfps
#define kVstSmpte30dfps                 fstPlaceholder_kVstSmpte30dfps
#define kVstSmpteFilm16mm               fstPlaceholder_kVstSmpteFilm16mm
#define kVstSmpteFilm35mm               fstPlaceholder_kVstSmpteFilm35mm
#define kVstSmpte239fps                 fstPlaceholder_kVstSmpte239fps
#define kVstSmpte249fps                 fstPlaceholder_kVstSmpte249fps
#define kVstSmpte599fps                 fstPlaceholder_kVstSmpte599fps
// The last define has to stand before the include: a name parked after FST has been read would no
// longer rename anything in it.
#define kVstSmpte60fps                  fstPlaceholder_kVstSmpte60fps

#include <pluginterfaces/fst/aeffect.h>

#undef audioMasterIOChanged
#undef audioMasterUpdateDisplay
#undef audioMasterVendorSpecific
#undef effKeysRequired
#undef effSetBypass
#undef effGetTailSize
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels
#undef kSpeakerArrStereoSurround
#undef kSpeakerArrStereoCenter
#undef kSpeakerArrStereoSide
#undef kSpeakerArrStereoCLfe
#undef kSpeakerArr30Cine
#undef kSpeakerArr30Music
#undef kSpeakerArr31Cine
#undef kSpeakerArr31Music
#undef kSpeakerArr40Cine
#undef kSpeakerArr40Music
#undef kSpeakerArr41Cine
#undef kSpeakerArr41Music
#undef kSpeakerArr50
#undef kSpeakerArr51
#undef kSpeakerArr60Cine
#undef kSpeakerArr60Music
#undef kSpeakerArr61Cine
#undef kSpeakerArr61Music
#undef kSpeakerArr70Cine
#undef kSpeakerArr70Music
#undef kSpeakerArr71Cine
#undef kSpeakerArr71Music
#undef kSpeakerArr80Cine
#undef kSpeakerArr80Music
#undef kSpeakerArr81Cine
#undef kSpeakerArr81Music
#undef kSpeakerC
#undef kSpeakerLfe
#undef kSpeakerLs
#undef kSpeakerRs
#undef kSpeakerLc
#undef kSpeakerRc
#undef kSpeakerS
#undef kSpeakerSl
#undef kSpeakerSr
#undef kSpeakerTm
#undef kSpeakerTfl
#undef kSpeakerTfc
#undef kSpeakerTfr
#undef kSpeakerTrl
#undef kSpeakerTrc
#undef kSpeakerTrr
#undef kSpeakerLfe2
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker
#undef kVstSmpte24fps
#undef kVstSmpte25fps
#undef kVstSmpte2997fps
#undef kVstSmpte30fps
#undef kVstSmpte2997dfps
#undef kVstSmpte30dfps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef kVstSmpte239fps
#undef kVstSmpte249fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps

// Host opcodes

constexpr auto audioMasterIOChanged = static_cast<t_fstHostOpcode> (13);
// The cast to FST's opcode type lets the constant stand wherever FST's own enumerators do, for
// instance as a case label in a switch over that type, without a conversion from int.
constexpr auto audioMasterVendorSpecific = static_cast<t_fstHostOpcode> (35);
// The opcodes in this group are 13, 35 and 42. The gaps belong to other opcodes of the interface,
// so a new name has to take its published number, not the next free one here.
constexpr auto audioMasterUpdateDisplay = static_cast<t_fstHostOpcode> (42);

// Effect opcodes

constexpr auto effSetBypass = static_cast<t_fstPluginOpcode> (44);
// This number is what a host passes to the plug-in's dispatcher. With another value the request
// would reach a different case, or none, and nothing at compile time would show it.
constexpr auto effGetTailSize = static_cast<t_fstPluginOpcode> (52);
constexpr auto effKeysRequired = static_cast<t_fstPluginOpcode> (57);
// The input and output queries are neighbours, 78 and 79. Swapping them would still compile but
// would exchange the two channel counts reported to a host.
constexpr auto effGetNumMidiInputChannels = static_cast<t_fstPluginOpcode> (78);
constexpr auto effGetNumMidiOutputChannels = static_cast<t_fstPluginOpcode> (79);

// Speaker arrangements

constexpr auto kSpeakerArrStereoSurround = static_cast<t_fstSpeakerArrangementType> (2);
// From 2 to 27 the arrangements run without a gap in the order listed. The values are written out
// rather than counted, so moving a line changes nothing, while altering one number affects that
// arrangement alone.
constexpr auto kSpeakerArrStereoCenter = static_cast<t_fstSpeakerArrangementType> (3);
constexpr auto kSpeakerArrStereoSide = static_cast<t_fstSpeakerArrangementType> (4);
constexpr auto kSpeakerArrStereoCLfe = static_cast<t_fstSpeakerArrangementType> (5);
// From here on, Cine and Music variants of the same digits are separate arrangements with
// neighbouring values, such as 6 and 7 for the 30 pair. They hold equally many channels but differ
// in which speakers those are, so one cannot stand in for the other.
constexpr auto kSpeakerArr30Cine = static_cast<t_fstSpeakerArrangementType> (6);
constexpr auto kSpeakerArr30Music = static_cast<t_fstSpeakerArrangementType> (7);
constexpr auto kSpeakerArr31Cine = static_cast<t_fstSpeakerArrangementType> (8);
constexpr auto kSpeakerArr31Music = static_cast<t_fstSpeakerArrangementType> (9);
constexpr auto kSpeakerArr40Cine = static_cast<t_fstSpeakerArrangementType> (10);
constexpr auto kSpeakerArr40Music = static_cast<t_fstSpeakerArrangementType> (11);
constexpr auto kSpeakerArr41Cine = static_cast<t_fstSpeakerArrangementType> (12);
constexpr auto kSpeakerArr41Music = static_cast<t_fstSpeakerArrangementType> (13);
// The 50 and 51 arrangements have no Cine and Music pair, so even values belong to Cine both
// before and after them: 12 for kSpeakerArr41Cine, 16 for kSpeakerArr60Cine.
constexpr auto kSpeakerArr50 = static_cast<t_fstSpeakerArrangementType> (14);
constexpr auto kSpeakerArr51 = static_cast<t_fstSpeakerArrangementType> (15);
constexpr auto kSpeakerArr60Cine = static_cast<t_fstSpeakerArrangementType> (16);
constexpr auto kSpeakerArr60Music = static_cast<t_fstSpeakerArrangementType> (17);
constexpr auto kSpeakerArr61Cine = static_cast<t_fstSpeakerArrangementType> (18);
constexpr auto kSpeakerArr61Music = static_cast<t_fstSpeakerArrangementType> (19);
constexpr auto kSpeakerArr70Cine = static_cast<t_fstSpeakerArrangementType> (20);
constexpr auto kSpeakerArr70Music = static_cast<t_fstSpeakerArrangementType> (21);
constexpr auto kSpeakerArr71Cine = static_cast<t_fstSpeakerArrangementType> (22);
constexpr auto kSpeakerArr71Music = static_cast<t_fstSpeakerArrangementType> (23);
constexpr auto kSpeakerArr80Cine = static_cast<t_fstSpeakerArrangementType> (24);
constexpr auto kSpeakerArr80Music = static_cast<t_fstSpeakerArrangementType> (25);
constexpr auto kSpeakerArr81Cine = static_cast<t_fstSpeakerArrangementType> (26);
// The last arrangement declared here. Arrangements above 27, like those below 2, are not parked at
// the top, so their names and values come from FST as they are.
constexpr auto kSpeakerArr81Music = static_cast<t_fstSpeakerArrangementType> (27);

// Speakers

constexpr int kSpeakerC = 3;
// Speaker constants are plain int, unlike the arrangements, and the two number ranges overlap: 15
// is kSpeakerTfr here but kSpeakerArr51 above. The compiler will not object if an arrangement is
// passed where an int speaker is expected.
constexpr int kSpeakerLfe = 4;
constexpr int kSpeakerLs = 5;
constexpr int kSpeakerRs = 6;
constexpr int kSpeakerLc = 7;
constexpr int kSpeakerRc = 8;
constexpr int kSpeakerS = 9;
constexpr int kSpeakerSl = 10;
constexpr int kSpeakerSr = 11;
constexpr int kSpeakerTm = 12;
constexpr int kSpeakerTfl = 13;
constexpr int kSpeakerTfc = 14;
constexpr int kSpeakerTfr = 15;
constexpr int kSpeakerTrl = 16;
constexpr int kSpeakerTrc = 17;
constexpr int kSpeakerTrr = 18;
// Ends the unbroken run from 3 to 19. Each number names one position and is not a bit, so these
// values cannot be OR-ed together into a set of speakers.
constexpr int kSpeakerLfe2 = 19;

// Pin flags

constexpr int kVstPinIsActive = 1 << 0;
// Each pin flag has a bit of its own, 1, 2 and 4, so they combine in one field: active and stereo
// together give 1 | 2 = 3, and & picks either out again. As ints, they combine without a cast back
// to an enum.
constexpr int kVstPinIsStereo = 1 << 1;
constexpr int kVstPinUseSpeaker = 1 << 2;

// SMPTE frame rates

constexpr auto kVstSmpte24fps = static_cast<t_fstSmpteFrameRates> (0);
// Rates are identified by an index, not by frames per second: 25 fps is 1, and 24 fps is 0. A
// zeroed field therefore reads as 24 fps and cannot be told from an unset one by its value.
constexpr auto kVstSmpte25fps = static_cast<t_fstSmpteFrameRates> (1);
constexpr auto kVstSmpte2997fps = static_cast<t_fstSmpteFrameRates> (2);
constexpr auto kVstSmpte30fps = static_cast<t_fstSmpteFrameRates> (3);
// The names ending in dfps are the drop-frame forms of 2997 and 30. They have their own indices, 4
// and 5, because they number frames differently at the same nominal rate.
constexpr auto kVstSmpte2997dfps = static_cast<t_fstSmpteFrameRates> (4);
constexpr auto kVstSmpte30dfps = static_cast<t_fstSmpteFrameRates> (5);
constexpr auto kVstSmpteFilm16mm = static_cast<t_fstSmpteFrameRates> (6);
constexpr auto kVstSmpteFilm35mm = static_cast<t_fstSmpteFrameRates> (7);
// The index jumps from 7 to 10 here. The gap is part of the numbering, so closing it would shift
// the last four rates to values a host does not use for them.
constexpr auto kVstSmpte239fps = static_cast<t_fstSmpteFrameRates> (10);
constexpr auto kVstSmpte249fps = static_cast<t_fstSmpteFrameRates> (11);
constexpr auto kVstSmpte599fps = static_cast<t_fstSmpteFrameRates> (12);
constexpr auto kVstSmpte60fps = static_cast<t_fstSmpteFrameRates> (13);
