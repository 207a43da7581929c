#pragma once

#include "engine/Choices.h"

// What the panel shows at one tick of the window, read once by the editor and handed whole to the
// screen and the help sheet, which never read the processor. The values are the parameters', except
// the sizes: those are the knobs' own (the parameter's value held to the knob's step), so that the
// screen's loop and the printed size follow what the knob shows.
struct PanelState
{
    TimeMode mode = TimeMode::millisecond;
    TriggerType triggerType = TriggerType::all;
    MaxSize maxSize = MaxSize::small;
    bool timeAlignOn = false;
    float triggerLevelValue = 0.0f; // dB
    float mixValue = 100.0f; // percent
    double sizeValue = 0.0; // 0..1 of the Max Size range
    double sizeBeatsValue = 0.0; // the note value's index
    double sizeBeatsMaximum = 1.0; // the last note value's index
    bool fastGlitch = false; // a Size knob is being turned: the screen glitches more often
};
