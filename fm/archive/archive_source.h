// The bytes an archive reader looks at. Readers never see a file system: they
// ask a source for its size and for bytes at an offset, so the same code lists
// a file on disk, a buffer in a test or a fuzzer's input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/dos_code.h"
#include "platform/dos/host_read_file.h"

namespace wyn {

class ArchiveSource {
public:
    virtual ~ArchiveSource() = default;
    virtual uint64_t Size() const = 0;
    // Copies up to n bytes from offset into buf; fewer only at the end of the
    // source. Returns the count, or -1 on an I/O error.
    virtual int64_t ReadAt(uint64_t offset, void* buf, size_t n) = 0;
};

// A source over bytes held by the caller (they must outlive the source).
class MemorySource final : public ArchiveSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    int64_t ReadAt(uint64_t offset, void* buf, size_t n) override;

private:
    std::span<const uint8_t> bytes_;
};

// A host file opened read-only. Header walks read many small windows close to
// each other, so reads are served from one cached block of the file.
class HostFileSource final : public ArchiveSource {
public:
    HostFileSource() = default;
    // Returns a DOS code.
    DosCode Open(const std::string& hostPath);
    bool IsOpen() const { return file_.IsOpen(); }
    uint64_t Size() const override { return file_.Size(); }
    int64_t ReadAt(uint64_t offset, void* buf, size_t n) override;

private:
    static constexpr size_t kBlock = 64 * 1024;
    HostReadFile file_;
    std::vector<uint8_t> cache_;
    uint64_t cacheAt_ = 0;
    size_t cacheLen_ = 0;
};

// Reads up to n bytes at offset into out (resized to what was read). Returns
// false only on an I/O error; a short read at the end of the source is not one.
bool ReadWindow(ArchiveSource& src, uint64_t offset, size_t n, std::vector<uint8_t>& out);

}  // namespace wyn
