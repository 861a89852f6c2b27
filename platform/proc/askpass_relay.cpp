/*
 * The helper connects to the listener's Unix socket, sends the question and half-closes, then
 * waits without limit for '1' plus the answer, or '0' for a cancel. The listener accepts one
 * connection at a time, checks the peer's user, reads the question until the half-close, and
 * answers later on that connection before closing it.
 */
#include "platform/proc/askpass_relay.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wyn {
namespace {

constexpr size_t kMaxQuestion = 8192;

// The zeroed address supplies the terminating NUL, so a path must be shorter than sun_path; an
// empty path is refused.
bool AddressOf(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

bool SendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a peer that has gone into a failed send rather than a SIGPIPE.
        const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Reads to the end of what the other side sends, at most limit bytes, waiting
// at most timeoutMs for each part (-1: as long as it takes).
bool ReceiveAll(int fd, std::string& out, size_t limit, int timeoutMs) {
    char buf[1024];
    for (;;) {
        struct pollfd p {fd, POLLIN, 0};
        const int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // Success means only that the peer closed its side; a reply over limit fails instead of
        // being cut short.
        if (n == 0) return true;
        if (out.size() + static_cast<size_t>(n) > limit) return false;
        out.append(buf, static_cast<size_t>(n));
    }
}

}  // namespace

void WipeSecret(std::string& text) {
    // Writes through a volatile pointer so the zeroing is not dropped as dead stores ahead of
    // clear.
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
    text.clear();
}

int RunAskpassHelper(const char* socketPath, std::string_view prompt) {
    sockaddr_un addr{};
    if (!socketPath || !AddressOf(socketPath, addr)) return 1;
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid() || connect(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 1;
    // The question is cut to the listener's own limit, and shutting down the write side is what
    // ends the listener's read of it.
    if (!SendAll(fd.Get(), prompt.substr(0, kMaxQuestion)) || shutdown(fd.Get(), SHUT_WR) != 0) return 1;
    std::string reply;
    // The user takes as long as the user takes; WynFM gone closes the socket.
    const bool whole = ReceiveAll(fd.Get(), reply, 4096, -1);
    int code = 1;
    // An empty reply means the listener closed without answering, for example after refusing the
    // connection, and gives exit code 1.
    if (whole && !reply.empty() && reply[0] == '1') {
        std::string line = reply.substr(1) + "\n";
        size_t at = 0;
        while (at < line.size()) {
            const ssize_t n = write(STDOUT_FILENO, line.data() + at, line.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        // ssh gets 0 only when the whole answer and its newline reached standard output.
        code = at == line.size() ? 0 : 1;
        WipeSecret(line);
    }
    WipeSecret(reply);
    return code;
}

AskpassListener::~AskpassListener() {
    if (fd_.Valid() && !path_.empty()) unlink(path_.c_str());
}

bool AskpassListener::Open(const std::string& path) {
    sockaddr_un addr{};
    if (!AddressOf(path, addr)) return false;
    // A leftover socket file at path would make bind fail, so it is removed first.
    unlink(path.c_str());
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid()) return false;
    if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd.Get(), 4) != 0) return false;
    fd_ = std::move(fd);
    path_ = path;
    return true;
}

bool AskpassListener::Next(int timeoutMs, std::string& prompt, UniqueFd& connection) {
    prompt.clear();
    connection.Reset();
    if (!fd_.Valid()) return false;
    struct pollfd p {fd_.Get(), POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    UniqueFd c(accept4(fd_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!c.Valid()) return false;
    // The folder is the user's own; the peer is checked all the same, since an
    // answer may be a password.
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (getsockopt(c.Get(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != geteuid()) return false;
    // The question gets two seconds per part; on any failure here c goes out of scope and closes
    // the connection, which ends the helper's wait.
    if (!ReceiveAll(c.Get(), prompt, kMaxQuestion, 2000)) return false;
    connection = std::move(c);
    return true;
}

void AskpassListener::Answer(UniqueFd& connection, bool given, std::string_view text) {
    if (!connection.Valid()) return;
    std::string reply = given ? "1" : "0";
    if (given) reply.append(text);
    // A failed send is not reported; closing the connection afterwards ends the helper's wait
    // either way.
    SendAll(connection.Get(), reply);
    WipeSecret(reply);
    connection.Reset();
}

}  // namespace wyn
