#pragma once

// 32-bit float WAV files, read and written without the framework, for the test hosts that load the
// built plug-ins and compare them with palimora-render (which writes this form with --format float).

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct FloatWav
{
    double sampleRate = 0.0;
    std::vector<std::vector<float>> channels;
};

inline std::vector<char> readBinaryFile (const char* path)
{
    std::ifstream in (path, std::ios::binary);
    return std::vector<char> ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
}

namespace floatwav
{
inline uint32_t littleEndian (const std::vector<char>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | (uint8_t) b[at + (size_t) i];
    return v;
}

inline void putLittleEndian (std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += (char) ((value >> (8 * i)) & 0xff);
}
} // namespace floatwav

// Reads a 32-bit float WAV (plain or extensible format). Gives no channels for anything else.
inline FloatWav readFloatWav (const char* path)
{
    using floatwav::littleEndian;
    const auto b = readBinaryFile (path);
    FloatWav wav;
    if (b.size() < 12 || std::memcmp (b.data(), "RIFF", 4) != 0 || std::memcmp (b.data() + 8, "WAVE", 4) != 0)
        return wav;

    int numChannels = 0;
    bool isFloat = false;
    for (size_t at = 12; at + 8 <= b.size();)
    {
        const std::string id (b.data() + at, 4);
        const size_t size = littleEndian (b, at + 4, 4);
        const size_t body = at + 8;
        if (body + size > b.size())
            break;
        if (id == "fmt " && size >= 16)
        {
            const auto tag = littleEndian (b, body, 2);
            numChannels = (int) littleEndian (b, body + 2, 2);
            wav.sampleRate = littleEndian (b, body + 4, 4);
            isFloat = littleEndian (b, body + 14, 2) == 32
                      && (tag == 3 || (tag == 0xfffe && size >= 26 && littleEndian (b, body + 24, 2) == 3));
        }
        else if (id == "data" && isFloat && numChannels > 0)
        {
            const size_t frames = size / (4 * (size_t) numChannels);
            wav.channels.assign ((size_t) numChannels, std::vector<float> (frames));
            for (size_t i = 0; i < frames; ++i)
                for (int ch = 0; ch < numChannels; ++ch)
                    std::memcpy (&wav.channels[(size_t) ch][i],
                                 b.data() + body + (i * (size_t) numChannels + (size_t) ch) * 4, 4);
        }
        at = body + size + (size & 1);
    }
    return wav;
}

// Writes the channels (all of one length) as a plain 32-bit float WAV; false when the file could
// not be written.
inline bool writeFloatWav (const char* path, const FloatWav& wav)
{
    using floatwav::putLittleEndian;
    const auto numChannels = (uint32_t) wav.channels.size();
    const auto frames = numChannels > 0 ? (uint32_t) wav.channels[0].size() : 0u;
    const auto rate = (uint32_t) wav.sampleRate;
    const uint32_t dataBytes = frames * numChannels * 4;

    std::string out = "RIFF";
    putLittleEndian (out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLittleEndian (out, 16, 4);
    putLittleEndian (out, 3, 2); // IEEE float
    putLittleEndian (out, numChannels, 2);
    putLittleEndian (out, rate, 4);
    putLittleEndian (out, rate * numChannels * 4, 4);
    putLittleEndian (out, numChannels * 4, 2);
    putLittleEndian (out, 32, 2);
    out += "data";
    putLittleEndian (out, dataBytes, 4);

    for (uint32_t i = 0; i < frames; ++i)
        for (const auto& channel : wav.channels)
            out.append (reinterpret_cast<const char*> (&channel[i]), 4);

    std::ofstream file (path, std::ios::binary);
    file.write (out.data(), (std::streamsize) out.size());
    return file.good();
}
