/*
 * Runs a throwaway sshd as a child process, with its keys, configuration, known hosts and an ssh
 * wrapper all inside the server's TempDir. Start writes those files, picks a loopback port, forks
 * sshd and polls until the port accepts connections. Stop ends sshd with SIGTERM, while KillAll
 * kills sshd and every process below it at once; the destructor calls KillAll. TrustHostKey and
 * ForgetHostKey rewrite the known_hosts file that the wrapper's ssh reads, so both a known and an
 * unknown host key can be tested.
 */
#include "support/ssh_server.h"

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

namespace wyn::test {
namespace {

int RunQuiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

int FreePort() {
    // Binding port 0 lets the kernel pick a free port, which getsockname reads back before the
    // socket is closed; if either call fails the result is 0.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

bool Answers(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    // True once anything accepts a TCP connection on the loopback port.
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

// Single-quotes for sh, closing the quote around each apostrophe: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Every process below pid (children, their children, ...).
std::vector<pid_t> Descendants(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> all;  // pid, parent
    if (DIR* d = opendir("/proc")) {
        while (struct dirent* e = readdir(d)) {
            // atoi gives 0 for names such as "self", so only the numeric entries, one per process,
            // are kept.
            const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
            if (pid <= 0) continue;
            std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
            std::string line;
            std::getline(stat, line);
            // The command name in parentheses may itself hold spaces or ')', so parsing starts
            // after the last ')', where the state and then the parent pid follow.
            const size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream rest(line.substr(close + 2));
            char state;
            int parent = 0;
            rest >> state >> parent;
            all.emplace_back(pid, parent);
        }
        closedir(d);
    }
    std::vector<pid_t> out{root};
    // out grows while it is walked, so each child found is itself searched for children; the root
    // stays at index 0.
    for (size_t i = 0; i < out.size(); ++i)
        for (const auto& [pid, parent] : all)
            if (parent == out[i]) out.push_back(pid);
    return out;
}

}  // namespace

SshServer::SshServer() = default;

SshServer::~SshServer() { KillAll(); }

std::string SshServer::Unusable() {
    // The tools are looked for at fixed paths, not on PATH.
    for (const char* tool : {"/usr/sbin/sshd", "/usr/bin/ssh", "/usr/bin/ssh-keygen", "/usr/bin/sshfs"})
        if (access(tool, X_OK) != 0) return std::string(tool) + " is not installed";
    // Opening /dev/fuse read-write tells whether this user could mount through FUSE.
    const int fuse = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0) return "FUSE cannot be used by this user";
    close(fuse);
    // The /run/sshd folder is only checked when running as root.
    if (geteuid() == 0 && access("/run/sshd", F_OK) != 0) return "sshd has no /run/sshd";
    return "";
}

std::string SshServer::UserName() {
    const struct passwd* pw = getpwuid(geteuid());
    return pw ? pw->pw_name : "";
}

bool SshServer::Start(const std::string& passwordUser) {
    const std::string d = dir_.path();
    // The folder holding the private keys is made reachable by its owner only.
    chmod(d.c_str(), 0700);
    // Keys are made once; a server started again keeps them.
    for (const char* key : {"/host_key", "/user_key"})
        if (access((d + key).c_str(), F_OK) != 0 && RunQuiet("ssh-keygen -q -t ed25519 -N '' -f " + Quote(d + key)) != 0)
            return false;
    // authorized_keys is rewritten on each Start from the user key, so that key can log in as this
    // process's user.
    dir_.WriteFile("authorized_keys", dir_.ReadFile("user_key.pub"));
    port_ = FreePort();
    // PidFile none means no pid file is written, and StrictModes no stops sshd checking the
    // ownership and modes of these files and folders.
    std::string config = "Port " + std::to_string(port_) +
                         "\nListenAddress 127.0.0.1\nHostKey " + d + "/host_key\nAuthorizedKeysFile " + d +
                         "/authorized_keys\nPidFile none\nStrictModes no\nUsePAM no\nPermitRootLogin yes\n"
                         "KbdInteractiveAuthentication no\nSubsystem sftp internal-sftp\nLogLevel ERROR\n";
    // AllowUsers limits logins to this process's user, plus passwordUser when one is given; the
    // Match block makes password the only method for passwordUser.
    if (passwordUser.empty()) {
        config += "PasswordAuthentication no\nAllowUsers " + UserName() + "\n";
    } else {
        config += "PasswordAuthentication yes\nAllowUsers " + UserName() + " " + passwordUser + "\n";
        config += "Match User " + passwordUser + "\n  AuthenticationMethods password\n";
    }
    dir_.WriteFile("sshd_config", config);
    // StrictHostKeyChecking ask, with the empty known_hosts written below, makes ssh ask about the
    // host key until TrustHostKey writes it.
    dir_.WriteFile("ssh_config", "Host *\n  IdentityFile " + d + "/user_key\n  IdentitiesOnly yes\n  UserKnownHostsFile " +
                                     d + "/known_hosts\n  GlobalKnownHostsFile /dev/null\n  StrictHostKeyChecking ask\n"
                                     "  UpdateHostKeys no\n  ConnectTimeout 5\n");
    dir_.WriteFile("known_hosts", "");
    dir_.MakeDir("bin");
    // The wrapper adds -F, so any ssh started with BinDir first on PATH uses these keys and known
    // hosts.
    dir_.WriteFile("bin/ssh", "#!/bin/sh\nexec /usr/bin/ssh -F " + Quote(d + "/ssh_config") + " \"$@\"\n");
    chmod((d + "/bin/ssh").c_str(), 0755);
    const std::string configPath = d + "/sshd_config", logPath = d + "/sshd.log";
    pid_ = fork();
    if (pid_ == 0) {
        // The child gets its own process group and /dev/null for stdin and stdout; sshd writes its
        // log to sshd.log through -E, and -D keeps it in the foreground, so pid_ is sshd itself
        // for waitpid and kill.
        setpgid(0, 0);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        execl("/usr/sbin/sshd", "/usr/sbin/sshd", "-D", "-f", configPath.c_str(), "-E", logPath.c_str(), nullptr);
        // Reached only when exec fails; _exit leaves the parent's atexit handlers and stdio
        // buffers alone in the child.
        _exit(127);
    }
    if (pid_ < 0) return false;
    // Up to 250 tries 20 ms apart, about five seconds; an sshd that exits early ends the wait at
    // once.
    for (int i = 0; i < 250; ++i) {
        if (Answers(port_)) return true;
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        const struct timespec t {0, 20'000'000};
        nanosleep(&t, nullptr);
    }
    // On a timeout pid_ stays set, so the destructor still kills sshd.
    return false;
}

void SshServer::Stop() {
    if (pid_ <= 0) return;
    // SIGTERM goes to sshd alone, not to the processes below it as in KillAll.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void SshServer::KillAll() {
    if (pid_ <= 0) return;
    // SIGKILL gives the sessions no chance to close; only sshd is reaped here, as it is the only
    // direct child.
    for (pid_t p : Descendants(pid_)) kill(p, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string SshServer::Address(const std::string& path, const std::string& user) const {
    return "ssh://" + (user.empty() ? UserName() : user) + "@127.0.0.1:" + std::to_string(port_) + path;
}

void SshServer::TrustHostKey() {
    const std::string key = dir_.ReadFile("host_key.pub");
    // The [host]:port form is how known_hosts names a host on a port other than 22; the file is
    // replaced, not appended to.
    dir_.WriteFile("known_hosts", "[127.0.0.1]:" + std::to_string(port_) + " " + key);
}

void SshServer::ForgetHostKey() { dir_.WriteFile("known_hosts", ""); }

}  // namespace wyn::test
