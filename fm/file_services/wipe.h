// Overwriting a file in place before it is erased, so its old contents cannot
// be read back from the blocks it leaves behind. The one place wiping lives:
// the delete commands and the encryption commands both erase through it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/dos/dos_code.h"

namespace wyn {

class Dos;
class DosDirHandle;
struct DosDirEntry;

// Stored as one byte in the settings: 1 None, 2 Quick, 3 DOD.
enum class WipeMethod : uint8_t { None = 1, Quick = 2, Dod = 3 };

// A stored byte as a method; anything unknown wipes nothing.
WipeMethod WipeMethodFrom(uint8_t stored);
// The byte each pass writes over the whole file, in order (none for None).
std::span<const uint8_t> WipePasses(WipeMethod method);

// Bytes written so far (all passes) of the bytes the wipe will write.
using WipeProgress = std::function<void(uint64_t done, uint64_t total)>;

// Asked when a file to be wiped has other names (otherNames of them): true
// erases this name alone, with no wipe, as the data is theirs too; false keeps it.
using WipeOtherNames = std::function<bool(int64_t otherNames)>;

// Wipes an entry of an open directory (found by a listing or GetEntryIn) with
// every pass of the method, each pass flushed to the disk before the next
// starts, then erases it. The file is opened without following a link and
// checked to be that entry before a byte is written: when something else took
// its name meanwhile (a link, another file) nothing is written or erased and
// the result is kDosEntryReplaced. The file is never truncated or grown. Any
// failure stops at once and keeps the file (its contents may be partly
// overwritten). A symbolic link is erased as a link, never wiped. A file with
// other hard links is never wiped, as its data belongs to the other names too:
// otherNames decides whether this name goes (no answer: it goes), and when it
// says no, *kept is set and nothing changes. The caller clears a read-only
// attribute first. DOS code.
DosCode WipeAndEraseIn(const Dos& dos, const DosDirHandle& dir, const DosDirEntry& entry, WipeMethod method,
                       const WipeProgress& progress = {}, const WipeOtherNames& otherNames = {}, bool* kept = nullptr);

// The same for the file at a full DOS path (its directory opened for the one file).
DosCode WipeAndErase(const Dos& dos, std::string_view fullPath, WipeMethod method, const WipeProgress& progress = {});

}  // namespace wyn
