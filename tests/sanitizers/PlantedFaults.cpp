// Faults planted on purpose, built with the sanitizer stage's own flags: each run must end with a
// report and a failing status, or that stage could pass over the same fault in our code.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Opaque to the optimiser, so the fault happens at run time and is not folded away.
volatile int opaqueOne = 1;

int overflowingSum()
{
    const int large = INT_MAX - 1 + opaqueOne;
    return large + opaqueOne;
}

void leakOneBlock()
{
    static void* volatile lostTrack;
    lostTrack = std::malloc (64);
    lostTrack = nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 2 && std::strcmp (argv[1], "undefined") == 0)
        std::printf ("%d\n", overflowingSum());
    else if (argc == 2 && std::strcmp (argv[1], "leak") == 0)
        leakOneBlock();
    else
    {
        std::fprintf (stderr, "usage: %s undefined|leak\n", argv[0]);
        return 64;
    }

    return 0;
}
