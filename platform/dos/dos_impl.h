// Inside of Dos, shared by its source files (not for use outside platform/).
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_dir_cache.h"
#include "platform/dos/drive_map.h"

namespace wyn {

struct Dos::Impl {
    explicit Impl(const std::vector<Dos::Drive>& drives) : map(drives) {}

    DriveMap map;
    bool useXattr = true;
    std::string cacheDir;
    // Look-ups only read, yet keep what they learnt about directories for the next one.
    mutable DosDirCache dirs;

    DriveMounter* mounter = nullptr;

    std::string Expand(std::string_view path) const;
    // kDosOk when the drive's files can be reached: a remote drive is mounted on its
    // first use. A failed mount is tried again only with retry.
    DosCode Reach(const DriveMap::Drive& drive, bool retry) const;

    // A DOS path resolved to the host, component by component.
    struct Resolved {
        char drive = 0;
        std::string host;        // full host path
        std::string parentHost;  // host directory holding it (empty at a root)
        std::string hostName;    // last host component (empty at a root)
        std::vector<std::string> dos;  // DOS names of the components
        bool exists = false;
        bool root = false;
    };
    // allowNew: a missing last component is the (DOS-truncated) name to create.
    DosCode Resolve(std::string_view dosPath, bool allowNew, Resolved& out) const;
    // The name a typed last component creates: cut to 8.3 (nullopt when DOS
    // refuses it), or in the Long names mode a name that is no DOS name as typed.
    std::optional<std::string> NameToCreate(std::string_view typed) const;
    bool longNames = false;

    // Renames an entry without replacing anything, keeping both directories' name
    // tables current. DOS code.
    DosCode RenameEntry(const std::string& fromDir, const std::string& fromName, const std::string& toDir,
                        const std::string& toName) const;

    // Fills a find entry from the host; false when the entry vanished. With
    // dirFd (an open directory holding it) the entry is looked at relative to
    // that, by hostName, its attributes too (hostPath only serves a system
    // without /proc).
    bool StatEntry(const std::string& hostPath, const std::string& hostName, DosDirEntry& out,
                   struct stat* stOut = nullptr, int dirFd = -1, DosEntryDetail detail = DosEntryDetail::Full) const;
    // The DOS names of a host path below a drive root ("a/b" -> {"a", "LONGDI~1"}).
    std::vector<std::string> DosNamesBelow(const std::string& root, const std::string& rest) const;
    // Moves the process's drives to where a host directory lies.
    void SetFromHostCwd(std::string_view hostCwd);
};

// Names of a host directory (without "." and ".."); returns 0 or a DOS code. When
// memory runs out midway the names read so far are kept and partial is set: a
// listing is cut short, never a reason to stop the program. faults (may be null)
// counts each name as one growth.
// Whether an entry of that host mode may be erased as a file: kDosOk, or
// kDosAccessDenied for a directory or a read-only file (a link always may).
DosCode ErasableMode(mode_t mode);

DosCode ListHostDir(const std::string& dir, std::vector<std::string>& names, DosFaults* faults, bool& partial);
// The same for an open directory, read through its descriptor.
DosCode ListHostDirAt(int dirFd, std::vector<std::string>& names, DosFaults* faults, bool& partial);

}  // namespace wyn
