#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <thread>
#include <vector>

// Which picture the window draws for one of its embedded pictures at the scale it is shown at.
// Every picture is embedded at panel density (BinaryData) and, but for the screen's clip strips,
// at twice the width and height under the same resource name (BinaryData2x). Up to 100 % the
// panel-density picture is drawn, exactly as it always was, and nothing denser is decoded; above
// 100 % its twin is, decoded on first use and shared through juce::ImageCache. Clip strips have
// no twin and stay at panel density: the screen enlarges them without smoothing.
//
// Drawing a picture into a rectangle given in window (1x) units: keep the destination as it is
// and take the source rectangle in the picture's own pixels, which is the 1x source rectangle
// times `density`. A film-strip frame `i` of height `h` is the source
// { 0, i * h * density, width * density, h * density }. Under the window's scaling transform
// each of those pixels then lands on one screen pixel at 200 %:
//
//     const auto picture = WindowPictures::forScale (BinaryData::mixknob_png, BinaryData::mixknob_pngSize, scale);
//     const auto source = picture.sourceFor (frameInWindowUnits);
//     g.drawImage (picture.image, dest.getX(), dest.getY(), dest.getWidth(), dest.getHeight(),
//                  source.getX(), source.getY(), source.getWidth(), source.getHeight());
namespace WindowPictures
{
// Image pixels per window unit of the denser set.
constexpr int denseDensity = 2;

struct Picture
{
    juce::Image image;
    int density = 1; // image pixels per window unit

    juce::Rectangle<int> sourceFor (juce::Rectangle<int> inWindowUnits) const { return inWindowUnits * density; }
};

// True for scales that draw the denser pictures: anything above 100 %.
bool wantsDensePictures (float effectiveScale);

// The picture the window draws for the embedded data of a picture of either density, decoded from
// the form it is stored in (pictures/StoredPicture.h) once and shared through juce::ImageCache
// under the data's address, as juce::ImageCache::getFromMemory would. Every picture of the window
// is decoded here. Data that is not a picture gives an invalid image.
juce::Image decoded (const char* data, int size);

// How many pictures have been decoded in this process, for the tests and benchmarks.
int decodesSoFar();

// The picture to draw for the embedded panel-density picture `data` (a BinaryData resource) at
// the effective scale (the window's size choice times the display's scale). Data that is not
// one of the window's pictures gives an invalid image.
Picture forScale (const char* data, int size, float effectiveScale);

// The denser twin of a panel-density picture, or nullptr for the clip strips and unknown data.
const char* denseTwinOf (const char* data, int& twinSize);

// Decodes pictures on a thread of its own while the message thread opens the window, so that the
// two cores share the first paint's decoding. A picture the window asks for meanwhile is waited for
// when it is under way there and decoded on the spot when it is not; one already decoded or under
// way elsewhere is left out. Each picture is still decoded once: the window takes those decoded
// ahead into the cache as it asks for them (decoded() above). Destroying it waits for the picture
// under way and lets go of those the window never asked for.
class DecodingAhead
{
public:
    struct Embedded
    {
        const char* data = nullptr;
        int size = 0;
    };

    // The pictures to decode, in order (the largest first serves the window best).
    explicit DecodingAhead (std::vector<Embedded> pictures);
    ~DecodingAhead();

    // The embedded pictures the window draws at `effectiveScale` for these panel-density ones.
    static std::vector<Embedded> atScale (const std::vector<Embedded>& panelDensity, float effectiveScale);

private:
    static bool isClaimedOrHeld (const char* data);
    // Lets go of those of the pictures decoded here that the window has not taken.
    static void letGo (const std::vector<const char*>& decoded);

    std::atomic<bool> stopping { false };
    std::vector<const char*> decodedAhead; // the worker's alone until it is joined
    std::thread worker;
};
} // namespace WindowPictures
