#pragma once

// A small LV2 host of our own that drives the built bundle the way LV2 hosts do: the bundle read
// with lilv, parameters set through patch:Set in the type their rdfs:range gives, the transport
// sent as a time:Position object only in the blocks where it changes, and the latency read from
// the port the bundle designates for it after every block.

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lv2host
{
// Given on the test program's command line.
inline std::string bundlePath, renderPath;

constexpr const char* pluginUri = "https://vexmoor.invalid/plugins/palimora";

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

    std::string unmap (LV2_URID urid) const { return urid >= 1 && urid <= uris.size() ? uris[urid - 1] : ""; }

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

    // The parameters the plug-in declares writable, in the order it lists them.
    std::vector<std::string> writableParameters() const
    {
        const NodesPtr writable { objectsOf (lilv_plugin_get_uri (plugin), LV2_PATCH__writable) };
        std::vector<std::string> uris;
        LILV_FOREACH (nodes, i, writable.get())
        uris.emplace_back (lilv_node_as_uri (lilv_nodes_get (writable.get(), i)));
        return uris;
    }

    // The parameter a host lists under this label among those the plug-in declares writable.
    std::string parameterUri (const std::string& label) const
    {
        for (const auto& parameter : writableParameters())
            if (textOf (uri (parameter).get(), LILV_NS_RDFS "label") == label)
                return parameter;

        throw std::runtime_error ("no writable parameter labelled " + label);
    }

    // The type of a parameter's value, from its rdfs:range; empty when it names none.
    std::string rangeOf (const std::string& parameterUri) const
    {
        const NodePtr range { lilv_world_get (world.get(), uri (parameterUri).get(), uri (LILV_NS_RDFS "range").get(),
                                              nullptr),
                              lilv_node_free };
        return range != nullptr ? lilv_node_as_uri (range.get()) : "";
    }

    // The text of a property of the subject, empty when it has none.
    std::string textOf (const LilvNode* subject, const char* predicate) const
    {
        const NodePtr node { lilv_world_get (world.get(), subject, uri (predicate).get(), nullptr), lilv_node_free };
        return node != nullptr ? lilv_node_as_string (node.get()) : "";
    }

    NodesPtr objectsOf (const LilvNode* subject, const char* predicate) const
    {
        return { lilv_world_find_nodes (world.get(), subject, uri (predicate).get(), nullptr), lilv_nodes_free };
    }

    struct ScalePoint
    {
        std::string label;
        bool isNumber;
        float value;
    };

    // A parameter's menu entries as a host lists them.
    std::vector<ScalePoint> scalePoints (const std::string& parameterUri) const
    {
        const auto points = objectsOf (uri (parameterUri).get(), LV2_CORE__scalePoint);
        std::vector<ScalePoint> entries;
        LILV_FOREACH (nodes, i, points.get())
        {
            const auto* point = lilv_nodes_get (points.get(), i);
            const NodePtr value { lilv_world_get (world.get(), point, uri (LILV_NS_RDF "value").get(), nullptr),
                                  lilv_node_free };
            const bool isNumber =
                value != nullptr && (lilv_node_is_float (value.get()) || lilv_node_is_int (value.get()));
            entries.push_back (
                { textOf (point, LILV_NS_RDFS "label"), isNumber, isNumber ? lilv_node_as_float (value.get()) : 0.0f });
        }
        return entries;
    }

    // The value a host sends when the menu entry with this label is chosen.
    float menuValue (const std::string& parameterLabel, const std::string& entryLabel) const
    {
        for (const auto& entry : scalePoints (parameterUri (parameterLabel)))
            if (entry.label == entryLabel && entry.isNumber)
                return entry.value;

        throw std::runtime_error ("no numeric menu entry " + entryLabel + " for " + parameterLabel);
    }

    const std::unique_ptr<LilvWorld, decltype (&lilv_world_free)> world { lilv_world_new(), lilv_world_free };
    const LilvPlugin* plugin = nullptr;
};

// How a host passes its maximum block length: as an option of this atom type and body width, or,
// with no type, not at all (no options feature and no bounded block length either).
struct BlockLengthOption
{
    const char* type = LV2_ATOM__Int;
    std::uint32_t bytes = sizeof (std::int32_t);
    std::int64_t value = 256;
};

constexpr BlockLengthOption noOptions { nullptr, 0, 0 };

// One running instance with every port connected as a host connects it, running blocks of
// `blockLength`. Messages for the plug-in collect in the input sequence of the next block.
class Instance
{
public:
    Instance (const Bundle& bundleIn, double rate, std::uint32_t blockLengthIn = 256, BlockLengthOption option = {})
        : bundle (bundleIn),
          sampleRate (rate),
          blockLength (blockLengthIn)
    {
        offer (option);
        instance = lilv_plugin_instantiate (bundle.plugin, sampleRate, features.data());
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

    // A patch:Set with the value as an atom of this type, as a host writes it.
    void sendValue (const std::string& parameterUri, const char* atomType, double value)
    {
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &frame, 0, urids.map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, urids.map (parameterUri.c_str()));
        lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
        forgeNumber (atomType, value);
        lv2_atom_forge_pop (&forge, &frame);
    }

    // A patch:Set as hosts send it: the value in the type of the parameter's rdfs:range.
    void setParameter (const std::string& parameterUri, double value)
    {
        const auto range = bundle.rangeOf (parameterUri);
        sendValue (parameterUri, range.empty() ? LV2_ATOM__Float : range.c_str(), value);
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
    int runBlock() { return runBlock (blockLength); }

    // The plug-in's state as a host saves it with a session, and restores it when the session opens.
    using StatePtr = std::unique_ptr<LilvState, decltype (&lilv_state_free)>;

    StatePtr savedState()
    {
        const auto noPortValue = [] (const char*, void*, std::uint32_t*, std::uint32_t*) -> const void* {
            return nullptr;
        };
        return { lilv_state_new_from_instance (bundle.plugin, instance, &urids.feature, nullptr, nullptr, nullptr,
                                               nullptr, noPortValue, nullptr, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                               features.data()),
                 lilv_state_free };
    }

    void restore (const LilvState& state)
    {
        lilv_state_restore (&state, instance, nullptr, nullptr, 0, features.data());
    }

    // A parameter value the plug-in sent in a patch:Set message: the atom's type and its number.
    struct SentValue
    {
        std::string type;
        double value;
    };

    // The values the plug-in sent in the last block, by parameter URI.
    std::map<std::string, SentValue> sentValues()
    {
        std::map<std::string, SentValue> sent;
        const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (atomOutput.data());
        LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
        {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (event->body.type != urids.map (LV2_ATOM__Object) || object->body.otype != urids.map (LV2_PATCH__Set))
                continue;

            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, urids.map (LV2_PATCH__property), &property, urids.map (LV2_PATCH__value),
                                 &value, 0);
            if (property != nullptr && value != nullptr && property->type == urids.map (LV2_ATOM__URID))
                sent[urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body)] =
                    SentValue { urids.unmap (value->type), numberIn (*value) };
        }
        return sent;
    }

    // Runs the channels through in blocks; each block's output replaces its input.
    void process (std::vector<std::vector<float>>& channels)
    {
        const auto length = channels.empty() ? size_t { 0 } : channels[0].size();

        for (size_t start = 0; start < length; start += blockLength)
        {
            const auto n = (std::uint32_t) std::min<size_t> (blockLength, length - start);

            for (size_t ch = 0; ch < audioInputs.size() && ch < channels.size(); ++ch)
                std::copy_n (channels[ch].begin() + (std::ptrdiff_t) start, n, audio[audioInputs[ch]].begin());

            runBlock (n);

            for (size_t ch = 0; ch < audioOutputs.size() && ch < channels.size(); ++ch)
                std::copy_n (audio[audioOutputs[ch]].begin(), n, channels[ch].begin() + (std::ptrdiff_t) start);
        }
    }

private:
    int runBlock (std::uint32_t n)
    {
        lv2_atom_forge_pop (&forge, &sequenceFrame);
        auto* output = reinterpret_cast<LV2_Atom*> (atomOutput.data());
        output->type = urids.map (LV2_ATOM__Sequence);
        output->size = atomBufferBytes - sizeof (LV2_Atom);

        lilv_instance_run (instance, n);
        framesRun += n;
        startInputSequence();
        return (int) latency;
    }

    // The number a Float, Int or Bool atom holds; NaN for anything else.
    double numberIn (const LV2_Atom& atom)
    {
        if (atom.type == urids.map (LV2_ATOM__Float) && atom.size == sizeof (float))
            return reinterpret_cast<const LV2_Atom_Float&> (atom).body;
        if ((atom.type == urids.map (LV2_ATOM__Int) || atom.type == urids.map (LV2_ATOM__Bool))
            && atom.size == sizeof (std::int32_t))
            return reinterpret_cast<const LV2_Atom_Int&> (atom).body;
        return std::nan ("");
    }

    void forgeNumber (const char* atomType, double value)
    {
        const std::string type = atomType;
        if (type == LV2_ATOM__Bool)
            lv2_atom_forge_bool (&forge, value != 0.0);
        else if (type == LV2_ATOM__Int)
            lv2_atom_forge_int (&forge, (std::int32_t) std::lround (value));
        else if (type == LV2_ATOM__Long)
            lv2_atom_forge_long (&forge, (std::int64_t) std::llround (value));
        else if (type == LV2_ATOM__Double)
            lv2_atom_forge_double (&forge, value);
        else
            lv2_atom_forge_float (&forge, (float) value);
    }

    // URIDs always; the bounded block length and the options feature with the maximum block
    // length in them only when the host gives that maximum.
    void offer (const BlockLengthOption& option)
    {
        features = { &mapFeature };

        if (option.type != nullptr)
        {
            const std::int32_t narrow = (std::int32_t) option.value;
            std::memcpy (optionBody, option.bytes == sizeof (narrow) ? (const void*) &narrow : &option.value,
                         option.bytes);
            options[0] = { LV2_OPTIONS_INSTANCE,    0,         urids.map (LV2_BUF_SIZE__maxBlockLength), option.bytes,
                           urids.map (option.type), optionBody };
            features.push_back (&boundedFeature);
            features.push_back (&optionsFeature);
        }

        features.push_back (nullptr);
    }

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
                connectAudio (i, isInput);
            else if (bundle.portIs (i, LV2_ATOM__AtomPort))
                lilv_instance_connect_port (instance, i, isInput ? atomInput.data() : atomOutput.data());
            else if (bundle.portIs (i, LV2_CORE__ControlPort))
                lilv_instance_connect_port (instance, i, &controls[i]);
        }
    }

    void connectAudio (std::uint32_t port, bool isInput)
    {
        lilv_instance_connect_port (instance, port, audio[port].data());
        (isInput ? audioInputs : audioOutputs).push_back (port);
    }

    static constexpr std::uint32_t atomBufferBytes = 16384;

    const Bundle& bundle;
    const double sampleRate;
    const std::uint32_t blockLength;
    UridMap urids;

    alignas (std::int64_t) unsigned char optionBody[sizeof (std::int64_t)] {};
    LV2_Options_Option options[2] {};
    LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
    std::vector<const LV2_Feature*> features;

    LilvInstance* instance = nullptr;
    LV2_Atom_Forge forge {};
    LV2_Atom_Forge_Frame sequenceFrame {};
    std::vector<std::uint64_t> atomInput = std::vector<std::uint64_t> (atomBufferBytes / sizeof (std::uint64_t));
    std::vector<std::uint64_t> atomOutput = std::vector<std::uint64_t> (atomBufferBytes / sizeof (std::uint64_t));
    std::vector<std::vector<float>> audio;
    std::vector<std::uint32_t> audioInputs, audioOutputs;
    std::vector<float> controls;
    float latency = -1.0f;
    std::int64_t framesRun = 0;
};

inline void chooseMenuEntry (Instance& instance, const Bundle& bundle, const std::string& parameter,
                             const std::string& entry)
{
    instance.setParameter (bundle.parameterUri (parameter), bundle.menuValue (parameter, entry));
}
} // namespace lv2host
