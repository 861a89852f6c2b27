// The delete commands on the screen: the progress window's two layouts and
// the tree deletion verification dialog.
#include "fm/operation_support/delete_window.h"

#include <gtest/gtest.h>

#include "common/config/colour_table.h"
#include "common/ui/dialogs.h"
#include "fm/operations/delete_dialog.h"
#include "fm/operations/delete_tree.h"
#include "fm/operations/op_fixture.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Adds recorded video, colours applied from the config and an OpScreen to the operation fixture.
// The screen's help callback appends each topic asked for to topics.
struct ScreenFixture : test::OpFixture {
    ScreenFixture() {
        ApplyColours(config, colours);
        // Points the scripted UI at this screen, so the windows it opens are drawn where the tests
        // read.
        ui.screen = &screen;
    }
    // Returns the text of one row of the recorded video.
    std::string Row(int row) { return kh.Video().RowText(row); }
    test::KitHost kh;
    ColourTable colours;
    Dialogs dialogs{kh.input, colours};
    std::vector<int> topics;
    OpScreen screen{kh.input, kh.Video(), dialogs, colours, [this](int t) { topics.push_back(t); }};
};

TEST(DeleteWindowLayout, OneBarForAPlainEraseTwoForWipes) {
    struct Case {
        WipeMethod method;
        int top, bottom;
        const char* title;
    };
    // A plain erase uses rows 8 to 18. Either wipe uses rows 5 to 19, which leaves room for a
    // second bar and its label.
    const Case cases[] = {
        {WipeMethod::None, 8, 18, "\xB5 Deleting Files \xC6"},
        {WipeMethod::Quick, 5, 19, "\xB5 Deleting Files (w/Wipe) \xC6"},
        {WipeMethod::Dod, 5, 19, "\xB5 Deleting Files (w/DOD Wipe) \xC6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ScreenFixture f;
        DeleteWindow w(f.screen);
        w.Open(3, c.method);
        w.ShowFile("C:\\SOME\\FILE.TXT");
        // One of three files is done and 500 of 1000 bytes of the current file, so the bars should
        // be a third full and half full.
        w.Update(1, 3, 500, 1000);
        EXPECT_EQ(f.Row(c.top).substr(10, std::string(c.title).size()), c.title);
        EXPECT_EQ(f.kh.Video().Get(10, c.top).ch, 0xC9);
        EXPECT_EQ(f.kh.Video().Get(70, c.bottom).ch, 0xBC);
        EXPECT_EQ(f.Row(c.top + 2).substr(11, 21), "Processing 3 files...");
        EXPECT_EQ(f.Row(c.top + 4).substr(11, 30), "Current File: C:\\SOME\\FILE.TXT");
        const bool wipe = c.method != WipeMethod::None;
        EXPECT_EQ(f.Row(c.bottom - 4).substr(11, wipe ? 31 : 16),
                  wipe ? "Percent Complete (All Files)   " : "Percent Complete");
        // The files bar: a third of 55 columns.
        EXPECT_EQ(f.kh.Video().Get(13, c.bottom - 2).ch, 0xDB);
        // Column 40 lies past the filled third of the files bar and must stay blank.
        EXPECT_EQ(f.kh.Video().Get(40, c.bottom - 2).ch, ' ');
        if (wipe) {
            EXPECT_EQ(f.Row(c.bottom - 8).substr(11, 31), "Percent Complete (Current File)");
            EXPECT_EQ(f.kh.Video().Get(39, c.bottom - 6).ch, 0xDB);  // half of the current file
        }
        w.Close();
        EXPECT_NE(f.Row(c.top).find("Deleting"), 0u);
    }
}

TEST(TreeDeletionDialog, TextsKeysAndHelp) {
    ScreenFixture f;
    const TreeDeleteVerification v{12, 3, "C:\\TOP"};
    // Rows are captured whenever the dialog waits for a key, so its texts can be read after it
    // returns.
    f.kh.CaptureWhenIdle();
    f.kh.Key(key::kF1);
    EXPECT_FALSE(AskTreeDeletion(f.screen, v, false).accepted);  // Esc once the keys run out
    // F1 was pressed once, so exactly one help topic was requested.
    EXPECT_EQ(f.topics, std::vector<int>{190});
    ASSERT_FALSE(f.kh.rowsSeen.empty());
    EXPECT_EQ(f.kh.rowsSeen[7].substr(8, 30), "\xB5 Tree Deletion Verification \xC6");
    EXPECT_EQ(f.kh.rowsSeen[9].substr(9, 44), "You have selected the deletion of 12 file(s)");
    EXPECT_EQ(f.kh.rowsSeen[10].substr(9, 27), "and 3 directories from path");
    EXPECT_EQ(f.kh.rowsSeen[11].substr(9, 7), "C:\\TOP.");
    EXPECT_EQ(f.kh.rowsSeen[13].substr(19, 13), "Are you sure?");

    struct Case {
        std::vector<uint8_t> keys;
        bool defaultYes;
        bool accepted;
        WipeMethod method;
    };
    // Enter takes the default; 'y' and 'n' each override it.
    const Case cases[] = {
        {{key::kEnter}, false, false, WipeMethod::None},
        {{key::kEnter}, true, true, WipeMethod::None},
        {{'y'}, false, true, WipeMethod::None},
        {{'n'}, true, false, WipeMethod::None},
    };
    for (const Case& c : cases) {
        ScreenFixture g;
        for (uint8_t k : c.keys) g.kh.Key(k);
        const DeleteChoice choice = AskTreeDeletion(g.screen, v, c.defaultYes);
        EXPECT_EQ(choice.accepted, c.accepted);
        // The method is checked only for an accepted choice.
        if (c.accepted) {
            EXPECT_EQ(choice.method, c.method);
        }
    }
}

}  // namespace
}  // namespace wyn
