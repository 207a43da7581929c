#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace render
{
// Exit statuses of the renderer.
enum ExitStatus
{
    success = 0,
    failed = 1, // something unforeseen, such as running out of memory
    badRequest = 2 // a bad option or value, an unreadable input, an unwritable output
};

// The whole command: arguments after the program name in, files and an exit status out. The summary
// goes to `out`, errors and the progress bar to `err`; the bar only where `errIsTerminal`.
int runCommandLine (const juce::StringArray& args, std::ostream& out, std::ostream& err, bool errIsTerminal);
} // namespace render
