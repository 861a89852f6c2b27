// Overwriting a file in place before it is erased, so its old contents cannot
// be read back from the blocks it leaves behind. The one place wiping lives:
// the delete commands and the encryption commands both erase through it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace wyn {

class Dos;

// Stored as one byte in the settings: 1 None, 2 Quick, 3 DOD.
enum class WipeMethod : uint8_t { None = 1, Quick = 2, Dod = 3 };

// A stored byte as a method; anything unknown wipes nothing.
WipeMethod WipeMethodFrom(uint8_t stored);
// The byte each pass writes over the whole file, in order (none for None).
std::span<const uint8_t> WipePasses(WipeMethod method);

// Bytes written so far (all passes) of the bytes the wipe will write.
using WipeProgress = std::function<void(uint64_t done, uint64_t total)>;

// Wipes the file at a full DOS path with every pass of the method, each pass
// flushed to the disk before the next starts, then erases it. The file is
// never truncated or grown. Any failure stops at once and keeps the file (its
// contents may be partly overwritten). A symbolic link is erased as a link and
// a file with other hard links only loses this name: their data belongs to
// other names too. The caller clears a read-only attribute first. DOS code.
int WipeAndErase(const Dos& dos, std::string_view fullPath, WipeMethod method, const WipeProgress& progress = {});

}  // namespace wyn
