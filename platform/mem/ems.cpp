/*
 * Emulates EMS handle and page-frame calls. Each handle owns separately allocated 16 KB pages,
 * usedPages_ counts them across all handles, and frame_ records which handle and logical page each
 * physical page shows. Calls that drop pages clear matching frame entries first.
 */
#include "platform/mem/ems.h"

namespace wyn {

// The first failing check decides the code: 3000 pages out of 2048 gives kEmsTooManyPages even
// when every handle is taken.
EmsError ExpandedMemory::Allocate(uint16_t pages, uint16_t& handle) {
    if (!present_) return kEmsMalfunction;
    if (pages == 0) return kEmsZeroPages;
    if (pages > totalPages_) return kEmsTooManyPages;
    if (pages > FreePages()) return kEmsNoFreePages;
    if (HandlesInUse() >= kMaxHandles) return kEmsOutOfHandles;
    // Handle 0 belongs to the operating system on a real driver.
    uint16_t h = 1;
    while (handles_.count(h) != 0) ++h;
    Handle& entry = handles_[h];
    // Page{} zeroes the bytes; each page sits behind its own pointer, so its address holds while
    // the vector grows.
    for (uint16_t i = 0; i < pages; ++i) entry.pages.push_back(std::make_unique<Page>(Page{}));
    usedPages_ += pages;
    handle = h;
    return kEmsOk;
}

EmsError ExpandedMemory::Reallocate(uint16_t handle, uint16_t pages) {
    if (!present_) return kEmsMalfunction;
    if (!Is40()) return kEmsUnsupported;
    auto it = handles_.find(handle);
    if (it == handles_.end()) return kEmsInvalidHandle;
    auto& list = it->second.pages;
    const auto old = static_cast<uint16_t>(list.size());
    if (pages > old) {
        const uint16_t more = static_cast<uint16_t>(pages - old);
        if (pages > totalPages_) return kEmsTooManyPages;
        if (more > FreePages()) return kEmsNoFreePages;
        for (uint16_t i = 0; i < more; ++i) list.push_back(std::make_unique<Page>(Page{}));
        usedPages_ += more;
    } else if (pages < old) {
        // Shrinking 5 pages to 2 clears frame entries for logical pages 2 to 4 and lowers
        // usedPages_ by 3; a size of 0 empties the handle.
        UnmapFrom(handle, pages);
        list.resize(pages);
        usedPages_ -= old - pages;
    }
    return kEmsOk;
}

EmsError ExpandedMemory::Free(uint16_t handle) {
    if (!present_) return kEmsMalfunction;
    auto it = handles_.find(handle);
    if (it == handles_.end()) return kEmsInvalidHandle;
    UnmapFrom(handle, 0);
    usedPages_ -= static_cast<uint32_t>(it->second.pages.size());
    handles_.erase(it);
    return kEmsOk;
}

EmsError ExpandedMemory::SetHandleName(uint16_t handle, std::string_view name) {
    if (!present_) return kEmsMalfunction;
    if (!Is40()) return kEmsUnsupported;
    auto it = handles_.find(handle);
    if (it == handles_.end()) return kEmsInvalidHandle;
    // Keeps the first 8 characters: LONGNAME123 becomes LONGNAME.
    it->second.name = std::string(name.substr(0, 8));
    return kEmsOk;
}

std::string ExpandedMemory::HandleName(uint16_t handle) const {
    auto it = handles_.find(handle);
    return it == handles_.end() ? std::string() : it->second.name;
}

uint16_t ExpandedMemory::HandlePages(uint16_t handle) const {
    auto it = handles_.find(handle);
    return it == handles_.end() ? 0 : static_cast<uint16_t>(it->second.pages.size());
}

EmsError ExpandedMemory::MapPage(int physical, uint16_t handle, uint16_t logical) {
    if (!present_) return kEmsMalfunction;
    auto it = handles_.find(handle);
    if (it == handles_.end()) return kEmsInvalidHandle;
    if (physical < 0 || physical >= kFramePages) return kEmsPhysicalPageRange;
    // Below 4.0, 0xFFFF has no special meaning and fails the logical range check.
    if (logical == 0xFFFF && Is40()) {
        frame_[static_cast<size_t>(physical)] = Mapping{};
        return kEmsOk;
    }
    if (logical >= it->second.pages.size()) return kEmsLogicalPageRange;
    frame_[static_cast<size_t>(physical)] = Mapping{handle, logical, true};
    return kEmsOk;
}

std::span<uint8_t> ExpandedMemory::FramePage(int physical) {
    if (!present_ || physical < 0 || physical >= kFramePages) return {};
    const Mapping& m = frame_[static_cast<size_t>(physical)];
    if (!m.mapped) return {};
    auto it = handles_.find(m.handle);
    // The mapping is checked against the handle's current pages; any mismatch yields an empty
    // span.
    if (it == handles_.end() || m.logical >= it->second.pages.size()) return {};
    Page& page = *it->second.pages[m.logical];
    return std::span<uint8_t>(page.data(), page.size());
}

void ExpandedMemory::UnmapFrom(uint16_t handle, uint16_t firstLogical) {
    for (Mapping& m : frame_)
        if (m.mapped && m.handle == handle && m.logical >= firstLogical) m = Mapping{};
}

}  // namespace wyn
