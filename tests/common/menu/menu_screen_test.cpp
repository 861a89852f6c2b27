// The shipped menus on a headless screen, as the two programs use them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "common/menu/menu_library.h"
#include "kit/pulldown_menu.h"
#include "platform/headless_console.h"
#include "support/kit_host.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Reads the whole library into bytes and takes the menu with this id. A failed load is reported,
// but the test still goes on with the menu the load returned.
Menu LoadShipped(const char* id) {
    std::ifstream in(wyn::TestBinaryDir() + "/KESTRAL.LIB", std::ios::binary);
    const std::vector<uint8_t> lib((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MenuLoad load = ReadMenuLibrary(lib, id);
    EXPECT_EQ(load.status, kMenuOk);
    return std::move(load.menu);
}

// Each function pushed onto steps runs at the menu's next wait for input, in turn. So a step sees
// the screen at that wait, then queues the key that moves the menu on.
class ShippedMenuScreen : public test::StepsWhenIdle {
protected:
    ShippedMenuScreen() : StepsWhenIdle(false) {}
    std::string Row(int r, int c1 = 1, int c2 = 80) { return console.Video().RowText(r, c1, c2); }
    bool RowHas(int r, const std::string& s) { return Row(r).find(s) != std::string::npos; }
};

TEST_F(ShippedMenuScreen, FileManagerCopiesThroughTheFilesMenu) {
    PulldownMenu menu(input, LoadShipped("WYNFM"));
    for (int32_t k : {-1, 999, 18}) menu.DisableItem(k);
    steps.push_back([&] {
        EXPECT_TRUE(RowHas(1, " Left  Files  Directory  Commands  Display  Right  Help "));
        console.PushText("f");
    });
    steps.push_back([&] {
        EXPECT_TRUE(RowHas(3, " View ")) << Row(3);
        EXPECT_TRUE(RowHas(25, "View the highlighted file"));
        console.PushText("C");
    });
    // The "C" typed in the open Files pulldown ends Choose with the item whose key is 6.
    const MenuChoice c = menu.Choose();
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.key, 6);
    menu.Erase();
    // Erase takes the bar down, so row 1 is blank again.
    EXPECT_EQ(Row(1), std::string(80, ' '));
}

TEST_F(ShippedMenuScreen, FileManagerNestedPanelModeByKeysAndEnter) {
    PulldownMenu menu(input, LoadShipped("WYNFM"));
    for (int32_t k : {-1, 999, 18}) menu.DisableItem(k);
    console.PushKey(0x4B, 0);  // Left wraps from "Left" round to "Help"
    console.PushKey(0x4B, 0);  // ... and on to "Right"
    console.PushKey(0x50, 0);  // Down opens it
    console.PushKey(0x4F, 0);  // End: "Panel shows", past the separator
    // Enter on "Panel shows" opens a nested menu instead of ending Choose, which is why the step
    // below still finds "Right panel" on row 8. Down and Enter there choose key 70, and endKey 13
    // records the Enter.
    console.PushText("\r");
    steps.push_back([&] {
        EXPECT_TRUE(RowHas(8, "Right panel")) << Row(8);
        console.PushKey(0x50, 0);
        console.PushText("\r");
    });
    const MenuChoice c = menu.Choose();
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.key, 70);
    EXPECT_EQ(c.endKey, 13);
}

TEST_F(ShippedMenuScreen, SetupExitsFromTheBarAndEscGivesNoChoice) {
    PulldownMenu menu(input, LoadShipped("SETUP"));
    menu.DisableItem(-1);
    steps.push_back([&] {
        EXPECT_TRUE(RowHas(2, " Configure  Archivers  Help  Exit ")) << Row(2);
        EXPECT_TRUE(RowHas(24, "Settings of the file manager"));
        console.PushText("\x1b");
    });
    // Esc on the bar ends Choose with no choice and endKey 27.
    MenuChoice c = menu.Choose();
    EXPECT_FALSE(c.chosen);
    EXPECT_EQ(c.endKey, 27);
    menu.Erase();

    // The same menu can be chosen from again after Erase. The "x" queued here picks the item with
    // key 2 without any step.
    console.PushText("x");
    c = menu.Choose();
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.key, 2);
}

}  // namespace
}  // namespace wyn
