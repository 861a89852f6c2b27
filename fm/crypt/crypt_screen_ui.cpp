/*
 * Connects the job's CryptUi calls to the program's dialogs, console and input. Messages and
 * questions go to dialog boxes, progress to a window made by OpenWindow and dropped by
 * CloseWindow, and Esc is polled at most every 50 ms. ShowPath and ShowProgress do nothing while
 * no window is open.
 */
#include "fm/crypt/crypt_screen_ui.h"

#include "common/ui/dialogs.h"
#include "kit/input.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/host.h"

namespace wyn {

namespace {
constexpr uint64_t kPollIntervalMs = 50;
}  // namespace

CryptScreenUi::CryptScreenUi(Input& input, Dialogs& dialogs, const ColourTable& colours)
    : input_(input), dialogs_(dialogs), colours_(colours) {}

CryptScreenUi::~CryptScreenUi() = default;

void CryptScreenUi::ShowMessage(std::string_view text) { dialogs_.ShowMessage(text, true); }

uint8_t CryptScreenUi::AskYesNoCancelAll(std::string_view text, uint8_t defaultButton) {
    return dialogs_.AskYesNoCancelAll(text, true, defaultButton);
}

bool CryptScreenUi::EscPressed() {
    const uint64_t now = input_.host().clock.MonotonicMs();
    // The first call always polls because lastPollMs_ is still empty; a call within 50 ms of the
    // last poll reports no Esc and reads no input.
    if (lastPollMs_ && now - *lastPollMs_ < kPollIntervalMs) return false;
    lastPollMs_ = now;
    if (!input_.KeyOrMouseWaiting()) return false;
    // With the terminal gone nobody can answer: stop as Esc would.
    if (input_.InputClosed()) return true;
    return input_.ReadKeyOrMouse() == key::kEsc;
}

void CryptScreenUi::OpenWindow(uint8_t layout, int files) {
    window_ = std::make_unique<CryptWindow>(input_.host().console.Video(), dialogs_, colours_, layout, files);
    Show(true);
}

void CryptScreenUi::ShowPath(std::string_view path) {
    if (!window_) return;
    window_->ShowPath(path);
    Show(true);
}

void CryptScreenUi::ShowProgress(int filesDone, int files, uint64_t bytesDone, uint64_t bytesTotal) {
    if (!window_) return;
    window_->ShowProgress(filesDone, files, bytesDone, bytesTotal);
    // Progress comes often, so it flushes only when 50 ms have passed since the last flush;
    // opening the window and showing a new path flush at once.
    Show(false);
}

void CryptScreenUi::Show(bool now) {
    // The terminal is otherwise only brought up to date when the program waits for a key.
    const uint64_t ms = input_.host().clock.MonotonicMs();
    if (!now && lastShownMs_ && ms - *lastShownMs_ < kPollIntervalMs) return;
    lastShownMs_ = ms;
    input_.host().console.Flush();
}

void CryptScreenUi::CloseWindow() { window_.reset(); }

}  // namespace wyn
