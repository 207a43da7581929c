// What the whole plug-in window costs on the message thread, drawn by the software renderer into
// an image the way a window's peer draws it:
//  - one 66 ms tick of every timer the window runs (the editor's, the screen's animation and, when
//    shown, the help sheet's) plus the repaint those ticks ask for; budget 2 ms with the help
//    hidden (about 3 % of a core at 15 ticks a second) and 5 ms with it shown;
//  - the same tick followed by a repaint of the whole window, the most any tick can cost;
//  - opening the window: construction up to the end of its first complete paint, decoding the
//    pictures it draws (nothing is decoded before a window is asked for), and again while they
//    are still cached from a window open a moment ago. The first opening is measured once, as the
//    process's first window, since that one also pays for fonts and for the first touch of fresh
//    memory; the others are means over many openings. The same at the user's 200 % window size,
//    painted at that size; run it alone (--benchmark_filter=At200) for the figure of a process's
//    first window at 200 %. Each opening also reports the heap it holds once painted
//    (window_held_MB), the decoded pictures for the most part;
//  - decoding every fixed picture (all but the screen's clips) at panel density and at twice the
//    density, as a window above 100 % draws them, with the bytes of pixels they hold.

#include "BinaryData.h"
#include "WindowLayout.h"
#include "bench/JuceBenchmarkMain.h"
#include "editor/UlvaneAudioProcessorEditor.h"
#include "pictures/StoredPicture.h"
#include "pictures/WindowPictures.h"
#include "plugin/UlvaneAudioProcessor.h"
#include "tests/settings/ScopedSettingsHome.h"

#include <malloc.h>

#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

namespace
{
// Collects the areas the window's components ask to have repainted, as the window's peer would,
// instead of passing them on; the benchmark then paints exactly those.
class RepaintCollector : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    void releaseResources() override {}

    bool invalidateAll() override
    {
        areas = juce::RectangleList<int> ({ 0, 0, windowLayout::windowWidth, windowLayout::windowHeight });
        return false;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return false;
    }

    juce::RectangleList<int> areas;
};

juce::Image windowCanvas (float scale = 1.0f)
{
    return { juce::Image::RGB, juce::roundToInt (std::ceil ((float) windowLayout::windowWidth * scale)),
             juce::roundToInt (std::ceil ((float) windowLayout::windowHeight * scale)), true,
             juce::SoftwareImageType() };
}

double heapInUseMB()
{
    return (double) mallinfo2().uordblks / 1.0e6;
}

void paintArea (juce::Component& window, juce::Image& canvas, const juce::RectangleList<int>& area)
{
    juce::Graphics g (canvas);
    g.reduceClipRegion (area);
    window.paintEntireComponent (g, false);
}

// The window as its host window shows it, at the scale the window's transform gives.
void paintWhole (juce::Component& window, juce::Image& canvas)
{
    juce::Graphics g (canvas);
    g.addTransform (window.getTransform());
    window.paintEntireComponent (g, false);
}

// The busiest state: Level mode with its light and knob lit, the screen's Time Align plate and
// Mix overlay on, the alternating clip.
void setBusyState (UlvaneAudioProcessor& processor)
{
    *processor.modeParam = 2;
    *processor.triggerTypeParam = 1;
    *processor.timeAlignParam = true;
    *processor.mixParam = 80.0f;
}

class OpenWindow
{
public:
    explicit OpenWindow (bool helpShown)
    {
        setBusyState (processor);
        processor.showHelp = helpShown;
        editor.emplace (processor);
        editor->seedRandom (1);
        editor->videoScreen.seedRandom (1);
        editor->helpOverlay.seedRandom (1);
        editor->setVisible (true);
        collector = new RepaintCollector();
        editor->setCachedComponentImage (collector);
        editor->timerCallback();
        paintWhole (*editor, canvas);
    }

    // One 66 ms period: every tick of the window runs once (the window's runs the screen's). The
    // trigger light gets a new sample on every other tick, so it changes as it does under a
    // pulsing input.
    void tick (int index)
    {
        processor.engines[0].setLevelTriggerIndex (index % 2 == 0 ? 0 : -1);
        collector->areas.clear();
        editor->timerCallback();
        if (editor->helpOverlay.isVisible())
            editor->helpOverlay.timerCallback();
    }

    void repaintAskedFor() { paintArea (*editor, canvas, collector->areas); }
    void repaintWhole() { paintWhole (*editor, canvas); }

    int askedForPixels() const
    {
        int pixels = 0;
        for (const auto& r : collector->areas)
            pixels += r.getWidth() * r.getHeight();
        return pixels;
    }

    juce::Image canvas = windowCanvas();

private:
    UlvaneAudioProcessor processor;
    std::optional<UlvaneAudioProcessorEditor> editor;
    RepaintCollector* collector = nullptr; // owned by the editor
};

void tickAndRepaint (benchmark::State& state, bool helpShown, bool wholeWindow)
{
    OpenWindow window (helpShown);
    int tickIndex = 0;
    double repaintedShare = 0.0;

    for (auto _ : state)
    {
        window.tick (tickIndex++);
        repaintedShare += (double) window.askedForPixels() / (windowLayout::windowWidth * windowLayout::windowHeight);
        if (wholeWindow)
            window.repaintWhole();
        else
            window.repaintAskedFor();
        benchmark::DoNotOptimize (window.canvas.getPixelAt (300, 300));
    }

    state.counters["repainted_share"] = benchmark::Counter (repaintedShare / (double) tickIndex);
}

void BM_TickAndRepaint (benchmark::State& state)
{
    tickAndRepaint (state, false, false);
}
void BM_TickAndRepaintWithHelp (benchmark::State& state)
{
    tickAndRepaint (state, true, false);
}
void BM_TickAndRepaintWholeWindow (benchmark::State& state)
{
    tickAndRepaint (state, false, true);
}
void BM_TickAndRepaintWholeWindowWithHelp (benchmark::State& state)
{
    tickAndRepaint (state, true, true);
}

enum class Pictures
{
    decodedOnOpening, // the first window of a process, or one opened long after the last closed
    cached // a window was open a moment ago
};

void openWindow (benchmark::State& state, Pictures pictures, float scale = 1.0f)
{
    juce::ImageCache::releaseUnusedImages(); // what the runs before left behind
    UlvaneAudioProcessor processor;
    setBusyState (processor);
    auto canvas = windowCanvas (scale);
    std::optional<UlvaneAudioProcessorEditor> editor;

    const auto openAndPaint = [&] {
        editor.emplace (processor);
        editor->setUserScale (scale);
        paintWhole (*editor, canvas);
        benchmark::DoNotOptimize (canvas.getPixelAt (300, 300));
    };

    // Some pictures are first decoded by the first paint, so the window is opened whole once.
    if (pictures == Pictures::cached)
    {
        openAndPaint();
        editor.reset();
    }

    std::optional<double> heldMB;
    for (auto _ : state)
    {
        const auto heapBefore = heapInUseMB();
        openAndPaint();

        state.PauseTiming();
        if (! heldMB)
            heldMB = heapInUseMB() - heapBefore;
        editor.reset();
        if (pictures != Pictures::cached)
            juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();
    }
    state.counters["window_held_MB"] = heldMB.value_or (0.0);
}

void BM_OpenWindowFirstTime (benchmark::State& state)
{
    openWindow (state, Pictures::decodedOnOpening);
}
void BM_OpenWindowAgain (benchmark::State& state)
{
    openWindow (state, Pictures::cached);
}
void BM_OpenWindowFirstTimeAt200 (benchmark::State& state)
{
    openWindow (state, Pictures::decodedOnOpening, 2.0f);
}

// Where a first opening's time goes: decoding the largest of the embedded pictures.
struct EmbeddedPicture
{
    const char* name;
    const char* data;
    int size;
};

#define PALIMORA_PICTURE(resource)                                  \
    EmbeddedPicture                                                 \
    {                                                               \
#resource, BinaryData::resource, BinaryData::resource##Size \
    }

const EmbeddedPicture largestPictures[] {
    PALIMORA_PICTURE (knob_mode1_png),
    PALIMORA_PICTURE (smallknob_on_png),
    PALIMORA_PICTURE (mixknob_png),
    PALIMORA_PICTURE (swap_png),
    PALIMORA_PICTURE (background_png),
    PALIMORA_PICTURE (mix_overlay_png),
    PALIMORA_PICTURE (ampalt50frms216x517min_png),
};

// Decoded from the form they are stored in, rows of frames rebuilt into strips; none of them is
// stored over another picture.
void BM_DecodePicture (benchmark::State& state)
{
    const auto noBase = [] (const juce::String&) { return juce::Image(); };
    const auto& picture = largestPictures[state.range (0)];
    state.SetLabel (picture.name);

    for (auto _ : state)
        benchmark::DoNotOptimize (StoredPicture::decode (picture.data, picture.size, noBase));
}

// The pictures a window at this scale holds, decoded afresh; the clips aside, since the screen
// holds one panel-density strip at a time at every scale.
void BM_DecodeFixedPictures (benchmark::State& state)
{
    const float scale = (float) state.range (0) / 100.0f;
    size_t heldBytes = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        std::vector<juce::Image> held;
        heldBytes = 0;
        state.ResumeTiming();

        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            const auto* name = BinaryData::namedResourceList[i];
            int size = 0;
            const auto* data = BinaryData::getNamedResource (name, size);
            if (VideoScreen::isClipStrip (data))
                continue;
            held.push_back (WindowPictures::forScale (data, size, scale).image);
            const juce::Image::BitmapData pixels (held.back(), juce::Image::BitmapData::readOnly);
            heldBytes += (size_t) pixels.lineStride * (size_t) pixels.height;
        }
    }

    state.SetLabel (WindowPictures::wantsDensePictures (scale) ? "twice the density" : "panel density");
    state.counters["held_MB"] = (double) heldBytes / 1.0e6;
}

// First, and once: the first window of a process, as a musician opens it after loading a project.
BENCHMARK (BM_OpenWindowFirstTime)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TickAndRepaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TickAndRepaintWithHelp)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TickAndRepaintWholeWindow)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TickAndRepaintWholeWindowWithHelp)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OpenWindowFirstTime)->Name ("BM_OpenWindowDecoding")->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OpenWindowAgain)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DecodeFixedPictures)->Arg (100)->Arg (200)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OpenWindowFirstTimeAt200)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OpenWindowFirstTimeAt200)->Name ("BM_OpenWindowDecodingAt200")->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DecodePicture)->DenseRange (0, (int) std::size (largestPictures) - 1)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    // The screen reads the per-user animation setting when it is built; a scratch home keeps the
    // benchmark away from the real file and starts it with the animation on.
    ScopedSettingsHome home;
    return runJuceBenchmarks (argc, argv);
}
