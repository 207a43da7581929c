#include "pictures/WindowPictures.h"

#include "BinaryData.h"
#include "BinaryData2x.h"
#include "WindowPictureTable.h"
#include "pictures/StoredPicture.h"

#include <algorithm>

namespace
{
struct Embedded
{
    const char* data = nullptr;
    int size = 0;
};

// One density's embedded set, as the embedding step declares each.
struct EmbeddedSet
{
    const char* const* names;
    int count;
    const char* (*resource) (const char*, int&);
    const char* (*originalFilename) (const char*);

    bool holds (const char* data) const
    {
        int size = 0;
        return std::any_of (names, names + count, [&] (const char* name) { return resource (name, size) == data; });
    }

    Embedded byFileName (const juce::String& file) const
    {
        Embedded found;
        for (int i = 0; i < count; ++i)
            if (file == originalFilename (names[i]))
                found.data = resource (names[i], found.size);
        return found;
    }
};

const EmbeddedSet panelSet { BinaryData::namedResourceList, BinaryData::namedResourceListSize,
                             BinaryData::getNamedResource, BinaryData::getNamedResourceOriginalFilename };
const EmbeddedSet denseSet { BinaryData2x::namedResourceList, BinaryData2x::namedResourceListSize,
                             BinaryData2x::getNamedResource, BinaryData2x::getNamedResourceOriginalFilename };

// A strip stored over another (the mode knobs' shared body, say) names it by file: it is taken from
// the same density, and decoded and shared through the cache like any picture. A base must be a
// strip of its own, naming no base in turn, so that damaged data cannot send decoding round in
// a circle.
StoredPicture::BaseLookup baseLookupFor (const char* data)
{
    const auto& set = denseSet.holds (data) ? denseSet : panelSet;
    return [&set] (const juce::String& file) {
        const auto base = set.byFileName (file);
        return StoredPicture::layoutOf (base.data, base.size).base.isEmpty()
                   ? WindowPictures::decoded (base.data, base.size)
                   : juce::Image();
    };
}
} // namespace

namespace WindowPictures
{
bool wantsDensePictures (float effectiveScale)
{
    return effectiveScale > 1.0f;
}

juce::Image decoded (const char* data, int size)
{
    if (data == nullptr)
        return {};

    const auto key = (juce::int64) (juce::pointer_sized_int) data;
    auto image = juce::ImageCache::getFromHashCode (key);
    if (! image.isValid())
    {
        image = StoredPicture::decode (data, size, baseLookupFor (data));
        if (image.isValid())
            juce::ImageCache::addImageToCache (image, key);
    }
    return image;
}

const char* denseTwinOf (const char* data, int& twinSize)
{
    const auto* const end = std::end (windowPictureTable::twins);
    const auto* const found = std::find_if (std::begin (windowPictureTable::twins), end,
                                            [data] (const auto& twin) { return twin.panel.data == data; });
    twinSize = found == end ? 0 : found->dense.size;
    return found == end ? nullptr : found->dense.data;
}

Picture forScale (const char* data, int size, float effectiveScale)
{
    if (wantsDensePictures (effectiveScale))
    {
        int twinSize = 0;
        if (const auto* twin = denseTwinOf (data, twinSize))
            return { decoded (twin, twinSize), denseDensity };
    }
    return { decoded (data, size), 1 };
}
} // namespace WindowPictures
