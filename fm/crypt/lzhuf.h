// The LZHUF codec: LZSS over a 4096-byte ring with adaptive Huffman coding of
// literals and match lengths, and fixed codes for the upper bits of match
// positions: the coded data is what LHarc stores as "-lh1-", preceded by the
// uncompressed length as a 4-byte little-endian number. Any -lh1- decoder reads
// what the encoder makes; which matches it picks is its own affair (see
// lzss_match_finder.h).
//
// A stream pulls its input through ReadBlock and pushes its output through
// WriteBlock, both supplied by the derived type, 10240 bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace wyn {

enum class CodecIo : uint8_t { Reading, Writing };

class CodecStream {
public:
    static constexpr size_t kBufferSize = 10240;

    CodecStream();
    virtual ~CodecStream();
    CodecStream(const CodecStream&) = delete;
    CodecStream& operator=(const CodecStream&) = delete;

    // Codes everything ReadBlock delivers, behind a length prefix of inputSize.
    // codedBytes gets the number of coded bytes after the prefix. False when
    // DataError was raised (the output is then incomplete).
    bool Compress(uint32_t inputSize, uint32_t& codedBytes);
    // Decodes one stream: reads the length prefix and produces that many bytes.
    // With expectedLength, a prefix of another value is a reading error (a
    // damaged or foreign stream) and nothing is decoded. A stream whose codes
    // run past the end of the input is a reading error too, so damaged input
    // can neither loop for long nor decode from bytes that are not there.
    bool Decompress(std::optional<uint32_t> expectedLength = std::nullopt);

    // Bytes taken from ReadBlock and handed to WriteBlock by the last run.
    uint64_t BytesIn() const;
    uint64_t BytesOut() const;
    // While Compress runs (as from WriteBlock): the input bytes coded so far,
    // and how many of the bytes coded from them are still held, not yet handed
    // to WriteBlock (the block being handed over counts as handed). Together
    // they say exactly how well the input has compressed so far, where the
    // counts of bytes read and written are some way apart.
    uint64_t BytesCoded() const;
    uint64_t CodedBytesHeld() const;
    // Set while Compress runs, clear while Decompress runs.
    bool Compressing() const { return compressing_; }
    // What went wrong in the last run, if anything.
    std::optional<CodecIo> Error() const { return error_; }

protected:
    // Fills up to count bytes; 0 at the end of the input, -1 on a read error.
    virtual int32_t ReadBlock(uint8_t* buffer, uint32_t count) = 0;
    // Takes count bytes (the stream may change them in place); returns how
    // many were accepted. Fewer than count is a write error.
    virtual uint32_t WriteBlock(uint8_t* buffer, uint32_t count) = 0;
    // Reports a failed fill or flush. The run stops and returns false; the
    // default only records it, so a derived type decides what the user sees.
    virtual void DataError(CodecIo which);

private:
    struct State;
    friend struct State;
    std::unique_ptr<State> state_;
    bool compressing_ = false;
    std::optional<CodecIo> error_;
};

}  // namespace wyn
