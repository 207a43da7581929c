#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

// The threads of this process by id, each with how often it has gone to sleep and been woken so
// far; only those whose name starts with `named`, when given.
inline std::map<std::string, long> threadWakeUps (const std::string& named = {})
{
    std::map<std::string, long> wakeUps;
    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
    {
        std::ifstream comm (task.path() / "comm");
        std::string name;
        std::getline (comm, name);
        if (name.rfind (named, 0) != 0)
            continue;

        std::ifstream status (task.path() / "status");
        for (std::string line; std::getline (status, line);)
            if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                wakeUps[task.path().filename()] = std::stol (line.substr (line.find (':') + 1));
    }
    return wakeUps;
}
