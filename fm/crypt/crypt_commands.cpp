#include "fm/crypt/crypt_commands.h"

#include <memory>
#include <string>
#include <vector>

#include "common/config/config_record.h"
#include "common/path_in_text.h"
#include "fm/crypt/crypt_job.h"
#include "fm/crypt/password.h"
#include "fm/operation_support/crypt_view.h"
#include "fm/operation_support/delete_progress.h"
#include "fm/operation_support/delete_view.h"
#include "fm/operation_support/picked_entry.h"
#include "fm/panels/panel.h"
#include "fm/operation_support/panel_ops.h"

namespace wyn {
namespace {

constexpr size_t kMinPasswordLength = 4;
constexpr std::string_view kTooShortFirst = "Minimum password length is 4.||Please select a different password.";
constexpr std::string_view kTooShortAgain = "Minimum password length is 4.||Please re-enter.";
constexpr std::string_view kMismatch = "Password do not match.||Encryption aborted.";

// "C:\DOC" for the panel directory C:\DOC\ (the root stays "C:\").
std::string PanelDirText(const Panel& p) {
    std::string d = p.path;
    if (d.size() > 3 && d.back() == '\\') d.pop_back();
    return d;
}

bool Usable(const Panel& p) {
    if (!p.ListsFiles()) return false;
    const FileEntry* cur = p.Current();
    if (cur == nullptr) return false;
    return p.selectedCount > 0 || !cur->IsDirectory();
}

// Asks box for a password until one of at least 4 characters is typed (a
// shorter one gets the message tooShort): false when cancelled.
bool AskPassword(OpUi& ui, PasswordBox& box, Password& password, std::string_view tooShort) {
    for (;;) {
        if (!box.Ask(password)) return false;
        if (password.size() >= kMinPasswordLength) return true;
        ui.Message(tooShort);
    }
}

bool Confirmed(OpContext& ctx, int files) {
    const std::string dir = PanelDirText(ctx.active);
    const std::string text = files > 1 ? "About to encrypt " + std::to_string(files) + " files in|" + dir +
                                             ".|Are you sure?"
                                       : "About to encrypt \"" + ctx.active.Current()->name + "\" in path|" + dir +
                                             ".|Are you sure?";
    return ctx.ui.AskYesNoCancel(text, ctx.config.DeleteDefaultsToYes ? OpAnswer::Yes : OpAnswer::No) == OpAnswer::Yes;
}

// Runs the job over the selected entries (or the one under the cursor).
void ProcessFiles(OpContext& ctx, bool encrypt, int files, int method, const Password& password) {
    // The delete commands' window, under the same title for both commands.
    const std::unique_ptr<DeleteView> window = ctx.ui.OpenDeleteView("File Encryption");
    const bool defaultYes = ctx.config.DeleteDefaultsToYes != 0;
    DeleteProgress eraser(ctx.dos, ctx.ui, ctx.abortRequested, files, WipeMethodFrom(ctx.config.EncryptWipeMethod),
                          defaultYes, window.get());
    CryptJob job(ctx.dos, ctx.ui, eraser, files, defaultYes, window.get());
    job.OpenWindow();
    if (encrypt) job.SetMethod(method);
    std::vector<int> list;
    if (ctx.active.selectedCount > 0)
        list = BuildSelectedList(ctx.active);
    else
        list.push_back(ctx.active.cursor);
    for (int index : list) {
        if (job.Stopped()) break;
        FileEntry& e = ctx.active.entries[static_cast<size_t>(index - 1)];
        // The file the panel listed, under the name it has now (its alias may
        // have been numbered anew); one replaced since is left alone and selected.
        std::string path;
        if (const DosCode rc = PickedPath(ctx.dos, ctx.active, e, path); rc != kDosOk) {
            if (rc != kDosFileNotFound &&
                eraser.Failures().AskWithReason("Unable to read|" + PathToFit(ctx.active.path + e.name),
                                                PickedFailureReason(rc)) == FileStep::Stop)
                break;
            continue;
        }
        const CryptFileResult r = encrypt ? job.EncryptFile(password, path) : job.DecryptFile(password, path);
        // Only a file that now holds its new form is done; one that failed, was
        // skipped or refused, or stands in two places stays selected.
        if (r == CryptFileResult::Done || r == CryptFileResult::OriginalKept) ctx.active.Select(e, false);
        if (EscDue(ctx.ui)) ctx.abortRequested = true;
    }
}

OpResult RunCommand(OpContext& ctx, bool encrypt) {
    if (!Usable(ctx.active)) return {};
    const int files = ctx.active.selectedCount > 0 ? ctx.active.selectedCount : 1;
    // The dialog stays up behind the questions and the progress until the command ends.
    const std::unique_ptr<CryptDialogs> dialog =
        ctx.ui.OpenCryptDialogs(CryptPrompt{encrypt, files, PanelDirText(ctx.active)});
    if (!dialog) return {};
    ctx.abortRequested = false;
    Password password;
    if (!AskPassword(ctx.ui, *dialog, password, kTooShortFirst)) return {};
    if (encrypt) {
        Password again;
        {
            const std::unique_ptr<PasswordBox> verification = dialog->OpenVerification();
            if (!AskPassword(ctx.ui, *verification, again, kTooShortAgain)) return {};
        }
        if (!(again == password)) {
            ctx.ui.Message(kMismatch);
            return {};
        }
        if (!Confirmed(ctx, files)) return {};
    }
    ProcessFiles(ctx, encrypt, files, dialog->Method(), password);
    return Refresh(kRefreshEverything);
}

}  // namespace

OpResult EncryptCommand(OpContext& ctx) { return RunCommand(ctx, true); }
OpResult DecryptCommand(OpContext& ctx) { return RunCommand(ctx, false); }

}  // namespace wyn
