// Extended memory as an XMS driver offers it: blocks allocated in kilobytes,
// named by 16-bit handles, resized, freed, and reached only by moving bytes in
// and out. The memory is emulated in the process; its capacity is a setting.
// Blocks left allocated at the end of a launcher session can be stored in a
// directory and brought back by the next run under the same handles, as they
// would have stayed in a real machine's extended memory.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/dos_code.h"

namespace wyn {

// XMS driver error codes (returned in BL by the real driver).
enum XmsError : uint8_t {
    kXmsOk = 0x00,
    kXmsNotImplemented = 0x80,  // no driver
    kXmsOutOfMemory = 0xA0,
    kXmsOutOfHandles = 0xA1,
    kXmsInvalidHandle = 0xA2,
    kXmsInvalidOffset = 0xA4,
    kXmsInvalidLength = 0xA7,
};

class ExtendedMemory {
public:
    static constexpr uint32_t kDefaultCapacityKb = 32768;
    static constexpr int kDefaultHandles = 64;

    explicit ExtendedMemory(uint32_t capacityKb = kDefaultCapacityKb) : capacityKb_(capacityKb) {}

    // Whether the driver answers at all (INT 2Fh 4300h). Switching it off keeps the blocks.
    bool Present() const { return present_; }
    void SetPresent(bool present) { present_ = present; }

    uint32_t CapacityKb() const { return capacityKb_; }
    // A capacity below what is in use leaves the blocks alone; free memory is then 0.
    void SetCapacityKb(uint32_t kb) { capacityKb_ = kb; }
    void SetMaxHandles(int handles) { maxHandles_ = handles < 1 ? 1 : (handles > 0xFFFF ? 0xFFFF : handles); }

    // Query free extended memory (function 08h). The emulation never fragments,
    // so the largest free block is all that is free.
    uint32_t FreeKb() const { return usedKb_ >= capacityKb_ ? 0 : capacityKb_ - usedKb_; }
    uint32_t LargestFreeKb() const { return FreeKb(); }
    int HandlesInUse() const { return static_cast<int>(blocks_.size()); }

    // Function 09h: a new block of kb kilobytes, its bytes zero. handle is set on success.
    XmsError Allocate(uint32_t kb, uint16_t& handle);
    // Function 0Fh: grows or shrinks the block, keeping its leading bytes.
    XmsError Reallocate(uint16_t handle, uint32_t kb);
    // Function 0Ah.
    XmsError Free(uint16_t handle);
    // Function 0Bh, one side being conventional memory. The whole range must lie inside the block.
    XmsError Write(uint16_t handle, uint32_t offset, const void* src, uint32_t length);
    XmsError Read(uint16_t handle, uint32_t offset, void* dst, uint32_t length) const;
    // Function 0Eh: the size of a block in kilobytes (0 for an unknown handle).
    uint32_t BlockKb(uint16_t handle) const;
    bool ValidHandle(uint16_t handle) const { return present_ && blocks_.count(handle) != 0; }

    // Stores every allocated block in hostDir (one file, replaced atomically;
    // removed when no block is left). Returns a DOS code.
    [[nodiscard]] DosCode SaveTo(const std::string& hostDir) const;
    // Brings back the blocks SaveTo stored, under their handles; a damaged file
    // restores nothing. Blocks that clash with live handles or exceed the free
    // capacity are skipped. Returns 0 (also when there is no file) or an errno value.
    int LoadFrom(const std::string& hostDir);
    static constexpr const char* kStoreFileName = "xms-blocks";
    // The bytes of a store as SaveTo writes them; LoadFrom after reading the file.
    std::vector<uint8_t> StoreBytes() const;
    int RestoreFrom(std::span<const uint8_t> store);

private:
    bool present_ = true;
    uint32_t capacityKb_;
    uint32_t usedKb_ = 0;
    int maxHandles_ = kDefaultHandles;
    std::map<uint16_t, std::vector<uint8_t>> blocks_;
};

}  // namespace wyn
