// Fuzz target: the LZHUF encoder over arbitrary bytes, handed over in fills of
// odd sizes. The stream must decode to the input, and be the same however the
// input was handed over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fm/crypt/lzhuf.h"

namespace {

class FuzzCodec : public wyn::CodecStream {
public:
    FuzzCodec(const uint8_t* data, size_t size, size_t fill) : data_(data), size_(size), fill_(fill) {}
    std::vector<uint8_t> out;

protected:
    int32_t ReadBlock(uint8_t* buffer, uint32_t count) override {
        size_t n = count < size_ - pos_ ? count : size_ - pos_;
        if (n > fill_) n = fill_;
        if (n > 0) std::memcpy(buffer, data_ + pos_, n);
        pos_ += n;
        return static_cast<int32_t>(n);
    }
    uint32_t WriteBlock(uint8_t* buffer, uint32_t count) override {
        out.insert(out.end(), buffer, buffer + count);
        return count;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t fill_;  // the most one fill hands out, so pieces end in odd places
    size_t pos_ = 0;
};

std::vector<uint8_t> Compress(const uint8_t* data, size_t size, size_t fill) {
    FuzzCodec codec(data, size, fill);
    uint32_t coded = 0;
    if (!codec.Compress(static_cast<uint32_t>(size), coded) || coded + 4 != codec.out.size()) std::abort();
    return codec.out;
}

void ExpectDecodes(const std::vector<uint8_t>& stream, const uint8_t* data, size_t size) {
    FuzzCodec codec(stream.data(), stream.size(), stream.size() + 1);
    if (!codec.Decompress(static_cast<uint32_t>(size))) std::abort();
    if (codec.out.size() != size || (size > 0 && std::memcmp(codec.out.data(), data, size) != 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> stream = Compress(data, size, 1 + size % 10240);
    ExpectDecodes(stream, data, size);
    if (Compress(data, size, 10240) != stream) std::abort();
    return 0;
}
