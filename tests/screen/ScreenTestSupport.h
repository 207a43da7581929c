#pragma once

#include "screen/UniformDraw.h"
#include "tests/settings/ScopedSettingsHome.h"

#include <gtest/gtest.h>

#include <vector>

// Feeds an animation rule chosen chances: drawing past the script fails the test, and allUsed()
// tells whether the rule took all of them.
class ScriptedDraws
{
public:
    explicit ScriptedDraws (std::vector<double> valuesToHandOut)
        : values (std::move (valuesToHandOut))
    {}

    UniformDraw draw()
    {
        return [this] {
            EXPECT_LT (used, values.size()) << "the rule drew more chances than scripted";
            return used < values.size() ? values[used++] : 0.0;
        };
    }

    bool allUsed() const { return used == values.size(); }
    size_t usedCount() const { return used; }

private:
    std::vector<double> values;
    size_t used = 0;
};
