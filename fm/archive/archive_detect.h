// The two tests that classify a file: a plain archive by its first header, and
// a DOS executable with an archive appended by marker text inside its image.
#pragma once

#include <string_view>

#include "fm/archive/archive_kind.h"
#include "fm/archive/archive_source.h"

namespace wyn {

// True when the file name's extension is one that is never an archive:
// "EXE", "COM", "SYS", "OVL" or "BAT" (any case). Only the last path component
// counts, so a "." in a directory name changes nothing.
bool HasNeverArchiveExtension(std::string_view path);

// The plain test on content alone: 0, 1, 2, 4 or 16.
ArchiveKind DetectArchiveContent(ArchiveSource& src);

// The plain test: 0 for a never-archive extension (callers may skip opening the
// file by asking HasNeverArchiveExtension first), else DetectArchiveContent.
ArchiveKind DetectArchive(std::string_view path, ArchiveSource& src);

// The self-extractor test: 0, 1, 2, 3, 4, 8, 12, 16 or 125.
// Callers ask it only when DetectArchive returned 0.
ArchiveKind DetectSelfExtractor(ArchiveSource& src);

// True when the source ends in a ZIP end-of-central-directory record that
// leads to a central directory (or tells of an empty archive).
bool HasZipEndRecord(ArchiveSource& src);

// Both tests in the order every caller uses them; a file that neither takes
// (and whose image does not refuse it) is still a ZIP archive when it ends in
// a ZIP end record; a file none of those take is kArchiveHost when libarchive
// reads it (tar and its compressions, 7-Zip, ISO 9660, cpio, RPM, ar, ...).
ArchiveKind ClassifyArchive(std::string_view path, ArchiveSource& src);

}  // namespace wyn
