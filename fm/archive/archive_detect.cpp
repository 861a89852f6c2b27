#include "fm/archive/archive_detect.h"

#include "fm/archive/host_archive_reader.h"

#include <array>
#include <vector>

#include "fm/archive/archive_bytes.h"
#include "fm/archive/archive_common.h"
#include "fm/archive/zip_directory.h"
#include "platform/ascii_case.h"

namespace wyn {

using namespace archive_bytes;

namespace {

constexpr std::array<std::string_view, 5> kNeverArchive = {"EXE", "COM", "SYS", "OVL", "BAT"};

}  // namespace

bool HasNeverArchiveExtension(std::string_view path) {
    const size_t slash = path.find_last_of("\\/");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = name.substr(dot + 1);
    if (ext.size() != 3) return false;
    for (std::string_view never : kNeverArchive) {
        if (AsciiUpper(ext[0]) == never[0] && AsciiUpper(ext[1]) == never[1] && AsciiUpper(ext[2]) == never[2]) return true;
    }
    return false;
}

ArchiveKind DetectArchiveContent(ArchiveSource& src) {
    if (src.Size() <= 28) return kNotArchive;
    uint8_t b[64] = {};
    if (src.ReadAt(0, b, sizeof b) < 29) return kNotArchive;
    // The first lead byte that matches decides; a failed test is not passed on.
    if (b[0] == 0x1A) return PakHeaderTest(b) ? kArchiveArc : kNotArchive;
    if (b[0] == 'P') {
        return b[1] + b[2] + b[3] == 82 && b[14] + b[15] + b[16] + b[17] > 1 ? kArchiveZip : kNotArchive;
    }
    if (b[2] == '-') return LzhHeaderTest(b) ? kArchiveLzh : kNotArchive;
    if (b[0] == 0x60) return ArjHeaderTest(b) ? kArchiveArj : kNotArchive;
    return kNotArchive;
}

ArchiveKind DetectArchive(std::string_view path, ArchiveSource& src) {
    if (HasNeverArchiveExtension(path)) return kNotArchive;
    return DetectArchiveContent(src);
}

namespace {

// The self-extractor test; *refused is set when the image carries the marker
// that makes a file never an archive.
ArchiveKind SelfExtractorTest(ArchiveSource& src, bool* refused) {
    uint8_t head[6] = {};
    if (src.ReadAt(0, head, sizeof head) != 6 || head[0] != 'M' || head[1] != 'Z') return kNotArchive;
    const uint32_t end = ExeImageEnd(head);
    const uint32_t need = end + 30;
    if (need >= src.Size()) return kNotArchive;
    std::vector<uint8_t> image;
    if (!ReadWindow(src, 0, need, image) || image.size() != need) return kNotArchive;
    const uint8_t* b = image.data();
    const uint8_t* r = b + end;
    auto has = [&](std::string_view marker) { return SearchBytes(b, end, marker) != kSearchNotFound; };

    if (has("SYS")) {
        *refused = true;
        return kNotArchive;
    }
    if (has("LHA") || has("LHa")) return LzhHeaderTest(r) ? kArchiveLzh : kNotArchive;
    if (has("NoG")) return PakHeaderTest(r) ? kArchiveArcSfx : kNotArchive;
    if (has("PKW") || has("PKZ")) {
        if (r[0] == 7 && r[1] == 'P' && r[2] == 'K') {
            // A local header one byte after the image end (version 1.0).
            return r[3] + r[4] + r[5] == 17 && r[15] + r[16] + r[17] + r[18] > 1 ? kArchiveZip : kNotArchive;
        }
        if (r[0] == 'P' && r[1] == 'K') {
            // A local header exactly at the image end (version 2.0).
            return r[2] + r[3] + r[4] == 27 && r[14] + r[15] + r[16] + r[17] > 1 ? kArchiveZipAtImageEnd
                                                                                 : kNotArchive;
        }
        return PakHeaderTest(r) ? kArchiveArc : kNotArchive;
    }
    if (has("ARJ")) return ArjHeaderTest(r) ? kArchiveArj : kNotArchive;
    if (r[0] == 0x1A) return PakHeaderTest(r) ? kArchiveArcAtImageEnd : kNotArchive;
    return kExeWithAppendedData;
}

}  // namespace

ArchiveKind DetectSelfExtractor(ArchiveSource& src) {
    bool refused = false;
    return SelfExtractorTest(src, &refused);
}

bool HasZipEndRecord(ArchiveSource& src) {
    bool empty = false;
    return FindZipCentralByEndRecord(src, 0, &empty).has_value();
}

ArchiveKind ClassifyArchive(std::string_view path, ArchiveSource& src) {
    const ArchiveKind plain = DetectArchive(path, src);
    if (plain != kNotArchive) return plain;
    bool refused = false;
    const ArchiveKind sfx = SelfExtractorTest(src, &refused);
    if (sfx != kNotArchive && sfx != kExeWithAppendedData) return sfx;
    // The first-header tests miss ZIP archives whose first member has a CRC of 0
    // (an empty file or a directory first, a streamed member) and self-extractors
    // of other makers; every ZIP reader finds the archive from its end instead.
    if (!refused && HasZipEndRecord(src)) return kArchiveZip;
    // Last, the archives of other systems, by their content whatever the name.
    if (sfx == kNotArchive && !refused && IsHostArchive(src)) return kArchiveHost;
    return sfx;
}

}  // namespace wyn
