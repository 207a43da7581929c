// What one animation tick of the video screen and one repaint of the help sheet cost on the
// message thread, painted by the window's renderer into images the size of the components.
// Both run every 66 ms; each should stay well under a millisecond.

#include "WindowLayout.h"
#include "bench/JuceBenchmarkMain.h"
#include "editor/LookAndFeel_Vexmoor.h"
#include "screen/HelpOverlay.h"
#include "screen/VideoScreen.h"
#include "tests/settings/ScopedSettingsHome.h"

namespace
{
juce::Image canvasFor (const juce::Component& component, int scale = 1)
{
    return { juce::Image::ARGB, component.getWidth() * scale, component.getHeight() * scale, true,
             juce::SoftwareImageType() };
}

void tickAndPaintScreen (benchmark::State& state, bool overlays, bool fastGlitch, int scale = 1)
{
    // The screen reads the per-user setting when it is built; a scratch home keeps the benchmark
    // away from the real file and starts it with the animation on.
    ScopedSettingsHome home;
    LookAndFeel_Vexmoor lookAndFeel;
    VideoScreen screen (lookAndFeel);
    screen.seedRandom (1);
    screen.panel.mode = TimeMode::level;
    screen.panel.triggerType = TriggerType::random;
    screen.panel.sizeValue = 1.0;
    screen.panel.fastGlitch = fastGlitch;
    screen.panel.timeAlignOn = overlays;
    screen.panel.mixValue = overlays ? 50.0f : 100.0f;

    auto canvas = canvasFor (screen, scale);
    const auto renderer = lookAndFeel.createGraphicsContext (canvas, {}, canvas.getBounds());
    juce::Graphics g (*renderer);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    screen.paintEntireComponent (g, false); // the first paint decodes the clip

    for (auto _ : state)
    {
        screen.tick();
        screen.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (canvas.getPixelAt (100, 100));
    }
}

void BM_VideoScreenTick (benchmark::State& state)
{
    tickAndPaintScreen (state, false, false);
}

// A window at 200 %: each frame is expanded to twice the size and drawn as it is.
void BM_VideoScreenTickAt200 (benchmark::State& state)
{
    tickAndPaintScreen (state, false, false, 2);
}

void BM_VideoScreenTickWithMixAndLatencyOverlays (benchmark::State& state)
{
    tickAndPaintScreen (state, true, false);
}

void BM_VideoScreenTickWhileGlitchingFast (benchmark::State& state)
{
    tickAndPaintScreen (state, true, true);
}

void paintHelpSheet (benchmark::State& state, TimeMode mode)
{
    HelpOverlay overlay;
    overlay.setBounds (0, 0, windowLayout::windowWidth, windowLayout::windowHeight);
    overlay.seedRandom (1);
    overlay.panel.mode = mode;
    overlay.panel.maxSize = MaxSize::medium;
    overlay.panel.triggerLevelValue = -10.0f;
    overlay.panel.mixValue = 100.0f;
    overlay.panel.sizeValue = 0.5;
    overlay.panel.sizeBeatsValue = 7.0;

    auto canvas = canvasFor (overlay);
    juce::Graphics g (canvas);

    // Off screen the pointer is over no control, so every paint also runs a step of the intro
    // text, the dearer of the two column texts.
    for (auto _ : state)
    {
        overlay.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (canvas.getPixelAt (100, 100));
    }
}

void BM_HelpOverlayPaint (benchmark::State& state)
{
    paintHelpSheet (state, TimeMode::millisecond);
}

void BM_HelpOverlayPaintBeatMode (benchmark::State& state)
{
    paintHelpSheet (state, TimeMode::beat);
}

BENCHMARK (BM_VideoScreenTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_VideoScreenTickAt200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_VideoScreenTickWithMixAndLatencyOverlays)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_VideoScreenTickWhileGlitchingFast)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HelpOverlayPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HelpOverlayPaintBeatMode)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    return runJuceBenchmarks (argc, argv);
}
