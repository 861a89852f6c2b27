// WynFM on terminals of every size: the rows it starts with, the 43/50-line
// toggle, a terminal resized under it, and what Tab leaves on the panel it leaves.
#include <gtest/gtest.h>

#include <filesystem>

#include "fm/fm_fixture.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

constexpr uint8_t kScanEnter = 0x1C;
constexpr uint8_t kAltF9 = 240;

// The bottom row of the panel window with the default panel size.
int BottomFor(int rows) { return rows == 25 ? 19 : rows - 15; }

void ExpectLaidOutFor(FmFixture& f, int rows) {
    EXPECT_EQ(f.console.Video().Rows(), rows);
    const int b = BottomFor(rows);
    EXPECT_EQ(f.fm->WindowBottom(), b);
    EXPECT_EQ(f.console.Video().Get(1, 1).ch, 0xC9) << "the frame's top left corner";
    EXPECT_EQ(f.console.Video().Get(1, b).ch, 0xC8) << "the frame's bottom left corner";
    EXPECT_NE(f.Row(4).find("SUB"), std::string::npos);
    EXPECT_EQ(f.Row(rows).substr(0, 4), "c:\\>") << "the prompt on the last row";
}

TEST(WynFmScreenSize, StartsWithTheRowsTheTerminalHolds) {
    struct Case {
        int deviceRows, rows;
    };
    for (const Case c : {Case{25, 25}, Case{30, 25}, Case{43, 43}, Case{49, 43}, Case{50, 50}, Case{60, 50}}) {
        SCOPED_TRACE(c.deviceRows);
        FmFixture f;
        f.console.SetDeviceSize(80, c.deviceRows);
        ASSERT_FALSE(f.fm->Start({}).has_value());
        ExpectLaidOutFor(f, c.rows);
    }
}

TEST(WynFmScreenSize, ToggleOnlyPicksRowsTheTerminalCanShow) {
    struct Case {
        int deviceRows, tallRows;
    };
    for (const Case c : {Case{43, 43}, Case{50, 50}}) {
        SCOPED_TRACE(c.deviceRows);
        FmFixture f;
        ASSERT_FALSE(f.fm->Start({}).has_value());
        f.console.SetDeviceSize(80, c.deviceRows);
        f.fm->DispatchKey(kAltF9);  // a tall screen starts short here: the size is followed only between commands
        const int first = f.console.Video().Rows();
        f.fm->DispatchKey(kAltF9);
        const int second = f.console.Video().Rows();
        EXPECT_EQ(std::min(first, second), 25);
        EXPECT_EQ(std::max(first, second), c.tallRows);
        ExpectLaidOutFor(f, second);
        EXPECT_EQ(f.fm->Config().TallScreenFlag, second > 25 ? 1 : 0);
    }
}

TEST(WynFmScreenSize, ToggleOnAShortTerminalSaysSoAndStays) {
    FmFixture f;
    f.console.SetDeviceSize(80, 42);
    ASSERT_FALSE(f.fm->Start({}).has_value());
    f.AnswerBoxes(kScanEnter, 13);
    f.fm->DispatchKey(kAltF9);
    f.StopAnswering();
    EXPECT_NE(f.boxScreen.find("The terminal has too few rows"), std::string::npos) << f.boxScreen;
    ExpectLaidOutFor(f, 25);
    EXPECT_EQ(f.fm->Config().TallScreenFlag, 0);
}

TEST(WynFmScreenSize, FollowsAResizedTerminalAndKeepsThePanels) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    f.fm->DispatchKey(key::kDown);
    f.fm->DispatchKey(key::kIns);  // notes.txt selected, the cursor moves on
    const int cursor = f.fm->Active().cursor;
    ASSERT_EQ(f.fm->Active().selectedCount, 1);

    f.console.SetDeviceSize(80, 50);
    f.fm->GetInput().RunIdleTasks();
    ExpectLaidOutFor(f, 50);
    EXPECT_EQ(f.fm->Active().cursor, cursor);
    EXPECT_EQ(f.fm->Active().selectedCount, 1);

    // Smaller than 80 x 25: the screen stays at 25 rows (the terminal shows
    // its message) and comes back whole when the window grows again.
    f.console.SetDeviceSize(70, 20);
    f.fm->GetInput().RunIdleTasks();
    ExpectLaidOutFor(f, 25);
    f.console.SetDeviceSize(80, 44);
    f.fm->GetInput().RunIdleTasks();
    ExpectLaidOutFor(f, 43);
    EXPECT_EQ(f.fm->Active().selectedCount, 1);

    // Only wider: the rows chosen with the toggle stay.
    f.fm->DispatchKey(kAltF9);
    ASSERT_EQ(f.console.Video().Rows(), 25);
    f.console.SetDeviceSize(120, 44);
    f.fm->GetInput().RunIdleTasks();
    EXPECT_EQ(f.console.Video().Rows(), 25);
}

TEST(WynFmScreenSize, AViewerOpenWhileTheTerminalShrinksLeavesALaidOutScreen) {
    FmFixture f;
    f.console.SetDeviceSize(80, 50);
    ASSERT_FALSE(f.fm->Start({}).has_value());
    ExpectLaidOutFor(f, 50);
    Panel& a = f.fm->Active();
    for (int i = 1; i <= a.Count(); ++i)
        if (a.entries[static_cast<size_t>(i - 1)].name == "notes.txt") a.cursor = i;
    // Through the main loop: F3, the terminal shrinks while the viewer waits, Esc;
    // then, back in the loop, the screen as it is before the input ends.
    f.console.PushKey(0x3D, 0);  // F3
    int pass = 0, viewerRows = 0;
    std::string screenAfter;
    uint8_t cornerAfter = 0;
    f.fm->GetInput().AddIdleTask([&] {
        ++pass;
        if (pass == 1) {
            f.console.SetDeviceSize(80, 30);
        } else if (pass == 2) {
            viewerRows = f.console.Video().Rows();
            f.console.PushKey(0x01, 27);  // Esc leaves the viewer
        } else if (pass == 3) {
            screenAfter = f.Row(4) + "|" + f.Row(25);
            cornerAfter = f.console.Video().Get(1, 19).ch;
            f.console.SetCloseWhenEmpty(true);
        }
    });
    f.fm->Run();
    EXPECT_EQ(viewerRows, 25) << "the viewer took the rows the terminal holds";
    EXPECT_EQ(cornerAfter, 0xC8) << "the panel window laid out again for 25 rows";
    EXPECT_NE(screenAfter.find("SUB"), std::string::npos) << screenAfter;
    EXPECT_NE(screenAfter.find("|c:\\>"), std::string::npos) << screenAfter;
}

// The terminal grows while a command's window is open or its long work runs;
// the key that closes the window is the last one, so the main loop never waits
// again: the new size must be taken as soon as the command is over.
TEST(WynFmScreenSize, AResizeDuringACommandIsTakenWhenTheCommandEnds) {
    struct Case {
        const char* what;
        uint8_t scan;
    };
    for (const Case c : {Case{"make directory dialog (F7)", 0x41}, Case{"delete question (F8)", 0x42},
                         Case{"tree scan and picker (F9)", 0x43}, Case{"pull-down menu (F10)", 0x44}}) {
        SCOPED_TRACE(c.what);
        FmFixture f;
        ASSERT_FALSE(f.fm->Start({}).has_value());
        ASSERT_EQ(f.console.Video().Rows(), 25);
        f.console.PushKey(c.scan, 0);
        int pass = 0, rowsInside = 0;
        // The first idle moment is inside the command (the tree scan's progress
        // or the dialog's wait), the second is the dialog's wait for a key.
        f.fm->GetInput().AddIdleTask([&] {
            ++pass;
            if (pass == 1) {
                f.console.SetDeviceSize(80, 50);
            } else if (pass == 2) {
                rowsInside = f.console.Video().Rows();
                f.console.PushKey(0x01, 27);
                f.console.SetCloseWhenEmpty(true);
            }
        });
        f.fm->Run();
        ASSERT_GE(pass, 2) << "the command waited for a key";
        EXPECT_EQ(rowsInside, 25) << "an open window keeps the screen it was drawn on";
        EXPECT_EQ(f.console.Video().Rows(), 50);
        EXPECT_EQ(f.fm->WindowBottom(), BottomFor(50));
    }
}

TEST(WynFmPanels, TabLeavesTheArchiveTitleAndOnlyFilesPanelsKeepTheEmphasis) {
    FmFixture f;
    std::filesystem::copy_file(wyn::TestDataDir() + "/archive/basic.zip", f.dir.path() + "/basic.zip");
    ASSERT_FALSE(f.fm->Start({}).has_value());
    Panel& a = f.fm->Active();
    int zip = 0;
    for (int i = 1; i <= a.Count(); ++i)
        if (a.entries[static_cast<size_t>(i - 1)].name == "basic.zip") zip = i;
    ASSERT_GT(zip, 0);
    a.cursor = zip;
    f.fm->DispatchKey(key::kCtrlPgDn);
    ASSERT_EQ(f.fm->LeftPanel().mode, kPanelArchive);
    const uint8_t emphasis = f.fm->Colours().Attr(Colour::DirectoryEmphasis);
    const uint8_t text = f.fm->Colours().Attr(Colour::DirectoryText);
    const int row = 4 + f.fm->LeftPanel().cursor - f.fm->LeftPanel().topIndex;

    f.fm->DispatchKey(key::kTab);
    EXPECT_EQ(f.Row(1).substr(2, 23), "\xB5 Archive - basic.zip \xC6");
    EXPECT_NE(f.console.Video().Get(3, row).attr, emphasis);
    f.fm->DispatchKey(key::kDown);  // the cursor moves in the Info panel: nothing to move
    EXPECT_EQ(f.Row(1).substr(2, 23), "\xB5 Archive - basic.zip \xC6");

    // Back, then a file list on the right: leaving a Files panel leaves the emphasis.
    f.fm->DispatchKey(key::kTab);
    f.fm->DispatchKey(key::kCtrlPgUp);
    ASSERT_EQ(f.fm->LeftPanel().mode, kPanelFiles);
    f.fm->DispatchKey(key::kTab);
    EXPECT_EQ(f.console.Video().Get(3, 4 + f.fm->LeftPanel().cursor - f.fm->LeftPanel().topIndex).attr, emphasis);
    EXPECT_NE(emphasis, text);
}

}  // namespace
}  // namespace wyn
