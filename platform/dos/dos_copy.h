// Copying one file in DOS terms without ever losing data: a new target is
// written under its own name and removed again if anything fails; an existing
// target is replaced only by a complete copy (written beside it under a
// temporary name, then renamed over it), so a failed overwrite keeps the old
// file. The copy keeps the source's exact modification time, its permission
// bits as cp gives a new file, and its DOS attributes.
//
// Names: a file copied into a directory keeps its host name (a long name
// stays long, not its 8.3 alias); a target typed by the user gets the name
// as typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <unordered_set>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_replace_content.h"
#include "platform/fd_io.h"

namespace wyn {

// A file to copy or move: where it is in DOS terms and on the host.
struct DosCopySource {
    std::string path;      // DOS path, as messages show it
    std::string name;      // its DOS name in its directory
    std::string hostPath;  // platform only
    bool symlink = false;
    // A directory's identity as its listing saw it (0: not known).
    uint64_t device = 0, inode = 0;
    uint64_t size = 0;
    uint8_t attr = 0;  // as the directory entry showed it (a link: what it points to)
    // False when the walk that found it did not read its attributes: the copy
    // reads them from the file it opens.
    bool attrKnown = true;
    // The open directory a walk found it in (not owned, outlives the copy): the
    // file is opened, renamed and erased relative to it, never through its path.
    const DosDirHandle* dir = nullptr;
};

// A directory looked up once for all the files a walk takes from it or puts into it.
struct DosHostDir {
    std::string path;      // expanded DOS path
    std::string hostPath;  // platform only
    // As the listing that found it saw it: a walk lists only that directory (0: any).
    uint64_t device = 0, inode = 0;
    // The directory held open (not owned): what is found or made in it goes through it.
    const DosDirHandle* handle = nullptr;
};

// An open directory as a walk's source or destination.
DosHostDir HostDirOf(const DosDirHandle& dir);

// Where a copy or a move of one file goes.
struct DosCopyTarget {
    std::string path;       // DOS path, as messages show it
    std::string hostPath;   // what is created or replaced (platform only)
    bool exists = false;    // something has this name already
    // ... and it is a symbolic link, leading where its text says (host text).
    bool link = false;
    std::string linkText;
    bool directory = false; // ... and it is a directory
    uint8_t attr = 0;       // its attributes when it exists
    // Its host name is the 8.3 name in `path`: no alias to look up once it exists.
    bool plainName = false;
    // The open directory it goes into (not owned): created, replaced and renamed
    // relative to it. Null: through its host path.
    const DosDirHandle* dir = nullptr;
    // It goes into a directory this operation made: nothing a killed run left can be there.
    bool freshDirectory = false;
};

// What a copy saw of its source when it opened it: which file it was, its
// size and its times. A file that shows other ones later changed meanwhile.
struct DosSourceState {
    bool known = false;  // a file was opened
    uint64_t device = 0, inode = 0, size = 0;
    struct timespec mtime {}, ctime {};
};

// kDosOk when the name src has still holds the file the copy opened, with the
// size and times it had then; kDosSourceChanged when it changed or another
// file has the name now, kDosFileNotFound when the name is gone. Nothing to
// compare (state not known): kDosOk.
[[nodiscard]] DosCode CheckSourceUnchanged(const DosCopySource& src, const DosSourceState& state);
// What a job that reads the file open as fd sees of it now (not known when it
// cannot be looked at), and whether it is still that: kDosOk, or
// kDosSourceChanged when it was written, cut short or grown meanwhile.
DosSourceState DosSourceStateOf(int fd);
[[nodiscard]] DosCode CheckOpenSourceUnchanged(int fd, const DosSourceState& state);

[[nodiscard]] DosCode LocateCopySource(const Dos& dos, std::string_view path, DosCopySource& out);
[[nodiscard]] DosCode ResolveDosDir(const Dos& dos, std::string_view dosDir, DosHostDir& out);
// An entry a search of dir found, without looking anything up again.
DosCopySource SourceInDir(const DosHostDir& dir, const DosDirEntry& entry);

// The target for src copied into dir: the entry with the source's host name,
// else (when checkDosName) the entry the source's 8.3 name stands for there
// (a name differing only in case), else a new file under the source's host
// name. checkDosName may be off for a directory this operation made itself.
// Messages name it as the directory and the name the source path shows.
[[nodiscard]] DosCode LocateCopyTarget(const Dos& dos, const DosHostDir& dir, const DosCopySource& src,
                                       bool checkDosName, DosCopyTarget& out);
// The target for src copied into a directory this operation made and fills
// alone, where nothing by the source's host name can be yet: not looked up.
// Should something be there after all, the exclusive create refuses it.
DosCopyTarget NewCopyTarget(const DosHostDir& dir, const DosCopySource& src);
// The target at a path the user typed (copy or rename under a new name).
[[nodiscard]] DosCode LocateNamedTarget(const Dos& dos, std::string_view dosPath, DosCopyTarget& out);

// Whether the source and an existing target are one file (device and inode,
// links followed): hard links, aliases and drive mappings of one file are one.
bool SameFile(const DosCopySource& src, const DosCopyTarget& target);
// Whether they are the very same directory entry, however the target was
// spelled (its 8.3 alias, other letters, another drive for the directory).
bool SameEntry(const DosCopySource& src, const DosCopyTarget& target);
// Whether the name the target was given is the source's host name in other
// letters (a rename that changes only the case); an alias is not.
bool RenamesOnlyTheCase(const DosCopySource& src, const DosCopyTarget& target);
// Whether the DOS directory inner is outer or lies anywhere below it, judged
// on the real host directories (device and inode).
bool DosDirInside(const Dos& dos, std::string_view inner, std::string_view outer);
// Whether two DOS paths name one directory (device and inode).
bool SameDosDirectory(const Dos& dos, std::string_view a, std::string_view b);
// Whether a DOS path is a directory (a bare drive is one).
bool DosIsDirectory(const Dos& dos, std::string_view path);

// Bytes moved by one step of the plain read/write copy: large enough that the
// system calls cost nothing next to the data, small enough that Esc is seen
// within a few milliseconds.
constexpr uint64_t kDosCopyStep = 8u << 20;
// Where the kernel copies between the files itself, each step asks for as much
// as it moved in about this long (from kDosCopyStep up to the whole file), so a
// large file takes a handful of calls and Esc is still seen this often.
constexpr int64_t kDosCopyStepNs = 150'000'000;

// What one operation does once in each directory it writes into: its own
// temporary files that a killed run left there are removed (see
// SweepOwnTemporaries in dos_temp_names.h; only those older than this operation).
class DosTemporarySweep {
public:
    DosTemporarySweep() { Restart(); }
    // A new operation: every directory is looked at again.
    void Restart();
    // Before the first file goes into the host directory of hostPath. Returns
    // the host paths of what may be leftovers of ours but cannot be proven so
    // (see DosSweepResult::unproven): kept, for the user to be told of.
    std::vector<std::string> Before(const Dos& dos, const std::string& hostPath);

private:
    struct timespec since_ {};
    std::unordered_set<std::string> done_;
};

// One file being copied: its content goes through a ContentReplacement, so a
// new target is written under a temporary name and an existing one keeps its
// owner, permission bits, extended attributes and other names. The destructor
// abandons a copy that did not finish: everything it wrote is removed and an
// existing target is left untouched.
class DosFileCopy {
public:
    explicit DosFileCopy(const Dos& dos) : dos_(dos) {}
    ~DosFileCopy();
    DosFileCopy(const DosFileCopy&) = delete;
    DosFileCopy& operator=(const DosFileCopy&) = delete;

    // Opens the source (a link is followed; one found in src.dir only when it is
    // the link listed there), read-locks it, and prepares the
    // target's new content. An existing read-only target is refused unless
    // replaceReadOnly; an existing directory always is; a target that was not
    // there (!target.exists) and is there now gives kDosFileExists (from
    // Finish, in a directory this operation made: it is not looked up first). DOS code.
    // asMove: the copy is a move's, and keeps what mv keeps: the target's name
    // is replaced as a name (nothing of an old file stays, its other names keep
    // their content), and the new file gets the source's owner and group
    // (where the user may give them), its exact permission bits and its
    // extended attributes (access lists among them), besides its times.
    [[nodiscard]] DosCode Open(const DosCopySource& src, const DosCopyTarget& target, bool replaceReadOnly,
                               bool asMove = false);
    uint64_t SourceSize() const { return size_; }
    uint8_t SourceAttr() const { return attr_; }
    // The source as it was opened (its identity, size and times).
    const DosSourceState& SourceState() const { return opened_; }
    // Copies the next piece (what the kernel moves in about kDosCopyStepNs, else at
    // most kDosCopyStep bytes); copied is 0 at the end. DOS code.
    [[nodiscard]] DosCode Step(uint64_t& copied);
    // Checks that the source is still as it was opened (kDosSourceChanged when
    // it was written, truncated or replaced meanwhile: the copy would be neither
    // its old nor its new content), gives the target the source's times (and a
    // new one the source's permission bits and attributes; an old one keeps its
    // own and is marked for backup), flushes it to the disk when durable and
    // puts it in place. DOS code; on failure the copy is abandoned.
    [[nodiscard]] DosCode Finish(bool durable);
    // After a Finish that succeeded: whether the target has the source's
    // times (only a file's owner may set them, and a file of another user
    // written in place keeps its new content without them).
    bool TimeKept() const { return timeKept_; }
    // Removes everything this copy wrote.
    void Abandon();

private:
    const Dos& dos_;
    UniqueFd src_;
    ContentReplacement content_{dos_};
    mode_t mode_ = 0;       // the source's permission bits
    uint64_t size_ = 0;
    uint64_t done_ = 0;
    uint8_t attr_ = 0;
    std::string hostName_;
    bool attrToWrite_ = true;  // a new file already has the bits the source shows
    bool useRange_ = true;
    uint64_t srcDevice_ = 0, dstDevice_ = 0;  // the target's file system when known (0: not)
    uint64_t rangeStep_ = kDosCopyStep;  // what the next kernel copy asks for
    struct timespec atime_ {}, mtime_ {};
    DosSourceState opened_;
    bool timeKept_ = true;
    bool asMove_ = false;
    uid_t srcUid_ = 0;
    gid_t srcGid_ = 0;
};


// Recreates the symbolic link src as a link at the target (never
// following it); an existing target is replaced in one step. DOS code.
[[nodiscard]] DosCode CopyDosSymlink(const Dos& dos, const DosCopySource& src, const DosCopyTarget& target);
// Moves src to the target by renaming it, replacing an existing target in
// one step (the old one stays if the rename fails). kDosNotSameDevice across
// file systems. DOS code.
[[nodiscard]] DosCode RenameOverDosTarget(const Dos& dos, const DosCopySource& src, const DosCopyTarget& target);

}  // namespace wyn
