/*
 * Implements VirtualMemory: an allocation tries extended memory, then expanded memory, then a swap
 * file once the heap holds more than kHeapBeforeSwap bytes of blocks, then the heap, and records
 * where it went in a VPointer. XMS and the swap file grow in fixed steps and hand out ranges from
 * a FreeRangeTable. EMS keeps a used window and a live-byte count per page, and heap blocks are
 * vectors in a map keyed by block number. Free, copy-in and copy-out dispatch on the location byte
 * and check the address against that store before touching it, reporting a mismatch as a fatal
 * error naming the location and size.
 */
#include "common/vmem.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/byte_fields.h"
#include "common/ui/fatal_error.h"
#include "platform/mem/ems.h"
#include "platform/mem/heap_info.h"
#include "platform/host.h"
#include "platform/mem/xms.h"

namespace wyn {

namespace {

constexpr uint32_t kEmsPage = ExpandedMemory::kPageSize;
// Used only as the return code shown with fatal error 502.
constexpr int kDosSeekError = 25;

// XMS ranges are taken and freed in even lengths: 7 gives 8, 8 stays 8, and 65535 gives 65536,
// which the 32-bit result holds.
uint32_t EvenSize(uint16_t size) { return (static_cast<uint32_t>(size) + 1u) & ~1u; }
// An EMS address keeps the page number in the low word and the offset in the page in the high
// word: page 3 at offset 0x100 is 0x01000003.
uint16_t EmsPageOf(uint32_t address) { return static_cast<uint16_t>(address & 0xFFFF); }
uint16_t EmsOffsetOf(uint32_t address) { return static_cast<uint16_t>(address >> 16); }

}  // namespace

void EncodeVPointer(const VPointer& p, uint8_t* out) {
    const std::span<uint8_t> bytes(out, kVPointerBytes);
    Put16(bytes, 0, p.size);
    Put8(bytes, 2, p.location);
    Put32(bytes, 3, p.address);
}

VPointer DecodeVPointer(const uint8_t* in) {
    VPointer p;
    p.size = Le16(in);
    p.location = in[2];
    p.address = Le32(in + 3);
    return p;
}

// Any of the host's XMS, EMS or heap pointers may be null; each use below tests for that.
VirtualMemory::VirtualMemory(Host& host, FatalErrors& fatal)
    : fatal_(fatal), xms_(host.xms), ems_(host.ems), heap_(host.heap), swapDir_(HostTempDir(host.env)) {}

// Only handles actually obtained are freed, and the heap figure is credited with the size of every
// heap block still alive.
VirtualMemory::~VirtualMemory() {
    if (xmsHandle_ != 0 && xms_) xms_->Free(xmsHandle_);
    if (emsAllocated_ && ems_) ems_->Free(emsHandle_);
    if (heap_) {
        for (const auto& [id, bytes] : heapBlocks_) heap_->Give(static_cast<uint32_t>(bytes.size()));
    }
}

void VirtualMemory::ReportLoc(int number, const VPointer& p) {
    fatal_.ReportFatalError(number, "Loc = " + std::to_string(p.location) + ", size = " + std::to_string(p.size));
}

// ---- allocation -----------------------------------------------------------

bool VirtualMemory::VGetMem(VPointer& p, uint16_t size) {
    // p is emptied first, so a failed call leaves the empty VPointer and size 0 succeeds with it.
    p = VPointer{};
    if (size == 0) return true;
    uint32_t address = 0;
    uint8_t location = kVNone;
    // In heap-only mode the largest-block test is skipped. Otherwise the final heap attempt needs
    // a free heap block strictly larger than size.
    if (heapOnly_) {
        if (TakeHeap(size, address, false)) location = kVHeap;
    } else if (TakeXms(size, address)) {
        location = kVXms;
    } else if (TakeEms(size, address)) {
        location = kVEms;
    } else if (heapBytes_ > kHeapBeforeSwap && TakeSwap(size, address)) {
        location = kVSwap;
    } else if (TakeHeap(size, address, true)) {
        location = kVHeap;
    }
    // No store took the block: fatal error 400 and p stays empty.
    if (location == kVNone) {
        fatal_.ReportFatalError(400, "Unable to allocate Virtual Memory.");
        return false;
    }
    p = VPointer{size, location, address};
    return true;
}

// Without heap figures the heap is unlimited and the block is always made. Block numbers start at
// 1 and skip 0 and every number in use, so after wraparound a live block is never shadowed.
bool VirtualMemory::TakeHeap(uint16_t size, uint32_t& address, bool checkLargest) {
    if (heap_) {
        if (checkLargest && heap_->LargestBlock() <= size) return false;
        if (!heap_->Take(size)) return false;
    }
    while (nextHeapId_ == 0 || heapBlocks_.count(nextHeapId_) != 0) ++nextHeapId_;
    address = nextHeapId_++;
    // Zero-filled and exactly size bytes long; free and copy refuse a VPointer whose size differs
    // from this length.
    heapBlocks_[address].assign(size, 0);
    heapBytes_ += size;
    return true;
}

bool VirtualMemory::TakeXms(uint16_t size, uint32_t& address) {
    if (!xms_ || !xms_->Present()) return false;
    const uint32_t need = EvenSize(size);
    if (xmsHandle_ != 0 && !xms_->ValidHandle(xmsHandle_)) return false;  // lost: never reuse its offsets
    // First use allocates one 64 KB step and makes all of it a single free range starting at
    // offset 0.
    if (xmsHandle_ == 0) {
        uint16_t h = 0;
        if (xms_->Allocate(kXmsStepKb, h) != kXmsOk) return false;
        xmsHandle_ = h;
        xmsKb_ = kXmsStepKb;
        xmsFree_.Clear();
        xmsFree_.Release(0, kXmsStepKb * 1024u);
    }
    // A step of 64 KB always holds one more block, so one enlargement is enough.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The retry follows one growth. Example: with 128 KB held and no fitting range, the handle
        // grows to 192 KB and bytes 131072..196607 are released before the second Take.
        if (std::optional<uint32_t> at = xmsFree_.Take(need)) {
            address = *at;
            xmsBytes_ += need;
            return true;
        }
        // Growth stops at kXmsMaxKb, so at most 8192 / 64 = 128 steps.
        if (xmsKb_ + kXmsStepKb > kXmsMaxKb) return false;
        if (xms_->Reallocate(xmsHandle_, xmsKb_ + kXmsStepKb) != kXmsOk) return false;
        xmsFree_.Release(xmsKb_ * 1024u, kXmsStepKb * 1024u);
        xmsKb_ += kXmsStepKb;
    }
    return false;
}

// The version byte is BCD, and a low nibble above 9 is refused. Example: 0x32 reads as 32 and 0x40
// as 40, both accepted; 0x30 reads as 30 and is refused.
bool VirtualMemory::EmsUsable() const {
    if (!ems_ || !ems_->Present()) return false;
    const uint8_t bcd = ems_->Version();
    if ((bcd & 0x0F) > 9) return false;
    const int version = (bcd >> 4) * 10 + (bcd & 0x0F);
    return version >= 32 && version <= 40;
}

bool VirtualMemory::TakeEms(uint16_t size, uint32_t& address) {
    // Blocks of 16383 bytes and more never go to EMS; the budget is 506 pages less the reserve.
    if (size >= kEmsBlockLimit || !EmsUsable()) return false;
    const uint16_t budget = kEmsBudgetPages - kEmsReservePages;
    if (!emsAllocated_) {
        // EMS 4.0 grows the handle page by page; an older driver cannot, so it gets the budget at once.
        uint16_t pages = 1;
        if (!ems_->Is40()) pages = std::min(budget, ems_->FreePages());
        // An older driver with no free pages gives 0 pages, and EMS is then not used by this call.
        if (pages == 0) return false;
        uint16_t h = 0;
        if (ems_->Allocate(pages, h) != kEmsOk) return false;
        if (ems_->Is40()) ems_->SetHandleName(h, kEmsHandleName);
        emsHandle_ = h;
        emsAllocated_ = true;
        emsPages_.assign(pages, EmsPageUse{});
    }
    // Puts the block above the used window, growing hi, or else below it, lowering lo; a page
    // reset to 0..0 fills from the bottom up. used counts live bytes so the window can be reset
    // once all are freed.
    auto place = [&](size_t page) -> bool {
        EmsPageUse& u = emsPages_[page];
        uint16_t offset;
        if (kEmsPage - u.hi >= size) {
            offset = u.hi;
            u.hi = static_cast<uint16_t>(u.hi + size);
        } else if (u.lo >= size) {
            u.lo = static_cast<uint16_t>(u.lo - size);
            offset = u.lo;
        } else {
            return false;
        }
        u.used += size;
        emsBytes_ += size;
        address = static_cast<uint32_t>(page) | (static_cast<uint32_t>(offset) << 16);
        return true;
    };
    // First fit over the pages in order. Only a 4.0 driver adds a page, only within the budget,
    // and then only the new page is tried.
    for (size_t i = 0; i < emsPages_.size(); ++i)
        if (place(i)) return true;
    if (!ems_->Is40() || emsPages_.size() >= budget) return false;
    if (ems_->Reallocate(emsHandle_, static_cast<uint16_t>(emsPages_.size() + 1)) != kEmsOk) return false;
    emsPages_.emplace_back();
    return place(emsPages_.size() - 1);
}

bool VirtualMemory::TakeSwap(uint16_t size, uint32_t& address) {
    // The file is made on first need; if creation fails this call fails and a later call tries
    // again.
    if (!swap_) {
        swap_ = TempFile::Create(swapDir_);
        if (!swap_) return false;
        swapSize_ = 0;
        swapFree_.Clear();
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (std::optional<uint32_t> at = swapFree_.Take(size)) {
            address = *at;
            swapBytes_ += size;
            return true;
        }
        // Growth stops before swapSize_ would overflow 32 bits.
        if (swapSize_ > UINT32_MAX - kSwapStep) return false;
        // The filler is whatever the buffer holds; zeros here.
        static const std::vector<uint8_t> filler(kSwapStep, 0);
        uint32_t written = 0;
        // The file grows by writing kSwapStep bytes at its end; a failed or short write fails the
        // allocation and releases nothing.
        if (swap_->Write(swapSize_, filler.data(), kSwapStep, written) != kDosOk || written != kSwapStep) return false;
        swapFree_.Release(swapSize_, kSwapStep);
        swapSize_ += kSwapStep;
    }
    return false;
}

// ---- release --------------------------------------------------------------

bool VirtualMemory::XmsRangeValid(const VPointer& p) const {
    // The 64-bit sum keeps an address near the 32-bit limit from wrapping; the end is checked
    // against the handle's current size in bytes.
    return xmsHandle_ != 0 && static_cast<uint64_t>(p.address) + EvenSize(p.size) <= uint64_t{xmsKb_} * 1024u;
}

bool VirtualMemory::SwapRangeValid(const VPointer& p) const {
    return swap_.has_value() && static_cast<uint64_t>(p.address) + p.size <= swapSize_;
}

// p ends empty whatever happens, so freeing the same VPointer twice reaches the empty case the
// second time; an unmatched one reports 401 and is still emptied.
void VirtualMemory::VFreeMem(VPointer& p) {
    if (p.Empty()) return;
    bool ok = false;
    switch (p.location) {
        case kVHeap: {
            auto it = heapBlocks_.find(p.address);
            // The stored length must equal p.size, so a VPointer with the wrong size is refused.
            if (it != heapBlocks_.end() && it->second.size() == p.size) {
                heapBlocks_.erase(it);
                if (heap_) heap_->Give(p.size);
                heapBytes_ -= p.size;
                ok = true;
            }
            break;
        }
        case kVEms: {
            const uint16_t page = EmsPageOf(p.address), offset = EmsOffsetOf(p.address);
            if (page < emsPages_.size() && offset + uint32_t{p.size} <= kEmsPage) {
                EmsPageUse& u = emsPages_[page];
                // The freed bytes must lie inside the window. A block at the hi or lo end shrinks
                // the window from that end; one in the middle only lowers used, and its bytes come
                // back when the page empties and is reset.
                if (offset >= u.lo && offset + p.size <= u.hi && u.used >= p.size) {
                    u.used -= p.size;
                    emsBytes_ -= p.size;
                    if (u.used == 0) {
                        u = EmsPageUse{};
                    } else if (offset + p.size == u.hi) {
                        u.hi = offset;
                    } else if (offset == u.lo) {
                        u.lo = static_cast<uint16_t>(offset + p.size);
                    }
                    ok = true;
                }
            }
            break;
        }
        case kVSwap:
            // Succeeds only when the free-range table accepts the returned range.
            if (SwapRangeValid(p) && swapFree_.Release(p.address, p.size)) {
                swapBytes_ -= p.size;
                ok = true;
            }
            break;
        case kVXms:
            // Released with the same even length that TakeXms took.
            if (XmsRangeValid(p) && xmsFree_.Release(p.address, EvenSize(p.size))) {
                xmsBytes_ -= EvenSize(p.size);
                ok = true;
            }
            break;
        default:
            break;
    }
    if (!ok) ReportLoc(401, p);
    p = VPointer{};
}

// ---- copying --------------------------------------------------------------

bool VirtualMemory::EmsLocate(const VPointer& p, uint16_t length, uint8_t*& where) {
    // Every call maps into frame slot 0, so the returned pointer serves only the copy that follows
    // it.
    const uint16_t page = EmsPageOf(p.address), offset = EmsOffsetOf(p.address);
    if (!emsAllocated_ || page >= emsPages_.size() || offset + uint32_t{length} > kEmsPage) return false;
    if (ems_->MapPage(0, emsHandle_, page) != kEmsOk) return false;
    std::span<uint8_t> frame = ems_->FramePage(0);
    // A frame of any other size than one page is refused.
    if (frame.size() != kEmsPage) return false;
    where = frame.data() + offset;
    return true;
}

bool VirtualMemory::MoveToVMem(const void* src, VPointer& p, uint16_t size) {
    // n caps the copy at the block size; a shorter copy writes the first n bytes and leaves the
    // rest as they were.
    const uint16_t n = std::min(size, p.size);
    bool ok = false;
    switch (p.location) {
        case kVHeap: {
            auto it = heapBlocks_.find(p.address);
            if (it != heapBlocks_.end() && it->second.size() == p.size) {
                if (n) std::memcpy(it->second.data(), src, n);
                ok = true;
            }
            break;
        }
        case kVEms: {
            uint8_t* where = nullptr;
            if (EmsLocate(p, p.size, where)) {
                if (n) std::memcpy(where, src, n);
                ok = true;
            }
            break;
        }
        case kVSwap: {
            // A swap address outside the file is reported as 502 here, not as 402.
            if (!SwapRangeValid(p)) {
                fatal_.ReportFatalError(502, "Return Code: " + std::to_string(kDosSeekError));
                return false;
            }
            uint32_t written = 0;
            const DosCode rc = swap_->Write(p.address, src, n, written);
            // A short write counts as failure, and 503 reports how many bytes were written.
            if (rc != kDosOk || written != n) {
                fatal_.ReportFatalError(503, "Result Size: " + std::to_string(written));
                return false;
            }
            return true;
        }
        case kVXms:
            ok = XmsRangeValid(p) && xms_ && xms_->Write(xmsHandle_, p.address, src, n) == kXmsOk;
            break;
        default:
            // Only the empty VPointer counts as success here.
            ok = p.Empty();  // nothing to copy into nothing
            break;
    }
    if (!ok) ReportLoc(402, p);
    return ok;
}

bool VirtualMemory::GetFromVMem(VPointer& p, void* dst, uint16_t size) {
    // Counted on every call, failed ones and the empty VPointer included.
    ++reads_;
    const uint16_t n = std::min(size, p.size);
    bool ok = false;
    switch (p.location) {
        case kVHeap: {
            auto it = heapBlocks_.find(p.address);
            if (it != heapBlocks_.end() && it->second.size() == p.size) {
                if (n) std::memcpy(dst, it->second.data(), n);
                ok = true;
            }
            break;
        }
        case kVEms: {
            uint8_t* where = nullptr;
            if (EmsLocate(p, p.size, where)) {
                if (n) std::memcpy(dst, where, n);
                ok = true;
            }
            break;
        }
        case kVSwap: {
            // Swap reads go straight to the file; any failure, a missing file included, is fatal
            // error 500 with the DOS error number.
            const DosCode rc = swap_ ? swap_->Read(p.address, dst, n) : kDosInvalidHandle;
            if (rc != kDosOk) {
                fatal_.ReportFatalError(500, "Return Code: " + std::to_string(DosErrorNumber(rc)));
                return false;
            }
            return true;
        }
        case kVXms:
            ok = XmsRangeValid(p) && xms_ && xms_->Read(xmsHandle_, p.address, dst, n) == kXmsOk;
            break;
        default:
            ok = p.Empty();
            break;
    }
    if (!ok) ReportLoc(403, p);
    return ok;
}

bool VirtualMemory::MoveToVMem(std::span<const uint8_t> src, VPointer& p) {
    if (p.Empty()) return true;
    // The min never exceeds p.size, so the 16-bit cast keeps the value.
    const auto n = static_cast<uint16_t>(std::min<size_t>(src.size(), p.size));
    return MoveToVMem(src.data(), p, n);
}

bool VirtualMemory::GetFromVMem(VPointer& p, std::span<uint8_t> dst) {
    if (p.Empty()) return true;
    const auto n = static_cast<uint16_t>(std::min<size_t>(dst.size(), p.size));
    return GetFromVMem(p, dst.data(), n);
}

}  // namespace wyn
