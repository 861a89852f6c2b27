/*
 * Puts a mount's questions on the program's OpUi, which is made by makeUi_ only when first needed.
 * Each prompt first removes any "Connecting" notice so the box is not drawn under it. The UI is
 * dropped when connecting ends or fails, so the next mount gets a fresh one.
 */
#include "fm/operations/remote_login.h"

#include "fm/operation_support/op_ui.h"
#include "platform/dos/dos_charset.h"

namespace wyn {

RemoteLoginPrompts::RemoteLoginPrompts(std::function<std::unique_ptr<OpUi>()> makeUi) : makeUi_(std::move(makeUi)) {}

RemoteLoginPrompts::~RemoteLoginPrompts() = default;

OpUi& RemoteLoginPrompts::Ui() {
    if (!ui_) ui_ = makeUi_();
    return *ui_;
}

void RemoteLoginPrompts::ShowConnecting(std::string_view who, bool on) {
    // Turning the notice off also releases the UI; a later prompt creates a new one through Ui().
    notice_.reset();
    if (on) notice_ = Ui().ShowNotice(BusyNotice::ConnectingRemote, who);
    else ui_.reset();
}

bool RemoteLoginPrompts::AskSecret(std::string_view who, std::string_view question, std::string& answer) {
    notice_.reset();
    return Ui().AskLoginSecret(who, question, answer);
}

bool RemoteLoginPrompts::AcceptHostKey(std::string_view who, std::string_view question) {
    notice_.reset();
    return Ui().AskHostKey(who, question);
}

bool RemoteLoginPrompts::StopRequested() { return EscWaiting(Ui()); }

void RemoteLoginPrompts::Failed(std::string_view text) {
    notice_.reset();
    Ui().Message(Cp437FromUtf8Lossy(text, '?'));
    ui_.reset();
}

}  // namespace wyn
