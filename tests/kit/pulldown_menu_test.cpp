/*
 * Drives PulldownMenu through a headless console with a sample menu: a horizontal bar of File,
 * Edit and Quit, a File submenu holding a separator and a nested More submenu, and an Edit
 * submenu. Keys, hot characters and clicks are queued before Choose or inside steps. Each step
 * runs once Choose has used up the queued input and waits; it checks screen cells and queues the
 * next input, so the chain must end with input that makes Choose return. Snapshots taken before
 * drawing let tests check that Erase and closing a submenu put back exactly the cells beneath.
 */
#include "kit/pulldown_menu.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/headless_console.h"
#include "support/kit_host.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Attributes the tests read back; Box puts them in colours slots 0 and 2 to 6, so a cell's attr
// tells whether it was drawn as frame, plain item, highlight, hot character, help or disabled.
constexpr uint8_t kItem = 0x30, kHilite = 0x0F, kHot = 0x34, kHelp = 0x1F, kDisabled = 0x38, kFrame = 0x3F;

// Builds a submenu at the given corner with help on row 25 and the sample frame and colours; a
// header, when given, is drawn into the top border, as the More submenu shows.
Submenu Box(uint8_t left, uint8_t top, std::string header = {}) {
    Submenu s;
    s.left = left;
    s.top = top;
    s.helpRow = 25;
    s.frame = {0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xB3};
    s.colours = {kFrame, 0x3E, kItem, kHilite, kHot, kHelp, kDisabled, 0x0E};
    s.header = std::move(header);
    return s;
}

MenuItem Item(uint8_t pos, std::string text, int32_t key, uint8_t hot = 2, std::string help = {}) {
    MenuItem it;
    it.position = pos;
    it.text = std::move(text);
    it.key = key;
    it.hotPos = hot;
    // The default help joins "help for" straight to the text, whose leading blank gives the space:
    // " File " yields "help for File ", which on the 80-column help row reads as "help for File"
    // and 67 blanks.
    it.help = help.empty() ? "help for" + it.text : std::move(help);
    return it;
}

// Bar " File  Edit  Quit " on row 1; File drops a framed submenu with a separator,
// an item disabled by the test that wants it, and "More" opening a nested submenu.
Menu Sample() {
    Menu m;
    m.selectKeys = "\r";
    Submenu bar = Box(1, 1);
    // All frame bytes of the bar get the same value and right 80 stretches it over the row; bar
    // items start at column left + position, so File at 2, Edit at 8 and Quit at 14.
    bar.frame.fill(0xFF);
    bar.horizontal = true;
    bar.right = 80;
    bar.items = {Item(1, " File ", -1), Item(7, " Edit ", -1), Item(13, " Quit ", 99)};
    m.submenus.push_back(bar);

    Submenu file = Box(2, 2);
    file.items = {Item(1, " Open    F3 ", 10, 2, "Open a file"), Item(2, std::string(12, '\xC4'), -1, 0),
                  Item(3, " Save       ", 11), Item(4, " More       ", -1)};
    // A child names its parent submenu and item here, and the parent item names the child through
    // submenu below; indices are positions in m.submenus: 0 bar, 1 File, 2 Edit, 3 More.
    file.parent = 0;
    file.parentItem = 0;
    m.submenus.push_back(file);
    m.submenus[0].items[0].submenu = 1;

    Submenu edit = Box(8, 2);
    edit.items = {Item(1, " Cut  ", 30, 3), Item(2, " Copy ", 31)};
    edit.parent = 0;
    edit.parentItem = 1;
    m.submenus.push_back(edit);
    m.submenus[0].items[1].submenu = 2;

    // Opened from item position 4 of File; the screens show it framed at column 6, row 6, with
    // "More" in its top border.
    Submenu more = Box(6, 6, "More");
    more.items = {Item(1, " Alpha ", 20), Item(2, " Beta  ", 21)};
    more.parent = 1;
    more.parentItem = 3;
    m.submenus.push_back(more);
    m.submenus[1].items[3].submenu = 3;
    return m;
}

// Drives Choose through a headless console. Steps run when the scripted input has
// been used up (the menu waits for a key): each may look at the screen and push more.
class PulldownMenuScreen : public test::StepsWhenIdle {
protected:
    VideoModel& V() { return console.Video(); }
    std::string Row(int r, int c1 = 1, int c2 = 80) { return V().RowText(r, c1, c2); }
    void Key(uint8_t scan) { console.PushKey(scan, 0); }
    void Text(std::string_view s) { console.PushText(s); }
    // Row-major copy of the whole screen, so column c of row r is at index (r-1)*Cols + (c-1);
    // with 80 columns, row 8 column 14 is index 7*80+13.
    std::vector<Cell> Screen() {
        std::vector<Cell> cells;
        for (int r = 1; r <= V().Rows(); ++r)
            for (int c = 1; c <= V().Cols(); ++c) cells.push_back(V().Get(c, r));
        return cells;
    }

    static constexpr uint8_t kDown = 0x50, kUp = 0x48, kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F;

};

TEST_F(PulldownMenuScreen, ShowsTheBarWithHelpAndPutsTheScreenBackOnErase) {
    const std::vector<Cell> before = Screen();
    PulldownMenu menu(input, Sample());
    steps.push_back([&] {
        // The bar's first column is blank, so " File " fills columns 2-7 and its highlight starts
        // at column 2; Edit's hot position 2 is its 'E' at column 9.
        EXPECT_EQ(Row(1, 1, 20), "  File  Edit  Quit  ");
        EXPECT_EQ(V().Get(2, 1).attr, kHilite) << "the first bar item starts highlighted";
        EXPECT_EQ(V().Get(9, 1).attr, kHot) << "hot character of Edit";
        EXPECT_EQ(V().Get(10, 1).attr, kItem);
        EXPECT_EQ(Row(25), "help for File" + std::string(67, ' '));
        EXPECT_EQ(V().Get(1, 25).attr, kHelp);
        EXPECT_FALSE(V().CursorVisible());
        Text("\x1b");
    });
    const MenuChoice c = menu.Choose();
    EXPECT_FALSE(c.chosen);
    EXPECT_EQ(c.endKey, 27);
    // next counts the steps that ran, showing Esc ended Choose after the single step.
    EXPECT_EQ(next, 1u);
    EXPECT_TRUE(menu.Shown()) << "the menu stays up until erased";
    // Erase puts back every cell saved before the menu drew and shows the cursor again.
    menu.Erase();
    EXPECT_EQ(Screen(), before);
    EXPECT_TRUE(V().CursorVisible());
}

TEST_F(PulldownMenuScreen, DownOpensASubmenuSkipsDisabledItemsAndEnterChoosesInANestedOne) {
    Menu m = Sample();
    PulldownMenu menu(input, m);
    // DisableItem takes a key: 11 greys out Save, and -1 is the key shared by the separator and
    // the items that open submenus; the later steps show File and More still open.
    menu.DisableItem(-1);
    menu.DisableItem(11);
    Key(kDown);
    steps.push_back([&] {
        // The frame spans columns 2-15: the 12-cell item texts between two side borders, with
        // items on rows top + position, from row 3.
        EXPECT_EQ(Row(2, 2, 15), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
        EXPECT_EQ(Row(3, 2, 15), "\xB3 Open    F3 \xB3");
        EXPECT_EQ(V().Get(3, 3).attr, kHilite);
        EXPECT_EQ(V().Get(3, 5).attr, kDisabled) << "a disabled item keeps its place in its own colour";
        EXPECT_EQ(Row(4, 2, 4), "\xC3\xC4\xC4") << "a separator joins the frame";
        EXPECT_EQ(Row(4, 15, 15), "\xB4");
        EXPECT_EQ(Row(7, 2, 15), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
        EXPECT_EQ(Row(25, 1, 11), "Open a file");
        Key(kDown);
    });
    steps.push_back([&] {
        // The separator and Save are passed over.
        EXPECT_EQ(V().Get(3, 6).attr, kHilite);
        EXPECT_EQ(V().Get(3, 3).attr, kItem);
        // Right on More opens its nested submenu.
        Key(kRight);
    });
    steps.push_back([&] {
        EXPECT_EQ(Row(6, 6, 14), "\xDA\xC4More\xC4\xC4\xBF");
        EXPECT_EQ(Row(7, 6, 14), "\xB3 Alpha \xB3");
        Key(kDown);
        // Down moves to Beta, and Enter, the only select key, chooses it, reported as key 21 with
        // endKey 13.
        Text("\r");
    });
    const MenuChoice c = menu.Choose();
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.key, 21);
    EXPECT_EQ(c.endKey, 13);
}

TEST_F(PulldownMenuScreen, HotCharactersOpenAndChooseInEitherCase) {
    PulldownMenu menu(input, Sample());
    Text("E");
    steps.push_back([&] {
        EXPECT_EQ(Row(3, 8, 15), "\xB3 Cut  \xB3");
        EXPECT_EQ(V().Get(10, 1).attr, kHilite);
        // Lower-case 'u' matches Cut's hot position 3, its 'U' or 'u', and chooses it; endKey
        // holds the character typed.
        Text("u");
    });
    const MenuChoice c = menu.Choose();
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.key, 30);
    EXPECT_EQ(c.endKey, 'u');
}

TEST_F(PulldownMenuScreen, ADisabledItemCannotBeChosenByHotCharacterOrEnter) {
    PulldownMenu menu(input, Sample());
    menu.DisableItem(10);
    menu.DisableItem(-1);
    Text("fo");  // Open is disabled: nothing happens
    steps.push_back([&] {
        EXPECT_EQ(V().Get(4, 3).attr, kDisabled);
        // With Open disabled the submenu opens with Save, on row 5, highlighted.
        EXPECT_EQ(V().Get(3, 5).attr, kHilite) << "the highlight starts on the first item that can be chosen";
        // The result shows Save, not the disabled Open, being chosen from this input.
        Text("s\r");
    });
    const MenuChoice c = menu.Choose();
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.key, 11);
}

TEST_F(PulldownMenuScreen, EscClosesOneLevelAtATime) {
    PulldownMenu menu(input, Sample());
    menu.DisableItem(-1);
    const std::vector<Cell> before = Screen();
    Key(kDown);
    // End moves to More, the last item, and Right opens its nested submenu.
    Key(kEnd);
    Key(kRight);
    steps.push_back([&] {
        EXPECT_EQ(Row(7, 6, 14), "\xB3 Alpha \xB3");
        Text("\x1b");
    });
    steps.push_back([&] {
        EXPECT_EQ(Row(7, 2, 15), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
        // Column 14 of row 8 held More's right border; it must match the saved screen again.
        EXPECT_EQ(V().Get(14, 8), before[7 * 80 + 13]) << "nested submenu and its shadow gone";
        // Back in File, the help row describes the still highlighted More.
        EXPECT_EQ(Row(25, 1, 18), "help for More     ");
        Text("\x1b");
    });
    steps.push_back([&] {
        // Row 3 is File's first item row; after the second Esc its columns 2-15 match the saved
        // screen at index 2*80+c-1.
        for (int c = 2; c <= 15; ++c) EXPECT_EQ(V().Get(c, 3), before[2 * 80 + c - 1]);
        Text("\x1b");
    });
    const MenuChoice c = menu.Choose();
    EXPECT_FALSE(c.chosen);
    EXPECT_EQ(next, 3u);
}

TEST_F(PulldownMenuScreen, LeftAndRightMoveAlongTheBarCarryingTheOpenSubmenu) {
    PulldownMenu menu(input, Sample());
    const std::vector<Cell> before = Screen();
    Key(kDown);
    // With File open, Right moves the bar highlight to Edit and opens Edit's submenu in place of
    // File's.
    Key(kRight);
    steps.push_back([&] {
        EXPECT_EQ(Row(3, 8, 15), "\xB3 Cut  \xB3");
        // Index 6*80+1 is column 2 of row 7, where File's lower-left corner was.
        EXPECT_EQ(V().Get(2, 7), before[6 * 80 + 1]) << "File's submenu closed";
        Key(kLeft);
        Key(kLeft);  // wraps round to Quit, which opens nothing
    });
    steps.push_back([&] {
        EXPECT_EQ(V().Get(14, 1).attr, kHilite);
        // Column 9 of row 3, inside Edit's submenu, matches the saved cell again once the
        // highlight is on Quit.
        EXPECT_EQ(V().Get(9, 3), before[2 * 80 + 8]);
        Text("\r");
    });
    const MenuChoice c = menu.Choose();
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.key, 99) << "a bar item without a submenu is chosen directly";
}

TEST_F(PulldownMenuScreen, MouseOpensChoosesAndCancels) {
    PulldownMenu menu(input, Sample());
    console.PushClick(9, 1);  // Edit
    steps.push_back([&] {
        EXPECT_EQ(Row(3, 8, 15), "\xB3 Cut  \xB3");
        // Row 4 is Edit's second item row, so this click chooses Copy and endKey reports the left
        // button.
        console.PushClick(11, 4);  // Copy
    });
    MenuChoice c = menu.Choose();
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.key, 31);
    EXPECT_EQ(c.endKey, key::kMouseLeft);
    menu.Erase();

    // The second Choose starts from the bar; a click on no menu cell ends it without a choice and
    // endKey 27.
    steps.push_back([&] { console.PushClick(60, 12); });
    c = menu.Choose();
    EXPECT_FALSE(c.chosen) << "a click outside the menu leaves it";
    EXPECT_EQ(c.endKey, 27);
}

TEST_F(PulldownMenuScreen, RemembersTheHighlightBetweenChoices) {
    PulldownMenu menu(input, Sample());
    Text("ec");
    MenuChoice c = menu.Choose();
    EXPECT_EQ(c.key, 31);
    menu.Erase();
    // The next Choose starts on Edit with Copy still highlighted, so this Enter reopens Edit's
    // submenu and the step's Enter chooses Copy again.
    Text("\r");
    steps.push_back([&] {
        EXPECT_EQ(V().Get(8, 1).attr, kHilite);
        EXPECT_EQ(V().Get(9, 4).attr, kHilite);
        Text("\r");
    });
    c = menu.Choose();
    EXPECT_EQ(c.key, 31);
}

TEST_F(PulldownMenuScreen, ASubmenuPastTheScreenEdgeSlidesBackOntoIt) {
    Menu m = Sample();
    // Edit's submenu is 8 cells wide, so from column 76 it would end at 83; the step expects it
    // moved back 3 columns to 73-80.
    m.submenus[2].left = 76;
    m.submenus[2].settings[1] = 1;  // with a shadow, which is clipped instead
    PulldownMenu menu(input, m);
    Text("e");
    steps.push_back([&] {
        EXPECT_EQ(Row(3, 73, 80), "\xB3 Cut  \xB3");
        // The first Esc closes the submenu, the second the bar.
        Text("\x1b\x1b");
    });
    menu.Choose();
    menu.Erase();
}

TEST_F(PulldownMenuScreen, HelpRowCanCountFromTheBottomOfATallScreen) {
    V().SetRows(50);
    Menu m = Sample();
    // With settings[0] on every submenu the step expects the help on row 50, the last row of this
    // screen.
    for (Submenu& s : m.submenus) s.settings[0] = 1;
    PulldownMenu menu(input, m);
    steps.push_back([&] {
        EXPECT_EQ(Row(50, 1, 13), "help for File");
        Text("\x1b");
    });
    menu.Choose();
}

TEST_F(PulldownMenuScreen, DrawsOnTheVisibleScreenWhateverThePageAndRestoresThePage) {
    // The menu must draw on the visible screen, read here through ScreenCell, while page 1 stays
    // the output page through Choose and Erase.
    ASSERT_TRUE(V().AllocPage(1, 25));
    V().SetOutputPage(1);
    PulldownMenu menu(input, Sample());
    steps.push_back([&] {
        EXPECT_EQ(V().ScreenCell(3, 1).ch, 'F');
        Text("\x1b");
    });
    menu.Choose();
    EXPECT_EQ(V().OutputPage(), 1);
    menu.Erase();
    EXPECT_EQ(V().OutputPage(), 1);
    EXPECT_NE(V().ScreenCell(3, 1).ch, 'F');
}

TEST(PulldownMenu, AMenuWithoutSubmenusEndsAtOnce) {
    test::HeadlessHost h;
    PulldownMenu menu(h.input, Menu{});
    // With no submenus Choose returns at once without a choice or any step, and nothing is left
    // shown.
    const MenuChoice c = menu.Choose();
    EXPECT_FALSE(c.chosen);
    EXPECT_FALSE(menu.Shown());
}

}  // namespace
}  // namespace wyn
