// Runs the built LV2 bundle in a small host of our own that drives it the way LV2 hosts do: the
// bundle read with lilv, menu parameters set to the values of the scale points the bundle offers,
// the transport sent as a time:Position object only in the blocks where it changes, and the
// latency read from the port the bundle designates for it after every block.

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
std::string bundlePath;
constexpr const char* pluginUri = "https://vexmoor.invalid/plugins/palimora";
constexpr std::uint32_t blockLength = 256;
constexpr std::uint32_t atomBufferBytes = 16384;

// The urid:map feature: URIs numbered from 1 in the order they are first asked for.
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) (i + 1);

        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle self, const char* uri) {
                              return static_cast<UridMap*> (self)->map (uri);
                          } };

private:
    std::vector<std::string> uris;
};

using NodePtr = std::unique_ptr<LilvNode, decltype (&lilv_node_free)>;
using NodesPtr = std::unique_ptr<LilvNodes, decltype (&lilv_nodes_free)>;

// The bundle as lilv reads it, and what a host learns from it: ports, parameters and menus.
class Bundle
{
public:
    explicit Bundle (const std::string& path)
    {
        const NodePtr bundleUri { lilv_new_file_uri (world.get(), nullptr, (path + "/").c_str()), lilv_node_free };
        lilv_world_load_bundle (world.get(), bundleUri.get());
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), uri (pluginUri).get());
        if (plugin == nullptr)
            throw std::runtime_error ("no plug-in " + std::string (pluginUri) + " in " + path);

        lilv_world_load_resource (world.get(), lilv_plugin_get_uri (plugin));
    }

    NodePtr uri (const std::string& text) const { return { lilv_new_uri (world.get(), text.c_str()), lilv_node_free }; }

    bool portIs (std::uint32_t index, const char* classUri) const
    {
        return lilv_port_is_a (plugin, lilv_plugin_get_port_by_index (plugin, index), uri (classUri).get());
    }

    // The parameter a host lists under this label among those the plug-in declares writable.
    std::string parameterUri (const std::string& label) const
    {
        const NodesPtr writable { lilv_world_find_nodes (world.get(), lilv_plugin_get_uri (plugin),
                                                         uri (LV2_PATCH__writable).get(), nullptr),
                                  lilv_nodes_free };
        LILV_FOREACH (nodes, i, writable.get())
        {
            const auto* parameter = lilv_nodes_get (writable.get(), i);
            if (textOf (parameter, LILV_NS_RDFS "label") == label)
                return lilv_node_as_uri (parameter);
        }
        throw std::runtime_error ("no writable parameter labelled " + label);
    }

    // The value a host sends when the menu entry with this label is chosen.
    float menuValue (const std::string& parameterLabel, const std::string& entryLabel) const
    {
        const auto parameter = uri (parameterUri (parameterLabel));
        const NodesPtr points { lilv_world_find_nodes (world.get(), parameter.get(), uri (LV2_CORE__scalePoint).get(),
                                                       nullptr),
                                lilv_nodes_free };
        LILV_FOREACH (nodes, i, points.get())
        {
            const auto* point = lilv_nodes_get (points.get(), i);
            if (textOf (point, LILV_NS_RDFS "label") != entryLabel)
                continue;

            const NodePtr value { lilv_world_get (world.get(), point, uri (LILV_NS_RDF "value").get(), nullptr),
                                  lilv_node_free };
            if (value != nullptr && (lilv_node_is_float (value.get()) || lilv_node_is_int (value.get())))
                return lilv_node_as_float (value.get());
        }
        throw std::runtime_error ("no numeric menu entry " + entryLabel + " for " + parameterLabel);
    }

    const std::unique_ptr<LilvWorld, decltype (&lilv_world_free)> world { lilv_world_new(), lilv_world_free };
    const LilvPlugin* plugin = nullptr;

private:
    std::string textOf (const LilvNode* subject, const char* predicate) const
    {
        const NodePtr node { lilv_world_get (world.get(), subject, uri (predicate).get(), nullptr), lilv_node_free };
        return node != nullptr ? lilv_node_as_string (node.get()) : "";
    }
};

// One running instance with every port connected as a host connects it. Messages for the plug-in
// collect in the input sequence of the next block.
class Instance
{
public:
    Instance (Bundle& bundleIn, double rate)
        : bundle (bundleIn),
          sampleRate (rate)
    {
        instance = lilv_plugin_instantiate (bundle.plugin, sampleRate, features);
        if (instance == nullptr)
            throw std::runtime_error ("the plug-in refused to instantiate");

        connectPorts();
        lv2_atom_forge_init (&forge, &urids.feature);
        startInputSequence();
        lilv_instance_activate (instance);
    }

    ~Instance()
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    void setParameter (const std::string& parameterUri, float value)
    {
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &frame, 0, urids.map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, urids.map (parameterUri.c_str()));
        lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &frame);
    }

    // What a host sends when its transport rolls at this tempo in 4/4 from the start of the session.
    void sendPosition (float bpm)
    {
        const double beat = (double) framesRun / sampleRate * bpm / 60.0;
        const auto bar = std::floor (beat / 4.0);

        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &frame, 0, urids.map (LV2_TIME__Position));
        lv2_atom_forge_key (&forge, urids.map (LV2_TIME__frame));
        lv2_atom_forge_long (&forge, framesRun);
        lv2_atom_forge_key (&forge, urids.map (LV2_TIME__speed));
        lv2_atom_forge_float (&forge, 1.0f);
        lv2_atom_forge_key (&forge, urids.map (LV2_TIME__bar));
        lv2_atom_forge_long (&forge, (std::int64_t) bar);
        lv2_atom_forge_key (&forge, urids.map (LV2_TIME__barBeat));
        lv2_atom_forge_float (&forge, (float) (beat - bar * 4.0));
        lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beat));
        lv2_atom_forge_double (&forge, beat);
        lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beatUnit));
        lv2_atom_forge_int (&forge, 4);
        lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beatsPerBar));
        lv2_atom_forge_float (&forge, 4.0f);
        lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float (&forge, bpm);
        lv2_atom_forge_pop (&forge, &frame);
    }

    // Runs one block with the messages collected since the last one; returns the latency reported.
    int runBlock()
    {
        lv2_atom_forge_pop (&forge, &sequenceFrame);
        auto* output = reinterpret_cast<LV2_Atom*> (atomOutput.data());
        output->type = urids.map (LV2_ATOM__Sequence);
        output->size = atomBufferBytes - sizeof (LV2_Atom);

        lilv_instance_run (instance, blockLength);
        framesRun += blockLength;
        startInputSequence();
        return (int) latency;
    }

private:
    void startInputSequence()
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (atomInput.data()), atomBufferBytes);
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
    }

    // Audio ports get blocks of silence, control inputs their defaults and the atom ports the two
    // sequences; the latency output is the one lilv finds through the bundle's designation.
    void connectPorts()
    {
        const auto numPorts = lilv_plugin_get_num_ports (bundle.plugin);
        controls.resize (numPorts);
        audio.assign (numPorts, std::vector<float> (blockLength));
        lilv_plugin_get_port_ranges_float (bundle.plugin, nullptr, nullptr, controls.data());
        const auto latencyPort = lilv_plugin_get_latency_port_index (bundle.plugin);

        for (std::uint32_t i = 0; i < numPorts; ++i)
        {
            const bool isInput = bundle.portIs (i, LV2_CORE__InputPort);
            if (i == latencyPort)
                lilv_instance_connect_port (instance, i, &latency);
            else if (bundle.portIs (i, LV2_CORE__AudioPort))
                lilv_instance_connect_port (instance, i, audio[i].data());
            else if (bundle.portIs (i, LV2_ATOM__AtomPort))
                lilv_instance_connect_port (instance, i, isInput ? atomInput.data() : atomOutput.data());
            else if (bundle.portIs (i, LV2_CORE__ControlPort))
                lilv_instance_connect_port (instance, i, &controls[i]);
        }
    }

    Bundle& bundle;
    const double sampleRate;
    UridMap urids;

    // What the plug-in requires of its host: URIDs, a bounded block length and that bound.
    LV2_Options_Option options[2] {
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (blockLength),
          urids.map (LV2_ATOM__Int), &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
    const LV2_Feature* features[4] { &mapFeature, &boundedFeature, &optionsFeature, nullptr };

    LilvInstance* instance = nullptr;
    LV2_Atom_Forge forge {};
    LV2_Atom_Forge_Frame sequenceFrame {};
    std::vector<std::uint64_t> atomInput = std::vector<std::uint64_t> (atomBufferBytes / sizeof (std::uint64_t));
    std::vector<std::uint64_t> atomOutput = std::vector<std::uint64_t> (atomBufferBytes / sizeof (std::uint64_t));
    std::vector<std::vector<float>> audio;
    std::vector<float> controls;
    float latency = -1.0f;
    std::int64_t framesRun = 0;
};

// Block readings as runs of equal values, "first-last:value", so a failure shows where they changed.
std::string describeRuns (const std::vector<int>& perBlock)
{
    std::string text;
    for (size_t start = 0, end = 0; start < perBlock.size(); start = end)
    {
        while (end < perBlock.size() && perBlock[end] == perBlock[start])
            ++end;
        text += (text.empty() ? "" : " ") + std::to_string (start) + "-" + std::to_string (end - 1) + ":"
                + std::to_string (perBlock[start]);
    }
    return text;
}

void chooseMenuEntry (Instance& instance, const Bundle& bundle, const std::string& parameter, const std::string& entry)
{
    instance.setParameter (bundle.parameterUri (parameter), bundle.menuValue (parameter, entry));
}
} // namespace

// Hosts send time:Position only when the transport, position or tempo changes, so most blocks
// carry none: the latency must stay one bar at the tempo last sent, and without any position at
// all it is a bar at the rate the plug-in assumes without a host clock (100 beats a second).
TEST (Lv2Binary, BeatModeLatencyIsOneBarAtTheTempoLastSent)
{
    struct TempoChange
    {
        int block;
        float bpm;
        int barSamples;
    };
    struct Case
    {
        const char* name;
        double sampleRate;
        int latencyWithoutPosition;
        std::vector<TempoChange> positions;
    };
    const Case cases[] {
        { "120 BPM sent once at 48 kHz", 48000.0, 1920, { { 0, 120.0f, 96000 } } },
        { "120 BPM sent once at 44.1 kHz", 44100.0, 1764, { { 0, 120.0f, 88200 } } },
        { "120 BPM first sent in block 50", 48000.0, 1920, { { 50, 120.0f, 96000 } } },
        { "120 BPM, then 90 BPM from block 120", 48000.0, 1920, { { 0, 120.0f, 96000 }, { 120, 90.0f, 128000 } } },
        { "no position at 44.1 kHz", 44100.0, 1764, {} },
        { "no position at 48 kHz", 48000.0, 1920, {} },
    };
    constexpr int blocks = 200;

    Bundle bundle (bundlePath);
    for (const auto& c : cases)
    {
        Instance instance (bundle, c.sampleRate);
        chooseMenuEntry (instance, bundle, "Trigger Mode", "Beat");
        chooseMenuEntry (instance, bundle, "Time Align", "On");

        std::vector<int> read, expected;
        int expectedNow = c.latencyWithoutPosition;
        for (int block = 0; block < blocks; ++block)
        {
            for (const auto& change : c.positions)
            {
                if (change.block != block)
                    continue;
                instance.sendPosition (change.bpm);
                expectedNow = change.barSamples;
            }
            expected.push_back (expectedNow);
            read.push_back (instance.runBlock());
        }
        EXPECT_EQ (describeRuns (read), describeRuns (expected)) << c.name;
    }
}

// Each menu entry a host offers must select what it names: the maximum size sets the latency of
// Millisecond mode with Time Align on, so the value behind every entry shows in the latency.
TEST (Lv2Binary, MenuEntriesSelectWhatTheyName)
{
    struct Case
    {
        const char* maxSize;
        int latency;
    };
    const Case cases[] { { "Small", 24000 }, { "Medium", 48000 }, { "Large", 96000 } };

    Bundle bundle (bundlePath);
    for (const auto& c : cases)
    {
        Instance instance (bundle, 48000.0);
        chooseMenuEntry (instance, bundle, "Trigger Mode", "Millisecond");
        chooseMenuEntry (instance, bundle, "Max Size", c.maxSize);
        chooseMenuEntry (instance, bundle, "Time Align", "On");
        EXPECT_EQ (instance.runBlock(), c.latency) << c.maxSize;
    }
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s path/to/Palimora.lv2\n", argv[0]);
        return 2;
    }
    bundlePath = argv[1];
    return RUN_ALL_TESTS();
}
