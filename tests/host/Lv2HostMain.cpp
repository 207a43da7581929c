/*
 * Stores two command-line paths where the tests read them, then runs the tests.
 */
#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <cstdio>

int main (int argc, char** argv)
{
    // Removes GoogleTest's own flags from argv, so only the paths are counted below.
    testing::InitGoogleTest (&argc, argv);
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s path/to/Palimora.lv2 path/to/palimora-render\n", argv[0]);
        return 2;
    }
    lv2host::bundlePath = argv[1];
    lv2host::renderPath = argv[2];
    return RUN_ALL_TESTS();
}
