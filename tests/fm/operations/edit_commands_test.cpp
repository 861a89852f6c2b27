// The editing commands run headless from their top: which file the editor is
// opened on, what the panel shows of it afterwards, and what is redrawn.
#include <gtest/gtest.h>

#include <functional>

#include "fm/operations/edit_commands.h"
#include "fm/operations/op_fixture.h"
#include "fm/panels/panel.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// C:\ with A.TXT and SUB on the left, C:\SUB on the right; the left panel's
// window ends on row 22.
struct EditCommands : test::OpFixture {
    EditCommands() {
        tmp.MakeDir("SUB");
        tmp.WriteFile("A.TXT", "old");
        test::FillPanel(left, {{"A.TXT"}, {"SUB", 0, true}});
        test::FillPanel(right, {{"X.TXT"}});
        right.path = "C:\\SUB\\";
        right.left = 41;
        left.height = right.height = 22;
        // The user's editing makes the file longer.
        ui.onEdit = [this](std::string_view path) {
            if (path == "C:\\A.TXT") tmp.WriteFile("A.TXT", "old and new");
        };
    }
    OpContext fromRight{dos, config, session, right, left, abortRequested, ui};
};

TEST(EditCommands, EachOpensTheEditorOnItsFile) {
    enum Setup { Plain, LeftDirectory, LeftInfo, NameGiven, NameCancelled };
    struct Case {
        const char* what;
        Setup setup;
        bool fromRight;  // the right panel is the active one
        std::function<OpResult(OpContext&)> command;
        std::vector<std::string> edited;
        bool dirInfo;     // the dirinfo file of C:\SUB was edited in the left panel
        int64_t aSize;    // what A.TXT's entry shows afterwards
        unsigned refresh;
        const char* locate;
    };
    const Case cases[] = {
        {"Edit on a file", Plain, false, EditCommand, {"C:\\A.TXT"}, false, 11, kRefreshEverything, "A.TXT"},
        {"Edit on a directory", LeftDirectory, false, EditCommand, {}, false, 0, kRefreshNothing, ""},
        {"Edit in the Info panel", LeftInfo, false, EditCommand, {}, true, 0, kRefreshEverything, ""},
        {"Edit New File with a name", NameGiven, false, EditNewFileCommand, {"C:\\NEW.TXT"}, false, 0,
         kRefreshEverything, ""},
        {"Edit New File cancelled", NameCancelled, false, EditNewFileCommand, {}, false, 0, kRefreshNothing, ""},
        {"Edit DIR INFO from the Info panel", LeftInfo, false, EditDirInfoCommand, {}, true, 0, kRefreshEverything,
         ""},
        {"Edit DIR INFO from the file panel", LeftInfo, true, EditDirInfoCommand, {}, true, 0, kRefreshEverything,
         ""},
        {"Edit DIR INFO without an Info panel", Plain, false, EditDirInfoCommand, {}, false, 0, kRefreshNothing, ""},
        {"a file the program names", Plain, false,
         [](OpContext& ctx) { return EditNamedFileCommand(ctx, "C:\\WYNFM.EXT"); }, {"C:\\WYNFM.EXT"}, false, 0,
         kRefreshEverything, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditCommands f;
        switch (c.setup) {
            case Plain: break;
            case LeftDirectory: f.left.cursor = 2; break;
            case LeftInfo: f.left.mode = kPanelInfo; break;
            case NameGiven: f.ui.newFileNames = {"NEW.TXT"}; break;
            case NameCancelled: f.ui.newFileNames = {std::nullopt}; break;
        }
        const OpResult r = c.command(c.fromRight ? f.fromRight : f.ctx);
        EXPECT_EQ(r.refresh, c.refresh);
        EXPECT_EQ(r.locate, c.locate);
        EXPECT_EQ(f.ui.edited, c.edited);
        EXPECT_EQ(f.left.entries[0].size, c.aSize);
        if (c.dirInfo) {
            ASSERT_EQ(f.ui.dirInfoEdits.size(), 1u);
            EXPECT_EQ(f.ui.dirInfoEdits[0].dir, "C:\\SUB\\");
            EXPECT_EQ(f.ui.dirInfoEdits[0].left, 1);
            EXPECT_EQ(f.ui.dirInfoEdits[0].bottom, 22);
        } else {
            EXPECT_TRUE(f.ui.dirInfoEdits.empty());
        }
        EXPECT_TRUE(f.ui.messages.empty());
    }
}

}  // namespace
}  // namespace wyn
