/*
 * Implements the two sources and a window helper. The memory source copies straight from its span.
 * The host-file source serves small reads from one cached 64 KiB block, refilled at the requested
 * offset on a miss, while large reads bypass the cache. ReadWindow wraps either source into a
 * vector sized to what came back.
 */
#include "fm/archive/archive_source.h"

#include <algorithm>
#include <cstring>

namespace wyn {

int64_t MemorySource::ReadAt(uint64_t offset, void* buf, size_t n) {
    // An offset at or past the end reads 0 bytes, which is not an error.
    if (offset >= bytes_.size()) return 0;
    const size_t count = std::min<uint64_t>(n, bytes_.size() - offset);
    if (count > 0) std::memcpy(buf, bytes_.data() + offset, count);
    return static_cast<int64_t>(count);
}

DosCode HostFileSource::Open(const std::string& hostPath) {
    // Reopening drops the cache so no bytes of a previous file are served.
    cache_.clear();
    cacheLen_ = 0;
    return file_.Open(hostPath);
}

int64_t HostFileSource::ReadAt(uint64_t offset, void* buf, size_t n) {
    if (!file_.IsOpen()) return -1;
    // Reads over half a block go straight to the file, so n = 40000 skips the cache and leaves it
    // intact.
    if (n > kBlock / 2) return file_.ReadAt(offset, buf, n);
    const bool hit = cacheLen_ > 0 && offset >= cacheAt_ && offset - cacheAt_ + n <= cacheLen_;
    if (!hit) {
        cache_.resize(kBlock);
        const int64_t got = file_.ReadAt(offset, cache_.data(), kBlock);
        if (got < 0) {
            cacheLen_ = 0;
            return -1;
        }
        cacheAt_ = offset;
        cacheLen_ = static_cast<size_t>(got);
    }
    // After a refill at offset, this holds only when the file gave 0 bytes there, meaning at or
    // past its end.
    if (offset < cacheAt_ || offset - cacheAt_ >= cacheLen_) return 0;
    const size_t from = static_cast<size_t>(offset - cacheAt_);
    const size_t count = std::min(n, cacheLen_ - from);
    std::memcpy(buf, cache_.data() + from, count);
    return static_cast<int64_t>(count);
}

bool ReadWindow(ArchiveSource& src, uint64_t offset, size_t n, std::vector<uint8_t>& out) {
    out.resize(n);
    const int64_t got = n == 0 ? 0 : src.ReadAt(offset, out.data(), n);
    if (got < 0) {
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(got));
    return true;
}

}  // namespace wyn
