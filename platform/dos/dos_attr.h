// DOS attribute bytes over host files: read-only is the owner write bit, directory comes
// from stat, hidden/system/archive/80h live in user.DOSATTRIB as Samba writes it ("0x%x").
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_code.h"

namespace wyn {

// Samba's form of the attribute value, and its parse (leading "0x" hex digits; a binary
// blob that follows, as newer Samba versions write, is ignored).
std::string FormatDosAttrib(uint8_t attr);
std::optional<uint8_t> ParseDosAttrib(std::string_view value);

// The attribute byte of a host entry. hostName is its last component (for the dot rule).
uint8_t ReadDosAttr(const std::string& hostPath, std::string_view hostName, const struct stat& st,
                    bool useXattr);
// The same from an open descriptor of the entry (fd < 0: the bits without
// extended attributes).
uint8_t ReadDosAttrFd(int fd, std::string_view hostName, const struct stat& st, bool useXattr);
// The same for the entry hostName of an open directory, looked up in that
// directory and nowhere else (hostPath only where the system offers no way to
// name an entry by its directory's descriptor).
uint8_t ReadDosAttrAt(int dirFd, const std::string& hostPath, std::string_view hostName, const struct stat& st,
                      bool useXattr);
// The bits that come without extended attributes.
uint8_t FallbackDosAttr(std::string_view hostName, const struct stat& st);
// Sets the attribute byte; returns a DOS code. Directory and volume bits cannot be set on a
// file (kDosAccessDenied). Bits that cannot be stored (no xattr support) and differ from the
// fallback give kDosAccessDenied rather than a silent loss.
[[nodiscard]] DosCode WriteDosAttr(const std::string& hostPath, std::string_view hostName, uint8_t attr, bool useXattr);
// The same on an open file (used when a file is created with attributes).
[[nodiscard]] DosCode WriteDosAttrFd(int fd, std::string_view hostName, uint8_t attr, bool useXattr);

}  // namespace wyn
