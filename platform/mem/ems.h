// Expanded memory as a LIM EMS driver offers it: 16 KB logical pages owned by
// handles, seen through a page frame of four 16 KB physical pages into which
// logical pages are mapped. Emulated in the process; absent unless switched on.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wyn {

// EMS driver status codes (AH after INT 67h).
enum EmsError : uint8_t {
    kEmsOk = 0x00,
    kEmsMalfunction = 0x80,  // also: no driver
    kEmsInvalidHandle = 0x83,
    kEmsUnsupported = 0x84,  // function not offered by this driver version
    kEmsOutOfHandles = 0x85,
    kEmsTooManyPages = 0x87,  // more than the driver has at all
    kEmsNoFreePages = 0x88,   // more than are unallocated
    kEmsZeroPages = 0x89,
    kEmsLogicalPageRange = 0x8A,
    kEmsPhysicalPageRange = 0x8B,
};

class ExpandedMemory {
public:
    static constexpr uint32_t kPageSize = 16384;
    static constexpr int kFramePages = 4;
    static constexpr uint16_t kDefaultTotalPages = 2048;
    static constexpr int kMaxHandles = 255;

    explicit ExpandedMemory(uint16_t totalPages = kDefaultTotalPages) : totalPages_(totalPages) {}

    // Whether a driver is installed ("EMMXXXX0" found). Off by default.
    bool Present() const { return present_; }
    void SetPresent(bool present) { present_ = present; }
    // Function 46h: the version in BCD (0x40 = 4.0, 0x32 = 3.2).
    uint8_t Version() const { return version_; }
    void SetVersion(uint8_t bcd) { version_ = bcd; }
    bool Is40() const { return version_ >= 0x40; }

    // Function 42h.
    uint16_t TotalPages() const { return totalPages_; }
    uint16_t FreePages() const { return usedPages_ >= totalPages_ ? 0 : static_cast<uint16_t>(totalPages_ - usedPages_); }
    void SetTotalPages(uint16_t pages) { totalPages_ = pages; }

    // Function 43h: a handle with pages logical pages (at least 1), their bytes zero.
    EmsError Allocate(uint16_t pages, uint16_t& handle);
    // Function 51h (EMS 4.0): grows or shrinks the handle; surviving pages keep their bytes.
    EmsError Reallocate(uint16_t handle, uint16_t pages);
    // Function 45h. Frame pages showing the handle's pages become unmapped.
    EmsError Free(uint16_t handle);
    // Function 5301h (EMS 4.0): up to 8 characters.
    EmsError SetHandleName(uint16_t handle, std::string_view name);
    std::string HandleName(uint16_t handle) const;
    uint16_t HandlePages(uint16_t handle) const;
    int HandlesInUse() const { return static_cast<int>(handles_.size()); }

    // Function 44h: shows logical page `logical` of the handle in physical page
    // `physical` (0..3). With EMS 4.0 logical 0xFFFF unmaps the physical page.
    EmsError MapPage(int physical, uint16_t handle, uint16_t logical);
    // The bytes the page frame shows at a physical page: the mapped logical page
    // itself (writes land in it), or an empty span when nothing is mapped there.
    // Valid until the next Free or Reallocate.
    std::span<uint8_t> FramePage(int physical);

private:
    using Page = std::array<uint8_t, kPageSize>;
    struct Handle {
        std::vector<std::unique_ptr<Page>> pages;
        std::string name;
    };
    struct Mapping {
        uint16_t handle = 0;
        uint16_t logical = 0;
        bool mapped = false;
    };
    void UnmapFrom(uint16_t handle, uint16_t firstLogical);

    bool present_ = false;
    uint8_t version_ = 0x40;
    uint16_t totalPages_;
    uint32_t usedPages_ = 0;
    std::map<uint16_t, Handle> handles_;
    std::array<Mapping, kFramePages> frame_{};
};

}  // namespace wyn
