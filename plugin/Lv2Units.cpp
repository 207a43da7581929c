#include "plugin/Lv2Units.h"

#include "plugin/ParameterTables.h"

#include <cstring>

namespace
{
struct Lv2Unit
{
    const char* symbol;
    const char* uri;
};

// Every symbol the parameter table uses; a unit the vocabulary lacks would go unnamed.
constexpr Lv2Unit lv2Units[] { { "dB", "http://lv2plug.in/ns/extensions/units#db" },
                               { "%", "http://lv2plug.in/ns/extensions/units#pc" } };
} // namespace

const char* lv2UnitOf (const juce::String& parameterId)
{
    for (const auto* row : parameterTable::hostOrder)
        if (parameterId == row->id)
            for (const auto& unit : lv2Units)
                if (std::strcmp (unit.symbol, row->unit) == 0)
                    return unit.uri;

    return nullptr;
}
