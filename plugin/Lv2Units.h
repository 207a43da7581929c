#pragma once

#include <juce_core/juce_core.h>

// The LV2 unit (a URI of the LV2 units vocabulary) of the parameter with this ID, or nullptr when
// it has none. The LV2 build's description names it, so that generic hosts show "dB" and "%".
const char* lv2UnitOf (const juce::String& parameterId);
