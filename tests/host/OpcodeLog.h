#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

// The host callbacks a plug-in made, gathered from whichever thread it called on.
class OpcodeLog
{
public:
    void record (std::int32_t opcode)
    {
        std::lock_guard<std::mutex> guard (lock);
        opcodes.push_back (opcode);
    }

    void clear()
    {
        std::lock_guard<std::mutex> guard (lock);
        opcodes.clear();
    }

    int count (std::int32_t opcode)
    {
        std::lock_guard<std::mutex> guard (lock);
        int n = 0;
        for (auto op : opcodes)
            n += op == opcode ? 1 : 0;
        return n;
    }

private:
    std::mutex lock;
    std::vector<std::int32_t> opcodes;
};
