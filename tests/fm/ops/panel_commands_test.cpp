// Panel commands as operations, run headless: what they make of the panel
// records, what they ask the program to re-read, and the memory refusal.
#include <gtest/gtest.h>

#include <filesystem>

#include "fm/ops/op_fixture.h"
#include "fm/ops/panel_commands.h"
#include "fm/panels/panel.h"
#include "platform/mem/heap_info.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// SUB is made the DOS current directory, so any panel switched back to files lands there. The left
// panel holds two files and the right one. ctx.heap points at the fixture's HeapInfo so tests can
// set memory figures.
struct PanelCommandsTest : test::OpFixture, ::testing::Test {
    PanelCommandsTest() {
        tmp.MakeDir("SUB");
        EXPECT_EQ(dos.ChangeDir("C:\\SUB"), kDosOk);
        test::FillPanel(left, {{"a.txt"}, {"b.txt"}});
        test::FillPanel(right, {{"x.txt"}});
        ctx.heap = &heap;
    }
    HeapInfo heap;
};

TEST_F(PanelCommandsTest, InfoToggleTurnsTheOtherPanelBothWays) {
    right.mode = kPanelFiles;
    OpResult r = InfoToggleCommand(ctx);
    EXPECT_EQ(right.mode, kPanelInfo);
    EXPECT_TRUE(right.entries.empty()) << "an Info panel holds no list";
    EXPECT_EQ(r.refresh, unsigned{kRefreshPanels});

    r = InfoToggleCommand(ctx);
    EXPECT_EQ(right.mode, kPanelFiles);
    EXPECT_EQ(right.path, "C:\\SUB\\") << "the DOS current directory, read by the re-read asked for";
    EXPECT_EQ(r.refresh, unsigned{kRefreshReread});
    EXPECT_EQ(left.Count(), 2) << "the active panel is left to the re-read";
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PanelCommandsTest, AFilePanelNeedsRoomForItsList) {
    right.mode = kPanelInfo;
    heap.SetFigures(500000, 102399);
    const OpResult r = InfoToggleCommand(ctx);
    EXPECT_EQ(right.mode, kPanelInfo);
    EXPECT_EQ(r.refresh, unsigned{kRefreshNothing});
    EXPECT_EQ(ui.messages, std::vector<std::string>{"There is insufficient memory to|display another file panel."});

    ui.messages.clear();
    heap.SetFigures(500000, 102400);
    // MakeFilePanel is called directly. On success the panel is in files mode with its cursor
    // reset to 0.
    EXPECT_TRUE(MakeFilePanel(ctx, right));
    EXPECT_EQ(right.mode, kPanelFiles);
    EXPECT_EQ(right.cursor, 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PanelCommandsTest, ViewNeedsAFileAndAScreen) {
    left.cursor = 1;
    // ui.screen is null in the fixture, so View does nothing even on a file.
    EXPECT_EQ(ViewCommand(ctx).refresh, unsigned{kRefreshNothing}) << "no screen to show it on";
    test::FillPanel(left, {{"SUB", 0, true}});
    EXPECT_EQ(ViewCommand(ctx).refresh, unsigned{kRefreshNothing});
}

TEST_F(PanelCommandsTest, LeftArchiveEntersAndLeavesTheArchiveOnTheLeft) {
    std::filesystem::copy_file(TestDataDir() + "/archive/basic.zip", tmp / "basic.zip");
    tmp.WriteFile("plain.txt", "not an archive");
    test::FillPanel(left, {{"SUB", 0, true}, {"basic.zip"}, {"plain.txt"}});
    left.path = "C:\\";
    struct {
        int cursor;
        const char* message;  // nullptr: entered
    } cases[] = {
        {1, "A compressed file archive|must be hilighted to display|this type of panel."},
        {3, "\"plain.txt\" is not|a known archive type."},
        {2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        // Messages are cleared first so each case's list can be compared whole.
        ui.messages.clear();
        left.cursor = c.cursor;
        const OpResult r = LeftArchiveCommand(ctx);
        if (c.message) {
            EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
            EXPECT_EQ(left.mode, kPanelFiles);
            EXPECT_EQ(r.refresh, unsigned{kRefreshNothing});
        } else {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(left.mode, kPanelArchive);
            EXPECT_EQ(left.rememberedName, "basic.zip");
            EXPECT_EQ(r.refresh, unsigned{kRefreshReread}) << "the re-read keeps the other panel's place";
        }
    }
    // From the right side too it is the left panel; the archive panel goes back to files.
    OpContext fromRight{dos, config, session, right, left, abortRequested, ui};
    EXPECT_EQ(LeftArchiveCommand(fromRight).refresh, unsigned{kRefreshReread});
    EXPECT_EQ(left.mode, kPanelFiles);
    EXPECT_EQ(left.path, "C:\\SUB\\") << "a file list on the DOS current directory";
    EXPECT_EQ(right.Count(), 1) << "the right panel is left to the re-read";
}

}  // namespace
}  // namespace wyn
