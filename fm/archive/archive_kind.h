// What the detection tests say a file is. Every consumer switches on these codes.
#pragma once

#include <cstdint>
#include <string_view>

namespace wyn {

using ArchiveKind = uint8_t;

inline constexpr ArchiveKind kNotArchive = 0;
inline constexpr ArchiveKind kArchiveArc = 1;             // ARC (PKPAK), plain, or after an image with a PKWARE marker
inline constexpr ArchiveKind kArchiveZip = 2;             // plain, or one byte after the image end
inline constexpr ArchiveKind kArchiveZipAtImageEnd = 3;   // exactly at the image end
inline constexpr ArchiveKind kArchiveLzh = 4;             // plain or self-extracting
inline constexpr ArchiveKind kArchiveArcSfx = 8;          // after an image with the PAK marker
inline constexpr ArchiveKind kArchiveArcAtImageEnd = 12;  // at the image end, no marker
inline constexpr ArchiveKind kArchiveArj = 16;            // plain or self-extracting
inline constexpr ArchiveKind kArchiveHost = 32;           // tar, 7-Zip, ISO 9660, cpio, ... (libarchive)
inline constexpr ArchiveKind kExeWithAppendedData = 125;  // not an archive

// The four header formats the readers know (ARC, ZIP, LZH, ARJ), and the archives libarchive reads.
enum class ArchiveFormat : uint8_t { None, Arc, Zip, Lzh, Arj, Host };

// The reader that serves a kind (None for 0, 125 and unknown codes).
ArchiveFormat FormatOfKind(ArchiveKind kind);

// The archiver name the viewer shows: "PAK/PKPak", "PKZip", "LHArc", "ARJ", else "Unknown"
// (a host archive's name depends on its content: see ReadArchiveListing).
std::string_view ArchiverDisplayName(ArchiveKind kind);

// True for a kind the viewer and the Archive panel can list.
inline bool IsListableKind(ArchiveKind kind) { return FormatOfKind(kind) != ArchiveFormat::None; }

}  // namespace wyn
