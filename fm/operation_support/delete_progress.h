// Erasing files one at a time for the delete commands and the encryption
// commands: the read-only question, clearing the attributes, the wipe passes
// and the erase, with an optional progress window. Without a window it only
// asks and reports through OpUi, so callers with windows of their own can use it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fm/file_services/wipe.h"
#include "fm/operation_support/delete_view.h"
#include "fm/operation_support/op_ui.h"
#include "fm/panels/file_entry.h"
#include "platform/dos/dos.h"

namespace wyn {

enum class DeleteOutcome : uint8_t {
    Erased,
    Missing,  // no such file: nothing to do
    Kept,     // the user kept it at the read-only question, or an earlier Cancel
    Failed,   // could not be wiped or erased; asked about, and the file is still there
};

// Takes the read-only mark off a file about to be written over or erased, and
// nothing else: the other marks stand in no erase's way, and where a file system
// cannot store them (no extended attributes: a remote drive, a USB stick) asking
// for them to go would be refused.
[[nodiscard]] DosCode ClearReadOnlyForErase(const Dos& dos, std::string_view path);

class DeleteProgress {
public:
    // abortRequested: the operation's one stop value, which Cancel and Stop set
    // and every later file reads.
    DeleteProgress(const Dos& dos, OpUi& ui, bool& abortRequested, int count, WipeMethod method,
                   bool deleteDefaultsToYes, DeleteView* view = nullptr);
    virtual ~DeleteProgress();  // closes the window if it was shown
    DeleteProgress(const DeleteProgress&) = delete;
    DeleteProgress& operator=(const DeleteProgress&) = delete;

    virtual void ShowWindow();
    virtual void UpdateProgress(int filesDone, int count, int64_t bytesDone, int64_t bytesTotal);
    // The only way the delete commands erase a file. Its directory is opened once
    // for a run of files in it, and each file is erased through that.
    virtual DeleteOutcome DeleteFile(std::string_view path);
    // The same for an entry a walk has just found in the open directory dir (its
    // FindNext or look-up the last step before this one): the erase (and the wipe)
    // act on that entry through dir, with no look-up, and leave alone whatever
    // took its name meanwhile.
    DeleteOutcome DeleteFound(const DosDirHandle& dir, const DosDirEntry& entry);
    // The same for an entry the user picked in the panel of dir: found again by
    // what the listing showed (see picked_entry.h); one that another file has
    // replaced since is named in the failure question and left alone. nameNow,
    // when given, receives the DOS name the entry had when it was found again
    // (its alias may have been numbered anew), which costs a look at the directory.
    DeleteOutcome DeletePicked(const DosDirHandle& dir, const FileEntry& picked, std::string* nameNow = nullptr);

    // Cancel at the read-only question, Stop at a failure or the operation's stop
    // otherwise: every later file is left alone.
    bool Cancelled() const { return failures_.Stopped(); }
    // The failure question of the operation, for the failures around the files
    // (a directory that cannot be read or removed).
    FailurePolicy& Failures() { return failures_; }
    int FilesDone() const { return filesDone_; }
    WipeMethod Method() const { return method_; }

private:
    // A Yes/No/All/Cancel question about one file: All answers every later one
    // of its kind (all) with Yes, Cancel leaves every later file alone.
    bool AskAboutFile(const std::string& question, bool& all);
    bool AskReadOnly(const std::string& fullPath);
    bool AskOtherNames(const std::string& fullPath, int64_t otherNames);
    // full: the path the window and the messages show. The entry was found through
    // dir the step before, so the plain erase trusts that look until a question
    // or a failure comes between.
    DeleteOutcome Erase(const DosDirHandle& dir, const DosDirEntry& entry, const std::string& full);
    // One try at the erase (the wipe first, for a wipe); a DOS code. kept: the
    // user kept the file at the other-names question. justFound: nothing came
    // between the look that found the entry and this try.
    DosCode TryErase(const DosDirHandle& dir, const DosDirEntry& entry, const std::string& full, bool readOnly,
                     bool justFound, bool& kept);

    const Dos& dos_;
    OpUi& ui_;
    DeleteView* view_;
    int count_;
    WipeMethod method_;
    bool deleteDefaultsToYes_;
    bool windowShown_ = false;
    int filesDone_ = 0;
    bool allReadOnly_ = false;
    bool allOtherNames_ = false;
    DosDirHandle dir_;  // the directory of the last DeleteFile
    FailurePolicy failures_;
};

}  // namespace wyn
