#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Whether descriptor `fd` of this process is a timer descriptor (timerfd).
inline bool isTimerDescriptor (int fd)
{
    std::error_code unreadable;
    return std::filesystem::read_symlink ("/proc/self/fd/" + std::to_string (fd), unreadable).string()
           == "anon_inode:[timerfd]";
}

// The periods of this process's timer descriptors, in milliseconds (0 for a disarmed one).
inline std::vector<long> timerDescriptorPeriods()
{
    std::vector<long> periods;
    for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/fd"))
    {
        const auto name = entry.path().filename().string();
        if (! isTimerDescriptor (std::stoi (name)))
            continue;

        std::ifstream info ("/proc/self/fdinfo/" + name);
        for (std::string line; std::getline (info, line);)
        {
            long seconds = 0, nanoseconds = 0;
            if (std::sscanf (line.c_str(), "it_interval: (%ld, %ld)", &seconds, &nanoseconds) == 2)
                periods.push_back (seconds * 1000 + nanoseconds / 1000000);
        }
    }
    return periods;
}
