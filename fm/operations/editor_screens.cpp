/*
 * Runs the editor, the Edit New File box and the dirinfo editor on an OpScreen. Each call builds
 * an EditContext from the screen's input, the DOS and an OpEditDialogs that lives only for that
 * call. That adapter sends messages and questions through OpUi and help through the screen's
 * showHelp.
 */
#include "fm/operations/editor_screens.h"

#include "common/config/colour_table.h"
#include "fm/view/edit_file.h"
#include "fm/view/edit_new_file.h"

namespace wyn {

namespace {

// The editor's boxes: messages and questions through the operation's UI,
// help on its screen.
class OpEditDialogs final : public EditDialogs {
public:
    OpEditDialogs(OpScreen& screen, OpUi& ui) : screen_(screen), ui_(ui) {}
    void ShowMessage(std::string_view text) override { ui_.Message(text); }
    // The editor's question defaults to Yes; the OpAnswer value goes back as a byte.
    uint8_t AskYesNoCancel(std::string_view text) override {
        return static_cast<uint8_t>(ui_.AskYesNoCancel(text, OpAnswer::Yes));
    }
    // showHelp may be empty, and then help does nothing.
    void ShowHelp(int topic) override {
        if (screen_.showHelp) screen_.showHelp(topic);
    }
    uint8_t AskFailure(std::string_view text, std::string_view reason) override {
        // Maps the answer to the editor's codes: 0 retry, 1 skip (Skip All included), 2 stop.
        switch (ui_.AskFailure(text, reason, false)) {
            case FailAnswer::Retry: return 0;
            case FailAnswer::Skip:
            case FailAnswer::SkipAll: return 1;
            case FailAnswer::Stop: break;
        }
        // Stop, and any value outside the enum, reaches here.
        return 2;
    }

private:
    OpScreen& screen_;
    OpUi& ui_;
};

}  // namespace

void EditFileOnScreen(OpScreen& screen, OpUi& ui, const Dos& dos, std::string_view path) {
    OpEditDialogs dialogs(screen, ui);
    EditContext ec{screen.input, dos, dialogs};
    EditFile(ec, path);
}

bool EditNewFileOnScreen(OpScreen& screen, OpUi& ui, const Dos& dos, std::string_view dir) {
    OpEditDialogs dialogs(screen, ui);
    EditContext ec{screen.input, dos, dialogs};
    return EditNewFile(ec, screen.colours, screen.showHelp, dir);
}

void EditDirInfoOnScreen(OpScreen& screen, OpUi& ui, const Dos& dos, const DirInfoArea& area) {
    OpEditDialogs dialogs(screen, ui);
    EditContext ec{screen.input, dos, dialogs};
    // The box sits at the area's left column and bottom row, drawn in the directory colours.
    DirInfoPlace place;
    place.left = area.left;
    place.bottom = area.bottom;
    place.textAttr = screen.colours.Attr(Colour::DirectoryText);
    place.frameAttr = screen.colours.Attr(Colour::DirectoryWindow);
    place.dir = area.dir;
    EditDirInfo(ec, place);
}

}  // namespace wyn
