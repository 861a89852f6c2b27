// Extracting members of an archive read through libarchive into a host
// directory, so that nothing outside that directory is ever written:
// - a member path loses a leading "/" and its "." levels; one with a ".." level
//   is refused;
// - every directory on the way is opened without following links, so a link
//   the archive (or anyone) put there never leads a write elsewhere;
// - a symbolic link is made only when its target is relative, climbs ("..")
//   only before its first name and stays inside the destination; a hard link only to a member already extracted there;
//   devices, FIFOs and sockets are never made;
// - a file is written without a name (O_TMPFILE; where the file system has none,
//   under a new private name beside its target) and takes the target's name only
//   when complete (a replaced file is flushed to disk first), so a failure never
//   leaves part of a file nor harms the one it was to replace.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fm/archive/archive_source.h"
#include "platform/dos/dos_code.h"

namespace wyn {

// The levels a member path is extracted to; nullopt when it must be refused (a
// ".." level), empty when it names the destination itself.
std::optional<std::vector<std::string>> SafeMemberLevels(std::string_view stored);
// Whether a symbolic link stored at levels, pointing at target, stays inside.
bool LinkStaysInside(const std::vector<std::string>& levels, std::string_view target);

// What is refused on purpose, so the same member would be refused again.
enum class Refusal : uint8_t {
    None,
    Path,  // absolute or ".." path leading outside
    Link,  // a link that points outside, or at nothing extracted
    Type,  // a device, FIFO or socket
    Encrypted,  // its data needs a password
    Name,  // a name an archiver would take for more than that member (a wildcard, a list)
};

// Why a member could not be extracted: a refusal, or else the DOS code of the failure.
struct MemberFailure {
    DosCode code = kDosOk;
    Refusal refusal = Refusal::None;

    bool Refused() const { return refusal != Refusal::None; }
    bool operator==(const MemberFailure&) const = default;
};

// After a member that could not be extracted: the next member, the same one
// again (the archive is read again up to it; a refusal is never retried), or
// the end of the extraction.
enum class AfterFailure : uint8_t { GoOn, Retry, Stop };

// What an extraction asks and tells as it goes. shown is the member's path
// below the destination, "/" between levels (host text).
struct ExtractHooks {
    // A file of that name is there: true to replace it.
    std::function<bool(const std::string& shown)> replace;
    // A member begins (a file's size, 0 for a folder or a link), and bytes of a file
    // were written; false stops the extraction.
    std::function<bool(const std::string& shown, int64_t size)> begin;
    std::function<bool(int64_t bytes)> wrote;
    // A member could not be extracted: why, and what comes next (without the
    // hook: the next member).
    std::function<AfterFailure(const std::string& shown, MemberFailure why)> failed;
    // The path a member is written under, from its stored name (without the hook:
    // the stored name, as the archives of Linux hold host text).
    std::function<std::string(const std::string& stored)> hostName;
};

struct ExtractResult {
    int files = 0;       // files, links and directories written
    int failures = 0;    // members reported through failed and left out
    bool stopped = false;  // by a hook (a failure answered Stop included)
    bool damaged = false;  // the archive ended in damage
};

// Extracts the members whose keys (MemberKey of the stored name) are in wanted
// (every member when wanted is null) into the host directory destHost.
ExtractResult ExtractHostMembers(ArchiveSource& src, const std::string& destHost,
                                 const std::unordered_set<std::string>* wanted, ExtractHooks& hooks);

// What an archiver extracted into a private folder (open as from, on the
// destination's disk), moved into destHost under the same rule: folders made
// without going through a link, files and links renamed in (a link only when
// it stays inside), set-id bits dropped, anything else refused. What is not
// moved stays in the private folder, the caller's to remove.
ExtractResult MoveInExtracted(int from, const std::string& destHost, ExtractHooks& hooks);

}  // namespace wyn
