// Giving a file its whole new content - a copy's target, an editor save, a
// printout to a file, a configuration file - so that nothing but the content
// changes and nothing is lost on the way:
//
// - A name that holds nothing yet gets a file written beside it with no name
//   at all where the file system can make one, linked in under the real name
//   only when complete and never over something that appeared meanwhile; a
//   program killed half-way leaves nothing. Elsewhere the file is written
//   under a private temporary name ("~WCxxxxx.TMP", see dos_temp_names.h;
//   0600 while written, marked as ours and locked by the writer), so a kill
//   leaves at worst such a file, never half a file under the real name.
// - An existing file keeps its owner, group, permission bits and extended
//   attributes (the DOS attributes and access lists among them): the new
//   content is written beside it as above, given all of those, and renamed
//   over it in one step, so a failure at any point leaves the old content.
// - A file that other names share (a symbolic link to it, or hard links), or
//   one whose owner a new file could not keep, or one in a directory that
//   takes no new files, is written in place through its own name, so it keeps
//   its inode and every name sees the new content. The content is complete in
//   an unseen scratch file first and the room for it is claimed before the
//   first byte of the old content is overwritten, so a full disk, a failed
//   read or an abort leaves the old content. While it is overwritten, the old
//   content waits on the disk beside it (see dos_rewrite_keep.h): a write that
//   fails half-way is undone, and a kill is undone by the next run's sweep.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/dos_code.h"
#include "platform/fd_io.h"

namespace wyn {

class Dos;

class ContentReplacement {
public:
    explicit ContentReplacement(const Dos& dos) : dos_(dos) {}
    ~ContentReplacement() { Discard(); }
    ContentReplacement(const ContentReplacement&) = delete;
    ContentReplacement& operator=(const ContentReplacement&) = delete;

    // What Open does about a name that something holds already.
    enum class IfTaken : uint8_t {
        Replace,  // its content is replaced (or, nameOnly, the name)
        Refuse,   // kDosFileExists, at Open or at Commit
        // kDosFileExists at Commit only: for a name in a directory the caller
        // made and fills alone. The exclusive naming at Commit refuses a name
        // taken meanwhile all the same; a look at Open as well would cost a
        // round trip per file on a network file system.
        RefuseAtCommit,
    };

    // Prepares new content for the file at hostPath (it may not exist yet; a
    // symbolic link is written through). spoolDir: where the content waits when
    // it must be written in place and the file's own directory takes no
    // scratch file ("" for the system's). Returns a DOS code: a directory or
    // anything but a regular file is never replaced (access denied).
    // dirFd: an open descriptor of hostPath's directory (not owned, kept open
    // till Commit or Discard); everything is then done relative to it, so the
    // file lands in that very directory wherever its path leads meanwhile.
    // nameOnly: whatever has the name (a file, a link) is replaced as a name, as
    // mv replaces it: the new file is written beside it and renamed over it,
    // and keeps nothing of the old one (its other names keep the old content).
    // A symbolic link is replaced so anyway, never written through, when
    // another user owns it or its directory is sticky or not the user's own:
    // what it leads to may be a file the user never meant (the rule the
    // kernel's protected links apply in sticky directories).
    [[nodiscard]] DosResult Open(const std::string& hostPath, const std::string& spoolDir = {},
                               IfTaken ifTaken = IfTaken::Replace, int dirFd = -1, bool nameOnly = false);
    // Before Open: the permission bits a new file will be given at Commit
    // (Finishing::newMode and exactMode). Where they let only the owner write,
    // the private file is made with them at once, as they show nothing the
    // finished file will not show, and Commit changes no mode it already has:
    // on a network file system each change of mode is a round trip.
    void PlanNewMode(mode_t newMode, bool exactMode);
    // Where the new content goes, from its start (a plain write descriptor).
    int Fd() const { return fd_.Get(); }
    [[nodiscard]] DosResult Write(const void* data, size_t n);
    // Whether there was a file whose content is replaced, and its status when
    // there was (a name replaced as a name is not).
    bool Replaces() const { return old_.has_value() && !nameOnly_; }
    const struct stat* Old() const { return Replaces() ? &*old_ : nullptr; }
    // Whether the old file is written through its name (it keeps its inode).
    bool InPlace() const { return inPlace_; }

    struct Finishing {
        // Permission bits for a file that did not exist (the umask is applied
        // unless exactMode, as for a file moved with its own bits).
        mode_t newMode = 0666;
        bool exactMode = false;
        // Last touches on the descriptor of the file that will hold the name
        // (times, DOS attributes), after its permission bits are set. A DOS code.
        std::function<DosCode(int fd)> touch;
        // On the disk, file and directory, before Commit returns.
        bool durable = false;
        // Only if the name still holds what Open saw there - the same file,
        // not written since - or still nothing: else kDosEntryReplaced and
        // nothing changes. For content made from the old content: the look
        // and the rename happen under a lock of the directory that every such
        // writer takes, so two runs never silently lose each other's changes.
        bool ifUnchanged = false;
    };
    // The content is complete: it takes the name. A DOS code; on failure the
    // old file (or the empty name) is as it was and nothing of ours is left.
    [[nodiscard]] DosResult Commit(const Finishing& how);
    // Gives up: what was written goes, the old file stays as it was.
    void Discard();
    bool IsOpen() const { return fd_.Valid(); }

private:
    DosResult CommitBeside(const Finishing& how);
    DosResult CommitInPlace(const Finishing& how);
    // Whether the name holds what Open saw there (see Finishing::ifUnchanged).
    bool StillAsOpened() const;
    void RemoveTemporary();

    // What a *at call is given for a name in the file's directory.
    std::string At(const std::string& name) const;

    const Dos& dos_;
    std::string host_;             // the file's host path
    std::string dir_;              // its directory's host path
    std::string name_;             // its name there
    int dirFd_ = -1;               // that directory held open (not owned), or AT_FDCWD
    std::optional<struct stat> old_;
    bool inPlace_ = false;
    bool nameOnly_ = false;        // old_ is an entry replaced as a name (see Open)
    bool unnamed_ = false;         // fd_ is a file with no name yet (linked in at Commit)
    std::optional<mode_t> plannedMode_;  // see PlanNewMode (resolved against the umask)
    std::optional<mode_t> madeMode_;  // the bits the new file was made with, when known
    dev_t device_ = 0;             // the file system it was made on (0: not known)
    UniqueFd fd_;                  // the temporary file, or the scratch file for an in-place write
    std::string temp_;             // name of our temporary file in the directory while it exists
};

// Gives the file open as toFd every extended attribute of fromHost (a link is not
// followed) that it can take, the DOS attributes and access lists among them,
// except the names in skip.
void CopyExtendedAttributes(const std::string& fromHost, int toFd, std::span<const std::string_view> skip = {});
// The same from the file open as fromFd.
void CopyExtendedAttributesFromFd(int fromFd, int toFd, std::span<const std::string_view> skip = {});

}  // namespace wyn
