// Fuzz target: the LZHUF decoder over arbitrary bytes. Whatever the length
// prefix claims, it must end with an error or with exactly that many bytes,
// and never make more output than the input's bits can code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fm/crypt/lzhuf.h"

namespace {

class FuzzCodec : public wyn::CodecStream {
public:
    FuzzCodec(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint64_t written = 0;

protected:
    int32_t ReadBlock(uint8_t* buffer, uint32_t count) override {
        const size_t n = count < size_ - pos_ ? count : size_ - pos_;
        if (n > 0) std::memcpy(buffer, data_ + pos_, n);
        pos_ += n;
        return static_cast<int32_t>(n);
    }
    uint32_t WriteBlock(uint8_t*, uint32_t count) override {
        written += count;
        return count;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzCodec codec(data, size);
    const bool ok = codec.Decompress();
    if (ok) {
        if (size < 4) std::abort();
        const uint32_t length = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24);
        if (codec.written != length) std::abort();
    }
    // One symbol takes at least one bit and makes at most 60 bytes.
    if (codec.written > static_cast<uint64_t>(size) * 8 * 60 + 60) std::abort();
    return 0;
}
