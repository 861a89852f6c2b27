/*
 * Drives WynFM's encryption by keystrokes: each step sends its input, then waits for the next
 * dialog's text, and returns false at the first wait that runs out.
 */
#include "support/wynfm_encrypt_keys.h"

namespace wyn::test {

bool EncryptUnderTheCursor(TmuxSession& tmux, const std::string& password, std::string* screen) {
    tmux.SendKeys("M-F2");
    if (!tmux.WaitFor("File Encryption", screen)) return false;
    tmux.SendText(password);
    tmux.SendKeys("Enter");
    if (!tmux.WaitFor("Please re-enter your password.", screen)) return false;
    tmux.SendText(password);
    tmux.SendKeys("Enter");
    if (!tmux.WaitFor("Are you sure?", screen)) return false;
    // Returns right after Yes without waiting, so this function does not confirm that the
    // encryption finished.
    tmux.SendKeys("y");
    return true;
}

}  // namespace wyn::test
