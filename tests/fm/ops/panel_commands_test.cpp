// Panel commands as operations, run headless: what they make of the panel
// records, what they ask the program to re-read, and the memory refusal.
#include <gtest/gtest.h>

#include "fm/ops/op_fixture.h"
#include "fm/ops/panel_commands.h"
#include "fm/panels/panel.h"
#include "platform/mem/heap_info.h"

namespace wyn {
namespace {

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
    EXPECT_TRUE(MakeFilePanel(ctx, right));
    EXPECT_EQ(right.mode, kPanelFiles);
    EXPECT_EQ(right.cursor, 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PanelCommandsTest, ViewNeedsAFileAndAScreen) {
    left.cursor = 1;
    EXPECT_EQ(ViewCommand(ctx).refresh, unsigned{kRefreshNothing}) << "no screen to show it on";
    test::FillPanel(left, {{"SUB", 0, true}});
    EXPECT_EQ(ViewCommand(ctx).refresh, unsigned{kRefreshNothing});
}

}  // namespace
}  // namespace wyn
