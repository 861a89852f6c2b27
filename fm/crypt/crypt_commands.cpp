#include "fm/crypt/crypt_commands.h"

#include <optional>
#include <string>
#include <vector>

#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "common/ui/dialogs.h"
#include "fm/crypt/crypt_job.h"
#include "fm/crypt/password.h"
#include "fm/operation/delete_progress.h"
#include "fm/operation/delete_window.h"
#include "fm/operation/dialog_parts.h"
#include "fm/panels/panel.h"
#include "fm/operation/panel_ops.h"
#include "kit/form.h"
#include "kit/window.h"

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

// The password dialog of both commands. It stays on the screen, behind the
// questions and the progress window, until the command ends.
class PasswordDialog {
public:
    PasswordDialog(OpContext& ctx, OpScreen& screen, bool encrypt, int files)
        : ctx_(ctx),
          withMethod_(encrypt),
          box_(screen.video, 8, 8, 72, 18,
               BoxStyle(screen.colours, Colour::SubfunctionWindow, Colour::SubfunctionText,
                        encrypt ? "File Encryption" : "File Decryption", 9)),
          form_(screen.input) {
        const ColourTable& c = screen.colours;
        const uint8_t text = c.Attr(Colour::SubfunctionText);
        box_.WriteAt(10, 10,
                     std::string("You have selected to ") + (encrypt ? "encrypt " : "decrypt ") +
                         std::to_string(files) + " file(s)",
                     text);
        box_.WriteAt(10, 11, "in path " + PanelDirText(ctx.active) + ".", text);
        box_.WriteAt(10, 13, "Password: ", text);
        if (withMethod_) {
            box_.WriteAt(49, 12, "Encryption Method:", text);
            box_.WriteAt(51, 13, "( ) Quick", text);
            box_.WriteAt(51, 14, "( ) Quick w/Compress", text);
        }
        form_.SetColours(
            ColoursOf(c, Colour::SubfunctionText, Colour::SubfunctionButtons, Colour::SubfunctionButtonHilight));
        form_.SetKeyHook(HelpKeys(screen.showHelp, encrypt ? kHelpEncrypt : kHelpDecrypt));
        form_.SetLetterHotKeys(true);
        TextFieldOptions field;
        field.width = 20;
        field.maxLength = static_cast<int>(Password::kMaxLength);
        passwordField_ = form_.AddPassword(20, 13, "", field, &typed_);
        AddOkCancel(form_, 15, 15, 27, 15);
        if (withMethod_) form_.AddRadio({{52, 13}, {52, 14}}, 0, &choice_);
    }
    ~PasswordDialog() { WipeString(typed_); }
    PasswordDialog(const PasswordDialog&) = delete;
    PasswordDialog& operator=(const PasswordDialog&) = delete;

    // False when cancelled. A password shorter than 4 gets the message and the form again.
    bool Run(Password& password) {
        for (;;) {
            const FormResult r = form_.Run(passwordField_);
            if (!r.accepted) return false;
            password.Take(typed_);
            if (password.size() >= kMinPasswordLength) return true;
            ctx_.ui.Message(kTooShortFirst);
            // A different password is asked for: it is typed afresh, not added to the short one.
            form_.SetText(passwordField_, "");
        }
    }
    // 1 Quick, 2 Quick w/Compress.
    int Method() const { return choice_ + 1; }

private:
    OpContext& ctx_;
    bool withMethod_;
    Window box_;
    Form form_;
    std::string typed_;
    int choice_ = 0;
    int passwordField_ = 0;
};

// The second password box of Encrypt; false when cancelled.
bool VerifyPassword(OpContext& ctx, OpScreen& screen, Password& again) {
    const ColourTable& c = screen.colours;
    const uint8_t text = c.Attr(Colour::FunctionText);
    Window box(screen.video, 20, 10, 60, 18,
               BoxStyle(c, Colour::FunctionWindow, Colour::FunctionText, "Password Verification", 21));
    box.WriteAt(22, 12, "Please re-enter your password.", text);
    box.WriteAt(22, 14, "Password: ", text);
    std::string typed;
    Form form(screen.input);
    form.SetColours(ColoursOf(c, Colour::FunctionText, Colour::FunctionButtons, Colour::FunctionButtonHilight));
    form.SetKeyHook(HelpKeys(screen.showHelp, kHelpEncrypt));
    form.SetLetterHotKeys(true);
    TextFieldOptions field;
    field.width = 20;
    field.maxLength = static_cast<int>(Password::kMaxLength);
    const int passwordField = form.AddPassword(32, 14, "", field, &typed);
    AddOkCancel(form, 28, 16, 42, 16);
    for (;;) {
        if (!form.Run(passwordField).accepted) {
            WipeString(typed);
            return false;
        }
        again.Take(typed);
        if (again.size() >= kMinPasswordLength) return true;
        ctx.ui.Message(kTooShortAgain);
        form.SetText(passwordField, "");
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
void ProcessFiles(OpContext& ctx, OpScreen& screen, bool encrypt, int files, int method, const Password& password) {
    // The same window, under the same title, for both commands.
    DeleteWindow window(screen, "File Encryption");
    const bool defaultYes = ctx.config.DeleteDefaultsToYes != 0;
    DeleteProgress eraser(ctx.dos, ctx.ui, files, WipeMethodFrom(ctx.config.EncryptWipeMethod), defaultYes, &window);
    CryptJob job(ctx.dos, ctx.ui, eraser, files, defaultYes, &window);
    job.OpenWindow();
    if (encrypt) job.SetMethod(method);
    std::vector<int> list;
    if (ctx.active.selectedCount > 0)
        list = BuildSelectedList(ctx.active);
    else
        list.push_back(ctx.active.cursor);
    for (int index : list) {
        if (job.Stopped() || ctx.abortRequested) break;
        FileEntry& e = ctx.active.entries[static_cast<size_t>(index - 1)];
        // Names are relative to the panel's directory, which is the current one.
        const std::string path = ctx.active.path + e.name;
        if (encrypt)
            job.EncryptFile(password, path);
        else
            job.DecryptFile(password, path);
        ctx.active.Select(e, false);
        ctx.ui.Idle();
        if (EscWaiting(ctx.ui)) ctx.abortRequested = true;
    }
}

OpResult RunCommand(OpContext& ctx, bool encrypt) {
    OpScreen* screen = ctx.ui.Screen();
    if (screen == nullptr || !Usable(ctx.active)) return {};
    ctx.abortRequested = false;
    const int files = ctx.active.selectedCount > 0 ? ctx.active.selectedCount : 1;
    PasswordDialog dialog(ctx, *screen, encrypt, files);
    Password password;
    if (!dialog.Run(password)) return {};
    if (encrypt) {
        Password again;
        if (!VerifyPassword(ctx, *screen, again)) return {};
        if (!(again == password)) {
            ctx.ui.Message(kMismatch);
            return {};
        }
        if (!Confirmed(ctx, files)) return {};
    }
    ProcessFiles(ctx, *screen, encrypt, files, dialog.Method(), password);
    return Refresh(kRefreshEverything);
}

}  // namespace

OpResult EncryptCommand(OpContext& ctx) { return RunCommand(ctx, true); }
OpResult DecryptCommand(OpContext& ctx) { return RunCommand(ctx, false); }

}  // namespace wyn
