/*
 * Picks the embedded picture that suits a scale and decodes it through JUCE's image cache.
 * forScale tries the denser twin first, falls back to the data it was given when there is none,
 * and returns the density along with the image. Twins are found by the address of the data, not
 * its content, so a copy of a resource finds no twin.
 */
#include "screen/WindowPictures.h"

#include "BinaryData.h"
#include "BinaryData2x.h"

#include <map>

namespace
{
struct Embedded
{
    const char* data = nullptr;
    int size = 0;
};

// Panel-density data -> its denser twin, matched by resource name once per process.
std::map<const char*, Embedded> makeTwinTable()
{
    std::map<const char*, Embedded> twins;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto* name = BinaryData::namedResourceList[i];
        int size = 0, twinSize = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        if (const auto* twin = BinaryData2x::getNamedResource (name, twinSize))
            twins[data] = { twin, twinSize };
    }
    return twins;
}

juce::Image decodedThroughCache (const char* data, int size)
{
    return data == nullptr ? juce::Image() : juce::ImageCache::getFromMemory (data, size);
}
} // namespace

namespace WindowPictures
{
bool wantsDensePictures (float effectiveScale)
{
    // Strictly above: 1.0 keeps the panel-density picture, 1.25 already takes the twin.
    return effectiveScale > 1.0f;
}

const char* denseTwinOf (const char* data, int& twinSize)
{
    // Built on the first call; later calls only look up.
    static const auto twins = makeTwinTable();
    const auto found = twins.find (data);
    twinSize = found == twins.end() ? 0 : found->second.size;
    return found == twins.end() ? nullptr : found->second.data;
}

Picture forScale (const char* data, int size, float effectiveScale)
{
    if (wantsDensePictures (effectiveScale))
    {
        int twinSize = 0;
        if (const auto* twin = denseTwinOf (data, twinSize))
            return { decodedThroughCache (twin, twinSize), denseDensity };
    }
    return { decodedThroughCache (data, size), 1 };
}
} // namespace WindowPictures
