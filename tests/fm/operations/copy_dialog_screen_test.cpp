// The copy and move dialog and the progress window it turns into, on a
// headless screen: where the texts stand and what typing in the field gives.
#include <gtest/gtest.h>

#include <optional>

#include "common/config/colour_table.h"
#include "common/ui/dialogs.h"
#include "fm/operations/copy_dialog.h"
#include "fm/operations/op_fixture.h"
#include "fm/operations/progress_window.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Builds a headless host, colours and dialogs into an OpScreen and attaches it to ui, so
// operations draw on that screen.
struct CopyDialogScreen : test::OpFixture, ::testing::Test {
    CopyDialogScreen() {
        ApplyColours(config, colours);
        ui.screen = &screen;
    }
    // Seen reads the rows captured at idle, and Now reads the current video. Both take a column
    // and row counted from 1.
    std::string Seen(int col, int row, size_t len) const {
        return kh.rowsSeen.at(static_cast<size_t>(row - 1)).substr(static_cast<size_t>(col - 1), len);
    }
    std::string Now(int col, int row, size_t len) {
        return kh.Video().RowText(row).substr(static_cast<size_t>(col - 1), len);
    }
    test::KitHost kh;
    ColourTable colours;
    // kh and colours are declared first because dialogs and screen are built from them.
    Dialogs dialogs{kh.input, colours};
    OpScreen screen{kh.input, kh.Video(), dialogs, colours, {}};
};

TEST_F(CopyDialogScreen, TheDestinationDialogAndItsLayout) {
    // Every row below is an offset from this top row on a 25-row screen.
    const int t = ProgressTop(25);
    ASSERT_EQ(t, 5);
    ScreenCopyDialogs d(ctx, screen);
    // The screen is captured while the dialog waits for a key. With no keys queued the dialog
    // returns false, and path keeps its value.
    kh.CaptureWhenIdle();
    std::string path = "C:\\DST";
    EXPECT_FALSE(d.AskDestination({"Copy Files", "Copy \"a.txt\" to:", 500}, path)) << "Esc cancels";
    EXPECT_EQ(Seen(9, t, 14), "\xB5 Copy Files \xC6");
    EXPECT_EQ(Seen(11, t + 3, 18), "Copy \"a.txt\" to:  ");
    EXPECT_EQ(Seen(10, t + 5, 8), "C:\\DST  ");
    EXPECT_NE(Seen(22, t + 8, 30).find("Ok"), std::string::npos);
    EXPECT_NE(Seen(36, t + 8, 8).find("Tree"), std::string::npos);
    EXPECT_NE(Seen(50, t + 8, 8).find("Cancel"), std::string::npos);
    EXPECT_EQ(path, "C:\\DST");
}

TEST_F(CopyDialogScreen, OkTurnsTheWindowIntoTheProgressWindow) {
    const int t = ProgressTop(25);
    ScreenCopyDialogs d(ctx, screen);
    kh.Key(25);  // Ctrl-Y empties the field
    kh.Type("C:\\ELSEWHERE");
    kh.Key(key::kEnter);
    std::string path = "C:\\DST";
    ASSERT_TRUE(d.AskDestination({"Copy Files", "Copy 3 files to:", 500}, path));
    EXPECT_EQ(path, "C:\\ELSEWHERE");
    CopyView* view = d.Progress();
    ASSERT_NE(view, nullptr);
    CopyProgress p;
    p.totalFiles = 3;
    p.totalBytes = 3000000;
    p.currentFile = 2;
    p.bytesDone = 1500000;
    p.source = "C:\\SRC\\B.TXT";
    p.target = "C:\\ELSEWHERE\\B.TXT";
    // The two numbers appear right-aligned at column 59. Files remaining is 3 - 2 + 1 = 2,
    // counting the current file. Bytes remaining is 3,000,000 - 1,500,000 = 1,500,000, which gives
    // 50 percent.
    view->Show(p, 1000000, 500000);
    EXPECT_EQ(Now(10, t + 2, 22), "Source: C:\\SRC\\B.TXT  ");
    EXPECT_EQ(Now(10, t + 3, 27), "Target: C:\\ELSEWHERE\\B.TXT ");
    EXPECT_EQ(Now(59, t + 2, 12), "   1,000,000");
    EXPECT_EQ(Now(59, t + 3, 12), "     500,000");
    EXPECT_EQ(Now(10, t + 5, 14), "Total Files: 3");
    EXPECT_EQ(Now(38, t + 5, 13), "(2 remaining)");
    // Only the first 20 characters are read, so the number looks cut short.
    EXPECT_EQ(Now(10, t + 6, 20), "Total Bytes: 3,000,0");
    EXPECT_EQ(Now(38, t + 6, 21), "(1,500,000 remaining)");
    EXPECT_EQ(Now(10, t + 10, 16), "Percent Complete");
    EXPECT_EQ(Now(67, t + 10, 4), " 50%");
    d.Close();
    // Close brings back the text that was under the window.
    EXPECT_EQ(Now(10, t + 10, 16), std::string(16, ' ')) << "the screen beneath is back";
}

// The Tree button and F9 ask the operation's UI for a directory in the place
// of the copy dialog's picker; what is picked fills the field, Esc leaves it.
TEST_F(CopyDialogScreen, TheTreePickerIsAskedThroughTheUi) {
    ui.screen = nullptr;  // the dialog keeps its own screen; the picker is scripted
    for (const char* d : {"a", "a/x"}) tmp.MakeDir(d);
    left.path = "C:\\A\\";
    struct Case {
        const char* what;
        std::optional<std::string> pick;
        const char* want;
    };
    const Case cases[] = {
        {"picked", "X", "C:\\A\\X"},
        {"Esc", std::nullopt, "C:\\DST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.treesShown.clear();
        // One scripted pick: a name, or nullopt to stand for Esc in the picker.
        ui.treePicks = {c.pick};
        ScreenCopyDialogs d(ctx, screen);
        // F9 opens the picker and Enter then accepts the dialog. The picked "X" is joined to the
        // left panel's path, "C:\A\". After Esc the field keeps "C:\DST".
        kh.Keys({key::kF9, key::kEnter});
        std::string path = "C:\\DST";
        ASSERT_TRUE(d.AskDestination({"Copy Files", "Copy \"a.txt\" to:", 500}, path));
        EXPECT_EQ(path, c.want);
        ASSERT_EQ(ui.treesShown.size(), 1u);
        // The picker is asked for with the copy destination place.
        EXPECT_EQ(ui.treesShown[0].place, TreePickerPlace::CopyDestination);
        d.Close();
    }
}

}  // namespace
}  // namespace wyn
