// What hosts that offer less than the framework asked for get from the LV2 build: a host with no
// options at all (ffmpeg) and block lengths written at another integer width (Audacity). The sound
// is compared with palimora-render's, which runs the same processor without any plug-in interface
// in between.

#include "../realtime/AllocationCounter.h"
#include "../support/FloatWav.h"
#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace lv2host;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr std::uint32_t hostBlockLength = 8192;

// A quiet tone with loud noise bursts, different in each channel, so that level triggers fire
// and reversed stretches show.
std::vector<std::vector<float>> testSignal()
{
    const auto length = (size_t) (sampleRate * 2.3);
    std::vector<std::vector<float>> channels (2, std::vector<float> (length));
    std::uint32_t noise = 1;

    for (size_t ch = 0; ch < channels.size(); ++ch)
        for (size_t i = 0; i < length; ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            const bool burst = (i / (size_t) (sampleRate * 0.15)) % 3 == 0;
            const auto tone = 0.1 * std::sin (2.0 * M_PI * 220.0 * (double) (ch + 1) * (double) i / sampleRate);
            channels[ch][i] = (float) (tone + (burst ? 0.6 * ((double) noise / 4294967296.0 * 2.0 - 1.0) : 0.0));
        }

    return channels;
}

// The settings both sides run with; the host sends menu entries and switches as the description
// types them (atom:Int, atom:Bool) and Trigger Level as a number.
struct Setting
{
    const char* parameter;
    const char* entry; // a menu entry, or nullptr for a plain number
    double number;
};

const Setting settings[] { { "Trigger Mode", "Level", 0 },
                           { "Trigger Level", nullptr, -20.0 },
                           { "Trigger Type", "Trigger Alternating", 0 },
                           { "Time Align", "On", 0 } };

const char* const renderSettings = "--mode level --trigger-level -20 --trigger alternating --time-align on --stopped";

// A folder of its own, removed with everything in it afterwards.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "palimora-lv2-XXXXXX").string();
        if (mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("no scratch folder");
        path = pattern;
    }

    ~ScratchFolder() { std::filesystem::remove_all (path); }

    std::string operator/ (const char* name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

// palimora-render's output for the test signal in blocks of `blockLength`, made once per length.
const std::vector<std::vector<float>>& renderedAt (std::uint32_t blockLength)
{
    static std::map<std::uint32_t, std::vector<std::vector<float>>> renders;
    auto& render = renders[blockLength];

    if (render.empty())
    {
        const ScratchFolder folder;
        if (! writeFloatWav ((folder / "in.wav").c_str(), { sampleRate, testSignal() }))
            throw std::runtime_error ("cannot write the input file");

        const auto command = "'" + renderPath + "' '" + folder / "in.wav" + "' '" + folder / "out.wav"
                             + "' --quiet --format float --block " + std::to_string (blockLength) + " "
                             + renderSettings;
        if (std::system (command.c_str()) != 0)
            throw std::runtime_error ("failed: " + command);

        render = readFloatWav ((folder / "out.wav").c_str()).channels;
    }

    return render;
}

void applySettings (Instance& instance, const Bundle& bundle)
{
    for (const auto& s : settings)
        instance.setParameter (bundle.parameterUri (s.parameter),
                               s.entry != nullptr ? bundle.menuValue (s.parameter, s.entry) : s.number);
}

// Index of the first sample whose bits differ, or -1.
long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return (long) std::min (a.size(), b.size());

    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return (long) i;

    return -1;
}
} // namespace

// Whatever a host says of its block length, or leaves unsaid, the plug-in loads and runs: it
// prepares for the length given, read at any integer width, or for 4096 without a usable one, and
// takes the host's longer blocks in pieces of that length, each a block of its own to the
// processor. So its output is palimora-render's in blocks of the prepared length, and no run
// allocates (a block longer than what was prepared for would otherwise grow the wrapper's buffer).
TEST (Lv2HostOptions, AnyBlockLengthOptionOrNoneRunsAsTheRenderWithoutAllocating)
{
    struct Case
    {
        const char* name;
        BlockLengthOption option;
        std::uint32_t preparedLength;
    };
    const Case cases[] {
        { "no options feature", noOptions, 4096 },
        { "atom:Int of 4 bytes", { LV2_ATOM__Int, 4, 1024 }, 1024 },
        { "atom:Int with an 8-byte body", { LV2_ATOM__Int, 8, 1024 }, 1024 },
        { "atom:Long", { LV2_ATOM__Long, 8, 1024 }, 1024 },
        { "a maximum of 0", { LV2_ATOM__Int, 4, 0 }, 4096 },
        { "an atom:Int of 2 bytes", { LV2_ATOM__Int, 2, 1024 }, 4096 },
    };

    const Bundle bundle (bundlePath);
    for (const auto& c : cases)
    {
        Instance instance (bundle, sampleRate, hostBlockLength, c.option);
        applySettings (instance, bundle);
        auto channels = testSignal();
        long allocations = 0;
        {
            const AllocationCounter counter;
            instance.process (channels);
            allocations = counter.count();
        }

        EXPECT_EQ (allocations, 0) << c.name;
        const auto& expected = renderedAt (c.preparedLength);
        ASSERT_EQ (channels.size(), expected.size()) << c.name;
        for (size_t ch = 0; ch < channels.size(); ++ch)
            EXPECT_EQ (firstDifference (channels[ch], expected[ch]), -1) << c.name << ", channel " << ch;
    }
}

// The counter above sees the plug-in's heap use: making an instance allocates.
TEST (Lv2HostOptions, AllocationCounterSeesThePlugInsHeapUse)
{
    const Bundle bundle (bundlePath);
    const AllocationCounter counter;
    const Instance instance (bundle, sampleRate);
    EXPECT_GT (counter.count(), 0);
}
