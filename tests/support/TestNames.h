#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Letters and digits of a text, anything else an underscore: usable as a test's name.
inline std::string asTestName (const std::string& text)
{
    std::string name;

    for (char c : text)
        name += std::isalnum ((unsigned char) c) ? c : '_';

    return name;
}

// Names each case of a parameterised suite by what gtest prints for it, so that one PrintTo beside
// the case's struct gives both the test's name and how a failure shows the case.
inline constexpr auto namedByPrintTo = [] (const auto& info) {
    return asTestName (testing::PrintToString (info.param));
};
