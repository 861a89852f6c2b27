// A codec stream over memory for the tests: input from a byte vector, output
// into another, with switches for failing reads and short writes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "fm/crypt/lzhuf.h"

namespace wyn::test {

class MemoryCodec : public CodecStream {
public:
    std::vector<uint8_t> input;
    std::vector<uint8_t> output;
    size_t readPos = 0;
    std::optional<size_t> failReadAt;   // a fill starting at or after this offset returns -1
    std::optional<size_t> shortWriteAt; // a flush reaching past this many bytes is accepted short
    int dataErrors = 0;
    size_t blockLimit = kBufferSize;    // largest fill handed out

    std::vector<uint8_t> Compress(const std::vector<uint8_t>& plain) {
        Reset(plain);
        uint32_t coded = 0;
        ok = CodecStream::Compress(static_cast<uint32_t>(plain.size()), coded);
        codedBytes = coded;
        return output;
    }
    std::vector<uint8_t> Decompress(const std::vector<uint8_t>& stream, std::optional<uint32_t> expected = {}) {
        Reset(stream);
        ok = CodecStream::Decompress(expected);
        return output;
    }

    bool ok = false;
    uint32_t codedBytes = 0;

protected:
    int32_t ReadBlock(uint8_t* buffer, uint32_t count) override {
        if (failReadAt && readPos >= *failReadAt) return -1;
        const size_t n = std::min({static_cast<size_t>(count), blockLimit, input.size() - readPos});
        std::copy_n(input.begin() + static_cast<long>(readPos), n, buffer);
        readPos += n;
        return static_cast<int32_t>(n);
    }
    uint32_t WriteBlock(uint8_t* buffer, uint32_t count) override {
        size_t n = count;
        if (shortWriteAt && output.size() + n > *shortWriteAt) n = *shortWriteAt - std::min(*shortWriteAt, output.size());
        output.insert(output.end(), buffer, buffer + n);
        return static_cast<uint32_t>(n);
    }
    void DataError(CodecIo) override { ++dataErrors; }

private:
    void Reset(const std::vector<uint8_t>& in) {
        input = in;
        output.clear();
        readPos = 0;
        dataErrors = 0;
    }
};

}  // namespace wyn::test
