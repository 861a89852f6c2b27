#include "platform/proc/sshfs_mounts.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

#include "platform/dos/print_dest.h"
#include "platform/proc/askpass_relay.h"
#include "platform/proc/captured_run.h"
#include "platform/proc/child_exec.h"
#include "platform/proc/missing_tool.h"
#include "platform/proc/mount_holders.h"
#include "platform/proc/session_file.h"

namespace wyn {
namespace {

constexpr int kLockWaitMs = 10000;
// What a shell user of a remote drive wants from sshfs: it comes back after a
// dropped connection, notices a dead one within a minute, gives up on a host that
// does not answer, shows the files as the user's own, and never hides another
// writer's change for long. No hard links: FUSE keeps a file removed while open
// under a hidden second name until it is closed, so a rename made of a link and
// an unlink would leave the original looking shared with another name (and a
// file with other names is never wiped); without links the DOS layer renames.
constexpr const char* kSshfsOptions =
    "reconnect,ServerAliveInterval=15,ServerAliveCountMax=3,ConnectTimeout=10,idmap=user,"
    "dcache_timeout=5,disable_hardlink";

uint64_t MonotonicMs() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1'000'000;
}

// A folder name of its own for each address: readable, and unique by a hash of
// the whole address.
std::string MountTag(const RemoteAddress& address) {
    const std::string canonical = address.Canonical();
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : canonical) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    std::string readable;
    for (char c : address.host)
        if (readable.size() < 32) readable += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return readable + "-" + hex;
}

// A folder of the user's own that nobody else may enter: made when missing.
bool PrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string UnescapeMountField(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() + 0 && field[i + 1] >= '0' && field[i + 1] <= '3') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The line of ssh's or sshfs's output that says best why the connection failed.
std::string FailureReason(const std::string& log) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < log.size()) {
        size_t end = log.find('\n', pos);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(pos, end - pos);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) lines.push_back(line);
        pos = end + 1;
    }
    // sshfs's own "read: Connection reset by peer" only echoes ssh ending; ssh
    // says why it ended.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->rfind("read:", 0) != 0 && it->rfind("remote host has disconnected", 0) != 0) return *it;
    return lines.empty() ? std::string("the connection ended") : lines.back();
}

std::string ReadSmallFile(const std::string& path) {
    std::string out;
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid()) return out;
    char buf[4096];
    ssize_t n;
    while (out.size() < 65536 && (n = read(fd.Get(), buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
}

void PauseMs(long ms) {
    const struct timespec t {ms / 1000, (ms % 1000) * 1'000'000};
    nanosleep(&t, nullptr);
}

// Ends a child's whole group (sshfs and the ssh it started) and reaps the child.
void StopGroup(pid_t pid) {
    kill(-pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        PauseMs(20);
    }
    kill(-pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool IsHostKeyQuestion(std::string_view q) {
    return q.find("(yes/no") != std::string_view::npos || q.find("continue connecting") != std::string_view::npos;
}

}  // namespace

bool SshfsMounts::StillMounted(const std::string& hostRoot) {
    if (!IsMountPoint(hostRoot)) return false;
    // A mount whose sshfs has ended answers nothing but "not connected".
    struct stat st {};
    return stat(hostRoot.c_str(), &st) == 0 || errno != ENOTCONN;
}

bool IsMountPoint(const std::string& hostPath) {
    const std::string mountinfo = ReadSmallFile("/proc/self/mountinfo");
    size_t pos = 0;
    while (pos < mountinfo.size()) {
        size_t end = mountinfo.find('\n', pos);
        if (end == std::string::npos) end = mountinfo.size();
        const std::string_view line(mountinfo.data() + pos, end - pos);
        pos = end + 1;
        // id parent major:minor root mount-point ...
        size_t field = 0, start = 0;
        for (size_t i = 0; i <= line.size() && field < 5; ++i) {
            if (i == line.size() || line[i] == ' ') {
                if (field == 4 && UnescapeMountField(line.substr(start, i - start)) == hostPath) return true;
                ++field;
                start = i + 1;
            }
        }
    }
    return false;
}

SshfsMounts::SshfsMounts(Environment env, std::string helperProgram)
    : env_(std::move(env)), helper_(std::move(helperProgram)) {}

SshfsMounts::~SshfsMounts() { ReleaseAll(); }

bool SshfsMounts::Prepare(bool create) {
    if (prepared_) return !folder_.empty();
    if (!create && !env_.Get("XDG_RUNTIME_DIR") && access(("/tmp/wyn-" + std::to_string(geteuid())).c_str(), F_OK) != 0)
        return false;  // no runtime folder at all: nothing was ever mounted
    prepared_ = true;
    UniqueFd dirFd;
    std::string runtime;
    if (OpenSessionDirectory(env_, dirFd, &runtime) != kDosOk) return false;
    char real[PATH_MAX];
    // Mount points are compared with the kernel's table, which holds real paths.
    if (realpath(runtime.c_str(), real)) runtime = real;
    const std::string folder = runtime + "/remote";
    if (!create && access(folder.c_str(), F_OK) != 0) {
        prepared_ = false;  // made when a drive is first mounted
        return false;
    }
    if (!PrivateFolder(folder)) return false;
    folder_ = folder;
    return true;
}

std::string SshfsMounts::MountPointOf(const RemoteAddress& address) {
    return !Prepare(false) ? std::string() : folder_ + "/" + MountTag(address);
}

void SshfsMounts::Report(std::string_view text) {
    if (prompts_) prompts_->Failed(text);
}

DosCode SshfsMounts::Mount(char letter, const RemoteAddress& address, std::string& hostRoot) {
    hostRoot.clear();
    const std::string who = std::string(1, letter) + ": (" + address.Display() + ")";
    if (!Prepare(true)) {
        Report("Drive " + who + " cannot be mounted:|there is no private runtime folder");
        return kDosAccessDenied;
    }
    const std::string tag = MountTag(address);
    const std::string mountPoint = folder_ + "/" + tag;
    if (auto it = held_.find(tag); it != held_.end()) {
        if (StillMounted(mountPoint)) {
            hostRoot = mountPoint;
            return kDosOk;
        }
        // Unmounted behind our back, or sshfs gone: mounted afresh below.
        DropMountHold(folder_ + "/" + tag + ".holders", it->second.hold);
        held_.erase(it);
    }
    if (FindOnPath(env_, "sshfs").empty()) {
        Report(NotInstalledText("sshfs", "sshfs"));
        return kDosNotReady;
    }
    UniqueFd lock;
    if (!LockFileWithin(folder_ + "/" + tag + ".lock", kLockWaitMs, lock)) {
        Report("Drive " + who + " is being mounted or unmounted by another WynFM");
        return kDosNotReady;
    }
    if (!PrivateFolder(mountPoint) && !IsMountPoint(mountPoint)) {
        Report("Drive " + who + " cannot be mounted:|its folder " + mountPoint + " is not private");
        return kDosAccessDenied;
    }
    bool mounted = IsMountPoint(mountPoint);
    if (mounted) {
        // Left by another run: used when it still answers, else cleared away.
        struct stat st {};
        if (stat(mountPoint.c_str(), &st) != 0) {
            Unmount(mountPoint);
            mounted = false;
            if (!PrivateFolder(mountPoint)) return kDosAccessDenied;
        }
    }
    if (!mounted) {
        if (DosCode rc = Connect(who, address, mountPoint, tag); rc != kDosOk) return rc;
    }
    Held held{mountPoint, UniqueFd()};
    if (DosCode rc = TakeMountHold(folder_ + "/" + tag + ".holders", held.hold); rc != kDosOk) {
        if (!mounted && CountMountHolders(folder_ + "/" + tag + ".holders") == 0) Unmount(mountPoint);
        Report("Drive " + who + " cannot be mounted:|its holders folder cannot be written");
        return rc;
    }
    held_.emplace(tag, std::move(held));
    hostRoot = mountPoint;
    return kDosOk;
}

DosCode SshfsMounts::Connect(const std::string& who, const RemoteAddress& address, const std::string& mountPoint,
                             const std::string& tag) {
    AskpassListener listener;
    if (!listener.Open(folder_ + "/" + tag + ".ask")) {
        Report("Cannot reach " + who + ":|no socket for ssh's questions");
        return kDosNotReady;
    }
    const std::string logPath = folder_ + "/" + tag + ".log";
    UniqueFd log(open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    UniqueFd nullFd(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!log.Valid() || !nullFd.Valid()) {
        Report("Cannot reach " + who + ":|the runtime folder cannot be written");
        return kDosNotReady;
    }
    Environment childEnv = env_;
    childEnv.Set("SSH_ASKPASS", helper_);
    childEnv.Set("SSH_ASKPASS_REQUIRE", "force");
    childEnv.Set(kAskpassSocketVar, listener.Path());
    HostCommand cmd;
    cmd.program = "sshfs";
    // -v keeps ssh's own messages (why a login failed) on the log; sshfs drops them otherwise.
    cmd.args = {address.SshfsSource(), mountPoint, "-v", "-o", kSshfsOptions};
    if (address.port) {
        cmd.args.push_back("-p");
        cmd.args.push_back(std::to_string(address.port));
    }
    cmd.env = childEnv.Entries();
    cmd.cwd = "/";
    DosCode code = kDosOk;
    ChildExec exec(cmd, code);
    if (code != kDosOk) {
        Report(NotInstalledText("sshfs", "sshfs"));
        return kDosNotReady;
    }
    const pid_t pid = exec.Launch(nullptr, [&] {
        // A session of its own: no terminal for ssh to ask on (the questions come
        // to us), and one group to stop at Esc.
        setsid();
        dup2(nullFd.Get(), STDIN_FILENO);
        dup2(log.Get(), STDOUT_FILENO);
        dup2(log.Get(), STDERR_FILENO);
    });
    if (pid < 0) return kDosInsufficientMemory;
    if (exec.ReadReport() != kDosOk) {
        waitpid(pid, nullptr, 0);
        Report(NotInstalledText("sshfs", "sshfs"));
        return kDosNotReady;
    }
    if (prompts_) prompts_->ShowConnecting(who, true);
    uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(timeoutMs_);
    int status = 0;
    bool ended = false, stopped = false, timedOut = false;
    while (!ended) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD)) {
            ended = true;
            break;
        }
        std::string question;
        UniqueFd connection;
        if (listener.Next(50, question, connection)) {
            const uint64_t asked = MonotonicMs();
            if (IsHostKeyQuestion(question)) {
                const bool yes = prompts_ && prompts_->AcceptHostKey(who, question);
                AskpassListener::Answer(connection, true, yes ? "yes" : "no");
            } else {
                std::string answer;
                const bool given = prompts_ && prompts_->AskSecret(who, question, answer);
                AskpassListener::Answer(connection, given, answer);
                WipeSecret(answer);
            }
            // Time the user spends answering is not the connection's.
            deadline += MonotonicMs() - asked;
            WipeSecret(question);
            if (prompts_) prompts_->ShowConnecting(who, true);
            continue;
        }
        if (prompts_ && prompts_->StopRequested()) {
            stopped = true;
            break;
        }
        if (MonotonicMs() > deadline) {
            timedOut = true;
            break;
        }
    }
    if (!ended) StopGroup(pid);
    if (prompts_) prompts_->ShowConnecting(who, false);
    const bool ok = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 && IsMountPoint(mountPoint);
    if (ok) {
        unlink(logPath.c_str());
        return kDosOk;
    }
    if (IsMountPoint(mountPoint)) Unmount(mountPoint);
    const std::string reason = FailureReason(ReadSmallFile(logPath));
    unlink(logPath.c_str());
    if (stopped) return kDosNotReady;
    if (timedOut) Report("Cannot reach " + who + ":|no answer within " + std::to_string(timeoutMs_ / 1000) + " seconds");
    else Report("Cannot reach " + who + ":|" + reason);
    return kDosNotReady;
}

void SshfsMounts::Unmount(const std::string& mountPoint) {
    for (const char* tool : {"fusermount3", "fusermount"}) {
        if (FindOnPath(env_, tool).empty()) continue;
        std::string output;
        HostCommand cmd{tool, {"-u", "-z", mountPoint}, env_.Entries(), "/"};
        (void)RunHostProgramCaptured(cmd, output);
        break;
    }
    // Without fusermount, root can still detach it itself.
    if (IsMountPoint(mountPoint) && geteuid() == 0) umount2(mountPoint.c_str(), MNT_DETACH);
    if (!IsMountPoint(mountPoint)) rmdir(mountPoint.c_str());
}

void SshfsMounts::ReleaseAll() {
    for (auto& [tag, held] : held_) {
        UniqueFd lock;
        const bool locked = LockFileWithin(folder_ + "/" + tag + ".lock", kLockWaitMs, lock);
        const std::string holders = folder_ + "/" + tag + ".holders";
        DropMountHold(holders, held.hold);
        // Without the lock another WynFM may be about to use the mount: it stays,
        // and the next start clears it if nobody does.
        if (locked && CountMountHolders(holders) == 0) {
            Unmount(held.mountPoint);
            rmdir(holders.c_str());
        }
    }
    held_.clear();
}

void SshfsMounts::LeaveMounted() {
    for (auto& [tag, held] : held_) DropMountHold(folder_ + "/" + tag + ".holders", held.hold);
    held_.clear();
}

int SshfsMounts::CleanUpLeftovers() {
    if (!Prepare(false)) return 0;
    std::vector<std::string> tags;
    if (DIR* d = opendir(folder_.c_str())) {
        while (struct dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == ".." || name.find('.') != std::string::npos) continue;
            tags.push_back(name);
        }
        closedir(d);
    }
    int cleaned = 0;
    for (const std::string& tag : tags) {
        if (held_.count(tag)) continue;
        UniqueFd lock;
        // One being mounted or released right now is that run's business.
        if (!LockFileWithin(folder_ + "/" + tag + ".lock", 0, lock)) continue;
        const std::string holders = folder_ + "/" + tag + ".holders";
        if (CountMountHolders(holders) != 0) continue;
        const std::string mountPoint = folder_ + "/" + tag;
        if (IsMountPoint(mountPoint)) {
            Unmount(mountPoint);
            ++cleaned;
        } else {
            rmdir(mountPoint.c_str());
        }
        rmdir(holders.c_str());
    }
    return cleaned;
}

}  // namespace wyn
