/*
 * Decodes FLAC with libFLAC behind the framework's audio reader interface. createReaderFor looks
 * for the marker at the head of the stream, then hands the stream to a reader whose callbacks let
 * the decoder pull bytes in and push samples and stream details out. A read request drives the
 * decoder frame by frame into a buffer of pending samples and is served from there. What was
 * decoded beyond the request stays in that buffer, so blocks read in order need no seek. Once
 * damage has been noted, later reads of the same reader fail too.
 */
#include "FlacFormat.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <vector>

namespace render
{
namespace
{
// The callbacks are static and reach the object through the client data pointer, so it must stay
// at one address for as long as the decoder lives.
class FlacReader : public juce::AudioFormatReader
{
public:
    explicit FlacReader (juce::InputStream* stream)
        : juce::AudioFormatReader (stream, "FLAC"),
          decoder (FLAC__stream_decoder_new())
    {
        // Without a decoder `ok` stays false, and createReaderFor gives the reader up.
        if (decoder == nullptr)
            return;

        const auto status =
            FLAC__stream_decoder_init_stream (decoder, readCallback, seekCallback, tellCallback, lengthCallback,
                                              eofCallback, writeCallback, metadataCallback, errorCallback, this);
        // The order of the tests matters: reading the metadata runs metadataCallback, which fills
        // in the sample rate and channel count that the last two tests look at.
        ok = status == FLAC__STREAM_DECODER_INIT_STATUS_OK
             && FLAC__stream_decoder_process_until_end_of_metadata (decoder) && sampleRate > 0 && numChannels > 0;
    }

    ~FlacReader() override
    {
        // The base class deletes the stream after this body has run, so the decoder goes while its
        // input still exists.
        if (decoder != nullptr)
            FLAC__stream_decoder_delete (decoder);
    }

    bool isOpen() const { return ok; }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // The damage flag is tested after decoding, because errorCallback can raise it during this
        // very call.
        if (! decodeUpTo (startSampleInFile, numSamples) || damaged)
            return false;

        // Falls short of numSamples only near the end of the file: of 1000 samples, a request for
        // 512 from 768 finds 232, and the other 280 are filled with silence below.
        const auto available =
            (int) std::clamp<juce::int64> (pendingStart + pendingLength() - startSampleInFile, 0, numSamples);
        const auto from = (size_t) (startSampleInFile - pendingStart);

        for (int ch = 0; ch < numDestChannels; ++ch)
        {
            // A null pointer stands for a channel the caller does not want.
            if (destChannels[ch] == nullptr)
                continue;

            int* dest = destChannels[ch] + startOffsetInDestBuffer;

            if (ch < (int) numChannels && available > 0)
                std::copy_n (pending[(size_t) ch].begin() + (std::ptrdiff_t) from, available, dest);

            // A channel the file does not have is silent from its first sample.
            std::fill (dest + (ch < (int) numChannels ? available : 0), dest + numSamples, 0);
        }

        return true;
    }

private:
    // Channel 0 speaks for the others; before the stream details have arrived there are no
    // channels and the length is 0.
    juce::int64 pendingLength() const { return pending.empty() ? 0 : (juce::int64) pending[0].size(); }

    // Makes the decoded samples cover as much of [start, start + count) as the file holds.
    bool decodeUpTo (juce::int64 start, int count)
    {
        // A start exactly at the end of the pending samples is still the next one the decoder
        // delivers, so only a jump backwards or past that end needs a seek.
        if (start < pendingStart || start > pendingStart + pendingLength())
        {
            for (auto& channel : pending)
                channel.clear();

            // Set before the seek, because the seek itself can deliver the first samples through
            // writeCallback, and they belong to this position.
            pendingStart = start;

            if (start < lengthInSamples && ! FLAC__stream_decoder_seek_absolute (decoder, (FLAC__uint64) start))
                return false;
        }

        // Samples before the request are not asked for again by a reader going forward.
        const auto stale = (std::ptrdiff_t) (start - pendingStart);

        for (auto& channel : pending)
            channel.erase (channel.begin(), channel.begin() + stale);

        pendingStart = start;

        // Frames are decoded whole, so samples may be left over: with frames of 4096 and requests
        // of 512, the first request decodes one frame and the next seven decode none.
        while (pendingLength() < count
               && FLAC__stream_decoder_get_state (decoder) != FLAC__STREAM_DECODER_END_OF_STREAM)
            if (! FLAC__stream_decoder_process_single (decoder))
                return false;

        // A stream that ends before its header's length is cut short.
        return pendingLength() >= std::clamp<juce::int64> (lengthInSamples - start, 0, count);
    }

    static FlacReader& self (void* clientData) { return *static_cast<FlacReader*> (clientData); }

    static FLAC__StreamDecoderReadStatus readCallback (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                       void* clientData)
    {
        // The cap of 1 << 20 bytes keeps the count within an int; the decoder asks again for the
        // rest.
        const auto got = self (clientData).input->read (buffer, (int) std::min<size_t> (*bytes, 1 << 20));
        *bytes = (size_t) std::max (0, got);
        // A negative count is passed on as 0 bytes and ends the stream like a zero one. If samples
        // are still due, the length test in decodeUpTo catches the shortfall.
        return got > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }

    static FLAC__StreamDecoderSeekStatus seekCallback (const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                                       void* clientData)
    {
        return self (clientData).input->setPosition ((juce::int64) offset) ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                                                                           : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }

    static FLAC__StreamDecoderTellStatus tellCallback (const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                                       void* clientData)
    {
        *offset = (FLAC__uint64) self (clientData).input->getPosition();
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__StreamDecoderLengthStatus lengthCallback (const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                           void* clientData)
    {
        *length = (FLAC__uint64) self (clientData).input->getTotalLength();
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }

    static FLAC__bool eofCallback (const FLAC__StreamDecoder*, void* clientData)
    {
        return self (clientData).input->isExhausted();
    }

    static FLAC__StreamDecoderWriteStatus writeCallback (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                         const FLAC__int32* const buffer[], void* clientData)
    {
        auto& reader = self (clientData);
        // A 16-bit sample moves up by 16 bits and a 24-bit one by 8, so a 16-bit value of 1
        // becomes 65536.
        const auto shift = 32 - (int) frame->header.bits_per_sample;

        // Left-justified in 32 bits, as the framework's integer readers deliver samples.
        for (unsigned ch = 0; ch < reader.numChannels && ch < frame->header.channels; ++ch)
        {
            auto& channel = reader.pending[ch];

            // The shift is done unsigned, so that negative samples keep their bit pattern without
            // shifting a signed value.
            for (unsigned i = 0; i < frame->header.blocksize; ++i)
                channel.push_back ((int) ((uint32_t) buffer[ch][i] << shift));
        }

        const auto& header = frame->header;
        // A sample number in the header gives the end directly, so a seek or a lost frame does not
        // throw the count off; otherwise the block is added to the running count.
        reader.decodedUpTo =
            (header.number_type == FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER ? (juce::int64) header.number.sample_number
                                                                         : reader.decodedUpTo)
            + header.blocksize;

        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void metadataCallback (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* clientData)
    {
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
            return;

        auto& reader = self (clientData);
        const auto& info = metadata->data.stream_info;
        reader.sampleRate = info.sample_rate;
        reader.numChannels = info.channels;
        reader.bitsPerSample = info.bits_per_sample;
        reader.lengthInSamples = (juce::int64) info.total_samples;
        reader.usesFloatingPointData = false;
        // One empty list per channel, which writeCallback then appends to by channel index.
        reader.pending.assign (info.channels, {});
    }

    // A frame that fails its checksum comes out as silence and a lost one is skipped: either way the
    // file is damaged. Bytes after the last sample (a tag some programs append) are no damage.
    static void errorCallback (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* clientData)
    {
        auto& reader = self (clientData);
        reader.damaged = reader.damaged || reader.decodedUpTo < reader.lengthInSamples;
    }

    FLAC__StreamDecoder* decoder;
    bool ok = false;
    std::vector<std::vector<int>> pending;
    juce::int64 pendingStart = 0;
    juce::int64 decodedUpTo = 0; // end of the last frame decoded, in samples per channel
    bool damaged = false;
};

bool startsWithFlacMarker (juce::InputStream& stream)
{
    // The position is put back after the peek, as the decoder has to see the marker itself.
    const auto start = stream.getPosition();
    char marker[4] {};
    const bool isFlac = stream.read (marker, 4) == 4 && std::equal (marker, marker + 4, "fLaC");
    stream.setPosition (start);
    return isFlac;
}
} // namespace

FlacFormat::FlacFormat()
    : juce::AudioFormat ("FLAC file", ".flac")
{}

juce::AudioFormatReader* FlacFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    if (startsWithFlacMarker (*sourceStream))
    {
        auto reader = std::make_unique<FlacReader> (sourceStream);

        if (reader->isOpen())
            return reader.release();

        // The reader owns the stream now; whether it goes with the reader is the caller's choice.
        if (! deleteStreamIfOpeningFails)
            reader->input = nullptr;

        return nullptr;
    }

    // No reader took the stream over, so it has to be deleted here when the caller has given it
    // up.
    if (deleteStreamIfOpeningFails)
        delete sourceStream;

    return nullptr;
}
} // namespace render
