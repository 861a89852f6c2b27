// What the Encrypt and Decrypt commands show and ask before they work: the
// password dialog (with the encryption methods when encrypting) and the box
// that asks for the password again. The program draws them; tests script them.
#pragma once

#include <memory>
#include <string>

namespace wyn {

class Password;

// What the password dialog says.
struct CryptPrompt {
    bool encrypt = true;  // "File Encryption" with the methods; else "File Decryption"
    int files = 0;
    std::string dir;  // the panel's directory: "C:\DOC", the root "C:\"
};

// A box that asks for a password. It stays up between questions, so a message
// about what was typed shows over it, until its owner closes it.
class PasswordBox {
public:
    virtual ~PasswordBox() = default;
    // Asks once with the field empty: false for Cancel, else what was typed
    // is in password (the box keeps no copy).
    virtual bool Ask(Password& password) = 0;
};

// The password dialog. It stays on the screen behind the later questions and
// the progress window until the command ends.
class CryptDialogs : public PasswordBox {
public:
    // The method chosen: 1 Quick, 2 Quick w/Compress (1 when decrypting).
    virtual int Method() const = 0;
    // The "Password Verification" box of Encrypt, over the dialog.
    virtual std::unique_ptr<PasswordBox> OpenVerification() = 0;
};

}  // namespace wyn
