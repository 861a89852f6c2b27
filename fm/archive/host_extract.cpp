#include "fm/archive/host_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <unordered_map>

#include "fm/archive/host_archive_reader.h"
#include "fm/archive/member_data.h"
#include "fm/archive/member_key.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_name_walk.h"
#include "platform/fd_io.h"

namespace wyn {

namespace {

constexpr size_t kMaxOpenDirs = 128;
// How one member ended: written, skipped (the user kept the file that was
// there, or the hooks stopped the extraction) or failed. A DOS result reads as
// written when kDosOk and as failed otherwise.
struct MemberEnd {
    MemberEnd(DosCode code) : failed(code != kDosOk), why{code} {}  // NOLINT: a DOS result is an end
    MemberEnd(Refusal refusal) : failed(true), why{kDosOk, refusal} {}  // NOLINT: so is a refusal
    static MemberEnd Skip() {
        MemberEnd end(kDosOk);
        end.skipped = true;
        return end;
    }

    bool Written() const { return !failed && !skipped; }

    bool failed;
    bool skipped = false;
    MemberFailure why;
};

std::string Joined(const std::vector<std::string>& levels, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i) s += '/';
        s += levels[i];
    }
    return s;
}

// The directories of the destination met so far, each opened once, never through a link.
class DirTree {
public:
    explicit DirTree(int root) : root_(root) {}
    // The directory made of the first n levels, made when missing; -1 with a DOS code in err.
    int Open(const std::vector<std::string>& levels, size_t n, DosCode& err) {
        int at = root_;
        for (size_t i = 0; i < n; ++i) {
            const std::string key = Joined(levels, i + 1);
            if (const auto found = open_.find(key); found != open_.end()) {
                at = found->second.Get();
                continue;
            }
            const char* name = levels[i].c_str();
            int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) {
                if (mkdirat(at, name, 0777) != 0 && errno != EEXIST) {
                    err = DosCodeFromErrno(errno);
                    return -1;
                }
                made_.insert(key);
                fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            }
            if (fd < 0) {
                // A link or a file where a directory belongs is never gone through.
                err = errno == ELOOP || errno == ENOTDIR ? kDosAccessDenied : DosCodeFromErrno(errno);
                return -1;
            }
            if (open_.size() >= kMaxOpenDirs) Forget(key);
            at = fd;
            open_.emplace(key, UniqueFd(fd));
        }
        return at;
    }

    // Whether this extraction made the directory of that path (levels joined by "/").
    bool Made(const std::string& key) const { return made_.count(key) != 0; }

private:
    // Closes every directory but those on the way to keep (a deep walk goes on with them).
    void Forget(const std::string& keep) {
        for (auto it = open_.begin(); it != open_.end();) {
            const std::string& k = it->first;
            const bool onTheWay = keep.compare(0, k.size(), k) == 0 && (keep.size() == k.size() || keep[k.size()] == '/');
            it = onTheWay ? std::next(it) : open_.erase(it);
        }
    }
    int root_;
    std::unordered_map<std::string, UniqueFd> open_;
    std::unordered_set<std::string> made_;
};

// Gives a file opened with O_TMPFILE a name in dir; fails with EEXIST when the name is
// taken (nothing is replaced). Through /proc, which needs no privilege as AT_EMPTY_PATH does.
int LinkUnnamed(int fd, int dir, const char* name) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, path, dir, name, AT_SYMLINK_FOLLOW);
}

// Whether files made unnamed in dir can be given a name there: tried once with a
// private name that is removed again.
bool UnnamedFilesWork(int dir) {
    UniqueFd fd(openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!fd.Valid()) return false;
    char name[40];
    std::snprintf(name, sizeof name, ".wyn-probe-%d", static_cast<int>(getpid()));
    if (LinkUnnamed(fd.Get(), dir, name) != 0) return false;
    unlinkat(dir, name, 0);
    return true;
}

// A private name beside the target, made new; -1 with errno set when none could be made.
int CreateTemp(int dir, std::string& name, std::mt19937_64& random, mode_t mode) {
    for (int tries = 0; tries < 100; ++tries) {
        char buf[32];
        std::snprintf(buf, sizeof buf, ".wyn-%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        name = buf;
        const int fd = openat(dir, buf, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

class Extraction {
public:
    Extraction(ArchiveSource& src, HostArchiveReader& reader, int root, ExtractHooks& hooks)
        : src_(src), reader_(reader), tree_(root), hooks_(hooks), random_(std::random_device{}()),
          unnamedFiles_(UnnamedFilesWork(root)) {}

    // stopped_ when the hooks said so.
    MemberEnd Member(const HostArchiveEntry& e, const std::vector<std::string>& levels, const std::string& shown) {
        // Every member counts in the progress, folders and links as well as files.
        if (hooks_.begin && !hooks_.begin(shown, e.type == HostArchiveEntry::Type::File ? e.size : 0)) {
            stopped_ = true;
            return MemberEnd::Skip();
        }
        DosCode err = kDosOk;
        if (e.type == HostArchiveEntry::Type::Directory) {
            if (tree_.Open(levels, levels.size(), err) < 0) return err;
            // A folder this extraction made takes the member's mode and time once
            // everything has been written into it.
            if (tree_.Made(Joined(levels, levels.size()))) stamps_.push_back({levels, e.mtime, e.mode});
            return kDosOk;
        }
        if (e.type == HostArchiveEntry::Type::Other) return Refusal::Type;
        if (e.encrypted) return Refusal::Encrypted;
        const int dir = tree_.Open(levels, levels.size() - 1, err);
        if (dir < 0) return err;
        const std::string& name = levels.back();
        if (e.type == HostArchiveEntry::Type::File) return File(reader_, dir, name, e, levels, shown);
        struct stat st;
        const bool exists = fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (exists && S_ISDIR(st.st_mode)) return kDosAccessDenied;
        if (exists && !(hooks_.replace && hooks_.replace(shown))) return MemberEnd::Skip();

        std::string temp;
        DosCode rc = kDosOk;
        if (e.type == HostArchiveEntry::Type::Symlink) {
            if (!LinkStaysInside(levels, e.linkTarget)) return Refusal::Link;
            rc = MakeName(temp, [&](const char* t) { return symlinkat(e.linkTarget.c_str(), dir, t); });
        } else if (e.type == HostArchiveEntry::Type::HardLink) {
            const std::optional<std::vector<std::string>> to = SafeMemberLevels(e.linkTarget);
            if (!to || to->empty()) return Refusal::Link;
            // A link to a member this extraction did not write gets that member's data.
            if (!extracted_.count(Joined(*to, to->size()))) return LinkedData(dir, name, e, levels, shown, exists);
            const int toDir = tree_.Open(*to, to->size() - 1, err);
            if (toDir < 0) return err;
            rc = MakeName(temp, [&](const char* t) { return linkat(toDir, to->back().c_str(), dir, t, 0); });
        }
        if (rc != kDosOk) return rc;
        if (renameat(dir, temp.c_str(), dir, name.c_str()) != 0) {
            rc = DosCodeFromErrno(errno);
            unlinkat(dir, temp.c_str(), 0);
            return rc;
        }
        if (exists && fsync(dir) != 0) return DosCodeFromErrno(errno);
        extracted_.insert(Joined(levels, levels.size()));
        return kDosOk;
    }

    bool Stopped() const { return stopped_; }
    bool Damaged() const { return damaged_; }

    ~Extraction() {
        for (const Stamp& s : stamps_) {
            DosCode err = kDosOk;
            const int fd = tree_.Open(s.levels, s.levels.size(), err);
            struct stat st;
            if (fd < 0 || fstat(fd, &st) != 0) continue;
            // The member's permission bits within what the umask let the folder have.
            if ((s.mode & 0777) != 0) IgnoreError(fchmod(fd, static_cast<mode_t>(s.mode & 0777 & st.st_mode)));
            const struct timespec times[2] = {{s.mtime, 0}, {s.mtime, 0}};
            IgnoreError(futimens(fd, times));
        }
    }
    Extraction(const Extraction&) = delete;
    Extraction& operator=(const Extraction&) = delete;

private:
    // Makes a link under a free private name (the name that make got is kept in temp).
    template <class Make>
    DosCode MakeName(std::string& temp, Make make) {
        for (int tries = 0; tries < 100; ++tries) {
            char buf[32];
            std::snprintf(buf, sizeof buf, ".wyn-%012llx", static_cast<unsigned long long>(random_() & 0xFFFFFFFFFFFFull));
            if (make(buf) == 0) {
                temp = buf;
                return kDosOk;
            }
            if (errno != EEXIST) return DosCodeFromErrno(errno);
        }
        return kDosAccessDenied;
    }

    // A hard link whose target was not extracted: a file with the target's data,
    // read from a second reading of the archive up to that member.
    MemberEnd LinkedData(int dir, const std::string& name, const HostArchiveEntry& e,
                         const std::vector<std::string>& levels, const std::string& shown, bool exists) {
        if (exists && !(hooks_.replace && hooks_.replace(shown))) return MemberEnd::Skip();
        HostArchiveReader other;
        if (!other.Open(src_)) return Refusal::Link;
        const std::string key = MemberKey(e.linkTarget);
        HostArchiveEntry target;
        for (;;) {
            if (other.Next(target) != HostArchiveStep::Entry) return Refusal::Link;
            if (MemberKey(target.name) == key) break;
        }
        if (target.type != HostArchiveEntry::Type::File || target.encrypted) return Refusal::Link;
        target.mtime = e.mtime;
        return File(other, dir, name, target, levels, shown, exists);
    }

    // A file: its data goes to a private name first, which then takes the member's name
    // when nothing has it; what is there is replaced only when the user says so, and
    // only by data that reached the disk.
    // asked: the user already said the file that is there may be replaced.
    MemberEnd File(HostArchiveReader& reader, int dir, const std::string& name, const HostArchiveEntry& e,
                   const std::vector<std::string>& levels, const std::string& shown, bool asked = false) {
        std::string temp;
        // The member's permission bits (less the umask), never a set-user or set-group bit.
        const mode_t mode = (e.mode & 0777) != 0 ? static_cast<mode_t>(e.mode & 0777) : 0666;
        // Best, a file without a name, which gets the member's name in one step when
        // whole and is gone without a trace otherwise; else one under a private name.
        UniqueFd fd;
        if (unnamedFiles_) {
            fd = UniqueFd(openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
            if (!fd.Valid() && errno != ENOSPC && errno != EDQUOT && errno != EACCES) unnamedFiles_ = false;
            if (!fd.Valid() && unnamedFiles_) return DosCodeFromErrno(errno);
        }
        if (!fd.Valid()) fd = UniqueFd(CreateTemp(dir, temp, random_, mode));
        if (!fd.Valid()) return DosCodeFromErrno(errno);
        auto fail = [&](MemberEnd end) {
            fd.Reset();
            if (!temp.empty()) unlinkat(dir, temp.c_str(), 0);
            return end;
        };
        block_.resize(1 << 20);
        // Data that runs past the member's declared size is damage, and never fills the disk.
        int64_t room = e.sizeKnown ? e.size + kMemberSizeMargin : INT64_MAX;
        for (;;) {
            const int64_t got = reader.ReadData(block_.data(), block_.size());
            if (got < 0 || got > room) {
                damaged_ = true;
                return fail(kDosBadFormat);
            }
            if (got == 0) break;
            room -= got;
            if (const int err = WriteAll(fd.Get(), block_.data(), static_cast<size_t>(got)); err != 0)
                return fail(DosCodeFromErrno(err));
            if (hooks_.wrote && !hooks_.wrote(got)) {
                stopped_ = true;
                return fail(MemberEnd::Skip());
            }
        }
        const struct timespec times[2] = {{e.mtime, 0}, {e.mtime, 0}};
        if (futimens(fd.Get(), times) != 0) return fail(DosCodeFromErrno(errno));
        // The usual case, a new name, in one step that never replaces anything.
        if (temp.empty()) {
            if (LinkUnnamed(fd.Get(), dir, name.c_str()) == 0) {
                if (const int err = fd.Reset(); err != 0) {
                    unlinkat(dir, name.c_str(), 0);
                    return DosCodeFromErrno(err);
                }
                extracted_.insert(Joined(levels, levels.size()));
                return kDosOk;
            }
            if (errno != EEXIST) return fail(DosCodeFromErrno(errno));
            // Something has the name: a private one first, for the replacing rename below.
            const DosCode rc = MakeName(temp, [&](const char* t) { return LinkUnnamed(fd.Get(), dir, t); });
            if (rc != kDosOk) return fail(rc);
        } else if (renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) {
            if (const int err = fd.Reset(); err != 0) {
                unlinkat(dir, name.c_str(), 0);
                return DosCodeFromErrno(err);
            }
            extracted_.insert(Joined(levels, levels.size()));
            return kDosOk;
        } else if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) {
            // Anything but a name that is taken (or a file system that cannot say so in one step).
            return fail(DosCodeFromErrno(errno));
        }
        struct stat st;
        const bool exists = fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (exists && S_ISDIR(st.st_mode)) return fail(kDosAccessDenied);
        if (exists && !asked && !(hooks_.replace && hooks_.replace(shown))) return fail(MemberEnd::Skip());
        if (exists && fsync(fd.Get()) != 0) return fail(DosCodeFromErrno(errno));
        if (const int err = fd.Reset(); err != 0) {
            unlinkat(dir, temp.c_str(), 0);
            return DosCodeFromErrno(err);
        }
        if (renameat(dir, temp.c_str(), dir, name.c_str()) != 0) {
            const DosCode rc = DosCodeFromErrno(errno);
            unlinkat(dir, temp.c_str(), 0);
            return rc;
        }
        if (exists && fsync(dir) != 0) return DosCodeFromErrno(errno);
        extracted_.insert(Joined(levels, levels.size()));
        return kDosOk;
    }

    ArchiveSource& src_;
    HostArchiveReader& reader_;
    DirTree tree_;
    ExtractHooks& hooks_;
    std::mt19937_64 random_;
    std::vector<char> block_;
    std::unordered_set<std::string> extracted_;  // member paths made by this extraction
    // Unnamed files (O_TMPFILE) when the destination takes them and they can be named
    // (tried once), until a folder turns out not to have them.
    bool unnamedFiles_;
    // Folders made here with the mode and time their members give them.
    struct Stamp {
        std::vector<std::string> levels;
        int64_t mtime;
        uint32_t mode;
    };
    std::vector<Stamp> stamps_;
    bool stopped_ = false;
    bool damaged_ = false;
};

}  // namespace

std::optional<std::vector<std::string>> SafeMemberLevels(std::string_view stored) {
    std::vector<std::string> levels;
    size_t at = 0;
    while (at <= stored.size()) {
        size_t end = stored.find('/', at);
        if (end == std::string_view::npos) end = stored.size();
        const std::string_view level = stored.substr(at, end - at);
        if (level == "..") return std::nullopt;
        if (!level.empty() && level != ".") levels.emplace_back(level);
        at = end + 1;
    }
    return levels;
}

bool LinkStaysInside(const std::vector<std::string>& levels, std::string_view target) {
    if (target.empty() || target.front() == '/') return false;
    // The link's own directory is levels.size() - 1 deep; every ".." climbs one.
    // A ".." after a name is refused: that name may itself be a link (one that was
    // in the destination before) and climb from somewhere else.
    int64_t depth = static_cast<int64_t>(levels.size()) - 1;
    bool named = false;
    size_t at = 0;
    while (at <= target.size()) {
        size_t end = target.find('/', at);
        if (end == std::string_view::npos) end = target.size();
        const std::string_view level = target.substr(at, end - at);
        if (level == "..") {
            if (named || --depth < 0) return false;
        } else if (!level.empty() && level != ".") {
            named = true;
        }
        at = end + 1;
    }
    return true;
}

ExtractResult ExtractHostMembers(ArchiveSource& src, const std::string& destHost,
                                 const std::unordered_set<std::string>* wanted, ExtractHooks& hooks) {
    ExtractResult result;
    // What the hook says about a failed member; one left out counts as a failure.
    auto report = [&](const std::string& shown, MemberFailure why) {
        AfterFailure next = hooks.failed ? hooks.failed(shown, why) : AfterFailure::GoOn;
        if (next == AfterFailure::Retry && why.Refused()) next = AfterFailure::GoOn;
        if (next != AfterFailure::Retry) ++result.failures;
        if (next == AfterFailure::Stop) result.stopped = true;
        return next;
    };
    UniqueFd root(open(destHost.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.Valid()) {
        IgnoreError(report(destHost, {DosCodeFromErrno(errno)}));  // nothing to retry nor go on with: the end either way
        return result;
    }
    HostArchiveReader reader;
    if (!reader.Open(src)) {
        result.damaged = true;
        return result;
    }
    Extraction extraction(src, reader, root.Get(), hooks);
    HostArchiveEntry entry;
    size_t read = 0;  // members read so far: the place to read up to again for a retry
    // The archive read again from its start up to the member last read (its data
    // may have been read past); false when it no longer gets there.
    auto rewind = [&] {
        if (!reader.Open(src)) return false;
        for (size_t i = 0; i < read; ++i)
            if (reader.Next(entry) != HostArchiveStep::Entry) return false;
        return true;
    };
    for (;;) {
        const HostArchiveStep step = reader.Next(entry);
        if (step == HostArchiveStep::End) break;
        if (step == HostArchiveStep::Damaged) {
            result.damaged = true;
            break;
        }
        ++read;
        if (wanted && !wanted->count(MemberKey(entry.name))) continue;
        const std::optional<std::vector<std::string>> levels =
            SafeMemberLevels(hooks.hostName ? hooks.hostName(entry.name) : entry.name);
        if (!levels) {
            if (report(entry.name, {kDosOk, Refusal::Path}) == AfterFailure::Stop) break;
            continue;
        }
        if (levels->empty()) continue;
        const std::string shown = Joined(*levels, levels->size());
        for (;;) {
            ClearHostError();  // the reason of a failure is this member's own
            const MemberEnd end = extraction.Member(entry, *levels, shown);
            if (extraction.Stopped()) {
                result.stopped = true;
                return result;
            }
            // A damaged archive ends the extraction: the caller says so once.
            if (extraction.Damaged()) {
                result.damaged = true;
                return result;
            }
            if (end.Written()) ++result.files;
            if (!end.failed) break;
            const AfterFailure next = report(shown, end.why);
            if (next == AfterFailure::Stop) return result;
            if (next == AfterFailure::GoOn) break;
            if (!rewind()) {
                result.damaged = true;
                return result;
            }
        }
    }
    return result;
}

namespace {

// One entry the archiver made, moved into the destination's folder toDir.
MemberEnd MoveExtractedEntry(int fromDir, const std::string& name, const struct stat& st, int toDir,
                  const std::vector<std::string>& levels, const std::string& shown, ExtractHooks& hooks) {
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = readlinkat(fromDir, name.c_str(), target, sizeof target);
        if (n < 0 || static_cast<size_t>(n) >= sizeof target) return Refusal::Link;
        if (!LinkStaysInside(levels, std::string_view(target, static_cast<size_t>(n)))) return Refusal::Link;
    } else if (!S_ISREG(st.st_mode)) {
        return Refusal::Type;
    } else if ((st.st_mode & 07000) != 0 && fchmodat(fromDir, name.c_str(), st.st_mode & 0777, 0) != 0) {
        return DosCodeFromErrno(errno);
    }
    struct stat there;
    if (fstatat(toDir, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(there.st_mode)) return kDosAccessDenied;
        if (!(hooks.replace && hooks.replace(shown))) return MemberEnd::Skip();
    }
    if (renameat(fromDir, name.c_str(), toDir, name.c_str()) != 0) return DosCodeFromErrno(errno);
    return kDosOk;
}

}  // namespace

ExtractResult MoveInExtracted(int from, const std::string& destHost, ExtractHooks& hooks) {
    ExtractResult result;
    UniqueFd root(open(destHost.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.Valid()) {
        ++result.failures;
        if (hooks.failed) IgnoreError(hooks.failed(destHost, {DosCodeFromErrno(errno)}));
        return result;
    }
    DirTree tree(root.Get());
    // The levels of the folder the walk is in (the folder's own entries are at depth 0).
    std::vector<std::string> folders;
    // One entry, tried again while the hook says so; false when the hook stopped the whole move.
    const auto move = [&](const DosNameEntry& e, const std::vector<std::string>& levels) {
        const std::string name(e.hostName);
        const std::string shown = Joined(levels, levels.size());
        const int fromDir = e.dirFd;
        for (;;) {
            struct stat st;
            if (fstatat(fromDir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return WalkStep::SkipDir;
            if (hooks.begin && !hooks.begin(shown, S_ISREG(st.st_mode) ? st.st_size : 0)) {
                result.stopped = true;
                return WalkStep::Stop;
            }
            DosCode err = kDosOk;
            MemberEnd end(kDosOk);
            if (S_ISDIR(st.st_mode)) {
                // The walk goes into it when its place in the destination is there.
                end = tree.Open(levels, levels.size(), err) < 0 ? MemberEnd(err) : MemberEnd(kDosOk);
            } else {
                const int toDir = tree.Open(levels, levels.size() - 1, err);
                end = toDir < 0 ? MemberEnd(err) : MoveExtractedEntry(fromDir, name, st, toDir, levels, shown, hooks);
                if (end.Written() && hooks.wrote && S_ISREG(st.st_mode) && !hooks.wrote(st.st_size)) {
                    ++result.files;
                    result.stopped = true;
                    return WalkStep::Stop;
                }
            }
            if (end.Written()) ++result.files;
            if (!end.failed) return S_ISDIR(st.st_mode) ? WalkStep::Continue : WalkStep::SkipDir;
            AfterFailure next = hooks.failed ? hooks.failed(shown, end.why) : AfterFailure::GoOn;
            if (next == AfterFailure::Retry && end.why.Refused()) next = AfterFailure::GoOn;
            if (next == AfterFailure::Retry) continue;
            ++result.failures;
            if (next == AfterFailure::Stop) {
                result.stopped = true;
                return WalkStep::Stop;
            }
            return WalkStep::SkipDir;
        }
    };
    const DosCode rc = WalkHostFolder(
        from,
        [&](const DosNameEntry& e) {
            if (result.stopped) return WalkStep::Stop;
            folders.resize(static_cast<size_t>(e.depth));
            std::vector<std::string> levels = folders;
            levels.emplace_back(e.hostName);
            const WalkStep step = move(e, levels);
            if (step == WalkStep::Continue) folders = std::move(levels);
            return step;
        },
        [&](std::string_view dir, DosCode why) {
            // A folder of the archiver's that could not be read or entered: its members are not moved in.
            if (result.stopped) return;
            const std::string shown(dir.substr(0, dir.empty() ? 0 : dir.size() - 1));
            ++result.failures;
            if (hooks.failed && hooks.failed(shown, {why}) == AfterFailure::Stop) result.stopped = true;
        });
    if (rc != kDosOk) {
        ++result.failures;
        if (hooks.failed) IgnoreError(hooks.failed(destHost, {rc}));  // nothing to go on with: the end either way
    }
    return result;
}

}  // namespace wyn
