// The LV2 bundle's description as hosts read it through lilv: what a generic host (jalv's window,
// Ardour's generic editor) draws for each control, how it files and describes the plug-in, and
// what it must offer to load it.

#include "Lv2Host.h"

#include <lv2/presets/presets.h>
#include <lv2/units/units.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace lv2host;

namespace
{
// The menu's labels in the order of their values, as a host lists them.
std::vector<std::string> menuOf (std::vector<Bundle::ScalePoint> points)
{
    std::sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.value < b.value; });
    std::vector<std::string> labels;
    for (const auto& point : points)
        labels.push_back (point.label);
    return labels;
}
} // namespace

// Generic hosts draw a parameter by its rdfs:range: a switch for atom:Bool, whole-number steps for
// atom:Int (a menu where they show scale points), a slider for atom:Float, with its unit beside it.
TEST (Lv2Description, EachControlIsTypedForWhatItHolds)
{
    struct Case
    {
        const char* label;
        const char* range;
        std::vector<std::string> menu;
        std::string unit;
    };
    const Case cases[] {
        { "Size", LV2_ATOM__Float, {}, "" },
        { "Size Beats",
          LV2_ATOM__Int,
          { "1/16 trip", "1/16", "1/16 dot", "1/8 trip", "1/8", "1/8 dot", "1/4 trip", "1/4", "1/4 dot", "1/2 trip",
            "1/2", "1/2 dot", "1 bar" },
          "" },
        { "Trigger Level", LV2_ATOM__Float, {}, LV2_UNITS__db },
        { "Trigger Type", LV2_ATOM__Int, { "Trigger All", "Trigger Alternating", "Trigger Random" }, "" },
        { "Trigger Mode", LV2_ATOM__Int, { "Millisecond", "Beat", "Level" }, "" },
        { "Max Size", LV2_ATOM__Int, { "Small", "Medium", "Large" }, "" },
        { "Time Align", LV2_ATOM__Bool, { "Off", "On" }, "" },
        { "Mix", LV2_ATOM__Float, {}, LV2_UNITS__pc },
        { "Stuck", LV2_ATOM__Bool, { "Off", "On" }, "" },
    };

    const Bundle bundle (bundlePath);
    ASSERT_EQ (bundle.writableParameters().size(), std::size (cases));

    for (const auto& c : cases)
    {
        const auto parameter = bundle.parameterUri (c.label);
        EXPECT_EQ (bundle.rangeOf (parameter), c.range) << c.label;
        EXPECT_EQ (menuOf (bundle.scalePoints (parameter)), c.menu) << c.label;
        EXPECT_EQ (bundle.textOf (bundle.uri (parameter).get(), LV2_UNITS__unit), c.unit) << c.label;
    }
}

// A menu entry's value is the whole number a host sends for it: the entry's place in the menu.
TEST (Lv2Description, MenuEntriesCarryTheWholeNumbersHostsSend)
{
    const Bundle bundle (bundlePath);
    for (const auto& parameter : bundle.writableParameters())
    {
        if (bundle.rangeOf (parameter) != LV2_ATOM__Int)
            continue;

        std::set<float> values;
        for (const auto& point : bundle.scalePoints (parameter))
        {
            EXPECT_TRUE (point.isNumber) << parameter << " " << point.label;
            values.insert (point.value);
        }

        std::set<float> places;
        for (size_t i = 0; i < values.size(); ++i)
            places.insert ((float) i);
        EXPECT_EQ (values, places) << parameter;
    }
}

// Hosts file the plug-in under its class and show its description; a preset list holds only
// entries a user can tell apart.
TEST (Lv2Description, PluginIsFiledDescribedAndListsNoUnnamedPreset)
{
    const Bundle bundle (bundlePath);
    const auto* subject = lilv_plugin_get_uri (bundle.plugin);
    EXPECT_TRUE (lilv_world_ask (bundle.world.get(), subject, bundle.uri (LILV_NS_RDF "type").get(),
                                 bundle.uri (LV2_CORE__DelayPlugin).get()));

    for (const auto* property : { LILV_NS_RDFS "comment", LILV_NS_DOAP "description" })
    {
        const auto text = bundle.textOf (subject, property);
        EXPECT_GT (text.size(), std::string ("Palimora").size()) << property << ": " << text;
        EXPECT_EQ (text.find (". "), std::string::npos) << property << " is one sentence: " << text;
        EXPECT_EQ (text.back(), '.') << property << ": " << text;
    }

    const NodesPtr presets { lilv_plugin_get_related (bundle.plugin, bundle.uri (LV2_PRESETS__Preset).get()),
                             lilv_nodes_free };
    LILV_FOREACH (nodes, i, presets.get())
    {
        const auto* preset = lilv_nodes_get (presets.get(), i);
        lilv_world_load_resource (bundle.world.get(), preset);
        EXPECT_NE (bundle.textOf (preset, LILV_NS_RDFS "label"), "") << lilv_node_as_uri (preset);
    }
}

// A host needs to offer nothing but URIDs: hosts that offer no options or bounded block length
// (ffmpeg offers neither) would otherwise not load the plug-in at all.
TEST (Lv2Description, OnlyUridMapIsRequired)
{
    const Bundle bundle (bundlePath);
    const NodesPtr required { lilv_plugin_get_required_features (bundle.plugin), lilv_nodes_free };
    std::vector<std::string> uris;
    LILV_FOREACH (nodes, i, required.get())
    uris.emplace_back (lilv_node_as_uri (lilv_nodes_get (required.get(), i)));

    EXPECT_EQ (uris, std::vector<std::string> { LV2_URID__map });
}
