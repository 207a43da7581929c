#include "pictures/WindowPictures.h"

#include "BinaryData.h"
#include "BinaryData2x.h"
#include "WindowPictureTable.h"
#include "pictures/StoredPicture.h"

#include <algorithm>
#include <future>
#include <map>
#include <mutex>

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

// The pictures being decoded now, or decoded ahead and not yet asked for, by embedded data: a
// picture is decoded by one thread only, and any other that wants it meanwhile waits for it.
struct UnderWay
{
    std::mutex lock;
    std::map<const char*, std::shared_future<juce::Image>> pictures;
};

UnderWay& underWay()
{
    static UnderWay pictures;
    return pictures;
}

std::atomic<int> decodes { 0 };

juce::int64 cacheKeyOf (const char* data)
{
    return (juce::int64) (juce::pointer_sized_int) data;
}

using AheadClaims = std::vector<const char*>;
juce::Image obtain (const char* data, int size, AheadClaims* ahead);

// A strip stored over another (the mode knobs' shared body, say) names it by file: it is taken from
// the same density, and decoded and shared through the cache like any picture. A base must be a
// strip of its own, naming no base in turn, so that damaged data cannot send decoding round in
// a circle.
StoredPicture::BaseLookup baseLookupFor (const char* data, AheadClaims* ahead)
{
    const auto& set = denseSet.holds (data) ? denseSet : panelSet;
    return [&set, ahead] (const juce::String& file) {
        const auto base = set.byFileName (file);
        return StoredPicture::layoutOf (base.data, base.size).base.isEmpty() ? obtain (base.data, base.size, ahead)
                                                                             : juce::Image();
    };
}

// The picture of `data`: from the cache, from the thread decoding it, or decoded here. The window
// (`ahead` null, on the message thread) puts what it obtains into the framework's cache; a thread
// decoding ahead leaves what it decodes in `underWay` for the window and notes it in `ahead`.
juce::Image obtain (const char* data, int size, AheadClaims* ahead)
{
    auto& pending = underWay();
    std::promise<juce::Image> mine;
    std::shared_future<juce::Image> theirs;
    {
        const std::lock_guard<std::mutex> hold (pending.lock);
        if (auto cached = juce::ImageCache::getFromHashCode (cacheKeyOf (data)); cached.isValid())
            return cached;

        const auto found = pending.pictures.find (data);
        if (found != pending.pictures.end())
            theirs = found->second;
        else
            pending.pictures[data] = mine.get_future().share();
    }
    if (! theirs.valid() && ahead != nullptr)
        ahead->push_back (data);

    juce::Image image;
    if (theirs.valid())
    {
        image = theirs.get();
    }
    else
    {
        image = StoredPicture::decode (data, size, baseLookupFor (data, ahead));
        ++decodes;
        mine.set_value (image);
    }

    if (ahead == nullptr)
    {
        const std::lock_guard<std::mutex> hold (pending.lock);
        if (image.isValid())
            juce::ImageCache::addImageToCache (image, cacheKeyOf (data));
        pending.pictures.erase (data);
    }
    return image;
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

    return obtain (data, size, nullptr);
}

int decodesSoFar()
{
    return decodes;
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

DecodingAhead::DecodingAhead (std::vector<Embedded> pictures)
    : worker ([this, pictures = std::move (pictures)] {
          for (const auto& picture : pictures)
          {
              if (stopping || isClaimedOrHeld (picture.data))
                  continue;

              // The picture is claimed first, then any base decoded to rebuild it. A base goes as
              // soon as the picture is rebuilt, unless the window has taken it meanwhile.
              AheadClaims claims;
              obtain (picture.data, picture.size, &claims);
              if (! claims.empty())
              {
                  decodedAhead.push_back (claims.front());
                  letGo ({ claims.begin() + 1, claims.end() });
              }
          }
      })
{}

DecodingAhead::~DecodingAhead()
{
    stopping = true;
    worker.join();

    // What the window never asked for goes; what it did is in the cache by now.
    letGo (decodedAhead);
}

void DecodingAhead::letGo (const std::vector<const char*>& decoded)
{
    auto& pending = underWay();
    const std::lock_guard<std::mutex> hold (pending.lock);
    for (const auto* data : decoded)
        if (const auto found = pending.pictures.find (data);
            found != pending.pictures.end()
            && found->second.wait_for (std::chrono::seconds (0)) == std::future_status::ready)
            pending.pictures.erase (found);
}

bool DecodingAhead::isClaimedOrHeld (const char* data)
{
    auto& pending = underWay();
    const std::lock_guard<std::mutex> hold (pending.lock);
    return pending.pictures.count (data) != 0 || juce::ImageCache::getFromHashCode (cacheKeyOf (data)).isValid();
}

std::vector<DecodingAhead::Embedded> DecodingAhead::atScale (const std::vector<Embedded>& panelDensity,
                                                             float effectiveScale)
{
    std::vector<Embedded> chosen;
    for (const auto& picture : panelDensity)
    {
        int twinSize = 0;
        const auto* twin = wantsDensePictures (effectiveScale) ? denseTwinOf (picture.data, twinSize) : nullptr;
        chosen.push_back (twin != nullptr ? Embedded { twin, twinSize } : picture);
    }
    return chosen;
}
} // namespace WindowPictures
