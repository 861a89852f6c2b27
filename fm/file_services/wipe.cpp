#include "fm/file_services/wipe.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace wyn {
namespace {

constexpr uint8_t kQuickPasses[] = {0xFF};
constexpr uint8_t kDodPasses[] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xF6};
// Large enough that the system calls cost little next to the disk.
constexpr size_t kWipeBlock = 256 * 1024;

DosCode Overwrite(const Dos& dos, const DosDirHandle& dir, const DosDirEntry& entry, std::span<const uint8_t> passes,
                  const WipeProgress& progress, const WipeOtherNames& otherNames, bool& kept) {
    DosFile f;
    if (const DosCode rc = dos.OpenIn(dir, entry, DosOpenMode::Write, f); rc != kDosOk) return rc;
    // The data of a file with several names belongs to all of them: at most this name goes.
    if (const int64_t links = f.LinkCount(); links > 1) {
        kept = otherNames && !otherNames(links - 1);
        return f.Close();
    }
    const int64_t size = f.Size();
    if (size < 0) {
        IgnoreError(f.Close());  // the size error is the one to report
        return kDosGeneralFailure;
    }
    const uint64_t fileSize = static_cast<uint64_t>(size);
    const uint64_t total = fileSize * passes.size();
    uint64_t done = 0;
    if (progress) progress(done, total);
    std::vector<uint8_t> block(static_cast<size_t>(std::min<uint64_t>(kWipeBlock, std::max<uint64_t>(fileSize, 1))));
    for (uint8_t pattern : passes) {
        std::fill(block.begin(), block.end(), pattern);
        DosCode rc = f.Seek(0, DosSeek::Begin);
        for (uint64_t at = 0; rc == kDosOk && at < fileSize;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), fileSize - at));
            rc = f.Write(block.data(), n);
            if (rc != kDosOk) break;
            at += n;
            done += n;
            if (progress) progress(done, total);
        }
        // Each pass reaches the disk before the next one, or they collapse in the cache.
        if (rc == kDosOk) rc = f.Flush();
        if (rc != kDosOk) {
            IgnoreError(f.Close());  // the write error is the one to report
            return rc;
        }
    }
    return f.Close();
}

}  // namespace

WipeMethod WipeMethodFrom(uint8_t stored) {
    switch (stored) {
        case 2: return WipeMethod::Quick;
        case 3: return WipeMethod::Dod;
        default: return WipeMethod::None;
    }
}

std::span<const uint8_t> WipePasses(WipeMethod method) {
    switch (method) {
        case WipeMethod::Quick: return kQuickPasses;
        case WipeMethod::Dod: return kDodPasses;
        case WipeMethod::None: break;
    }
    return {};
}

DosCode WipeAndEraseIn(const Dos& dos, const DosDirHandle& dir, const DosDirEntry& entry, WipeMethod method,
                       const WipeProgress& progress, const WipeOtherNames& otherNames, bool* kept) {
    if (kept) *kept = false;
    const auto passes = WipePasses(method);
    // A link is erased as a link: the file it points to is someone else's.
    if (!passes.empty() && !entry.symlink) {
        if (entry.attr & kAttrDirectory) return kDosAccessDenied;
        bool keep = false;
        if (const DosCode rc = Overwrite(dos, dir, entry, passes, progress, otherNames, keep); rc != kDosOk)
            return rc;
        if (keep) {
            if (kept) *kept = true;
            return kDosOk;
        }
    }
    return dos.DeleteIn(dir, entry);
}

DosCode WipeAndErase(const Dos& dos, std::string_view fullPath, WipeMethod method, const WipeProgress& progress) {
    // Nothing is written without passes: the erase by path is the whole job.
    if (WipePasses(method).empty()) return dos.Delete(fullPath);
    DosDirHandle dir;
    std::string name;
    if (const DosCode rc = dos.OpenParent(fullPath, dir, name); rc != kDosOk) return rc;
    DosDirEntry entry;
    if (const DosCode rc = dos.GetEntryIn(dir, name, entry); rc != kDosOk) return rc;
    return WipeAndEraseIn(dos, dir, entry, method, progress);
}

}  // namespace wyn
