/*
 * Runs the editor commands on the operation context and wraps the operation's UI as the editor's
 * message, question and help boxes. Edit picks by the active panel's mode: Info mode edits the
 * dirinfo file of the other panel's directory, archive mode falls back to viewing, and a file
 * panel edits the file under the cursor. After an edit, that file's size and DOS time are written
 * back into its panel entry. Every command does nothing without a screen, and each that runs the
 * editor ends by asking for a full refresh.
 */
#include "fm/ops/edit_commands.h"

#include "fm/ops/panel_commands.h"

#include "common/config/colour_table.h"
#include "fm/panels/panel.h"
#include "fm/view/edit_file.h"
#include "fm/view/edit_new_file.h"
#include "platform/dos/dos.h"

namespace wyn {

namespace {

// The editor's boxes, asked through the operation's UI.
class OpEditDialogs final : public EditDialogs {
public:
    explicit OpEditDialogs(OpUi& ui) : ui_(ui) {}
    void ShowMessage(std::string_view text) override { ui_.Message(text); }
    uint8_t AskYesNoCancel(std::string_view text) override {
        return static_cast<uint8_t>(ui_.AskYesNoCancel(text, OpAnswer::Yes));
    }
    void ShowHelp(int topic) override {
        // Without a screen or a help callback, a help request is dropped.
        if (OpScreen* s = ui_.Screen(); s && s->showHelp) s->showHelp(topic);
    }

private:
    // A reference only: the OpUi must outlive this object, which each command keeps on its stack
    // for one editor call.
    OpUi& ui_;
};


// The Info panel shows, and the editor edits, the other panel's directory's file.
OpResult EditDirInfoOf(OpContext& ctx, OpScreen& screen, const Panel& info, const Panel& other) {
    OpEditDialogs dialogs(ctx.ui);
    EditContext ec{screen.input, ctx.dos, dialogs};
    DirInfoPlace place;
    place.left = info.left;
    // The dirinfo editor is placed over the Info panel's columns, its bottom at that panel's
    // height, while the directory it edits comes from the other panel.
    place.bottom = info.height;
    place.textAttr = screen.colours.Attr(Colour::DirectoryText);
    place.frameAttr = screen.colours.Attr(Colour::DirectoryWindow);
    place.dir = other.path;
    EditDirInfo(ec, place);
    return Refresh(kRefreshEverything);
}

}  // namespace

OpResult EditCommand(OpContext& ctx) {
    OpScreen* screen = ctx.ui.Screen();
    if (!screen) return {};
    Panel& a = ctx.active;
    if (a.mode == kPanelInfo) return EditDirInfoOf(ctx, *screen, a, ctx.other);
    // A member of an archive cannot be changed in place: it is shown read-only.
    if (a.mode == kPanelArchive) return ViewCommand(ctx);
    if (!a.ListsFiles()) return {};
    FileEntry* e = a.Current();
    // An empty panel or a directory under the cursor gives an empty result and nothing is edited.
    if (!e || e->IsDirectory()) return {};
    // The panel path is joined straight to the name, so it must already end in a separator.
    const std::string path = a.path + e->name;
    OpEditDialogs dialogs(ctx.ui);
    EditContext ec{screen->input, ctx.dos, dialogs};
    EditFile(ec, path);
    ctx.ui.Idle();
    // The entry shows the file as it now is, even before the panels are read again.
    DosDirEntry now;
    if (ctx.dos.GetEntry(path, now) == kDosOk) {
        e->size = static_cast<int64_t>(now.size);
        // DOS date in the high 16 bits and time in the low: date 0x5A21 and time 0x6000 give
        // 0x5A216000.
        e->time = (static_cast<uint32_t>(now.stamp.date) << 16) | now.stamp.time;
    }
    return Refresh(kRefreshEverything, e->name);
}

OpResult EditNewFileCommand(OpContext& ctx) {
    OpScreen* screen = ctx.ui.Screen();
    // A panel with no path gives no directory to create the new file in.
    if (!screen || ctx.active.path.empty()) return {};
    OpEditDialogs dialogs(ctx.ui);
    EditContext ec{screen->input, ctx.dos, dialogs};
    // When EditNewFile returns false, no refresh is asked for.
    if (!EditNewFile(ec, screen->colours, screen->showHelp, ctx.active.path)) return {};
    return Refresh(kRefreshEverything);
}

OpResult EditDirInfoCommand(OpContext& ctx) {
    OpScreen* screen = ctx.ui.Screen();
    if (!screen) return {};
    // The active panel is checked first, so when both panels are in Info mode the active one is
    // edited.
    if (ctx.active.mode == kPanelInfo) return EditDirInfoOf(ctx, *screen, ctx.active, ctx.other);
    if (ctx.other.mode == kPanelInfo) return EditDirInfoOf(ctx, *screen, ctx.other, ctx.active);
    return {};
}

// Edits the given path as it stands, without looking at either panel.
OpResult EditNamedFileCommand(OpContext& ctx, std::string_view path) {
    OpScreen* screen = ctx.ui.Screen();
    if (!screen) return {};
    OpEditDialogs dialogs(ctx.ui);
    EditContext ec{screen->input, ctx.dos, dialogs};
    EditFile(ec, path);
    return Refresh(kRefreshEverything);
}

}  // namespace wyn
