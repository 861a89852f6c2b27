// The operations' UI without a screen, for benchmarks: progress is looked at
// as often as the program would (every 50 ms), no key is ever waiting.
#pragma once

#include <chrono>
#include <cstdio>
#include <string_view>

#include "fm/operation/op_ui.h"

class BenchOpUi final : public wyn::OpUi {
public:
    enum class Answers { Defaults, YesToAll };
    explicit BenchOpUi(Answers answers = Answers::YesToAll) : answers_(answers) {}

    // Messages go to stderr when questions are answered (something went wrong
    // that a run should show); a run taking the defaults stays silent.
    void Message(std::string_view text) override {
        if (answers_ == Answers::YesToAll) std::fprintf(stderr, "message: %.*s\n", int(text.size()), text.data());
    }
    wyn::OpAnswer AskYesNo(std::string_view, wyn::OpAnswer d) override { return Pick(d, wyn::OpAnswer::Yes); }
    wyn::OpAnswer AskYesNoCancel(std::string_view, wyn::OpAnswer d) override { return Pick(d, wyn::OpAnswer::Yes); }
    wyn::OpAnswer AskYesNoCancelAll(std::string_view, wyn::OpAnswer d) override { return Pick(d, wyn::OpAnswer::All); }
    // A benchmark that meets a failure stops rather than measure a partial run.
    wyn::FailAnswer AskFailure(std::string_view, std::string_view, bool) override { return wyn::FailAnswer::Stop; }
    uint8_t PollKey() override { return 0; }
    void Idle() override {}
    bool ProgressDue() override {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(50)) return false;
        last_ = now;
        return true;
    }

private:
    wyn::OpAnswer Pick(wyn::OpAnswer fallback, wyn::OpAnswer yes) const {
        return answers_ == Answers::YesToAll ? yes : fallback;
    }

    Answers answers_;
    std::chrono::steady_clock::time_point last_{};
};
