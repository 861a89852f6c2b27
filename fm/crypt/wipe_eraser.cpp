#include "fm/crypt/wipe_eraser.h"

#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace wyn {
namespace {

constexpr uint8_t kQuickPasses[] = {0xFF};
constexpr uint8_t kDodPasses[] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xF6};
constexpr size_t kWipeBlock = 10240;

bool Overwrite(DosFile& f, uint64_t size, std::span<const uint8_t> passes) {
    std::vector<uint8_t> block(kWipeBlock);
    for (uint8_t pattern : passes) {
        std::fill(block.begin(), block.end(), pattern);
        if (f.Seek(0, DosSeek::Begin) != kDosOk) return false;
        for (uint64_t done = 0; done < size;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(kWipeBlock, size - done));
            if (f.Write(block.data(), n) != kDosOk) return false;
            done += n;
        }
        if (f.Flush() != kDosOk) return false;
    }
    return true;
}

}  // namespace

bool WipeEraser::EraseFile(std::string_view path, uint8_t wipeMethod, bool) {
    const std::string full = dos_.ExpandPath(path);
    bool ok = true;
    if (wipeMethod == 2 || wipeMethod == 3) {
        DosFile f;
        uint64_t size = 0;
        ok = dos_.FileSize(full, size) == kDosOk && dos_.Open(full, DosOpenMode::Write, f) == kDosOk &&
             Overwrite(f, size, wipeMethod == 2 ? std::span<const uint8_t>(kQuickPasses)
                                                : std::span<const uint8_t>(kDodPasses)) &&
             f.Close() == kDosOk;
    }
    if (ok) ok = dos_.Delete(full) == kDosOk;
    if (!ok && report_) report_("Unable to erase file|\"" + full + "\".");
    return ok;
}

}  // namespace wyn
