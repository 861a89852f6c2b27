// A CryptJob over a temporary drive C:, a scripted screen and an eraser that
// records what it was asked to remove.
#pragma once

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fm/crypt/crypt_job.h"
#include "fm/crypt/password.h"
#include "platform/dos/dos.h"
#include "support/temp_dir.h"

namespace wyn::test {

class ScriptedCryptUi : public CryptUi {
public:
    std::vector<std::string> messages, questions;
    std::deque<uint8_t> answers;        // for the questions, in order (none left: No)
    std::optional<int> escAtPoll;       // EscPressed says yes at this call (1-based)
    int polls = 0;
    int progressCalls = 0;
    std::optional<uint8_t> layout;

    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    uint8_t AskYesNoCancelAll(std::string_view text, uint8_t) override {
        questions.emplace_back(text);
        if (answers.empty()) return 1;
        const uint8_t a = answers.front();
        answers.pop_front();
        return a;
    }
    bool EscPressed() override { return escAtPoll && ++polls == *escAtPoll; }
    void OpenWindow(uint8_t l, int) override { layout = l; }
    void ShowPath(std::string_view) override {}
    void ShowProgress(int, int, uint64_t, uint64_t) override { ++progressCalls; }
    void CloseWindow() override {}
};

class RecordingEraser : public FileEraser {
public:
    explicit RecordingEraser(const Dos& dos) : dos_(dos) {}
    struct Call {
        std::string path;
        uint8_t method;
        bool window;
    };
    std::vector<Call> calls;
    bool fail = false;
    bool EraseFile(std::string_view path, uint8_t method, bool window) override {
        calls.push_back({std::string(path), method, window});
        return !fail && dos_.Delete(path) == kDosOk;
    }

private:
    const Dos& dos_;
};

struct CryptJobFixture {
    TempDir dir;
    std::unique_ptr<Dos> dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', dir.path()}}, dir.path());
    ScriptedCryptUi ui;
    RecordingEraser eraser{*dos};

    std::unique_ptr<CryptJob> Job(int files = 1, uint8_t wipe = 1, int method = 1) {
        auto job = std::make_unique<CryptJob>(*dos, ui, eraser, files, wipe, false);
        job->SetMethod(method);
        return job;
    }
    // Host names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace wyn::test
