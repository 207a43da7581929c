#pragma once

#include "engine/Choices.h"
#include "engine/OnePoleSmoother.h"
#include "engine/RandomSource.h"
#include "engine/RelaxedAtomic.h"
#include "engine/SmoothedDelayLine.h"

#include <array>
#include <cstdint>
#include <vector>

// One channel of the effect: records its input continuously and, at each segment start, plays the
// most recent segment of it back (normally reversed) with short crossfades against a pass-through.
class ReverseEngine
{
public:
    // "Trigger Random" accepts a slot when a draw over 0 ... 32767 falls below this: about one in three.
    static constexpr int randomAcceptBelow = 10922;

    ReverseEngine (int capacity, double sampleRate);

    // Back to idle with the segment grid restarted; buffer contents are kept.
    void reset();

    // One block of one channel; input and output may be the same buffer.
    void process (int numSamples, const float* input, float* output);

    // Slows what is left of the current playback so that it lasts until a longer segment ends.
    void retargetPlaybackRate (int newLength);

    // Applies a length at once; lengths below 1 or at or beyond the capacity are ignored (returns false).
    bool setSegmentLength (int length);

    // Applies a length at the next segment start (at once while the engine is fresh).
    void requestSegmentLength (int length);

    void seedRandom (uint32_t seed);

    // What the block processing hands over before each block; the engine never changes these itself.
    void setTriggerType (TriggerType type) { triggerType = type; }
    void setTimeMode (TimeMode mode) { timeMode = mode; }
    void setTimeAlign (bool on) { timeAlign = on; }
    void setStuck (bool on) { stuck = on; }

    // Sample of the coming block at which the input level first rose above the trigger level, or
    // -1. Kept after the block, so that the window can light its trigger lamp from it.
    void setLevelTriggerIndex (int index) { levelTriggerIndex = index; }
    int getLevelTriggerIndex() const { return levelTriggerIndex.load(); }

    int getCapacity() const { return inputDelay.capacity; }
    int getSegmentLength() const { return segmentLength; }
    int getPendingLength() const { return pendingLength; }
    int getFadeLength() const { return fadeLength; }
    TimeMode getTimeMode() const { return timeMode; }
    bool isStuck() const { return stuck; }

    // Where the engine stands in its segment grid and crossfades.
    bool isPlayingSegment() const { return playingSegment; }
    int getSamplesIntoSegment() const { return samplesIntoSegment; }
    int getSamplesSinceStart() const { return samplesSinceStart; }
    int getFadePosition() const { return fadePosition; }
    bool hasCompletedSegment() const { return completedSegment; }
    bool isNextSegmentForward() const { return nextSegmentForward; }
    bool isFresh() const { return fresh; }

    // The recording and what is being played from it.
    const SmoothedDelayLine& getInputDelay() const { return inputDelay; }
    const ResidentSamples& getPlaybackBuffer() const { return playbackBuffer; }
    int getPlaybackLength() const { return playbackLength; }
    bool isPlaybackForward() const { return playbackIsForward; }
    const OnePoleSmoother<double>& getPlaybackRate() const { return playbackRate; }
    double getReadPosition() const { return readPosition; }

private:
    struct Gains
    {
        float thru, playback;
    };

    enum class Phase
    {
        idle,
        fadeIn,
        body,
        fadeOut
    };

    // Quiet stretches are processed in chunks of this many samples through the scratch buffers.
    static constexpr int chunkSize = 256;

    void processEventSample (int sampleIndex, int triggerIndex, const float* input, float* output);
    int quietSamplesFrom (int sampleIndex, int triggerIndex) const;
    void processQuiet (int numSamples, const float* input, float* output);
    void processQuietChunk (Phase phase, int numSamples, const float* input, float* output);
    void renderPlayback (int numSamples, float* destination);
    void applyGains (Phase phase, int numSamples, const float* played, const float* thru, float* output);
    Phase currentPhase() const;

    bool startsSegmentAt (int sampleIndex, int triggerIndex);
    bool slotAllowsStart (int triggerIndex);
    void startSegment();
    void captureInto (int length, bool forward);
    void replayFrozen (int captureLength);
    void applyPendingLength();
    Gains nextGains();
    float nextPlaybackSample();
    void reversePlayback();

    int samplesIntoSegment = 0;
    bool playingSegment = false;
    int segmentLength;
    int samplesSinceStart = 0;
    TriggerType triggerType = TriggerType::all;
    TimeMode timeMode = TimeMode::millisecond;
    int fadeLength;
    int fadePosition = 0;
    RelaxedAtomic<int> levelTriggerIndex { -1 }; // written by the audio thread, watched by the editor
    bool completedSegment = false;
    bool nextSegmentForward = false;
    SmoothedDelayLine inputDelay;
    int pendingLength = -1;
    int playbackLength;
    ResidentSamples playbackBuffer;
    OnePoleSmoother<double> playbackRate;
    double readPosition = 0;
    bool timeAlign = false;
    bool fresh = true;
    bool stuck = false;
    bool playbackIsForward = false;

    RandomSource random;
    std::array<float, chunkSize> delayedScratch {}, playedScratch {};
};
