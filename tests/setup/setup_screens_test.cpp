// SetupWyn's dialogs as they stand on the screen: titles, labels, fields and
// buttons at their places and in their colours.
#include <gtest/gtest.h>

#include "key_script.h"
#include "kit/cp437.h"
#include "setup_dialog_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::Seq;

// Opens the dialog of a menu code, pressing keys first; the screen is kept when they run out.
test::SetupDialogFixture& Shown(test::SetupDialogFixture& f, int code, const std::vector<uint8_t>& keys = {}) {
    // Keys and the idle capture must be in place before HandleCommand, which returns only once the
    // dialog has ended. Set up afterwards, they would come too late to be pressed or to capture
    // anything.
    f.Keys(keys);
    f.CaptureWhenIdle();
    f.app->HandleCommand(code);
    return f;
}

// The frame pieces go through Cp437 and the title is used as it is, with one blank on each side.
// For example, Titled("┤", "Configure UnZip", "├") gives the left piece, then " Configure UnZip ",
// then the right piece.
std::string Titled(std::string_view open, std::string_view title, std::string_view close) {
    return Cp437(open) + " " + std::string(title) + " " + Cp437(close);
}

// The configuration dialogs of one page each: title, frame corners, the texts that
// must stand where they stand, and the Ok and Cancel buttons.
TEST(SetupWynScreens, ConfigurationDialogs) {
    struct Text {
        int col, row;
        std::string text;
    };
    struct Cell {
        int col, row, ch;
    };
    // Holds what one dialog must show: its menu code, its title row, the characters expected at
    // frame corners, texts at their column and row, and the columns of Ok and Cancel on one button
    // row.
    struct Screen {
        const char* what;
        int code;
        std::string title;
        int titleRow;
        std::vector<Cell> corners;
        std::vector<Text> texts;
        int okCol, cancelCol, buttonRow;
    };
    const Screen screens[] = {
        {"Miscellaneous", 100, "Miscellanious Configuration", 4, {{10, 4, 0xDA}, {70, 17, 0xD9}},
         {{13, 6, "           Allow ChDir: Yes"},
          {13, 10, "Delete Defaults to Yes: No "},
          {13, 11, " Use Wyn's DIR command: Yes"}},
         30, 42, 15},
        {"Screen saver", 101, "Configure Screen Saver", 4, {{70, 16, 0xD9}},
         {{13, 6, "Activate after 5  minutes (0 = never)."},
          {13, 8, "   (\x07) Snake"},
          {13, 9, "   ( ) Falling Stone"},
          {13, 10, "   ( ) External"},
          {13, 12, "External command: "},
          {31, 12, "C:\\BIN\\STARS.EXE" + std::string(22, ' ')}},
         28, 41, 14},
        {"UnZip", 106, "Configure UnZip", 6, {{70, 14, 0xD9}},
         {{13, 8, "  [X] Expand Directories"}, {13, 10, "Output Path: "}}, 28, 41, 12},
        // The trailing blank of "lha " is there, then the empty rest.
        {"LZH archiver", 203, "Configure LZH Archiver", 4, {{1, 4, 0xDA}, {80, 21, 0xD9}},
         {{3, 6, "                     Add Command:"},
          {38, 6, "lha  "},
          {3, 12, "            Delete Files Command:"},
          {38, 12, "lha d"},
          {3, 16, "          Response File Modifier:"},
          {38, 16, "@"},
          {3, 17, "       Minimum RAM Needed (in K):"},
          {38, 17, "200"}},
         28, 41, 19},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.what);
        // A fresh fixture is made for each dialog, so nothing one dialog changes reaches the next.
        test::SetupDialogFixture f;
        // Only the screen-saver dialog shows this command. Its 16 characters start at column 31 of
        // row 12 and are followed by 22 blanks, filling the field's 38 columns.
        f.app->Working().SaverCommand = "C:\\BIN\\STARS.EXE";
        Shown(f, screen.code);
        // Every dialog's title is looked for at column 11 over its whole length, so a shift of one
        // column or a wrong frame piece fails.
        const std::string title = Titled("┤", screen.title, "├");
        EXPECT_EQ(f.SeenText(11, screen.titleRow, static_cast<int>(title.size())), title);
        for (const Cell& c : screen.corners) EXPECT_EQ(f.SeenAt(c.col, c.row).ch, c.ch) << c.col << "," << c.row;
        for (const Text& t : screen.texts)
            EXPECT_EQ(f.SeenText(t.col, t.row, static_cast<int>(t.text.size())), t.text) << t.col << "," << t.row;
        // Searching an 8-column stretch for the label leaves room for whatever the button draws
        // around it.
        EXPECT_NE(f.SeenText(screen.okCol, screen.buttonRow, 8).find("Ok"), std::string::npos);
        EXPECT_NE(f.SeenText(screen.cancelCol, screen.buttonRow, 8).find("Cancel"), std::string::npos);
    }
}

TEST(SetupWynScreens, MiscellaneousColours) {
    test::SetupDialogFixture f;
    Shown(f, 100);
    EXPECT_EQ(f.SeenAt(10, 4).attr, 0x38);
    // The focus starts on the first field, Allow ChDir. Its value begins at column 37, because 13
    // + 11 blanks + 13 characters of "Allow ChDir: " = 37. Row 7 holds an unfocused value at the
    // same column.
    EXPECT_EQ(f.SeenAt(13, 6).attr, 0x3F);
    EXPECT_EQ(f.SeenAt(37, 7).attr, 0x38) << "a field without the focus";
    EXPECT_EQ(f.SeenAt(37, 6).attr, 0x3F) << "the focused field";
}

TEST(SetupWynScreens, FunctionKeyOverview) {
    test::SetupDialogFixture f;
    Shown(f, 105);
    const std::string title = Titled("╡", "Configure Function Keys", "╞");
    EXPECT_EQ(f.SeenText(6, 3, static_cast<int>(title.size())), title);
    EXPECT_EQ(f.SeenAt(5, 3).ch, 0xC9);
    EXPECT_EQ(f.SeenAt(76, 23).ch, 0xBC);
    EXPECT_EQ(f.SeenAt(5, 3).attr, 0x38);
    EXPECT_EQ(f.SeenText(10, 5, 8), "   Alone");
    EXPECT_EQ(f.SeenText(26, 5, 9), "   w/Ctrl");
    EXPECT_EQ(f.SeenText(42, 5, 8), "   w/Alt");
    EXPECT_EQ(f.SeenText(58, 5, 9), "  w/Shift");
    EXPECT_EQ(f.SeenAt(10, 5).attr, 0x3F);
    // The four columns start 16 apart (10, 26, 42, 58), and each key takes two rows from F2 at row
    // 7: F5 is at 7 + 2·3 = 13 and F9 at 7 + 2·7 = 21.
    EXPECT_EQ(f.SeenText(10, 7, 12), " F2 Drive   ");
    EXPECT_EQ(f.SeenText(26, 21, 12), " F9 Rescan  ");
    EXPECT_EQ(f.SeenText(42, 13, 12), " F5 TreeCopy");
    EXPECT_EQ(f.SeenText(58, 17, 12), " F7         ");
    EXPECT_EQ(f.rowsSeen.at(24).substr(0, 67), " Select the Function Key to change, <Esc> aborts, <Enter> Saves.   ");
}

TEST(SetupWynScreens, OverviewAnswersAClickOnAKey) {
    test::SetupDialogFixture f;
    // The click is queued before the dialog opens, so it is the first input. Column 30 lies in the
    // Ctrl column that starts at 26, and row 21 is F9's row, so the editor names the key Ctrl-F9.
    f.console.PushClick(30, 21);  // Ctrl-F9
    Shown(f, 105);
    EXPECT_EQ(f.SeenText(8, 10, 25), "    Function Key: Ctrl-F9");
}

TEST(SetupWynScreens, EditOneKey) {
    test::SetupDialogFixture f;
    // The command goes into the working configuration before the dialog opens, so the editor for
    // F5 alone has to show it as stored.
    f.app->Working().FunctionKey(5, kKeyAlone)->externalCommand = "copy @\\!.#";
    Shown(f, 105, Seq({"<F5>"}));
    const std::string title = Titled("╡", "Edit Function Keys", "╞");
    EXPECT_EQ(f.SeenText(6, 8, static_cast<int>(title.size())), title);
    EXPECT_EQ(f.SeenAt(5, 8).ch, 0xC9);
    EXPECT_EQ(f.SeenAt(76, 20).ch, 0xBC);
    EXPECT_EQ(f.SeenAt(5, 8).attr, 0x0F);
    EXPECT_EQ(f.SeenText(8, 10, 20), "    Function Key: F5");
    EXPECT_EQ(f.SeenAt(8, 10).attr, 0x0F);
    EXPECT_EQ(f.SeenText(8, 11, 30), "        Function: Copy File(s)");
    EXPECT_EQ(f.SeenAt(8, 11).attr, 0x07);
    EXPECT_EQ(f.SeenText(8, 12, 22), "        Key Text: Copy");
    EXPECT_EQ(f.SeenText(8, 13, 28), "External Command: copy @\\!.#");
    const std::string hint = "Press <F2> to change function.";
    // The hint is 30 characters long and columns 6 to 75 span 70, so it starts at 6 + (70 − 30) /
    // 2 = 26.
    EXPECT_EQ(f.SeenText(26, 18, static_cast<int>(hint.size())), hint) << "centred between columns 6 and 75";
}

TEST(SetupWynScreens, KeyNamesInTheEditor) {
    struct Case {
        const char* key;
        const char* name;
    };
    for (const Case& c : {Case{"<CtrlF9>", "Ctrl-F9"}, Case{"<AltF2>", "Alt-F2"}, Case{"<ShiftF8>", "Shift-F8"}}) {
        test::SetupDialogFixture f;
        Shown(f, 105, Seq({c.key}));
        // The name starts where the label ends: "    Function Key: " is 18 characters from column
        // 8, which puts the name at column 26.
        EXPECT_EQ(f.SeenText(26, 10, static_cast<int>(std::string_view(c.name).size())), c.name);
    }
}

TEST(SetupWynScreens, FunctionPickList) {
    test::SetupDialogFixture f;
    // F3 opens the editor for F3 alone, and F2 inside it opens the list of functions over it.
    Shown(f, 105, Seq({"<F3>", "<F2>"}));
    EXPECT_EQ(f.SeenAt(10, 3).ch, 0xC9);
    EXPECT_EQ(f.SeenAt(70, 21).ch, 0xBC);
    EXPECT_EQ(f.SeenAt(10, 3).attr, 0x3E) << "TreeCD Window";
    EXPECT_NE(f.rowsSeen.at(3).find("Wyn Functions"), std::string::npos);
    // Opens on "View the hilighted file", code 4, entry 5: the first five entries fit above it.
    EXPECT_NE(f.rowsSeen.at(5).find("<External Command>"), std::string::npos);
    EXPECT_NE(f.rowsSeen.at(6).find("Left Panel Drive Change"), std::string::npos);
    EXPECT_NE(f.rowsSeen.at(9).find("View the hilighted file"), std::string::npos);
    EXPECT_EQ(f.SeenAt(12, 10).attr, 0x4E) << "the bar in TreeCD Hilight Bar";
}

TEST(SetupWynScreens, PickedFunctionIsShownInTheEditor) {
    test::SetupDialogFixture f;
    // Home goes to the list's first entry and Enter picks it. The Function field, 50 columns wide
    // from column 26, then holds that entry's 18 characters followed by 32 blanks.
    Shown(f, 105, Seq({"<F3>", "<F2>", "<Home>", "<Enter>"}));
    EXPECT_EQ(f.SeenText(26, 11, 50), "<External Command>" + std::string(32, ' '));
}

TEST(SetupWynScreens, ColourSelection) {
    test::SetupDialogFixture f;
    Shown(f, 104);
    const std::string title = Titled("╡", "Color Selection", "╞");
    EXPECT_EQ(f.SeenText(6, 4, static_cast<int>(title.size())), title);
    EXPECT_EQ(f.SeenAt(5, 4).attr, 0x0F);
    EXPECT_EQ(f.SeenAt(72, 23).ch, 0xBC);
    // The grid, with the marker on "Directory Window" (1Fh) and its blink bit toggled.
    EXPECT_EQ(f.SeenAt(9, 6).ch, 0x04);
    EXPECT_EQ(f.SeenAt(9, 6).attr, 0x00);
    // The grid places colour hi·16+lo at column 9 + lo, row 6 + hi. So (24, 21) is FFh and (12, 8)
    // is 23h, and the marker at (24, 7) is 1Fh, drawn as 9Fh.
    EXPECT_EQ(f.SeenAt(24, 21).attr, 0xFF);
    EXPECT_EQ(f.SeenAt(12, 8).attr, 0x23);
    EXPECT_EQ(f.SeenAt(24, 7).ch, 0xFE);
    EXPECT_EQ(f.SeenAt(24, 7).attr, 0x9F);
    // The grid has the focus: double frame; the list a single one.
    EXPECT_EQ(f.SeenAt(8, 5).ch, 0xC9);
    EXPECT_EQ(f.SeenAt(25, 22).ch, 0xBC);
    EXPECT_EQ(f.SeenAt(28, 5).ch, 0xDA);
    EXPECT_EQ(f.SeenAt(69, 10).ch, 0xD9);
    // The list: the current element between 10h and 11h in 70h, the others in 07h.
    EXPECT_EQ(f.SeenText(29, 6, 40), "\x10" "Directory Window" + std::string(22, ' ') + "\x11");
    EXPECT_EQ(f.SeenAt(29, 6).attr, 0x70);
    EXPECT_EQ(f.SeenText(29, 9, 24), " Displayed Directories  ");
    EXPECT_EQ(f.SeenAt(29, 9).attr, 0x07);
    // The sample in the current colour.
    EXPECT_EQ(f.SeenText(30, 16, 15), "  Sample Text  ");
    // Row 15 above the text must be blank, and row 18 below it must carry the element's colour,
    // 1Fh for Directory Window.
    EXPECT_EQ(f.SeenText(30, 15, 15), std::string(15, ' '));
    EXPECT_EQ(f.SeenAt(30, 18).attr, 0x1F);
    // The four buttons stand at column 53, two rows apart starting at row 13, and each label is
    // found within 11 columns.
    for (auto [row, label] : {std::pair{13, "Save"}, {15, "Cancel"}, {17, "Reset"}, {19, "Reset All"}})
        EXPECT_NE(f.SeenText(53, row, 11).find(label), std::string::npos) << label;
}

TEST(SetupWynScreens, ColourListScrollsAndFocusMoves) {
    test::SetupDialogFixture f;
    // Tab gives the list the focus, and six Downs move it to the seventh element.
    Shown(f, 104, Seq({"<Tab>", "<Down>*6"}));
    // The list frame runs from row 5 to row 10, so rows 6 to 9 show four elements. With the
    // seventh element at the bottom, the fourth (Displayed Directories) is at the top.
    EXPECT_EQ(f.SeenText(29, 6, 22), " Displayed Directories");
    EXPECT_EQ(f.SeenText(29, 9, 20), "\x10" "Directory Emphasis ");
    EXPECT_EQ(f.SeenAt(28, 5).ch, 0xC9) << "the list has the focus";
    EXPECT_EQ(f.SeenAt(8, 5).ch, 0xDA);
    EXPECT_EQ(f.SeenAt(30, 15).attr, 0x1E) << "the sample follows the element";
    // The grid marker follows the element: 1Eh sits at column 9 + 14, row 6 + 1.
    EXPECT_EQ(f.SeenAt(9 + 0xE, 6 + 1).ch, 0xFE);
}

TEST(SetupWynScreens, FocusedButtonBetweenMarkers) {
    test::SetupDialogFixture f;
    // Two Tabs move the focus from the grid, past the list, to the first button. Save at row 13
    // then stands between markers at columns 53 and 63.
    Shown(f, 104, Seq({"<Tab>*2"}));
    EXPECT_EQ(f.SeenAt(53, 13).ch, 0x10);
    EXPECT_EQ(f.SeenAt(63, 13).ch, 0x11);
    EXPECT_NE(f.SeenAt(53, 15).ch, 0x10);
    EXPECT_EQ(f.SeenAt(8, 5).ch, 0xDA) << "neither frame is double";
    EXPECT_EQ(f.SeenAt(28, 5).ch, 0xDA);
}

}  // namespace
}  // namespace wyn
