#include "fm/operation_support/delete_progress.h"

#include <cerrno>

#include "common/path_in_text.h"
#include "fm/file_services/shown_path.h"
#include "fm/operation_support/op_ui.h"
#include "fm/operation_support/picked_entry.h"
#include "platform/dos/dos.h"

namespace wyn {

namespace {

constexpr int64_t kBarScale = 1000;

}  // namespace

DeleteProgress::DeleteProgress(const Dos& dos, OpUi& ui, bool& abortRequested, int count, WipeMethod method,
                               bool deleteDefaultsToYes, DeleteView* view)
    : dos_(dos),
      ui_(ui),
      view_(view),
      count_(count),
      method_(method),
      deleteDefaultsToYes_(deleteDefaultsToYes),
      failures_(ui, abortRequested, count > 1) {}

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

bool DeleteProgress::AskAboutFile(const std::string& question, bool& all) {
    if (all) return true;
    switch (ui_.AskYesNoCancelAll(question, deleteDefaultsToYes_ ? OpAnswer::Yes : OpAnswer::No)) {
        case OpAnswer::Yes: return true;
        case OpAnswer::All: all = true; return true;
        case OpAnswer::Cancel: failures_.RequestStop(); return false;
        case OpAnswer::No: break;
    }
    return false;
}

bool DeleteProgress::AskReadOnly(const std::string& fullPath) {
    return AskAboutFile("\"" + ShownPathInBox(dos_, fullPath) + "\"|is marked as read only.|Do you still wish to delete it?", allReadOnly_);
}

bool DeleteProgress::AskOtherNames(const std::string& fullPath, int64_t otherNames) {
    const std::string others = otherNames == 1 ? "1 other name that keeps"
                                               : std::to_string(otherNames) + " other names that keep";
    return AskAboutFile("\"" + PathToFit(ShownPath(dos_, fullPath)) + "\"|has " + others +
                            " its data:|erase this name only, without a wipe?",
                        allOtherNames_);
}

DosCode ClearReadOnlyForErase(const Dos& dos, std::string_view path) {
    uint8_t attr = 0;
    if (const DosCode rc = dos.GetAttr(path, attr); rc != kDosOk) return rc;
    return dos.SetAttr(path, static_cast<uint8_t>(attr & ~(kAttrReadOnly | kAttrDirectory)));
}

DeleteOutcome DeleteProgress::DeleteFile(std::string_view path) {
    if (Cancelled()) return DeleteOutcome::Kept;
    const std::string full = dos_.ExpandPath(path);
    // A run of files in one directory opens it once.
    const std::string in = dir_.IsOpen() ? dir_.Child("") : std::string();
    std::string name;
    if (!in.empty() && full.starts_with(in) && full.find('\\', in.size()) == std::string::npos)
        name = full.substr(in.size());
    else if (dos_.OpenParent(full, dir_, name) != kDosOk)
        return DeleteOutcome::Missing;
    DosDirEntry entry;
    if (dos_.GetEntryIn(dir_, name, entry) != kDosOk) return DeleteOutcome::Missing;
    return Erase(dir_, entry, full);
}

DeleteOutcome DeleteProgress::DeleteFound(const DosDirHandle& dir, const DosDirEntry& entry) {
    if (Cancelled()) return DeleteOutcome::Kept;
    return Erase(dir, entry, dir.Child(entry.name));
}

DeleteOutcome DeleteProgress::DeletePicked(const DosDirHandle& dir, const FileEntry& picked, std::string* nameNow) {
    const std::string full = dir.Child(picked.name);
    // A wipe writes the file's data and so reads it in full; a plain erase needs
    // only what stands in its way.
    const DosEntryDetail detail =
        method_ == WipeMethod::None && nameNow == nullptr ? DosEntryDetail::ForErase : DosEntryDetail::Full;
    for (;;) {
        if (Cancelled()) return DeleteOutcome::Kept;
        DosDirEntry entry;
        ClearHostError();
        const DosCode rc = FindPicked(dos_, dir, picked, entry, detail);
        if (rc == kDosOk) {
            if (nameNow) *nameNow = entry.name;
            return Erase(dir, entry, full);
        }
        if (rc == kDosFileNotFound) return DeleteOutcome::Missing;
        const FileStep step = failures_.AskWithReason(
            "Unable to erase file|\"" + PathToFit(ShownPath(dos_, full)) + "\".", PickedFailureReason(rc));
        if (step != FileStep::Retry) return DeleteOutcome::Failed;
    }
}

DosCode DeleteProgress::TryErase(const DosDirHandle& dir, const DosDirEntry& entry, const std::string& full,
                                 bool readOnly, bool justFound, bool& kept) {
    // Clearing the attributes of a directory would make it look like a file.
    // Refused as the host refuses to unlink one, so the reason says why.
    if (!entry.symlink && (entry.attr & kAttrDirectory)) return DosCodeFromErrno(EISDIR);
    if (readOnly) {
        // Only read-only stands in the way (see ClearReadOnlyForErase).
        const auto others = static_cast<uint8_t>(entry.attr & ~(kAttrReadOnly | kAttrDirectory));
        if (const DosCode rc = dos_.SetAttrIn(dir, entry, others); rc != kDosOk) return rc;
    }
    DosCode rc = kDosOk;
    if (method_ == WipeMethod::None) {
        rc = justFound && !readOnly ? dos_.DeleteJustFoundIn(dir, entry) : dos_.DeleteIn(dir, entry);
    } else {
        rc = WipeAndEraseIn(
            dos_, dir, entry, method_,
            [this](uint64_t done, uint64_t total) {
                if (windowShown_ && (done == total || ui_.ProgressDue()))
                    UpdateProgress(filesDone_, count_, static_cast<int64_t>(done), static_cast<int64_t>(total));
            },
            [this, &full](int64_t others) { return AskOtherNames(full, others); }, &kept);
    }
    // A file that stays keeps its attributes (a wipe may have begun, but it is still the user's).
    if ((rc != kDosOk || kept) && readOnly)
        IgnoreError(dos_.SetAttrIn(dir, entry, entry.attr & ~kAttrDirectory));  // gone or not ours: nothing to restore
    return rc;
}

DeleteOutcome DeleteProgress::Erase(const DosDirHandle& dir, const DosDirEntry& entry, const std::string& full) {
    if (windowShown_) {
        view_->ShowFile(dos_.LongNames() ? ShownPath(dos_, full) : full);
        UpdateProgress(filesDone_, count_, 0, kBarScale);
    }
    // A symbolic link is erased as a link: what it shows (attributes, a
    // directory) belongs to the file it points to, which is never touched.
    const bool link = entry.symlink;
    if (!link && (entry.attr & kAttrReadOnly) && !AskReadOnly(full)) return DeleteOutcome::Kept;

    // Only the read-only mark stands in the way of an erase; the others go with the file.
    const bool readOnly = !link && (entry.attr & kAttrReadOnly) != 0;
    // The read-only question above, or a failure below, lets time pass: the entry is looked at again.
    for (bool justFound = !readOnly;; justFound = false) {
        bool kept = false;
        ClearHostError();
        const DosCode rc = TryErase(dir, entry, full, readOnly, justFound, kept);
        if (kept) return DeleteOutcome::Kept;
        if (rc == kDosOk) break;
        // The file is still there, with its attributes: the user's to try again, pass over or stop at.
        const FileStep step = failures_.Ask("Unable to erase file|\"" + PathToFit(ShownPath(dos_, full)) + "\".", rc);
        if (step == FileStep::Retry) continue;
        return DeleteOutcome::Failed;
    }
    ++filesDone_;
    UpdateProgress(filesDone_, count_, method_ == WipeMethod::None ? 0 : kBarScale, kBarScale);
    return DeleteOutcome::Erased;
}

}  // namespace wyn
