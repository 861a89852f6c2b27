// How ssh's questions (a password, a passphrase, an unknown host key) reach
// WynFM's own boxes while sshfs connects: ssh runs SSH_ASKPASS, which is our
// program in its helper mode; the helper hands the question over a socket in the
// user's private runtime folder to the WynFM that started the mount, and prints
// the answer it gets back for ssh. Nothing of the answer touches the disk.
#pragma once

#include <string>
#include <string_view>

#include "platform/fd_io.h"

namespace wyn {

// The environment variable that names the socket for the helper.
inline constexpr const char* kAskpassSocketVar = "WYN_ASKPASS_SOCKET";

// The helper: asks the WynFM listening at socketPath and writes its answer to
// standard output. Returns the exit code for ssh: 0 answered, 1 cancelled or no
// WynFM to ask.
int RunAskpassHelper(const char* socketPath, std::string_view prompt);

// Overwrites a string that held a secret and empties it.
void WipeSecret(std::string& text);

// WynFM's end: a listening socket only its own user may talk to.
class AskpassListener {
public:
    AskpassListener() = default;
    ~AskpassListener();
    AskpassListener(const AskpassListener&) = delete;
    AskpassListener& operator=(const AskpassListener&) = delete;

    // Listens at path (a stale socket there is replaced). False when it cannot.
    bool Open(const std::string& path);
    const std::string& Path() const { return path_; }
    // Waits up to timeoutMs for a helper to ask. True with the question and the
    // connection to answer on; false when none asked in time.
    bool Next(int timeoutMs, std::string& prompt, UniqueFd& connection);
    // Answers a question: cancelled, or the text (which the caller wipes).
    static void Answer(UniqueFd& connection, bool given, std::string_view text);

private:
    UniqueFd fd_;
    std::string path_;
};

}  // namespace wyn
