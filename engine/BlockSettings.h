#pragma once

#include "engine/Choices.h"

// The nine parameters as one block of audio uses them. The processor reads them once per piece,
// so that a host changing a value mid-block cannot give a block whose engines, latency and delays
// follow different settings.
struct BlockSettings
{
    float size = 0.5f; // proportion of the Max Size range
    int sizeBeats = 7; // note value index
    float triggerLevelDb = -10.0f;
    TriggerType triggerType = TriggerType::all;
    TimeMode mode = TimeMode::beat;
    MaxSize maxSize = MaxSize::medium;
    bool timeAlign = false;
    float mixPercent = 100.0f;
    bool stuck = false;
};
