#pragma once

// The latency a processor's audio thread settled on in its last block (or that a restore or a
// prepare set since), readable on the audio thread without a lock. The framework's own latency
// field reaches the host from the message thread a little later; a wrapper that reports latency
// from its audio thread after every block (the LV2 latency port) reads this instead, so the host
// sees the latency of the very block it ran.
class AudioThreadLatency
{
public:
    virtual int latencyOfLastBlock() const noexcept = 0;

protected:
    ~AudioThreadLatency() = default;
};
