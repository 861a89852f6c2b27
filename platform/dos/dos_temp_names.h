// The private names this program gives files beside a user's file while it
// works on it, and the sweep that removes what a killed run left under them.
//
//   ~WCxxxxx.TMP  new content being written (a copy's target, a save, a print)
//   ~WLxxxxx.TMP  a symbolic link made beside the one it will replace
//   ~WRxxxxx.TMP  the new and the old content of a file being rewritten in
//                 place, kept until it is whole (see dos_rewrite_keep.h)
//   $WCxxxxx.$_$  an encrypted or decrypted copy being made
//   $WOxxxxx.$_$  an original set aside once its new version has its name,
//                 waiting to be wiped and erased (for Encrypt: plain text)
//
// xxxxx is five capital hex digits. Every name is a valid 8.3 name, so the
// DOS layer's name table of the directory holds them: a sweep finds them
// there and costs no listing of its own.
//
// A name only says where to look. A file is ours only by the mark we write
// on it as it is made (an extended attribute holding this run's random token
// and the host's boot id); a user's file of such a name, mode and age carries
// none and is never touched. Where the file system keeps no extended
// attributes (and for links, which carry none), what looks like a leftover of
// ours is named to the user instead of removed.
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

enum class DosTempKind : uint8_t { Content, Link, CryptCopy, CryptOriginal, Rewrite };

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

// Makes a private file this run just created provably ours: holds it as above
// and writes our mark on it. Only for files we made: a file carrying the mark
// may be removed by a later sweep once nothing holds it. Returns whether the
// file system kept the mark.
bool ClaimDosTempFile(int fd);
// Takes our mark off a file that has taken a real name (best effort: a mark
// left on a real name is never looked at, as only private names are swept).
void UnclaimDosTempFile(int fd);
// The extended attribute our mark is kept in (never copied to another file).
inline constexpr std::string_view kDosTempMarkXattr = "user.WynFM.temp";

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
    // Leftovers that look like ours but cannot carry our mark (a file system
    // without extended attributes, a link): host names, for the user to judge.
    std::vector<std::string> unproven;
};

// Removes this program's own temporary files that a killed run left in a host
// directory. A name is only taken when it has one of the patterns above and is
// ours beyond doubt: a regular file carrying our mark (whatever mode it had
// reached), owned by this user, one link, changed before `since` (the start of
// the operation that sweeps), and not held by a writer still running. Links
// being made (older than a minute: they hold no lock) and files on a file
// system without extended attributes are returned as unproven instead.
// Originals set aside are never removed here, nor an unmarked encryption copy
// (it may be the original, swapped out just before a kill): they are returned
// (with what headBytes asks of them) for their job to judge. The keep of a
// rewrite in place is settled (see dos_rewrite_keep.h) and removed, or, when
// its file was changed by something else since, returned as unproven with the
// file. Anything else is left alone. The names come from the DOS layer's table of
// the directory (listed only when it is not current) and the table is kept
// current as they go.
DosSweepResult SweepOwnTemporaries(const Dos& dos, const std::string& hostDir, const struct timespec& since,
                                   size_t headBytes = 0);

}  // namespace wyn
