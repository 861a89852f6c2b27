// Remote drives mounted with sshfs (OpenSSH underneath: the user's keys, agent and
// ~/.ssh/config). Each address gets a mount folder in remote/ of the per-user
// runtime folder, mounted on first use and shared by every WynFM of the user;
// the last one to end unmounts it, and a start finds and unmounts what runs that
// were killed left behind. ssh's questions are asked through MountPrompts, so a
// password never passes through a terminal WynFM has in raw mode, nor the disk.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/drive_mounter.h"
#include "platform/environment.h"
#include "platform/fd_io.h"

namespace wyn {

// What a mount asks of the user; the program answers with its own boxes.
class MountPrompts {
public:
    virtual ~MountPrompts() = default;
    // "Connecting to ann@nas..." while a mount is made; on false it goes.
    virtual void ShowConnecting(std::string_view who, bool on) = 0;
    // ssh's question for a password or passphrase. False for Cancel; else answer
    // holds what was typed (the caller wipes it once handed over).
    virtual bool AskSecret(std::string_view who, std::string_view question, std::string& answer) = 0;
    // ssh's question about a host key it does not know yet (the text shows the
    // fingerprint); true only when the user accepts it.
    virtual bool AcceptHostKey(std::string_view who, std::string_view question) = 0;
    // True once the user asked to stop waiting (Esc).
    virtual bool StopRequested() = 0;
    // Why the drive could not be mounted ("|" separates lines).
    virtual void Failed(std::string_view text) = 0;
};

class SshfsMounts final : public DriveMounter {
public:
    // helperProgram is run by ssh as SSH_ASKPASS (our own program in its helper mode).
    SshfsMounts(Environment env, std::string helperProgram);
    ~SshfsMounts() override;
    SshfsMounts(const SshfsMounts&) = delete;
    SshfsMounts& operator=(const SshfsMounts&) = delete;

    // Not owned; null asks nothing (any question is answered no) and reports nothing.
    void SetPrompts(MountPrompts* prompts) { prompts_ = prompts; }
    // How long a connection may take, prompts not counted (tests make it short).
    void SetTimeoutMs(int ms) { timeoutMs_ = ms; }

    DosCode Mount(char letter, const RemoteAddress& address, std::string& hostRoot) override;
    // Mounted, and its sshfs still running.
    bool StillMounted(const std::string& hostRoot) override;

    // Gives up this run's hold on each of its mounts; one that nobody holds any
    // more is unmounted. Runs at destruction too; call it earlier when the process
    // is about to end by a signal.
    void ReleaseAll();
    // Gives up this run's holds but leaves the mounts, for a run that ends only to
    // be started again at once (the launcher runs a command in between): the next
    // run finds them and uses them without asking for a password again.
    void LeaveMounted();
    // Unmounts the mounts that no running WynFM holds (left by runs that were
    // killed). Returns how many went.
    int CleanUpLeftovers();

    // The folder all mounts live in ("" when there is none yet).
    const std::string& Folder() {
        Prepare(false);
        return folder_;
    }
    // The folder an address is mounted on ("" when there is none yet).
    std::string MountPointOf(const RemoteAddress& address);

private:
    struct Held {
        std::string mountPoint;
        UniqueFd hold;
    };
    // Finds (with create: makes) the private folder the mounts live in.
    bool Prepare(bool create);
    // who names the drive in what the user sees ("R: (ann@nas)").
    DosCode Connect(const std::string& who, const RemoteAddress& address, const std::string& mountPoint,
                    const std::string& tag);
    void Unmount(const std::string& mountPoint);
    void Report(std::string_view text);

    Environment env_;
    std::string helper_;
    std::string folder_;
    bool prepared_ = false;
    MountPrompts* prompts_ = nullptr;
    int timeoutMs_ = 30000;
    std::map<std::string, Held> held_;  // by tag
};

// True when the host path is a mount point (from the kernel's mount table, without
// touching the mounted file system, which may hang or be gone).
bool IsMountPoint(const std::string& hostPath);

}  // namespace wyn
