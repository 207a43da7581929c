// What the Windows test hosts (vst2host.cpp, vst3host.cpp) share: the check bookkeeping and
// its closing report, the message loop, a crash report, and what every format of the plug-in
// must show a host alike (its nine parameters as a fresh instance has them, the saved text of a
// fresh instance, a test signal).
//
// Each host is one translation unit, so everything here lives in an unnamed namespace.

#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace
{
//==============================================================================
// Check bookkeeping: every expectation counts, failures are printed where they happen.
int passedChecks = 0;
int failedChecks = 0;
std::string currentSection;

bool expect (bool ok, const std::string& what)
{
    if (ok)
        ++passedChecks;
    else
    {
        ++failedChecks;
        std::printf ("FAILED [%s] %s\n", currentSection.c_str(), what.c_str());
    }
    return ok;
}

template <typename T>
bool expectEqual (const T& actual, const T& expected, const std::string& what)
{
    return expect (actual == expected,
                   what + ": got " + std::to_string (actual) + ", expected " + std::to_string (expected));
}

bool expectEqual (const std::string& actual, const std::string& expected, const std::string& what)
{
    return expect (actual == expected, what + ": got \"" + actual + "\", expected \"" + expected + "\"");
}

void runSection (const std::string& name, const std::function<void()>& body)
{
    currentSection = name;
    const int failedBefore = failedChecks;
    body();
    std::printf ("%-40s %s\n", name.c_str(), failedChecks == failedBefore ? "ok" : "FAILED");
    std::fflush (stdout);
}

// The last line of every run, which tools/windows/test.sh reads; the exit code of the host.
int finishReport()
{
    std::printf ("%d passed, %d failed\n", passedChecks, failedChecks);
    return failedChecks == 0 ? 0 : 1;
}

//==============================================================================
// Runs the Windows message loop of this thread, where the plug-in's framework delivers its
// asynchronous notifications, until the condition holds or the time runs out.
bool pumpMessagesUntil (const std::function<bool()>& done, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        MSG msg;
        while (PeekMessageW (&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&msg);
            DispatchMessageW (&msg);
        }
        if (done())
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep (5);
    }
}

//==============================================================================
// A crash inside the plug-in ends the run as a failure with a report instead of a debugger
// prompt: the exception, and the return addresses on the stack that lie inside the DLL as
// offsets from its load address (add the image base from objdump -p and look them up in
// the symbol table of an unstripped build).
HMODULE pluginModule = nullptr;

LONG WINAPI reportCrash (EXCEPTION_POINTERS* info)
{
    std::printf ("FAILED [%s] crashed: exception 0x%08lx at %p\n", currentSection.c_str(),
                 (unsigned long) info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress);
    const CONTEXT& c = *info->ContextRecord;
    std::printf (
        "  rax %016llx rbx %016llx rcx %016llx rdx %016llx\n  rsi %016llx rdi %016llx rbp %016llx rsp %016llx\n", c.Rax,
        c.Rbx, c.Rcx, c.Rdx, c.Rsi, c.Rdi, c.Rbp, c.Rsp);

    const auto base = (uintptr_t) pluginModule;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (pluginModule);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*> (base + (uintptr_t) dos->e_lfanew);
    const uintptr_t end = base + nt->OptionalHeader.SizeOfImage;
    const auto* stack = reinterpret_cast<const uintptr_t*> (info->ContextRecord->Rsp);
    for (int i = 0; i < 1024; ++i)
        if (stack[i] >= base && stack[i] < end)
            std::printf ("  stack[%d]: plug-in + 0x%llx\n", i, (unsigned long long) (stack[i] - base));

    std::printf ("%d passed, %d failed\n", passedChecks, failedChecks + 1);
    std::fflush (stdout);
    TerminateProcess (GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

void reportCrashesIn (HMODULE module)
{
    pluginModule = module;
    SetUnhandledExceptionFilter (reportCrash);
}

//==============================================================================
enum Param : int32_t
{
    paramSize,
    paramSizeBeats,
    paramTriggerLevel,
    paramTriggerType,
    paramMode,
    paramMaxSize,
    paramTimeAlign,
    paramMix,
    paramStuck,
    numParams
};

// Normalised values of the three-way choices.
constexpr float choiceFirst = 0.0f, choiceSecond = 0.5f, choiceThird = 1.0f;

// Name, normalised value and shown text of every parameter of a fresh instance.
struct FreshParameter
{
    int32_t index;
    const char* name;
    float value;
    const char* display;
};

const FreshParameter freshParameters[] = {
    { paramSize, "Size", 0.5f, "0.51" },
    { paramSizeBeats, "Size Beats", 7.0f / 12.0f, "1/4" },
    { paramTriggerLevel, "Trigger Level", 35.0f / 45.0f, "-10.0000000" },
    { paramTriggerType, "Trigger Type", choiceFirst, "Trigger All" },
    { paramMode, "Trigger Mode", choiceSecond, "Beat" },
    { paramMaxSize, "Max Size", choiceSecond, "Medium" },
    { paramTimeAlign, "Time Align", 0.0f, "Off" },
    { paramMix, "Mix", 1.0f, "100.0000000" },
    { paramStuck, "Stuck", 0.0f, "Off" },
};

// The text a fresh instance saves: the declaration, one space, the element with its nine
// attributes in order.
std::string freshStateText()
{
    const char* const attributes[][2] = {
        { "delay", "0.5" },      { "delay_beat", "7" }, { "trigger_level", "-10.0" },
        { "trigger", "0" },      { "mode", "1" },       { "time_range", "1" },
        { "latency_comp", "0" }, { "mix", "100.0" },    { "stuck", "0" },
    };
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Palimora_XML";
    for (const auto& a : attributes)
        text += std::string (" ") + a[0] + "=\"" + a[1] + "\"";
    return text + "/>";
}

// Deterministic broadband test signal, a function of the absolute sample index so that
// delayed output can be compared with the input it came from.
float testSignal (int channel, int64_t n)
{
    uint32_t x = (uint32_t) (n * 2654435761u) ^ (uint32_t) (channel * 0x9e3779b9u);
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    return ((float) (x & 0xffff) / 65535.0f - 0.5f) * 0.8f;
}
} // namespace
