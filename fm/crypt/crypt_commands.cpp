#include "fm/crypt/crypt_commands.h"

#include <optional>
#include <string>
#include <vector>

#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "common/ui/dialogs.h"
#include "fm/crypt/crypt_job.h"
#include "fm/crypt/crypt_screen_ui.h"
#include "fm/crypt/password.h"
#include "fm/ops/dialog_parts.h"
#include "fm/panels/panel.h"
#include "fm/panels/panel_ops.h"
#include "kit/form.h"
#include "kit/input.h"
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
    if (p.mode != kPanelFiles && p.mode != kPanelBrief) return false;
    const FileEntry* cur = p.Current();
    if (cur == nullptr) return false;
    return p.selectedCount > 0 || !cur->IsDirectory();
}

// The password dialog of both commands. It stays on the screen, behind the
// questions and the progress window, until the command ends.
class PasswordDialog {
public:
    PasswordDialog(CryptCommandContext& ctx, bool encrypt, int files)
        : ctx_(ctx),
          withMethod_(encrypt),
          box_(ctx.input.host().console.Video(), 8, 8, 72, 18,
               BoxStyle(ctx.colours, Colour::SubfunctionWindow, Colour::SubfunctionText,
                        encrypt ? "File Encryption" : "File Decryption", 9)),
          form_(ctx.input) {
        const ColourTable& c = ctx.colours;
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
        form_.SetKeyHook(HelpKeys(ctx.help, encrypt ? kHelpEncrypt : kHelpDecrypt));
        form_.SetLetterHotKeys(true);
        TextFieldOptions field;
        field.width = 20;
        field.maxLength = static_cast<int>(Password::kMaxLength);
        passwordField_ = form_.AddPassword(20, 13, "", field, &typed_);
        form_.AddButton(15, 15, "Ok", Button('O', ButtonRole::Accept));
        form_.AddButton(27, 15, "Cancel", Button('C', ButtonRole::Cancel));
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
            ctx_.dialogs.ShowMessage(kTooShortFirst, true);
            // A different password is asked for: it is typed afresh, not added to the short one.
            form_.SetText(passwordField_, "");
        }
    }
    // 1 Quick, 2 Quick w/Compress.
    int Method() const { return choice_ + 1; }

private:
    CryptCommandContext& ctx_;
    bool withMethod_;
    Window box_;
    Form form_;
    std::string typed_;
    int choice_ = 0;
    int passwordField_ = 0;
};

// The second password box of Encrypt; false when cancelled.
bool VerifyPassword(CryptCommandContext& ctx, Password& again) {
    const ColourTable& c = ctx.colours;
    const uint8_t text = c.Attr(Colour::FunctionText);
    Window box(ctx.input.host().console.Video(), 20, 10, 60, 18,
               BoxStyle(c, Colour::FunctionWindow, Colour::FunctionText, "Password Verification", 21));
    box.WriteAt(22, 12, "Please re-enter your password.", text);
    box.WriteAt(22, 14, "Password: ", text);
    std::string typed;
    Form form(ctx.input);
    form.SetColours(ColoursOf(c, Colour::FunctionText, Colour::FunctionButtons, Colour::FunctionButtonHilight));
    form.SetKeyHook(HelpKeys(ctx.help, kHelpEncrypt));
    form.SetLetterHotKeys(true);
    TextFieldOptions field;
    field.width = 20;
    field.maxLength = static_cast<int>(Password::kMaxLength);
    const int passwordField = form.AddPassword(32, 14, "", field, &typed);
    form.AddButton(28, 16, "Ok", Button('O', ButtonRole::Accept));
    form.AddButton(42, 16, "Cancel", Button('C', ButtonRole::Cancel));
    for (;;) {
        if (!form.Run(passwordField).accepted) {
            WipeString(typed);
            return false;
        }
        again.Take(typed);
        if (again.size() >= kMinPasswordLength) return true;
        ctx.dialogs.ShowMessage(kTooShortAgain, true);
        form.SetText(passwordField, "");
    }
}

bool Confirmed(CryptCommandContext& ctx, int files) {
    const std::string dir = PanelDirText(ctx.active);
    const std::string text = files > 1 ? "About to encrypt " + std::to_string(files) + " files in|" + dir +
                                             ".|Are you sure?"
                                       : "About to encrypt \"" + ctx.active.Current()->name + "\" in path|" + dir +
                                             ".|Are you sure?";
    return ctx.dialogs.AskYesNoCancel(text, true, ctx.config.DeleteDefaultsToYes ? 0 : 1) == 0;
}

// Runs the job over the selected entries (or the one under the cursor).
void ProcessFiles(CryptCommandContext& ctx, bool encrypt, int files, int method, const Password& password) {
    CryptScreenUi ui(ctx.input, ctx.dialogs, ctx.colours);
    CryptJob job(ctx.dos, ui, ctx.eraser, files, ctx.config.EncryptWipeMethod, ctx.config.DeleteDefaultsToYes != 0);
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
        if (e.selected) {
            e.selected = false;
            --ctx.active.selectedCount;
        }
        ctx.input.RunIdleTasks();
        if (ctx.input.KeyOrMouseWaiting() && (ctx.input.InputClosed() || ctx.input.ReadKeyOrMouse() == key::kEsc))
            ctx.abortRequested = true;
    }
}

bool RunCommand(CryptCommandContext& ctx, bool encrypt) {
    if (!Usable(ctx.active)) return false;
    ctx.abortRequested = false;
    const int files = ctx.active.selectedCount > 0 ? ctx.active.selectedCount : 1;
    PasswordDialog dialog(ctx, encrypt, files);
    Password password;
    if (!dialog.Run(password)) return false;
    if (encrypt) {
        Password again;
        if (!VerifyPassword(ctx, again)) return false;
        if (!(again == password)) {
            ctx.dialogs.ShowMessage(kMismatch, true);
            return false;
        }
        if (!Confirmed(ctx, files)) return false;
    }
    ProcessFiles(ctx, encrypt, files, dialog.Method(), password);
    return true;
}

}  // namespace

bool EncryptCommand(CryptCommandContext& ctx) { return RunCommand(ctx, true); }
bool DecryptCommand(CryptCommandContext& ctx) { return RunCommand(ctx, false); }

}  // namespace wyn
