/*
 * Builds the password dialog of Encrypt and Decrypt and, for Encrypt, the verification box opened
 * from it. Each box binds its form's password field to a string of its own. Ask runs the form and,
 * when the form is accepted, moves that text into the Password and wipes the string. The
 * destructors wipe whatever a cancelled run left behind. The caller reads Method() for the chosen
 * encryption method.
 */
#include "fm/crypt/password_dialog.h"

#include <string>

#include "common/config/colour_table.h"
#include "fm/crypt/crypt_commands.h"
#include "fm/crypt/password.h"
#include "fm/operation_support/dialog_parts.h"
#include "fm/operation_support/op_ui.h"
#include "kit/form.h"
#include "kit/window.h"

namespace wyn {

namespace {

// The width and the maximum length are both 20 characters, so the field takes no more than a
// Password keeps.
TextFieldOptions PasswordField() {
    TextFieldOptions field;
    field.width = 20;
    field.maxLength = static_cast<int>(Password::kMaxLength);
    return field;
}

// One run of a form whose password field is typed into `typed`; the field is
// emptied first when it was run before, so a new password is typed afresh
// rather than added to the refused one.
bool RunPasswordForm(Form& form, int field, std::string& typed, bool& asked, Password& password) {
    if (asked) form.SetText(field, "");
    // The flag is set before the run, so text left by a cancelled run is also cleared on the next
    // run.
    asked = true;
    if (!form.Run(field).accepted) return false;
    // After Take, the string bound to the field is zeroed and empty.
    password.Take(typed);
    return true;
}

// The second password box of Encrypt.
class VerificationBox final : public PasswordBox {
public:
    explicit VerificationBox(OpScreen& screen)
        : box_(screen.video, 20, 10, 60, 18,
               BoxStyle(screen.colours, Colour::FunctionWindow, Colour::FunctionText, "Password Verification", 21)),
          form_(screen.input) {
        const ColourTable& c = screen.colours;
        const uint8_t text = c.Attr(Colour::FunctionText);
        box_.WriteAt(22, 12, "Please re-enter your password.", text);
        box_.WriteAt(22, 14, "Password: ", text);
        form_.SetColours(ColoursOf(c, Colour::FunctionText, Colour::FunctionButtons, Colour::FunctionButtonHilight));
        form_.SetKeyHook(HelpKeys(screen.showHelp, kHelpEncrypt));
        form_.SetLetterHotKeys(true);
        // The form writes the field's text into typed_, and the destructor wipes it.
        field_ = form_.AddPassword(32, 14, "", PasswordField(), &typed_);
        AddOkCancel(form_, 28, 16, 42, 16);
    }
    // This also covers text from a cancelled run, which Take never saw.
    ~VerificationBox() override { WipeString(typed_); }
    VerificationBox(const VerificationBox&) = delete;
    VerificationBox& operator=(const VerificationBox&) = delete;

    bool Ask(Password& password) override { return RunPasswordForm(form_, field_, typed_, asked_, password); }

private:
    Window box_;
    Form form_;
    std::string typed_;
    int field_ = 0;
    bool asked_ = false;
};

// The dialog of both commands, with the encryption methods for Encrypt.
class PasswordDialog final : public CryptDialogs {
public:
    PasswordDialog(OpScreen& screen, const CryptPrompt& prompt)
        : screen_(screen),
          box_(screen.video, 8, 8, 72, 18,
               BoxStyle(screen.colours, Colour::SubfunctionWindow, Colour::SubfunctionText,
                        prompt.encrypt ? "File Encryption" : "File Decryption", 9)),
          form_(screen.input) {
        const ColourTable& c = screen.colours;
        const uint8_t text = c.Attr(Colour::SubfunctionText);
        // With encrypt and 3 files this reads "You have selected to encrypt 3 file(s)".
        box_.WriteAt(10, 10,
                     std::string("You have selected to ") + (prompt.encrypt ? "encrypt " : "decrypt ") +
                         std::to_string(prompt.files) + " file(s)",
                     text);
        box_.WriteAt(10, 11, "in path " + prompt.dir + ".", text);
        box_.WriteAt(10, 13, "Password: ", text);
        if (prompt.encrypt) {
            box_.WriteAt(49, 12, "Encryption Method:", text);
            box_.WriteAt(51, 13, "( ) Quick", text);
            box_.WriteAt(51, 14, "( ) Quick w/Compress", text);
        }
        form_.SetColours(
            ColoursOf(c, Colour::SubfunctionText, Colour::SubfunctionButtons, Colour::SubfunctionButtonHilight));
        form_.SetKeyHook(HelpKeys(screen.showHelp, prompt.encrypt ? kHelpEncrypt : kHelpDecrypt));
        form_.SetLetterHotKeys(true);
        field_ = form_.AddPassword(20, 13, "", PasswordField(), &typed_);
        AddOkCancel(form_, 15, 15, 27, 15);
        // The two buttons sit at column 52, inside the "( )" written at column 51 on rows 13 and
        // 14. Choice 0, Quick, is selected first.
        if (prompt.encrypt) form_.AddRadio({{52, 13}, {52, 14}}, 0, &choice_);
    }
    ~PasswordDialog() override { WipeString(typed_); }
    PasswordDialog(const PasswordDialog&) = delete;
    PasswordDialog& operator=(const PasswordDialog&) = delete;

    bool Ask(Password& password) override { return RunPasswordForm(form_, field_, typed_, asked_, password); }
    // Choice 0 gives method 1 and choice 1 gives method 2. With Decrypt no radio is added, so the
    // method stays 1.
    int Method() const override { return choice_ + 1; }
    // The box draws on the same screen as this dialog. The caller owns it, and its destructor
    // wipes its typed text.
    std::unique_ptr<PasswordBox> OpenVerification() override { return std::make_unique<VerificationBox>(screen_); }

private:
    OpScreen& screen_;
    Window box_;
    Form form_;
    std::string typed_;
    int choice_ = 0;
    int field_ = 0;
    bool asked_ = false;
};

}  // namespace

std::unique_ptr<CryptDialogs> OpenPasswordDialog(OpScreen& screen, const CryptPrompt& prompt) {
    return std::make_unique<PasswordDialog>(screen, prompt);
}

}  // namespace wyn
