// The operations' UI without a screen, for benchmarks: progress is looked at
// as often as the program would (every 50 ms), no key is ever waiting.
#pragma once

#include <chrono>
#include <cstdio>
#include <string_view>

#include "fm/operation_support/op_ui.h"

class BenchOpUi final : public wyn::OpUi {
public:
    enum class Answers { Defaults, YesToAll };
    explicit BenchOpUi(Answers answers = Answers::YesToAll) : answers_(answers) {}

    // Messages go to stderr when questions are answered (something went wrong
    // that a run should show); a run taking the defaults stays silent.
    void Message(std::string_view text) override {
        if (answers_ == Answers::YesToAll) std::fprintf(stderr, "message: %.*s\n", int(text.size()), text.data());
    }
    // A benchmark that meets a failure stops rather than measure a partial run.
    uint8_t Ask(const wyn::Question& q) override {
        const auto focus = static_cast<wyn::OpAnswer>(q.focus);
        switch (q.kind) {
            case wyn::QuestionKind::Failure: return static_cast<uint8_t>(wyn::FailAnswer::Stop);
            case wyn::QuestionKind::YesNoCancelAll: return static_cast<uint8_t>(Pick(focus, wyn::OpAnswer::All));
            default: return static_cast<uint8_t>(Pick(focus, wyn::OpAnswer::Yes));
        }
    }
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
