// Where a LineFile gets its bytes from: a size and reads at an offset. The
// file adapter lives beside the DOS services; tests and small texts use memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "platform/dos/dos_code.h"

namespace wyn {

// A source's size, or why it has none: the DOS code of a failure, or kDosOk
// for a source that is no regular file (a pipe or a device) and so has no
// text to index.
struct SourceSize {
    std::optional<int64_t> bytes;
    DosCode error = kDosOk;
};

class LineSource {
public:
    virtual ~LineSource() = default;
    // Bytes in the source when asked.
    virtual SourceSize Size() = 0;
    // Reads up to n bytes at offset; got < n only at the end.
    virtual DosCode ReadAt(int64_t offset, uint8_t* buf, size_t n, size_t& got) = 0;
};

class MemoryLineSource final : public LineSource {
public:
    explicit MemoryLineSource(std::string bytes) : bytes_(std::move(bytes)) {}
    SourceSize Size() override { return {static_cast<int64_t>(bytes_.size())}; }
    DosCode ReadAt(int64_t offset, uint8_t* buf, size_t n, size_t& got) override {
        got = 0;
        if (offset < 0) return kDosReadPastEnd;
        if (static_cast<uint64_t>(offset) >= bytes_.size()) return kDosOk;
        got = std::min(n, bytes_.size() - static_cast<size_t>(offset));
        std::memcpy(buf, bytes_.data() + offset, got);
        return kDosOk;
    }

private:
    std::string bytes_;
};

}  // namespace wyn
