// Parameter values between host and LV2 build, both ways, in patch:Set messages: what the plug-in
// takes from a host, and what it tells the host when its parameters change on its side.

#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <string>

using namespace lv2host;

// Hosts send a value in the type the parameter's rdfs:range names, and some in another numeric
// type: each is taken. Max Size (Large) and Time Align (on) show in the latency of Millisecond mode.
TEST (Lv2PatchSet, ValuesOfEveryNumericAtomTypeAreTaken)
{
    struct Case
    {
        const char* maxSizeType;
        const char* timeAlignType;
    };
    const Case cases[] {
        { LV2_ATOM__Int, LV2_ATOM__Bool },    { LV2_ATOM__Float, LV2_ATOM__Float }, { LV2_ATOM__Long, LV2_ATOM__Int },
        { LV2_ATOM__Double, LV2_ATOM__Long }, { LV2_ATOM__Int, LV2_ATOM__Double },
    };

    const Bundle bundle (bundlePath);
    for (const auto& c : cases)
    {
        Instance instance (bundle, 48000.0);
        chooseMenuEntry (instance, bundle, "Trigger Mode", "Millisecond");
        instance.sendValue (bundle.parameterUri ("Max Size"), c.maxSizeType, 2);
        instance.sendValue (bundle.parameterUri ("Time Align"), c.timeAlignType, 1);
        EXPECT_EQ (instance.runBlock(), 96000)
            << "Max Size as " << c.maxSizeType << ", Time Align as " << c.timeAlignType;
    }
}

// A session's state restored into a new instance changes its parameters on the plug-in's side; the
// host hears each new value in the type the parameter's rdfs:range names, as it would send it.
TEST (Lv2PatchSet, ValuesThePlugInChangesReachTheHostInTheirRangesType)
{
    struct Setting
    {
        const char* parameter;
        double value;
    };
    const Setting settings[] {
        { "Trigger Mode", 2 }, { "Max Size", 0 }, { "Trigger Level", -20 }, { "Time Align", 1 },
        { "Stuck", 1 },        { "Mix", 60 },     { "Size Beats", 3 },      { "Trigger Type", 2 }
    };

    const Bundle bundle (bundlePath);
    Instance saved (bundle, 48000.0);
    for (const auto& s : settings)
        saved.setParameter (bundle.parameterUri (s.parameter), s.value);
    saved.runBlock();
    const auto state = saved.savedState();
    ASSERT_NE (state, nullptr);

    Instance restored (bundle, 48000.0);
    restored.restore (*state);
    restored.runBlock();
    const auto sent = restored.sentValues();

    for (const auto& s : settings)
    {
        const auto parameter = bundle.parameterUri (s.parameter);
        const auto found = sent.find (parameter);
        ASSERT_NE (found, sent.end()) << s.parameter << " was not sent";
        EXPECT_EQ (found->second.type, bundle.rangeOf (parameter)) << s.parameter;
        // A float's trip through the parameter's 0...1 value may change its last bits.
        EXPECT_NEAR (found->second.value, s.value, 1.0e-4) << s.parameter;
    }
}
