// What connecting a remote drive shows on WynFM's screen: the box for a password
// or passphrase that ssh asks for, with ssh's own question; the question about a
// host key ssh does not know, with its fingerprint; "Connecting to ..." while
// the connection is made (Esc stops waiting); and why it failed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/proc/sshfs_mounts.h"

namespace wyn {

class OpNotice;
class OpUi;
struct OpScreen;

bool AskRemoteLoginSecret(OpScreen& screen, std::string_view who, std::string_view question, std::string& answer);
std::unique_ptr<OpNotice> ShowRemoteConnectingNotice(OpScreen& screen, std::string_view who);

// ssh's question about an unknown host key in a box of its own: the host, the
// key's fingerprint on a line of its own, Yes and No (Enter and Esc give No).
bool AskRemoteHostKey(OpScreen& screen, std::string_view who, std::string_view sshQuestion);
std::vector<std::string> HostKeyQuestionLines(std::string_view who, std::string_view sshQuestion);

// The questions of a mount, asked through the UI the program hands out when asked.
class RemoteLoginPrompts final : public MountPrompts {
public:
    explicit RemoteLoginPrompts(std::function<std::unique_ptr<OpUi>()> makeUi);
    ~RemoteLoginPrompts() override;

    void ShowConnecting(std::string_view who, bool on) override;
    bool AskSecret(std::string_view who, std::string_view question, std::string& answer) override;
    bool AcceptHostKey(std::string_view who, std::string_view question) override;
    bool StopRequested() override;
    void Failed(std::string_view text) override;

private:
    OpUi& Ui();
    std::function<std::unique_ptr<OpUi>()> makeUi_;
    std::unique_ptr<OpUi> ui_;
    std::unique_ptr<OpNotice> notice_;
};

}  // namespace wyn
