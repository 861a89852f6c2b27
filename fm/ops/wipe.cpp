#include "fm/ops/wipe.h"

#include <algorithm>
#include <vector>

#include "platform/dos/dos.h"

namespace wyn {
namespace {

constexpr uint8_t kQuickPasses[] = {0xFF};
constexpr uint8_t kDodPasses[] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xF6};
// Large enough that the system calls cost little next to the disk.
constexpr size_t kWipeBlock = 256 * 1024;

int Overwrite(const Dos& dos, std::string_view path, std::span<const uint8_t> passes, const WipeProgress& progress) {
    DosFile f;
    if (const int rc = dos.Open(path, DosOpenMode::Write, f); rc != kDosOk) return rc;
    // The data of a file with several names belongs to all of them: only this name goes.
    if (f.LinkCount() > 1) return f.Close();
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
        int rc = f.Seek(0, DosSeek::Begin);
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

int WipeAndErase(const Dos& dos, std::string_view fullPath, WipeMethod method, const WipeProgress& progress) {
    const auto passes = WipePasses(method);
    if (!passes.empty()) {
        DosDirEntry entry;
        if (const int rc = dos.GetEntry(fullPath, entry); rc != kDosOk) return rc;
        // A link is erased as a link: the file it points to is someone else's.
        if (!entry.symlink && (entry.attr & kAttrDirectory)) return kDosAccessDenied;
        if (!entry.symlink) {
            if (const int rc = Overwrite(dos, fullPath, passes, progress); rc != kDosOk) return rc;
        }
    }
    return dos.Delete(fullPath);
}

}  // namespace wyn
