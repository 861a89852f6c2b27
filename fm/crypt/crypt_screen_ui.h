// The encryption job's screen in the program: message and verification boxes,
// the progress window and Esc, with key polls and screen updates at most every
// 50 ms so that neither costs more than the work between them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "fm/crypt/crypt_job.h"
#include "fm/crypt/crypt_window.h"

namespace wyn {

class ColourTable;
class Dialogs;
class Input;

class CryptScreenUi final : public CryptUi {
public:
    CryptScreenUi(Input& input, Dialogs& dialogs, const ColourTable& colours);
    ~CryptScreenUi() override;

    void ShowMessage(std::string_view text) override;
    uint8_t AskYesNoCancelAll(std::string_view text, uint8_t defaultButton) override;
    bool EscPressed() override;
    void OpenWindow(uint8_t layout, int files) override;
    void ShowPath(std::string_view path) override;
    void ShowProgress(int filesDone, int files, uint64_t bytesDone, uint64_t bytesTotal) override;
    void CloseWindow() override;

private:
    Input& input_;
    Dialogs& dialogs_;
    const ColourTable& colours_;
    std::unique_ptr<CryptWindow> window_;
    // Sends the screen to the terminal: at once, or when 50 ms have passed since the last time.
    void Show(bool now);

    std::optional<uint64_t> lastPollMs_;
    std::optional<uint64_t> lastShownMs_;
};

}  // namespace wyn
