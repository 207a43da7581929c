#pragma once

#include <cstdint>

// What the VST 2 binary answers to the canDo questions hosts ask, on every platform: -1 "cannot",
// 1 "can", 0 "does not know".
struct CanDoAnswer
{
    const char* question;
    std::intptr_t answer;
};

inline constexpr CanDoAnswer canDoAnswers[] {
    { "receiveVstEvents", -1 },
    { "receiveVstMidiEvent", -1 },
    { "receiveVstMidiEvents", -1 },
    { "sendVstEvents", -1 },
    { "sendVstMidiEvent", -1 },
    { "sendVstMidiEvents", -1 },
    { "receiveVstTimeInfo", 1 },
    { "conformsToWindowRules", 1 },
    { "supportsViewDpiScaling", 1 },
    { "bypass", 1 },
    { "openCloseAnyThread", -1 },
    { "MPE", 0 },
    { "hasCockosExtensions", (std::intptr_t) (std::int32_t) 0xbeef0000 },
    { "offline", 0 },
    { "somethingElse", 0 },
    { "", 0 },
};
