// The private names this program gives files beside a user's file while it
// works on it, and the sweep that removes what a killed run left under them.
//
//   ~WCxxxxx.TMP  new content being written (a copy's target, a save, a print);
//                 other letters than L are the same kind (older runs used them)
//   ~WLxxxxx.TMP  a symbolic link made beside the one it will replace
//   $WCxxxxx.$_$  an encrypted or decrypted copy being made
//   $WOxxxxx.$_$  an original set aside once its new version has its name,
//                 waiting to be wiped and erased (for Encrypt: plain text)
//
// xxxxx is five capital hex digits. Every name is a valid 8.3 name, so the
// DOS layer's name table of the directory holds them: a sweep finds them
// there and costs no listing of its own.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_code.h"

namespace wyn {

class Dos;

enum class DosTempKind : uint8_t { Content, Link, CryptCopy, CryptOriginal };

// The kind of one of our private names; nullopt for any other name (the
// pattern is exact: capitals only, five hex digits).
std::optional<DosTempKind> DosTempKindOf(std::string_view hostName);

// Calls make(name) with fresh names of a kind until it gives anything but
// kDosFileExists (a name already taken), at most 64 times; name is the last
// one tried. Returns what make returned.
[[nodiscard]] DosCode MakeDosTempName(DosTempKind kind, const std::function<DosCode(const std::string& name)>& make,
                                      std::string& name);

// The mode a private file is written under (its owner alone may see it).
constexpr mode_t kDosTempMode = 0600;

// Marks an open private file as in use for as long as fd (or a copy of it) is
// open, so that no sweep, by this run or another, takes it meanwhile.
void HoldDosTempFile(int fd);

// Whose original a set-aside file is: which job set it aside and the host
// name in the same directory that now holds its new version. Written on the
// file before it takes its $WO name, so a sweep can tell what it is.
enum class DosAsideJob : char { Unknown = 0, Encrypt = 'E', Decrypt = 'D' };
[[nodiscard]] DosCode MarkSetAside(const Dos& dos, std::string_view dosPath, DosAsideJob job, std::string_view forHostName);

// An original a killed run left set aside, found by a sweep and not removed:
// only the job that made it can tell whether its new version is whole. The
// first bytes and sizes of both files come along for that judgement.
struct DosSetAside {
    std::string hostName;           // the $WO (or $WC) name in the directory
    DosAsideJob job = DosAsideJob::Unknown;  // Unknown: no readable mark
    std::string forHostName;        // the name holding its new version
    std::vector<uint8_t> head, forHead;  // up to headBytes of each
    uint64_t size = 0, forSize = 0;
    bool forIsFile = false;         // the name holds a regular file of one link
};

struct DosSweepResult {
    int removed = 0;
    std::vector<DosSetAside> setAside;
};

// Removes this program's own temporary files that a killed run left in a host
// directory. A name is only taken when it has one of the patterns above and is
// ours beyond doubt: owned by this user, one link, changed before `since` (the
// start of the operation that sweeps), not locked by a writer still running,
// and of the kind its name says: a file of mode 0600 (new content, a copy being
// made) or a symbolic link (a link being made; it holds no lock, so it must
// also be older than a minute). Originals set aside are never removed here:
// they are returned (with what headBytes asks of them) for their job to judge.
// Anything else is left alone. The names come from the DOS layer's table of
// the directory (listed only when it is not current) and the table is kept
// current as they go.
DosSweepResult SweepOwnTemporaries(const Dos& dos, const std::string& hostDir, const struct timespec& since,
                                   size_t headBytes = 0);

}  // namespace wyn
