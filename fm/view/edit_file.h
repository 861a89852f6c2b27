// Editing text files with the editor component: a whole file on the full
// screen with the program's status rows, and the directory's "dirinfo" file
// inside the Info panel. Saving, leaving and the question before changes are
// lost are handled here; what the editor does with keys is its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/command_table.h"
#include "kit/input.h"

namespace wyn {

class Dos;

// The boxes the editing commands open. The program supplies them from its dialog
// and help kits; tests supply scripted ones.
class EditDialogs {
public:
    virtual ~EditDialogs() = default;
    virtual void ShowMessage(std::string_view text) = 0;  // centred; "|" separates lines
    // 0 = Yes, 1 = No, 2 = Cancel (or Esc); Yes is the default button.
    virtual uint8_t AskYesNoCancel(std::string_view text) = 0;
    virtual void ShowHelp(int topic) = 0;
    // The failure question: text names what failed, reason says why.
    // 0 = Retry, 1 = Skip, 2 = Stop (or Esc).
    virtual uint8_t AskFailure(std::string_view text, std::string_view reason) = 0;
};

struct EditContext {
    Input& input;
    const Dos& dos;
    EditDialogs& dialogs;
};

constexpr int kEditHelpTopic = CommandHelpTopic(CommandCode::Edit);
constexpr uint8_t kEditStatusAttr = 0x1F;

// Edits one file full screen; a missing file is created empty first. The screen
// beneath is put back afterwards.
void EditFile(EditContext& ctx, std::string_view path);

// Where the Info panel lets the "dirinfo" file be edited: the panel's left column,
// its bottom row and colours, and the directory whose file it shows.
struct DirInfoPlace {
    int left = 1;
    int bottom = 25;
    uint8_t textAttr = 0x07;
    uint8_t frameAttr = 0x1F;
    std::string dir;  // DOS path ending in "\"
};

// Edits the directory's "dirinfo" file in the panel's lower part; saving ends it.
// The caller draws the panels again afterwards.
void EditDirInfo(EditContext& ctx, const DirInfoPlace& place);

// The file of a directory the Info panel shows and the dirinfo editor edits (any
// letter case; a new one is made in small letters, as the panels show files).
constexpr std::string_view kDirInfoName = "dirinfo";

}  // namespace wyn
