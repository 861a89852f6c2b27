/*
 * Maps the detection codes onto the reader format that serves them, and names the archiver from
 * that format. Codes that share a format therefore share a name, such as 1, 8 and 12, which all
 * show "PAK/PKPak".
 */
#include "fm/archive/archive_kind.h"

namespace wyn {

ArchiveFormat FormatOfKind(ArchiveKind kind) {
    switch (kind) {
    case kArchiveArc:
    case kArchiveArcSfx:
    case kArchiveArcAtImageEnd: return ArchiveFormat::Arc;
    case kArchiveZip:
    case kArchiveZipAtImageEnd: return ArchiveFormat::Zip;
    case kArchiveLzh: return ArchiveFormat::Lzh;
    case kArchiveArj: return ArchiveFormat::Arj;
    case kArchiveHost: return ArchiveFormat::Host;
    // Codes 0 and 125 and any unlisted value land here, and IsListableKind reads that as not
    // listable.
    default: return ArchiveFormat::None;
    }
}

std::string_view ArchiverDisplayName(ArchiveKind kind) {
    switch (FormatOfKind(kind)) {
    case ArchiveFormat::Arc: return "PAK/PKPak";
    case ArchiveFormat::Zip: return "PKZip";
    case ArchiveFormat::Lzh: return "LHArc";
    case ArchiveFormat::Arj: return "ARJ";
    case ArchiveFormat::Host:
    case ArchiveFormat::None: break;
    }
    return "Unknown";
}

}  // namespace wyn
