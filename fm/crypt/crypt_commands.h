// The Encrypt and Decrypt commands: the password dialogs, the confirmation and
// the loop over the active panel's selected files (or the file under the cursor).
#pragma once

#include <functional>

namespace wyn {

class ColourTable;
class Dialogs;
class Dos;
class FileEraser;
class Input;
struct ConfigRecord;
struct Panel;

struct CryptCommandContext {
    Input& input;
    Dialogs& dialogs;
    const ColourTable& colours;
    const ConfigRecord& config;
    const Dos& dos;
    Panel& active;
    bool& abortRequested;
    FileEraser& eraser;
    std::function<void(int topic)> help;  // a help topic; -1: the index
};

constexpr int kHelpEncrypt = 750, kHelpDecrypt = 760;

// True when files were processed, so both panels must be re-read (keeping
// selection and positions by name); false when the command did nothing.
bool EncryptCommand(CryptCommandContext& ctx);
bool DecryptCommand(CryptCommandContext& ctx);

}  // namespace wyn
