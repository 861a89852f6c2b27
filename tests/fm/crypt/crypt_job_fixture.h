// A CryptJob over a temporary drive C:, a scripted UI and the wipe engine with
// a record of what it was asked to remove.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fm/crypt/crypt_job.h"
#include "fm/crypt/password.h"
#include "fm/operation_support/delete_progress.h"
#include "fm/operations/scripted_op_ui.h"
#include "platform/dos/dos.h"
#include "support/temp_dir.h"

namespace wyn::test {

// The stop value of the operation an eraser belongs to, made before the eraser.
struct EraserStop {
    bool abortRequested = false;
};

// The real delete-and-wipe engine, with the calls recorded and a failure on request.
class RecordingEraser : private EraserStop, public DeleteProgress {
public:
    RecordingEraser(const Dos& dos, OpUi& ui, WipeMethod method = WipeMethod::None)
        : DeleteProgress(dos, ui, abortRequested, 1, method, false) {}
    std::vector<std::string> calls;
    bool fail = false;
    DeleteOutcome DeleteFile(std::string_view path) override {
        calls.emplace_back(path);
        return fail ? DeleteOutcome::Failed : DeleteProgress::DeleteFile(path);
    }
};

struct CryptJobFixture {
    TempDir dir;
    std::unique_ptr<Dos> dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', dir.path()}}, dir.path());
    ScriptedOpUi ui;
    std::unique_ptr<RecordingEraser> eraser = std::make_unique<RecordingEraser>(*dos, ui);

    std::unique_ptr<CryptJob> Job(int files = 1, uint8_t wipe = 1, int method = 1) {
        eraser = std::make_unique<RecordingEraser>(*dos, ui, WipeMethodFrom(wipe));
        auto job = std::make_unique<CryptJob>(*dos, ui, *eraser, files, false);
        job->SetMethod(method);
        return job;
    }
    // Esc as the answer to the job's nth look at the keyboard.
    void EscAtPoll(int n) {
        ui.keys.assign(static_cast<size_t>(n - 1), 0);
        ui.keys.push_back(27);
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
