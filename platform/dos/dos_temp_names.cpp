#include "platform/dos/dos_temp_names.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>

#include "platform/dos/dos.h"
#include "platform/dos/dos_dir_cache.h"
#include "platform/dos/dos_rewrite_keep.h"
#include "platform/fd_io.h"

namespace wyn {
namespace {

constexpr int kNameTries = 64;
// A link being made holds no lock: one this young may still be about to be renamed.
constexpr time_t kUnlockedMarginSeconds = 60;
constexpr const char* kAsideXattr = "user.WynFM.aside";

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool Digits(std::string_view five) {
    return five.size() == 5 && std::all_of(five.begin(), five.end(), IsUpperHex);
}

std::string NameOf(DosTempKind kind, unsigned serial) {
    char name[16];
    const unsigned n = serial & 0xFFFFFu;
    switch (kind) {
        case DosTempKind::Content: std::snprintf(name, sizeof name, "~WC%05X.TMP", n); break;
        case DosTempKind::Link: std::snprintf(name, sizeof name, "~WL%05X.TMP", n); break;
        case DosTempKind::Rewrite: std::snprintf(name, sizeof name, "~WR%05X.TMP", n); break;
        case DosTempKind::CryptCopy: std::snprintf(name, sizeof name, "$WC%05X.$_$", n); break;
        case DosTempKind::CryptOriginal: std::snprintf(name, sizeof name, "$WO%05X.$_$", n); break;
    }
    return name;
}

// Names that differ between runs and processes, and between the calls of one.
unsigned NextSerial() {
    static std::atomic<unsigned> counter{[] {
        std::random_device seed;
        return static_cast<unsigned>(seed()) ^ (static_cast<unsigned>(getpid()) * 131u);
    }()};
    return counter.fetch_add(7919u, std::memory_order_relaxed);
}

// What our mark says: the kind of mark, then who wrote it - a token drawn at
// random for this run and the boot id of the host it ran on - so each run's
// files are told apart and nothing but this program writes such a value.
constexpr std::string_view kMarkPrefix = "WynFM private 1 ";

const std::string& RunMark() {
    static const std::string mark = [] {
        std::random_device seed;
        char token[33];
        std::snprintf(token, sizeof token, "%08x%08x%08x%08x", seed(), seed(), seed(), seed());
        std::string boot;
        std::ifstream in("/proc/sys/kernel/random/boot_id");
        std::getline(in, boot);
        return std::string(kMarkPrefix) + token + " " + (boot.empty() ? "-" : boot);
    }();
    return mark;
}

enum class MarkState : uint8_t { Ours, None, Unsupported };

MarkState ReadTempMark(int fd) {
    char buf[128];
    const ssize_t n = fgetxattr(fd, std::string(kDosTempMarkXattr).c_str(), buf, sizeof buf);
    if (n < 0) return errno == ENOTSUP ? MarkState::Unsupported : MarkState::None;
    const std::string_view value(buf, static_cast<size_t>(n));
    // The prefix, a token of 32 hex digits, a space and a boot id.
    if (!value.starts_with(kMarkPrefix) || value.size() < kMarkPrefix.size() + 34) return MarkState::None;
    const std::string_view token = value.substr(kMarkPrefix.size(), 32);
    if (!std::all_of(token.begin(), token.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }) ||
        value[kMarkPrefix.size() + 32] != ' ')
        return MarkState::None;
    return MarkState::Ours;
}

bool Before(const struct timespec& t, const struct timespec& limit) {
    return t.tv_sec < limit.tv_sec || (t.tv_sec == limit.tv_sec && t.tv_nsec < limit.tv_nsec);
}

bool PlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// The names of the table that begin with prefix, found by halving: the table
// is in host-name order, so a directory of any size costs a few comparisons.
void CollectPrefixed(const DosNameTable& table, std::string_view prefix, std::vector<std::string>& out) {
    DosNameTable::Place at = table.LowerBound(prefix);
    for (const DosNameTable::Entry* e = table.Next(at); e && e->host.starts_with(prefix); e = table.Next(at))
        if (!e->removed) out.push_back(e->host);
}

std::vector<uint8_t> Head(int fd, size_t bytes) {
    std::vector<uint8_t> out(bytes);
    size_t got = 0;
    while (got < bytes) {
        const ssize_t n = pread(fd, out.data() + got, bytes - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return out;
}

// The mark an original set aside carries: its job and the name of its new version.
bool ReadMark(int fd, DosSetAside& out) {
    char buf[512];
    const ssize_t n = fgetxattr(fd, kAsideXattr, buf, sizeof buf);
    if (n < 2 || (buf[0] != static_cast<char>(DosAsideJob::Encrypt) && buf[0] != static_cast<char>(DosAsideJob::Decrypt)))
        return false;
    const std::string name(buf + 1, static_cast<size_t>(n - 1));
    if (!PlainName(name)) return false;
    out.job = static_cast<DosAsideJob>(buf[0]);
    out.forHostName = name;
    return true;
}

// What stands under the name of the set-aside file's new version.
void LookAtNewVersion(int dirFd, size_t headBytes, DosSetAside& out) {
    struct stat st {};
    if (out.forHostName.empty() || fstatat(dirFd, out.forHostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) return;
    const UniqueFd f(openat(dirFd, out.forHostName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat fst {};
    if (!f.Valid() || fstat(f.Get(), &fst) != 0 || fst.st_ino != st.st_ino || fst.st_dev != st.st_dev) return;
    out.forIsFile = true;
    out.forSize = static_cast<uint64_t>(fst.st_size);
    out.forHead = Head(f.Get(), headBytes);
}

}  // namespace

std::optional<DosTempKind> DosTempKindOf(std::string_view name) {
    if (name.size() != 12) return std::nullopt;
    if (name[0] == '~' && name[1] == 'W' && (name[2] == 'C' || name[2] == 'L' || name[2] == 'R') &&
        Digits(name.substr(3, 5)) && name.substr(8) == ".TMP")
        return name[2] == 'L' ? DosTempKind::Link : name[2] == 'R' ? DosTempKind::Rewrite : DosTempKind::Content;
    if (name[0] == '$' && name[1] == 'W' && (name[2] == 'C' || name[2] == 'O') && Digits(name.substr(3, 5)) &&
        name.substr(8) == ".$_$")
        return name[2] == 'C' ? DosTempKind::CryptCopy : DosTempKind::CryptOriginal;
    return std::nullopt;
}

DosCode MakeDosTempName(DosTempKind kind, const std::function<DosCode(const std::string& name)>& make, std::string& name) {
    DosCode rc = kDosFileExists;
    for (int attempt = 0; attempt < kNameTries && rc == kDosFileExists; ++attempt) {
        name = NameOf(kind, NextSerial());
        rc = make(name);
    }
    return rc;
}

void HoldDosTempFile(int fd) {
    // A lock a file system cannot give leaves the file to the sweep's other rules.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return;
}

bool ClaimDosTempFile(int fd) {
    HoldDosTempFile(fd);
    const std::string& mark = RunMark();
    return fsetxattr(fd, std::string(kDosTempMarkXattr).c_str(), mark.data(), mark.size(), 0) == 0;
}

void UnclaimDosTempFile(int fd) {
    // A mark left behind is harmless: only private names are ever swept.
    (void)fremovexattr(fd, std::string(kDosTempMarkXattr).c_str());
}

DosCode MarkSetAside(const Dos& dos, std::string_view dosPath, DosAsideJob job, std::string_view forHostName) {
    const std::optional<std::string> host = dos.HostPath(dosPath);
    if (!host) return kDosPathNotFound;
    std::string value(1, static_cast<char>(job));
    value += forHostName;
    if (lsetxattr(host->c_str(), kAsideXattr, value.data(), value.size(), 0) != 0) return DosCodeFromErrno(errno);
    return kDosOk;
}

DosSweepResult SweepOwnTemporaries(const Dos& dos, const std::string& hostDir, const struct timespec& since,
                                   size_t headBytes) {
    DosSweepResult result;
    const UniqueFd dir(open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.Valid()) return result;
    std::vector<std::string> candidates;
    {
        std::shared_ptr<const DosDirNames> names;
        if (dos.NameCache().Get(hostDir, names, nullptr, dir.Get()) != kDosOk) return result;
        CollectPrefixed(names->table, "$W", candidates);
        CollectPrefixed(names->table, "~W", candidates);
    }
    const uid_t me = geteuid();
    struct timespec linkLimit = since;
    linkLimit.tv_sec -= kUnlockedMarginSeconds;
    const auto remove = [&](const std::string& name) {
        const DosDirMark mark = DosDirCache::Mark(hostDir, dir.Get());
        if (unlinkat(dir.Get(), name.c_str(), 0) != 0) return;
        dos.NameCache().Changed(mark, name, {});
        ++result.removed;
    };
    for (const std::string& name : candidates) {
        const std::optional<DosTempKind> kind = DosTempKindOf(name);
        if (!kind) continue;
        struct stat st {};
        if (fstatat(dir.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (st.st_uid != me || st.st_nlink != 1 || !Before(st.st_ctim, since)) continue;
        if (*kind == DosTempKind::Link) {
            // A link carries no mark: it may be ours, it may be the user's.
            if (S_ISLNK(st.st_mode) && Before(st.st_ctim, linkLimit)) result.unproven.push_back(name);
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue;
        // A writer holds its lock till it is done: a file still in use is never taken.
        const UniqueFd f(openat(dir.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat fst {};
        if (!f.Valid() || fstat(f.Get(), &fst) != 0 || fst.st_dev != st.st_dev || fst.st_ino != st.st_ino) continue;
        const bool unlocked = flock(f.Get(), LOCK_EX | LOCK_NB) == 0;
        if (!unlocked && errno == EWOULDBLOCK) continue;
        const MarkState mark = ReadTempMark(f.Get());
        if (*kind == DosTempKind::Rewrite) {
            // Its file may hold half of each version: only once that is settled may it go.
            if (mark == MarkState::Ours && unlocked && SettleRewriteLeft(dir.Get(), f.Get()) == RewriteLeftFate::Settled)
                remove(name);
            else if (mark != MarkState::None) result.unproven.push_back(name);
            continue;
        }
        DosSetAside aside;
        aside.hostName = name;
        const bool asideMarked = *kind != DosTempKind::Content && ReadMark(f.Get(), aside);
        if (*kind == DosTempKind::Content || (*kind == DosTempKind::CryptCopy && !asideMarked)) {
            // A copy that never took its name, if it carries our mark. Without
            // one it is the user's - or, under an encryption's name, possibly
            // the original itself, swapped out just before a kill.
            if (mark == MarkState::Ours && unlocked) remove(name);
            else if (mark == MarkState::Unsupported || (mark == MarkState::Ours && !unlocked))
                result.unproven.push_back(name);
            else if (*kind == DosTempKind::CryptCopy) result.setAside.push_back(std::move(aside));
            continue;
        }
        aside.size = static_cast<uint64_t>(fst.st_size);
        aside.head = Head(f.Get(), headBytes);
        LookAtNewVersion(dir.Get(), headBytes, aside);
        result.setAside.push_back(std::move(aside));
    }
    return result;
}

}  // namespace wyn
