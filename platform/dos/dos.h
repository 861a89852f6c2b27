// DOS file, directory, drive and process services over the host file system.
// Everything here speaks DOS: drive letters, backslashes, 8.3 names, attribute
// bytes, packed dates and DOS result codes (0 = success). Host names stay inside.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_code.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/remote_address.h"
#include "platform/fd_io.h"

namespace wyn {

class Console;
class DriveMounter;
class Environment;

// Attribute byte.
enum DosAttr : uint8_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrVolume = 0x08,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
    kAttrShareable = 0x80,
};

// Packed DOS date (bits 15-9 year-1980, 8-5 month, 4-0 day) and time
// (15-11 hours, 10-5 minutes, 4-0 seconds/2).
struct DosStamp {
    uint16_t date = 0x21;  // 1980-01-01
    uint16_t time = 0;
    bool operator==(const DosStamp&) const = default;
};

// One directory entry as find first/next returns it.
struct DosDirEntry {
    uint8_t attr = 0;
    DosStamp stamp;
    uint64_t size = 0;        // directories report 0
    std::string name;         // the DOS name shown to the user (8.3 or alias), as it is on disk in case
    std::string hostName;     // the real name on the host
    bool symlink = false;     // the host entry is a symbolic link (never walked into)
    bool mountPoint = false;  // a directory on another file system than its parent (never walked into)
    // The host entry's own identity (the link's for a link): what acting on it
    // later checks, so a file or directory put in its place is never touched.
    uint64_t device = 0;
    uint64_t inode = 0;
};

struct DosDirNames;
class DosDirCache;

// How much of an entry a look-up reads. An erase needs only what stands in its
// way: whether the entry is a directory, a link or read-only, and its identity;
// the hidden, system and archive marks (an extended attribute, one more call per
// entry) go with the file. ForErase reads them only for a read-only entry, whose
// marks are put back if it stays, and gives the DOS name as listed.
enum class DosEntryDetail : uint8_t { Full, ForErase };

// The state of one find-first/find-next walk. The names are a snapshot of the directory
// taken at find-first; each entry's attributes, stamp and size are read when find-next
// reaches it (an entry gone by then is left out), so a walk that stops early never reads
// the rest of a large directory.
class DosFindState {
public:
    // How many entries the walk may still hand out: at most this many (some may not
    // match), so that a reader can make room for a large directory at once.
    size_t Remaining() const;
    // Memory ran out while the directory was listed: the walk gives only part of it.
    bool Partial() const { return partial_; }

private:
    friend class Dos;
    std::vector<DosDirEntry> ready_;  // made at find-first: ".", "..", the volume label, the first match
    size_t nextReady_ = 0;
    std::shared_ptr<const DosDirNames> names_;  // the directory's names still to be read
    DosNameTable::Place nextName_;
    bool namesDone_ = false;
    std::string dirHost_;
    std::string pattern_;
    bool wild_ = false;
    uint8_t mask_ = 0;
    uint64_t dirDevice_ = 0;
    int dirFd_ = -1;  // the directory searched: ownedDirFd_, or FindFirstIn's (not owned)
    UniqueFd ownedDirFd_;  // opened by FindFirst for a listing
    bool partial_ = false;
    DosEntryDetail detail_ = DosEntryDetail::Full;
};

// A host directory held open so that a walk or a run of erases acts inside it
// through its descriptor: entries are named, opened, erased and removed
// relative to it, never through a path that could meanwhile lead elsewhere.
// Made by Dos::OpenDirectory and Dos::OpenSubdirectory; closes itself.
class DosDirHandle {
public:
    DosDirHandle() = default;
    DosDirHandle(DosDirHandle&& o) noexcept;
    DosDirHandle& operator=(DosDirHandle&& o) noexcept;
    DosDirHandle(const DosDirHandle&) = delete;
    DosDirHandle& operator=(const DosDirHandle&) = delete;
    ~DosDirHandle();

    bool IsOpen() const { return fd_ >= 0; }
    void Close();
    // Its full DOS path, directories in capitals ("C:\TOP\SUB", "C:\" at a root).
    const std::string& DosPath() const { return dosPath_; }
    // The full DOS path of an entry in it.
    std::string Child(std::string_view dosName) const;
    // Where it was when opened (for messages and the name tables; never acted through).
    const std::string& HostPath() const { return hostPath_; }
    uint64_t Device() const { return device_; }
    uint64_t Inode() const { return inode_; }
    int fd() const { return fd_; }

private:
    friend class Dos;
    friend class DosDirStack;
    int fd_ = -1;
    char drive_ = 0;
    std::string dosPath_;
    std::string hostPath_;
    uint64_t device_ = 0;
    uint64_t inode_ = 0;
};

// What tells one version of a file from the next: which file the name holds,
// its size and its times to the nanosecond (a change of content within the
// same second and size still shows in the change time).
struct DosFileState {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t mtimeNs = 0, ctimeNs = 0;
    bool operator==(const DosFileState&) const = default;
};

struct DosDiskSpace {
    uint32_t sectorsPerCluster = 0;
    uint32_t bytesPerSector = 0;
    uint32_t freeClusters = 0;
    uint32_t totalClusters = 0;
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
};

enum class DosOpenMode : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };
enum class DosSeek : uint8_t { Begin = 0, Current = 1, End = 2 };

// An open DOS file; closes itself.
class DosFile {
public:
    DosFile() = default;
    DosFile(DosFile&& o) noexcept;
    DosFile& operator=(DosFile&& o) noexcept;
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;
    ~DosFile();

    bool IsOpen() const { return fd_ >= 0; }
    // Reads up to n bytes; got < n only at end of file. Returns a DOS code.
    [[nodiscard]] DosCode Read(void* buf, size_t n, size_t& got);
    // Writes all n bytes or fails (kDosDiskWriteError when the disk is full).
    [[nodiscard]] DosCode Write(const void* buf, size_t n);
    [[nodiscard]] DosCode Seek(int64_t offset, DosSeek from, int64_t* newPos = nullptr);
    int64_t Position() const;
    int64_t Size() const;
    // Names the file has on the host (hard links); -1 when unknown.
    int64_t LinkCount() const;
    [[nodiscard]] DosCode Truncate();  // at the current position
    [[nodiscard]] DosCode GetStamp(DosStamp& out) const;
    [[nodiscard]] DosCode SetStamp(const DosStamp& s);
    [[nodiscard]] DosCode Flush();
    // Starts writing what was written so far to the disk without waiting for it,
    // so that the disk works while more is made and a later Flush has less left
    // to wait for. Only a hint: nothing to report.
    void StartWriteBack();
    // Advisory record locks (exclusive on a writable handle, shared on a read-only one);
    // a region held by another process gives kDosLockViolation.
    [[nodiscard]] DosCode Lock(uint64_t offset, uint64_t length);
    [[nodiscard]] DosCode Unlock(uint64_t offset, uint64_t length);
    [[nodiscard]] DosCode Close();
    int fd() const { return fd_; }

private:
    friend class Dos;
    DosFile(int fd, bool writable, bool useXattr, DosFaults* faults)
        : fd_(fd), writable_(writable), useXattr_(useXattr), faults_(faults) {}
    // The errno a planned failure gives this call, or 0.
    [[nodiscard]] int Fault(DosCall call) { return faults_ ? faults_->Hit(call) : 0; }
    void MarkArchive();
    int fd_ = -1;
    bool writable_ = false;
    bool useXattr_ = false;
    bool archiveMarked_ = false;
    DosFaults* faults_ = nullptr;
    std::optional<DosStamp> pendingStamp_;  // set stamps survive later writes: applied again at close
};

class Dos {
public:
    // Drive map: letter -> host directory. An empty map gives the default (C: = home, Z: = /).
    struct Drive {
        char letter;
        std::string hostRoot;
        std::string remote = {};  // "ssh://[user@]host[:port]/path" for a remote drive (hostRoot "")
    };
    // From the environment: WYNDRIVES, else C: = $HOME (the password entry when unset) and Z: = /;
    // the host working directory becomes the current drive and directory.
    explicit Dos(const Environment& env);
    Dos(std::vector<Drive> drives, std::string_view hostCwd);
    ~Dos();
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    // Hidden, system, archive and 80h live in the user.DOSATTRIB extended attribute; switched
    // off (or refused by the file system) they fall back to: hidden = leading dot, archive = files.
    void UseExtendedAttributes(bool on);
    bool UsesExtendedAttributes() const;

    // Drives.
    std::vector<char> Drives() const;
    bool DriveExists(char letter) const;
    // A remote drive is mounted here when it is not yet, even after a failed try
    // (picking a drive is how the user asks for another one).
    bool DriveReady(char letter) const;
    char CurrentDrive() const;
    [[nodiscard]] DosCode SelectDrive(char letter);
    [[nodiscard]] DosCode DiskSpace(char letter, DosDiskSpace& out) const;
    // The same for the file system that holds a DOS directory (a file system
    // mounted inside a drive has its own room); a path that does not exist yet
    // is judged by the nearest directory above it that does.
    [[nodiscard]] DosCode DiskSpaceAt(std::string_view dosPath, DosDiskSpace& out) const;
    // Host directory of a drive ("" when the letter is not mapped, or names a remote
    // drive not mounted yet).
    std::string DriveRoot(char letter) const;
    // The address of a remote drive; nullopt for a local one.
    std::optional<RemoteAddress> DriveAddress(char letter) const;
    // Who mounts remote drives on their first use (not owned). Without one, a remote
    // drive is never ready (kDosNotReady).
    void SetDriveMounter(DriveMounter* mounter);
    // The per-user host directory for caches of drives whose roots take no new
    // files ($XDG_CACHE_HOME/wyn, else ~/.cache/wyn); "" when there is none.
    const std::string& CacheDir() const;
    void SetCacheDir(std::string hostDir);
    // Volume label (from the last part of the drive's host root); kDosNoMoreFiles when it has none.
    [[nodiscard]] DosCode VolumeLabel(char letter, std::string& out) const;
    // Current directory of a drive as "C:\DIR\SUB" ("C:\" at the root).
    [[nodiscard]] DosCode GetCurrentDir(char letter, std::string& out) const;
    std::string CurrentDir() const;  // of the current drive
    [[nodiscard]] DosCode ChangeDir(std::string_view path);  // also selects nothing: like CHDIR, acts on the path's drive
    [[nodiscard]] DosCode MakeDir(std::string_view path);
    [[nodiscard]] DosCode RemoveDir(std::string_view path);

    // Paths. FExpand: drive-relative, ".", "..", both slashes, upper-cased drive and
    // directories; the result is absolute ("C:\DOC\README.TXT").
    std::string ExpandPath(std::string_view path) const;
    // The host path of a DOS path: every existing component is looked up case-insensitively
    // (aliases included); a missing last component is taken as the name to create.
    std::optional<std::string> HostPath(std::string_view dosPath) const;
    // The DOS path of a host path on a mapped drive.
    std::optional<std::string> DosPathOf(std::string_view hostPath) const;
    // The DOS path of an absolute host directory; one that no drive holds gets a drive of
    // its own that no list of drives shows, so the programs' own files are found whatever
    // the drive map. nullopt for a relative path or when every letter is taken.
    std::optional<std::string> ReachHostDir(std::string_view hostDir);
    // Whether a name is a valid new DOS file name (8.3, DOS character set).
    [[nodiscard]] static bool ValidDosName(std::string_view name);
    // The Long names mode of the shell: a typed name to create that is no DOS
    // name is made as typed (blanks, letter case, as long as the host takes it)
    // instead of cut to 8.3. Names are looked up alike either way.
    void SetLongNames(bool on);
    bool LongNames() const;

    // Directory search. pattern may hold * and ? in its last component (DOS 8.3 matching).
    // FindFirst takes the snapshot and gives 0 when something matched (kDosNoMoreFiles when
    // nothing did, kDosPathNotFound for a missing directory); FindNext then hands out every
    // entry, the first one included, and kDosNoMoreFiles at the end.
    // Normal files always match; hidden, system and directories only when in the mask;
    // the volume label only with 08h (a mask of exactly 08h gives nothing else).
    // A directory memory cannot hold whole gives kDosInsufficientMemory, or with
    // acceptPartial the part that fits (state.Partial() then tells).
    [[nodiscard]] DosCode FindFirst(std::string_view pattern, uint8_t attrMask, DosFindState& state,
                                    bool acceptPartial = false) const;
    [[nodiscard]] DosCode FindNext(DosFindState& state, DosDirEntry& out) const;
    // The entry a path names (attributes, stamp, size, names) without a search.
    [[nodiscard]] DosCode GetEntry(std::string_view path, DosDirEntry& out) const;
    // The DOS path of the file a symbolic link at path finally names. kDosInvalidFunction
    // when path is no link, kDosFileNotFound when the link leads nowhere (or in a loop),
    // kDosPathNotFound when it leads outside every drive.
    [[nodiscard]] DosCode LinkTarget(std::string_view path, std::string& target) const;

    // Acting through open directories (see DosDirHandle). A tree walk opens its
    // start with OpenDirectory and each directory below with OpenSubdirectory,
    // lists with FindFirstIn/FindNext and acts on the entries found with the *In
    // services; an entry that is no longer what the listing showed (by device and
    // inode) is never acted on: kDosEntryReplaced. Each keeps the name tables
    // current in place, as the path services do.
    //
    // The directory a path names, as the user reached it (links on the way followed).
    [[nodiscard]] DosCode OpenDirectory(std::string_view path, DosDirHandle& out) const;
    // The directory that holds what path names (opened as OpenDirectory does), and
    // the DOS name path gives it there; kDosFileNotFound for a drive root.
    [[nodiscard]] DosCode OpenParent(std::string_view path, DosDirHandle& out, std::string& name) const;
    // A directory entry of parent, opened without following a link and checked to be
    // the directory the entry was: kDosEntryReplaced when a link, a file or another
    // directory now stands in its place; kDosAccessDenied when it cannot be read or
    // searched; kDosFileNotFound when it is gone.
    [[nodiscard]] DosCode OpenSubdirectory(const DosDirHandle& parent, const DosDirEntry& entry, DosDirHandle& out) const;
    // FindFirst over an open directory (pattern is a name or wildcard, no path);
    // the state reads through dir's descriptor, which must outlive it. ForErase
    // is for a walk that erases what it finds, hidden and system entries included
    // (attrMask admits them): its listing is not kept among the name tables, which
    // would have to be kept current entry by entry as the directory empties.
    [[nodiscard]] DosCode FindFirstIn(const DosDirHandle& dir, std::string_view pattern, uint8_t attrMask,
                                      DosFindState& state, DosEntryDetail detail = DosEntryDetail::Full) const;
    // A search begun with FindFirstIn goes on through dir, the same directory
    // opened again (a deep walk lets go of its upper directories meanwhile).
    void ResumeFindIn(const DosDirHandle& dir, DosFindState& state) const;
    // The entry of dir that a DOS name (or alias) names.
    [[nodiscard]] DosCode GetEntryIn(const DosDirHandle& dir, std::string_view dosName, DosDirEntry& out) const;
    // The entry a listing of dir showed, found again by its host name (never by an
    // alias, which a later listing may give another file) with its attributes,
    // size and stamp as they are now and the DOS name it has now: kDosEntryReplaced
    // when another file or a link has taken the name since, kDosFileNotFound when
    // the name is gone.
    [[nodiscard]] DosCode FindListedIn(const DosDirHandle& dir, const DosDirEntry& listed, DosDirEntry& out,
                                       DosEntryDetail detail = DosEntryDetail::Full) const;
    // Opens a regular file found in dir without following a link; kDosEntryReplaced
    // when another file or a link now has its name.
    [[nodiscard]] DosCode OpenIn(const DosDirHandle& dir, const DosDirEntry& entry, DosOpenMode mode, DosFile& out) const;
    // Delete of a file or link found in dir (never a directory; read-only refused);
    // kDosEntryReplaced when something else has its name now.
    [[nodiscard]] DosCode DeleteIn(const DosDirHandle& dir, const DosDirEntry& entry) const;
    // DeleteIn of an entry FindNext or FindListedIn has just given through dir,
    // with nothing done in between: the look that gave it was the check through
    // the open directory, and its identity, type and read-only mark are taken
    // from it rather than looked at once more.
    [[nodiscard]] DosCode DeleteJustFoundIn(const DosDirHandle& dir, const DosDirEntry& entry) const;
    // Removes an empty directory found in parent (never a link; not a current directory).
    [[nodiscard]] DosCode RemoveDirIn(const DosDirHandle& parent, const DosDirEntry& entry) const;
    // SetAttr of an entry found in dir, checked to be that entry; a link is refused,
    // so the file it leads to never has its mode changed.
    [[nodiscard]] DosCode SetAttrIn(const DosDirHandle& dir, const DosDirEntry& entry, uint8_t attr) const;
    // Makes a directory under an exact host name in parent and opens it as out
    // (without following a link, checked to be the directory just made), so a
    // walk fills the very directory it made. kDosFileExists when the name is taken.
    [[nodiscard]] DosCode MakeDirIn(const DosDirHandle& parent, std::string_view hostName, DosDirHandle& out) const;

    // Files.
    // Only regular files are opened for data: a directory, FIFO or device gives kDosAccessDenied.
    [[nodiscard]] DosCode Open(std::string_view path, DosOpenMode mode, DosFile& out) const;
    [[nodiscard]] DosCode Create(std::string_view path, uint8_t attr, DosFile& out) const;     // truncates an existing file
    [[nodiscard]] DosCode CreateNew(std::string_view path, uint8_t attr, DosFile& out) const;  // kDosFileExists if present
    // A new file that only its owner may read or write, for temporary copies of
    // a user's data (host mode 0600); kDosFileExists if present.
    [[nodiscard]] DosCode CreatePrivate(std::string_view path, DosFile& out) const;
    [[nodiscard]] DosCode Delete(std::string_view path) const;  // a symbolic link is removed, never its target
    // Delete of the entry a directory search found in dosDir, by its host name: a walk
    // that empties a directory does not look each name up again in a directory that
    // changes under it.
    [[nodiscard]] DosCode DeleteFound(std::string_view dosDir, std::string_view hostName) const;
    // Never replaces an existing target; kDosNotSameDevice across file systems.
    [[nodiscard]] DosCode Rename(std::string_view from, std::string_view to) const;
    // Moves a file into the directory dosDir under an exact host name (the real
    // name of a file that was there, which a DOS name may only stand for as an
    // alias). Never replaces an existing entry.
    [[nodiscard]] DosCode RenameToHostName(std::string_view from, std::string_view dosDir, std::string_view hostName) const;
    // Swaps the files two existing names stand for, in one step, so that neither name is
    // ever free or names a partly made file. With bMustBe, b must still name that open
    // file, else nothing changes (kDosAccessDenied). kDosInvalidFunction where the file
    // system cannot swap. Counts as a Rename call for planned failures.
    [[nodiscard]] DosCode Exchange(std::string_view a, std::string_view b, const DosFile* bMustBe = nullptr) const;
    [[nodiscard]] DosCode GetAttr(std::string_view path, uint8_t& attr) const;
    [[nodiscard]] DosCode SetAttr(std::string_view path, uint8_t attr) const;
    // Gives the file at path the host permission bits, owner and group (where it
    // may) and extended attributes of the file at from, for a copy about to take
    // from's place; ownerWrite also lets the owner write it (not read-only). The DOS
    // attributes are left to the caller. Counts as a SetAttr call for planned failures.
    [[nodiscard]] DosCode TakePermissions(std::string_view path, std::string_view from, bool ownerWrite) const;
    [[nodiscard]] DosCode GetStamp(std::string_view path, DosStamp& out) const;
    [[nodiscard]] DosCode SetStamp(std::string_view path, const DosStamp& s) const;
    [[nodiscard]] DosCode FileSize(std::string_view path, uint64_t& size) const;
    // The state of the file a path names (a link followed).
    [[nodiscard]] DosCode FileState(std::string_view path, DosFileState& out) const;
    bool SharingInstalled() const { return true; }
    // Planned failures of the file services, for tests (see dos_faults.h).
    DosFaults& Faults() const { return faults_; }
    // A panel (side 0 or 1) shows the directory this search lists: its names stay
    // known while it does, whatever else is looked up, so that moving about in it
    // or naming its entries never lists it again.
    void KeepListedNames(int side, const DosFindState& listed) const;
    // Bytes the directory name tables kept between look-ups may take together.
    void SetNamesBudget(size_t bytes) const;
    static constexpr uint8_t kVersionMajor = 5, kVersionMinor = 0;

    struct Impl;  // defined in platform/dos/dos_impl.h, for platform/ only
    // The cached name tables, for the layer's own helpers in platform/dos that change a
    // directory through its host path (copies, replacements), so each change goes into
    // the table in place. Not for use outside platform/.
    DosDirCache& NameCache() const;

private:
    [[nodiscard]] DosCode CreateImpl(std::string_view path, uint8_t attr, bool exclusive, DosFile& out, unsigned mode = 0666) const;
    // The next entry of a find whose names are still to be read; false at the end.
    bool ReadNextFound(DosFindState& state, DosDirEntry& out) const;
    // Erases a file (or link) named hostName in the host directory dirHost, or
    // relative to dirFd when that is an open directory of it.
    [[nodiscard]] DosCode DeleteInHostDir(const std::string& dirHost, std::string_view hostName, int dirFd = -1) const;
    // The erase itself, once the entry has been checked to be one that may go:
    // the planned failure, the unlink and the name table kept current.
    [[nodiscard]] DosCode UnlinkChecked(const std::string& dirHost, const std::string& hostName, int dirFd) const;
    // Whether a directory (its DOS names from the drive root, in capitals) is a
    // current directory of its drive or lies above one.
    bool HoldsCurrentDir(char drive, const std::string& joinedUpper) const;
    std::unique_ptr<Impl> impl_;
    mutable DosFaults faults_;
};

// Converting host time to packed DOS stamps and back (local time, clamped to 1980-2107).
DosStamp DosStampFromUnix(int64_t unixSeconds);
int64_t UnixFromDosStamp(const DosStamp& s);

}  // namespace wyn
