// What the Info and QuickView panels read, taken from the DOS services: drive
// figures, the "DirInfo" text of a directory, the start of a text file and the
// compression ratios of a ZIP archive's members.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fm/panels/panel_draw.h"
#include "platform/dos/host_read_file.h"

namespace wyn {

class Dos;

class DosPanelContent final : public PanelContent {
public:
    // freeMemory: the figure the Info panel shows as free RAM (the launcher's
    // count, or what the host has available when running on its own).
    DosPanelContent(const Dos& dos, std::function<int64_t()> freeMemory)
        : dos_(dos), freeMemory_(std::move(freeMemory)) {}

    bool DriveSpace(char drive, int64_t& total, int64_t& free) override;
    int64_t FreeMemory() override { return freeMemory_ ? freeMemory_() : 0; }
    std::optional<std::vector<std::string>> DirInfoLines(const std::string& dir, int maxLines,
                                                         const std::function<bool()>& stop) override;
    std::optional<std::vector<std::string>> ZipLines(const std::string& file, int maxLines,
                                                     const std::function<bool()>& stop) override;
    std::vector<std::string> TextLines(const std::string& file, int maxLines,
                                       const std::function<bool()>& stop) override;

private:
    // QuickView shows an archive again each time the cursor comes back to it: what was
    // read is kept while the file is the same version.
    struct ZipSeen {
        std::string host;
        HostFileVersion version;
        int maxLines = 0;
        std::optional<std::vector<std::string>> lines;
    };
    static constexpr size_t kZipsKept = 8;

    const Dos& dos_;
    std::function<int64_t()> freeMemory_;
    std::vector<ZipSeen> zipsSeen_;  // the most recent last
};

// The first lines of a DOS file (CR LF, LF or CR endings; at most maxLine
// bytes kept of each), read until there are enough or stop() says so.
// Empty when it cannot be read.
std::vector<std::string> ReadFirstLines(const Dos& dos, const std::string& path, int maxLines,
                                        const std::function<bool()>& stop, size_t maxLine = 255);
// One QuickView line of a ZIP member: the name padded to 12, the saving in
// percent with two decimals right-aligned in 8, and "%".
std::string ZipRatioLine(const std::string& name, uint32_t compressed, uint32_t uncompressed);

}  // namespace wyn
