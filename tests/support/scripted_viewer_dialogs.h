// Viewer boxes for screen tests: fields answer from a list, messages and help
// topics are recorded.
#pragma once

#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "fm/view/viewer_context.h"
#include "platform/headless_console.h"
#include "support/key_events.h"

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

}  // namespace wyn::test
