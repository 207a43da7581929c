#pragma once

#include "editor/UlvaneAudioProcessorEditor.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

// The processor's parameters by host index.
enum ParameterIndex
{
    sizeIndex,
    sizeBeatsIndex,
    triggerLevelIndex,
    triggerTypeIndex,
    modeIndex,
    maxSizeIndex,
    timeAlignIndex,
    mixIndex,
    stuckIndex
};

// What a host hears from the processor: value changes and gesture brackets per parameter.
struct HostEar : juce::AudioProcessorListener
{
    struct Record
    {
        int changes = 0, gestureBegins = 0, gestureEnds = 0;
        bool changedInsideGesture = true;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        auto& r = records[index];
        ++r.changes;
        r.changedInsideGesture = r.changedInsideGesture && r.gestureBegins > r.gestureEnds;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        ++records[index].gestureBegins;
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        ++records[index].gestureEnds;
    }

    int totalChanges() const
    {
        int n = 0;
        for (const auto& [index, r] : records)
            n += r.changes + r.gestureBegins + r.gestureEnds;
        return n;
    }

    std::map<int, Record> records;
};

// A mouse event as a window's platform peer receives it, at a point of the peer's own window.
inline void sendMouse (juce::Component& window, juce::Point<int> position, juce::ModifierKeys modifiers)
{
    ASSERT_NE (window.getPeer(), nullptr);
    // The platform peer records the keyboard modifiers of every event before passing it on.
    juce::ModifierKeys::currentModifiers = modifiers;
    window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), modifiers,
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}

// Points inside each control's clickable area, in window coordinates.
inline const juce::Point<int> allPlate { 480, 90 }, alternatingPlate { 480, 180 }, randomPlate { 480, 270 };
inline const juce::Point<int> millisecondPlate { 350, 95 }, beatPlate { 350, 180 }, levelPlate { 350, 270 };
inline const juce::Point<int> smallKey { 527, 417 }, mediumKey { 526, 440 }, largeKey { 526, 460 };
inline const juce::Point<int> timeAlignPoint { 490, 352 }, stuckPoint { 528, 515 }, triggerLevelPoint { 344, 361 };
inline const juce::Point<int> sizeKnobCentre { 416, 440 }, helpKey { 575, 590 };

// Clicks that each move one radio parameter, in an order where every click changes something.
struct RadioClick
{
    const char* name;
    juce::Point<int> point;
    int parameter;
    int index;
};

inline const RadioClick radioClicks[] {
    { "Alternating", alternatingPlate, triggerTypeIndex, 1 },
    { "Random", randomPlate, triggerTypeIndex, 2 },
    { "All", allPlate, triggerTypeIndex, 0 },
    { "Millisecond", millisecondPlate, modeIndex, 0 },
    { "Level", levelPlate, modeIndex, 2 },
    { "Small", smallKey, maxSizeIndex, 0 },
    { "Large", largeKey, maxSizeIndex, 2 },
    { "Medium", mediumKey, maxSizeIndex, 1 },
};

inline int choiceIndex (juce::AudioProcessor& processor, int parameter)
{
    return static_cast<juce::AudioParameterChoice*> (processor.getParameters()[parameter])->getIndex();
}

// The editor of a fresh processor on a real window, a host listening to its parameters, and
// the mouse events a user's hand produces, delivered through the window's peer.
class EditorOnDesktop : public testing::Test
{
protected:
    void SetUp() override
    {
        editor.reset (static_cast<UlvaneAudioProcessorEditor*> (processor.createEditor()));
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->seedRandom (7);
        tick();
        processor.addListener (&ear);
    }

    void TearDown() override
    {
        processor.removeListener (&ear);
        editor = nullptr;
    }

    void tick() { editor->timerCallback(); }

    void mouse (juce::Point<int> position, juce::ModifierKeys modifiers) { sendMouse (*editor, position, modifiers); }

    void press (juce::Point<int> p, juce::ModifierKeys extra = {})
    {
        mouse (p, extra);
        mouse (p, extra.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void release (juce::Point<int> p, juce::ModifierKeys extra = {}) { mouse (p, extra.withoutMouseButtons()); }

    void click (juce::Point<int> p)
    {
        press (p);
        release (p);
        tick();
    }

    UlvaneAudioProcessor processor;
    std::unique_ptr<UlvaneAudioProcessorEditor> editor;
    HostEar ear;
};
