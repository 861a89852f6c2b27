// A private OpenSSH server on 127.0.0.1 for tests of remote drives: its own port,
// host and user keys generated into a private folder, its own configuration, and
// an `ssh` on a private PATH folder that uses them, so the machine's own ssh
// set-up is never read or changed. Stopped (with every session) when destroyed.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "support/temp_dir.h"

namespace wyn::test {

class SshServer {
public:
    SshServer();
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    // Why remote drives cannot be tried here ("" when they can): no sshd, ssh,
    // sshfs or usable FUSE for this user.
    static std::string Unusable();

    // Starts the server; passwordUser (made by the caller) may log in with a password.
    bool Start(const std::string& passwordUser = "");
    void Stop();
    // Ends the server and every session it serves at once, as a machine that goes away.
    void KillAll();

    int Port() const { return port_; }
    // The login name of this process's user.
    static std::string UserName();
    // The folder to put first on PATH (its `ssh` uses the private keys and known hosts).
    std::string BinDir() const { return dir_ / "bin"; }
    // "ssh://user@127.0.0.1:port" + path.
    std::string Address(const std::string& path, const std::string& user = "") const;
    // Makes the server's host key known (without it, ssh asks about it).
    void TrustHostKey();
    void ForgetHostKey();
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace wyn::test
