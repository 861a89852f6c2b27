// Viewer boxes for screen tests: fields answer from a list, messages and help
// topics are recorded.
#pragma once

#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "fm/view/viewer_context.h"
#include "platform/headless_console.h"

namespace wyn::test {

class ScriptedViewerDialogs final : public ViewerDialogs {
public:
    std::deque<std::string> answers;
    std::vector<std::string> messages;
    std::vector<int> help;
    std::vector<std::tuple<int, int, int>> fields;
    std::string ReadField(int col, int row, int width) override {
        fields.emplace_back(col, row, width);
        if (answers.empty()) return {};
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    void ShowHelp(int topic) override { help.push_back(topic); }
};

// The BIOS key event that gives a one-byte key code.
inline KeyEvent EventFor(uint8_t code) {
    // 134..142 come from the extended scan codes 80h..88h (Ctrl-PgUp, F11, F12, ...).
    if (code >= 134 && code <= 142) return KeyEvent{static_cast<uint8_t>(code - 6), 0};
    if (code >= 128) return KeyEvent{static_cast<uint8_t>(code - 128), 0};
    return KeyEvent{ScanCodeForChar(code), code};
}

}  // namespace wyn::test
