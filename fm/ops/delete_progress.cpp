#include "fm/ops/delete_progress.h"

#include "fm/ops/op_ui.h"
#include "platform/dos/dos.h"

namespace wyn {

namespace {

constexpr int64_t kBarScale = 1000;

}  // namespace

DeleteProgress::DeleteProgress(const Dos& dos, OpUi& ui, int count, WipeMethod method, bool deleteDefaultsToYes,
                               DeleteView* view)
    : dos_(dos), ui_(ui), view_(view), count_(count), method_(method), deleteDefaultsToYes_(deleteDefaultsToYes) {}

DeleteProgress::~DeleteProgress() {
    if (windowShown_) view_->Close();
}

void DeleteProgress::ShowWindow() {
    if (!view_ || windowShown_) return;
    view_->Open(count_, method_);
    windowShown_ = true;
    view_->Update(filesDone_, count_, 0, kBarScale);
}

void DeleteProgress::UpdateProgress(int filesDone, int count, int64_t bytesDone, int64_t bytesTotal) {
    if (windowShown_) view_->Update(filesDone, count, bytesDone, bytesTotal);
}

bool DeleteProgress::AskReadOnly(const std::string& fullPath) {
    const OpAnswer a = ui_.AskYesNoCancelAll(
        "\"" + fullPath + "\"|is marked as read only.|Do you still wish to delete it?",
        deleteDefaultsToYes_ ? OpAnswer::Yes : OpAnswer::No);
    switch (a) {
        case OpAnswer::Yes: return true;
        case OpAnswer::All: allReadOnly_ = true; return true;
        case OpAnswer::Cancel: cancelled_ = true; return false;
        case OpAnswer::No: break;
    }
    return false;
}

DeleteOutcome DeleteProgress::DeleteFile(std::string_view path) {
    if (cancelled_) return DeleteOutcome::Kept;
    const std::string full = dos_.ExpandPath(path);
    DosDirEntry entry;
    if (dos_.GetEntry(full, entry) != kDosOk) return DeleteOutcome::Missing;
    return Erase(full, entry, {});
}

DeleteOutcome DeleteProgress::DeleteFound(std::string_view dir, const DosDirEntry& entry, const DosFindState* search) {
    if (cancelled_) return DeleteOutcome::Kept;
    std::string full(dir);
    if (full.empty() || full.back() != '\\') full += '\\';
    full += entry.name;
    return Erase(full, entry, dir, search);
}

DeleteOutcome DeleteProgress::Erase(const std::string& full, const DosDirEntry& entry, std::string_view foundIn,
                                    const DosFindState* search) {
    if (windowShown_) {
        view_->ShowFile(full);
        UpdateProgress(filesDone_, count_, 0, kBarScale);
    }
    // A symbolic link is erased as a link: what it shows (attributes, a
    // directory) belongs to the file it points to, which is never touched.
    const bool link = entry.symlink;
    if (!link && (entry.attr & kAttrReadOnly) && !allReadOnly_ && !AskReadOnly(full)) return DeleteOutcome::Kept;

    const auto fail = [&] {
        ui_.Message("Unable to erase file|\"" + full + "\".");
        return DeleteOutcome::Failed;
    };
    // Clearing the attributes of a directory would make it look like a file.
    if (!link && (entry.attr & kAttrDirectory)) return fail();
    // Only the read-only mark stands in the way of an erase; the others go with the file.
    const bool readOnly = !link && (entry.attr & kAttrReadOnly) != 0;
    if (readOnly && dos_.SetAttr(full, 0) != kDosOk) return fail();
    int rc = kDosOk;
    if (method_ == WipeMethod::None && !foundIn.empty()) {
        rc = search ? dos_.DeleteFound(*search, entry.hostName) : dos_.DeleteFound(foundIn, entry.hostName);
    } else {
        rc = WipeAndErase(dos_, full, method_, [this](uint64_t done, uint64_t total) {
            if (windowShown_ && (done == total || ui_.ProgressDue()))
                UpdateProgress(filesDone_, count_, static_cast<int64_t>(done), static_cast<int64_t>(total));
        });
    }
    if (rc != kDosOk) {
        // A file that stays keeps its attributes (a wipe may have begun, but it is still the user's).
        DosDirEntry still;
        if (readOnly && dos_.GetEntry(full, still) == kDosOk)
            IgnoreError(dos_.SetAttr(full, entry.attr & ~kAttrDirectory));  // the erase failure is reported
        return fail();
    }
    ++filesDone_;
    UpdateProgress(filesDone_, count_, method_ == WipeMethod::None ? 0 : kBarScale, kBarScale);
    return DeleteOutcome::Erased;
}

}  // namespace wyn
