/*
 * Emulated XMS blocks live in a map from handle to a zero-filled byte vector whose size is a
 * multiple of 1024, and usedKb_ stays equal to the sum of those sizes in kilobytes through every
 * call that adds, resizes or removes a block. StoreBytes flattens the map into a little-endian
 * store that SaveTo writes whole; LoadFrom reads that file back through RestoreFrom, which
 * validates all of it before adding any block.
 */
#include "platform/mem/xms.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos_safe_write.h"
#include "platform/fd_io.h"

namespace wyn {

namespace {

// The eight-byte signature that StoreBytes writes first and RestoreFrom compares before anything
// else.
constexpr uint8_t kMagic[8] = {'W', 'Y', 'N', 'X', 'M', 'S', 1, 0};
constexpr uint32_t kMaxBlockKb = 0x3FFFFF;  // keeps byte sizes inside 32 bits

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
// Reads 1 to 4 bytes little-endian, starting from the highest byte: {0x34, 0x12} with bytes 2
// gives 0x1234.
uint32_t GetU(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

XmsError ExtendedMemory::Allocate(uint32_t kb, uint16_t& handle) {
    if (!present_) return kXmsNotImplemented;
    // A request of 0 kb passes these checks and takes a handle for an empty block.
    if (kb > kMaxBlockKb || kb > FreeKb()) return kXmsOutOfMemory;
    if (HandlesInUse() >= maxHandles_) return kXmsOutOfHandles;
    uint16_t h = 1;
    while (blocks_.count(h) != 0) ++h;  // lowest free number; maxHandles_ < 65536 keeps this in range
    blocks_[h].assign(static_cast<size_t>(kb) * 1024u, 0);
    usedKb_ += kb;
    handle = h;
    return kXmsOk;
}

XmsError ExtendedMemory::Reallocate(uint16_t handle, uint32_t kb) {
    if (!present_) return kXmsNotImplemented;
    auto it = blocks_.find(handle);
    if (it == blocks_.end()) return kXmsInvalidHandle;
    const uint32_t oldKb = static_cast<uint32_t>(it->second.size() / 1024u);
    // Shrinking always succeeds, while growth needs only the difference free: a 100 KB block grown
    // to 150 KB with 40 KB free fails, since 50 exceeds 40.
    if (kb > kMaxBlockKb || (kb > oldKb && kb - oldKb > FreeKb())) return kXmsOutOfMemory;
    it->second.resize(static_cast<size_t>(kb) * 1024u, 0);
    usedKb_ = usedKb_ - oldKb + kb;
    return kXmsOk;
}

XmsError ExtendedMemory::Free(uint16_t handle) {
    if (!present_) return kXmsNotImplemented;
    auto it = blocks_.find(handle);
    if (it == blocks_.end()) return kXmsInvalidHandle;
    usedKb_ -= static_cast<uint32_t>(it->second.size() / 1024u);
    blocks_.erase(it);
    return kXmsOk;
}

XmsError ExtendedMemory::Write(uint16_t handle, uint32_t offset, const void* src, uint32_t length) {
    if (!present_) return kXmsNotImplemented;
    auto it = blocks_.find(handle);
    if (it == blocks_.end()) return kXmsInvalidHandle;
    const uint64_t size = it->second.size();
    // Offset is tested first so size - offset cannot wrap; with a 2048-byte block, offset 2048 and
    // length 0 succeed, while length 1 gives kXmsInvalidLength.
    if (offset > size) return kXmsInvalidOffset;
    if (length > size - offset) return kXmsInvalidLength;
    if (length) std::memcpy(it->second.data() + offset, src, length);
    return kXmsOk;
}

XmsError ExtendedMemory::Read(uint16_t handle, uint32_t offset, void* dst, uint32_t length) const {
    if (!present_) return kXmsNotImplemented;
    auto it = blocks_.find(handle);
    if (it == blocks_.end()) return kXmsInvalidHandle;
    const uint64_t size = it->second.size();
    if (offset > size) return kXmsInvalidOffset;
    if (length > size - offset) return kXmsInvalidLength;
    if (length) std::memcpy(dst, it->second.data() + offset, length);
    return kXmsOk;
}

uint32_t ExtendedMemory::BlockKb(uint16_t handle) const {
    auto it = blocks_.find(handle);
    return it == blocks_.end() ? 0 : static_cast<uint32_t>(it->second.size() / 1024u);
}

DosCode ExtendedMemory::SaveTo(const std::string& hostDir) const {
    const std::string final = hostDir + "/" + kStoreFileName;
    // With no block left the store is removed, and a store that is already absent counts as
    // success.
    if (blocks_.empty()) {
        if (::unlink(final.c_str()) != 0 && errno != ENOENT) return DosCodeFromErrno(errno);
        return kDosOk;
    }
    const std::vector<uint8_t> out = StoreBytes();
    // A failure leaves the old store whole, and a kill leaves no part of the new one.
    return WriteWholeHostFile(final, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()), 0600,
                              true);
}

int ExtendedMemory::LoadFrom(const std::string& hostDir) {
    const std::string path = hostDir + "/" + kStoreFileName;
    // O_NOFOLLOW refuses a symbolic link as the store, and O_NONBLOCK keeps the open from waiting
    // on a FIFO placed there; the file's type and owner are checked next.
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    // A missing store is not an error: 0 means there is nothing to load.
    if (!file.Valid()) return errno == ENOENT ? 0 : errno;
    const int fd = file.Get();
    struct stat st {};
    std::string data;
    int err = 0;
    if (::fstat(fd, &st) != 0) {
        err = errno;
    } else if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        err = EPERM;  // only a regular file of our own is trusted
    } else {
        // Nothing larger than the whole capacity plus headers can be a store of ours.
        const uint64_t limit = static_cast<uint64_t>(capacityKb_) * 1024u + 10 + 6u * 65536u;
        if (static_cast<uint64_t>(st.st_size) > limit) {
            err = EFBIG;
        } else {
            data.resize(static_cast<size_t>(st.st_size));
            size_t got = 0;
            while (got < data.size()) {
                const ssize_t r = ::read(fd, data.data() + got, data.size() - got);
                if (r < 0 && errno == EINTR) continue;
                // A read that returns 0 before the size fstat reported (the file shrank) ends as
                // EIO, so a partial store is never parsed.
                if (r <= 0) {
                    err = r < 0 ? errno : EIO;
                    break;
                }
                got += static_cast<size_t>(r);
            }
        }
    }
    if (err != 0) return err;

    return RestoreFrom(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

std::vector<uint8_t> ExtendedMemory::StoreBytes() const {
    // Layout: magic, block count (16 bits), then per block handle (16), size in bytes (32), bytes.
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    // Map iteration writes blocks in ascending handle order; one 1 KB block under handle 3 makes 8
    // + 2 + 6 + 1024 = 1040 bytes.
    PutU16(out, static_cast<uint16_t>(blocks_.size()));
    for (const auto& [h, bytes] : blocks_) {
        PutU16(out, h);
        PutU32(out, static_cast<uint32_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

int ExtendedMemory::RestoreFrom(std::span<const uint8_t> store) {
    const uint8_t* p = store.data();
    const size_t n = store.size();
    if (n < 10 || std::memcmp(p, kMagic, sizeof kMagic) != 0) return EINVAL;
    const uint32_t count = GetU(p + 8, 2);
    // Check the whole file before taking anything from it.
    struct Entry {
        uint16_t handle;
        size_t offset;
        uint32_t size;
    };
    std::vector<Entry> entries;
    size_t pos = 10;
    for (uint32_t i = 0; i < count; ++i) {
        if (n - pos < 6) return EINVAL;
        const auto h = static_cast<uint16_t>(GetU(p + pos, 2));
        const uint32_t size = GetU(p + pos + 2, 4);
        pos += 6;
        // Each size must be a whole number of kilobytes and fit in the bytes still unread, so pos
        // never passes n and n - pos cannot wrap; trailing bytes are refused below.
        if (h == 0 || size % 1024u != 0 || size > n - pos) return EINVAL;
        entries.push_back({h, pos, size});
        pos += size;
    }
    if (pos != n) return EINVAL;
    for (const Entry& e : entries) {
        const uint32_t kb = e.size / 1024u;
        // Handles already live (a repeat inside the same store included), blocks beyond the free
        // capacity and blocks past the handle limit are each skipped, and the call still returns
        // 0.
        if (blocks_.count(e.handle) != 0 || kb > FreeKb() || HandlesInUse() >= maxHandles_) continue;
        blocks_[e.handle].assign(p + e.offset, p + e.offset + e.size);
        usedKb_ += kb;
    }
    return 0;
}

}  // namespace wyn
