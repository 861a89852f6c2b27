// Where a LineFile gets its bytes from: a size and reads at an offset. The
// file adapter lives beside the DOS services; tests and small texts use memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace wyn {

class LineSource {
public:
    virtual ~LineSource() = default;
    // Bytes in the source when asked; negative with a DOS code in *error when unknown.
    virtual int64_t Size(int* error) = 0;
    // Reads up to n bytes at offset; got < n only at the end. Returns a DOS code (0 = success).
    virtual int ReadAt(int64_t offset, uint8_t* buf, size_t n, size_t& got) = 0;
};

class MemoryLineSource final : public LineSource {
public:
    explicit MemoryLineSource(std::string bytes) : bytes_(std::move(bytes)) {}
    int64_t Size(int*) override { return static_cast<int64_t>(bytes_.size()); }
    int ReadAt(int64_t offset, uint8_t* buf, size_t n, size_t& got) override {
        got = 0;
        if (offset < 0) return 100;
        if (static_cast<uint64_t>(offset) >= bytes_.size()) return 0;
        got = std::min(n, bytes_.size() - static_cast<size_t>(offset));
        std::memcpy(buf, bytes_.data() + offset, got);
        return 0;
    }

private:
    std::string bytes_;
};

}  // namespace wyn
