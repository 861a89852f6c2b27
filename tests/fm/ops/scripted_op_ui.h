// OpUi for tests: answers questions from a script, records every message and
// question, and hands out scripted keys between files. Runs without a screen.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fm/operation/op_ui.h"

namespace wyn::test {

class ScriptedOpUi : public OpUi {
public:
    // Answers for the questions, in order; a question with none left fails the
    // test and gets `fallback`.
    std::deque<OpAnswer> answers;
    OpAnswer fallback = OpAnswer::No;
    // Keys PollKey hands out, one per call; 0 once they run out.
    std::deque<uint8_t> keys;
    // What the operation showed and asked, in order.
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    // Answers for the failure question, in order; once they run out it is
    // answered Skip (what the single Ok of a plain message did).
    std::deque<FailAnswer> failAnswers;
    // Each failure question as "text|reason", and whether it offered Skip all.
    std::vector<std::string> failures;
    std::vector<bool> failuresOfferedSkipAll;
    // Runs each time the failure question is asked, before it is answered: what
    // a user does about the cause (frees a name) before choosing Retry.
    std::function<void()> onFailure;
    int idleTurns = 0;
    // A screen for operations that draw; null runs them without one.
    OpScreen* screen = nullptr;

    void Message(std::string_view text) override { messages.emplace_back(text); }
    OpAnswer AskYesNo(std::string_view text, OpAnswer) override { return Answer(text); }
    OpAnswer AskYesNoCancel(std::string_view text, OpAnswer) override { return Answer(text); }
    OpAnswer AskYesNoCancelAll(std::string_view text, OpAnswer) override { return Answer(text); }
    FailAnswer AskFailure(std::string_view text, std::string_view reason, bool several) override {
        failures.push_back(std::string(text) + "|" + std::string(reason));
        failuresOfferedSkipAll.push_back(several);
        if (onFailure) onFailure();
        if (failAnswers.empty()) return FailAnswer::Skip;
        const FailAnswer a = failAnswers.front();
        failAnswers.pop_front();
        if (a == FailAnswer::SkipAll && !several) ADD_FAILURE() << "Skip all was not offered: " << text;
        return a;
    }
    // The failure questions' texts, without their reason line.
    std::vector<std::string> FailureTexts() const {
        std::vector<std::string> out;
        for (const std::string& f : failures) out.push_back(f.substr(0, f.rfind('|')));
        return out;
    }
    uint8_t PollKey() override {
        if (keys.empty()) return 0;
        const uint8_t k = keys.front();
        keys.pop_front();
        return k;
    }
    void Idle() override { ++idleTurns; }
    bool ProgressDue() override { return true; }
    OpScreen* Screen() override { return screen; }

private:
    OpAnswer Answer(std::string_view text) {
        questions.emplace_back(text);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text;
            return fallback;
        }
        const OpAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
};

}  // namespace wyn::test
