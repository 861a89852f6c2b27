// The panel window drawn on a headless screen, checked cell by cell.
#include <gtest/gtest.h>

#include <memory>

#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "common/ui/dialogs.h"
#include "fm/panels/panel_draw.h"
#include "fm/panels/panel_format.h"
#include "kit/input.h"
#include "platform/dos/dos.h"
#include "platform/headless_console.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// A fixed PanelContent with canned answers. It also records which drives and which file the
// drawing code asked about, so tests can check both what was drawn and what was requested.
class FakeContent final : public PanelContent {
public:
    // Every call appends its drive letter, so `drives` shows how many calls were made and in what
    // order. It always succeeds. The 512 extra free bytes show up in the Info panel as "5,120k"
    // rather than 5,121k: 5,243,392 / 1024 = 5120.5, rounded down.
    bool DriveSpace(char drive, int64_t& total, int64_t& free) override {
        drives += drive;
        total = 10 * 1024 * 1024;
        free = 5 * 1024 * 1024 + 512;
        return true;
    }
    // Shown by the Info panel as "640k".
    int64_t FreeMemory() override { return 640 * 1024; }
    std::optional<std::vector<std::string>> DirInfoLines(const std::string&, int maxLines,
                                                         const std::function<bool()>&) override {
        // An unset `dirInfo` stands for a directory with no such file; the Info panel then shows
        // its "No "dirinfo" file found." line.
        if (!dirInfo) return std::nullopt;
        std::vector<std::string> l = *dirInfo;
        // Honours the caller's line budget the way real content would, so the drawing code is
        // never handed more lines than it asked for.
        if (static_cast<int>(l.size()) > maxLines) l.resize(static_cast<size_t>(maxLines));
        return l;
    }
    std::optional<std::vector<std::string>> ZipLines(const std::string& file, int,
                                                     const std::function<bool()>&) override {
        // Only names ending in lowercase ".zip" get a listing. The match is case-sensitive, and
        // names shorter than four characters get nullopt.
        if (file.size() < 4 || file.substr(file.size() - 4) != ".zip") return std::nullopt;
        return std::vector<std::string>{"File Name      Ratio", "------------   ------", "a.txt          58.75%"};
    }
    std::vector<std::string> TextLines(const std::string& file, int maxLines, const std::function<bool()>&) override {
        // Keeps the full path requested, which QuickView builds from the other panel's path plus
        // the entry name.
        textAsked = file;
        std::vector<std::string> l = text;
        if (static_cast<int>(l.size()) > maxLines) l.resize(static_cast<size_t>(maxLines));
        return l;
    }
    std::string drives, textAsked;
    std::optional<std::vector<std::string>> dirInfo;
    std::vector<std::string> text;
};

// Packs a DOS date and time: the date goes in the high 16 bits, the time in the low 16, and
// seconds are halved. For 1994-01-05 13:00:00 the date is 14<<9 | 1<<5 | 5 = 7205 and the time is
// 13<<11 = 26624. An odd seconds value loses one, so 8 seconds is stored as 4 and shows again as
// ":08".
uint32_t Stamp(int y, int mo, int d, int h, int mi, int s) {
    return static_cast<uint32_t>((y - 1980) << 9 | mo << 5 | d) << 16 | static_cast<uint32_t>(h << 11 | mi << 5 | s / 2);
}

// The default attribute 0x20 is drawn as "A" in the information line; 0x21 adds "R" at its end.
FileEntry File(const std::string& name, int64_t size, uint32_t time = Stamp(1994, 1, 5, 13, 0, 0), uint8_t attr = 0x20) {
    FileEntry e;
    e.name = name;
    e.size = size;
    e.time = time;
    e.attr = attr;
    return e;
}

// A directory has size zero and attribute 0x10; list modes draw it with the word "Directory" in
// place of a size.
FileEntry Dir(const std::string& name) {
    FileEntry e;
    e.name = name;
    e.attr = 0x10;
    return e;
}

// Truncates or space-pads to exactly n characters, matching the fixed widths read back with Text.
std::string Pad(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

// An Info line: the label and the value right-aligned in 15.
std::string InfoLine(const std::string& label, const std::string& value) {
    // Needs a value of at most 15 characters. For example, " Drive Size: " (13) plus 8 spaces plus
    // "10,240k" (7) gives the 28 cells read at column 34.
    return label + std::string(15 - value.size(), ' ') + value;
}

// The screen fixture: a headless console of the given height plus everything DrawPanelWindow
// needs. The left panel is an active file panel on C:\WORK\, and the right panel is an inactive
// Info panel on C:\. Members are built in declaration order, so `clock` must stay ahead of
// `console`, and `host`, `input` and `dialogs` must stay after what they take.
struct Screen {
    explicit Screen(int rows) : console(rows, &clock) {
        // Colours are derived from the config, so ApplyColours has to follow SetDefaultConfig.
        SetDefaultConfig(config);
        ApplyColours(config, colours);
        left.isLeft = left.active = true;
        left.path = "C:\\WORK\\";
        right.isLeft = right.active = false;
        right.mode = kPanelInfo;
        right.path = "C:\\";
    }
    // Computes the window's last row from the panel size and screen height, places both panels
    // with the active one first, then draws. The interrupt callback always returns false, so
    // drawing never stops early. On 25 rows with size 2, `bottom` becomes 19.
    void Draw(int panelSize, uint8_t variant = kBarPlain) {
        bottom = PanelWindowBottom(panelSize, console.Video().Rows());
        Panel& active = left.active ? left : right;
        Panel& other = left.active ? right : left;
        SetPanelGeometry(active, other, bottom);
        PanelScreen s{console.Video(), colours, config, dialogs, content, [] { return false; }};
        DrawPanelWindow(s, active, other, bottom, variant);
    }
    // Columns and rows are 1-based as the tests use them: the top-left frame corner is read at
    // (1,1), the top-right at (80,1).
    std::string Text(int col, int row, int len) { return console.Video().RowText(row, col, col + len - 1); }
    uint8_t Ch(int col, int row) { return console.Video().Get(col, row).ch; }
    uint8_t Attr(int col, int row) { return console.Video().Get(col, row).attr; }
    uint8_t Colour(Colour c) { return colours.Attr(c); }
    // Replaces the entries with f01.txt, f02.txt, … sized 100 bytes times their number. The cursor
    // and top go to 1, which the tests treat as the first entry, or to 0 for an empty list.
    static void Fill(Panel& p, int files) {
        p.entries.clear();
        for (int i = 1; i <= files; ++i) {
            char n[16];
            std::snprintf(n, sizeof n, "f%02d.txt", i);
            p.entries.push_back(File(n, i * 100));
        }
        p.topIndex = p.cursor = files ? 1 : 0;
    }

    ManualClock clock;
    HeadlessConsole console;
    Environment env;
    Host host{console, clock, env};
    Input input{host};
    ConfigRecord config;
    ColourTable colours;
    Dialogs dialogs{input, colours};
    FakeContent content;
    Panel left, right;
    int bottom = 0;
};

using wyn::Colour;

TEST(PanelScreen, TwentyFiveRowsPanelSizeTwo) {
    // On 25 rows with size 2 the window ends at row 19. The list sits between separators at rows 3
    // and 16, and the right panel is Info.
    Screen sc(25);
    Screen::Fill(sc.left, 20);
    sc.Draw(2);
    ASSERT_EQ(sc.bottom, 19);
    // Frame: corners, the two inner borders joined at the top and bottom.
    EXPECT_EQ(sc.Ch(1, 1), 0xC9);
    EXPECT_EQ(sc.Ch(32, 1), 0xCB);
    EXPECT_EQ(sc.Ch(63, 1), 0xCB);
    EXPECT_EQ(sc.Ch(80, 1), 0xBB);
    EXPECT_EQ(sc.Ch(32, 19), 0xCA);
    EXPECT_EQ(sc.Ch(32, 11), 0xBA);  // row 10 is the Info panel's separator
    EXPECT_EQ(sc.Ch(1, 19), 0xC8);
    // Title and path line.
    EXPECT_EQ(sc.Text(3, 1, 29), "\xB5\x10" "Files\x11\xC6" + std::string(20, '\xCD'));
    EXPECT_EQ(sc.Text(2, 2, 29), Pad(" C:\\WORK\\*.*", 29));
    // Separators of the list area.
    for (int row : {3, 16}) {
        EXPECT_EQ(sc.Ch(1, row), 0xC7);
        EXPECT_EQ(sc.Text(2, row, 30), std::string(30, '\xC4'));
        EXPECT_EQ(sc.Ch(32, row), 0xB6);
    }
    // Twelve entries on rows 4..15.
    EXPECT_EQ(sc.Text(2, 4, 30), "  f01.txt                100  ");
    EXPECT_EQ(sc.Text(2, 15, 30), "  f12.txt              1,200  ");
    // The cursor line: 28 cells in the highlight, the cells around it as they were.
    EXPECT_EQ(sc.Attr(3, 4), sc.Colour(Colour::DirectoryHilight));
    EXPECT_EQ(sc.Attr(30, 4), sc.Colour(Colour::DirectoryHilight));
    EXPECT_EQ(sc.Attr(2, 4), sc.Colour(Colour::DirectoryText));
    EXPECT_EQ(sc.Attr(31, 4), sc.Colour(Colour::DirectoryText));
    EXPECT_EQ(sc.Attr(3, 5), sc.Colour(Colour::DirectoryText));
    // The information lines of the current entry.
    EXPECT_EQ(sc.Text(3, 17, 28), "Jan  5, 1994  1:00:00p  A   ");
    EXPECT_EQ(sc.Text(3, 18, 28), std::string(28, ' '));
    // The bar: F9 down to F2, two rows apart from row 17, left-aligned labels; no F10 and no F1.
    const char* labels[] = {" F9 TreeCD", " F8 Delete", " F7 MkDir", " F6 Rename",
                            " F5 Copy",   " F4 Edit",   " F3 View",  " F2 Drive"};
    // i = 0 reads row 17 and i = 7 reads row 3, stepping up two rows at a time.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(sc.Text(66, 17 - 2 * i, 12), Pad(labels[i], 12));
    // ButtonAtPoint maps a click to the button's key. Rows 1 and 19 hold no button and give 0.
    EXPECT_EQ(sc.dialogs.ButtonAtPoint(70, 17), key::kF9);
    EXPECT_EQ(sc.dialogs.ButtonAtPoint(70, 3), key::kF2);
    EXPECT_EQ(sc.dialogs.ButtonAtPoint(70, 1), 0);
    EXPECT_EQ(sc.dialogs.ButtonAtPoint(70, 19), 0);
    EXPECT_EQ(sc.Attr(66, 17), sc.Colour(Colour::DirectoryButtons));
}

// Column 32 is the left panel's border: the right panel's lines start at 33.
TEST(PanelScreen, SeparatorJunctionsAtTheSharedBorder) {
    // Expected characters at the two inner borders on the separator rows.
    struct Case {
        uint8_t leftMode, rightMode;
        uint8_t at32;  // on rows 3 and B - 3
        uint8_t at63;
    };
    // An Info panel keeps the plain double line (0xBA) at its own border on these rows. Brief and
    // Archive count as list modes and get the junction (0xB6).
    for (const Case c : {Case{kPanelFiles, kPanelFiles, 0xB6, 0xB6}, Case{kPanelInfo, kPanelFiles, 0xBA, 0xB6},
                         Case{kPanelFiles, kPanelInfo, 0xB6, 0xBA}, Case{kPanelBrief, kPanelArchive, 0xB6, 0xB6}}) {
        SCOPED_TRACE(testing::Message() << int(c.leftMode) << "/" << int(c.rightMode));
        Screen sc(25);
        sc.left.mode = c.leftMode;
        sc.right.mode = c.rightMode;
        // Only list-mode panels get entries; an Info panel draws from the other panel.
        if (sc.left.IsListMode()) Screen::Fill(sc.left, 3);
        if (sc.right.IsListMode()) Screen::Fill(sc.right, 3);
        sc.Draw(2);
        for (int row : {3, sc.bottom - 3}) {
            EXPECT_EQ(sc.Ch(32, row), c.at32) << "row " << row;
            EXPECT_EQ(sc.Ch(63, row), c.at63) << "row " << row;
        }
        if (sc.right.IsListMode()) {
            EXPECT_EQ(sc.Ch(33, 3), 0xC4);
        }
    }
}

// Panel size 1 leaves room for two buttons, starting at row 8; size 3 holds ten, starting at row
// 22. The variant changes the labels, and for Shift also which keys have buttons.
TEST(PanelScreen, FunctionKeyBarVariantsByHeight) {
    struct Case {
        int rows, panelSize;
        uint8_t variant;
        int firstRow;  // the row of the first (highest-numbered) button
        std::vector<std::string> buttons;
        uint8_t firstCode;
    };
    const Case cases[] = {
        {25, 1, kBarPlain, 8, {" F10 Menu", " F1 Help"}, 196},
        {25, 1, kBarCtrl, 8, {" F10 Menu", " F1 Index"}, 196},
        {25, 1, kBarAlt, 8, {" F10 Menu", " F1 Prev"}, 196},
        {25, 3, kBarPlain, 22,
         {" F10 Menu", " F9 TreeCD", " F8 Delete", " F7 MkDir", " F6 Rename", " F5 Copy", " F4 Edit", " F3 View",
          " F2 Drive", " F1 Help"},
         196},
        {25, 3, kBarShift, 22,
         {" F10 Menu", " F9 Size", " F8 History", " F5 Dir Copy", " F4 Describ", " F3 Print", " F2 RDrive",
          " F1 Help"},
         221},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, size " << c.panelSize << ", variant " << int(c.variant));
        Screen sc(c.rows);
        Screen::Fill(sc.left, 3);
        sc.Draw(c.panelSize, c.variant);
        // Buttons are read from the highest-numbered row upward, two rows apart.
        int row = c.firstRow;
        for (const std::string& b : c.buttons) {
            EXPECT_EQ(sc.Text(66, row, static_cast<int>(b.size())), b) << "row " << row;
            row -= 2;
        }
        // The code reported at the first button's row is compared as a raw number.
        EXPECT_EQ(sc.dialogs.ButtonAtPoint(66, c.firstRow), c.firstCode);
        // Nothing above the last button.
        for (int r = 2; r <= row + 1; ++r) EXPECT_EQ(sc.Text(64, r, 16), std::string(16, ' ')) << "row " << r;
    }
}

TEST(PanelScreen, SelectedFileShowsItsMarks) {
    Screen sc(25);
    // The cursor is on "..", so the selected file is drawn on a non-cursor row, where its own
    // colour shows.
    sc.left.entries = {Dir(".."), File("big.dat", 1234567), File("huge.dat", 1000000000)};
    sc.left.entries[1].selected = true;
    sc.left.selectedCount = 1;
    sc.left.topIndex = sc.left.cursor = 1;
    sc.Draw(2);
    EXPECT_EQ(sc.Text(2, 4, 30), "  ..               Directory  ");
    EXPECT_EQ(sc.Attr(2, 4), sc.Colour(Colour::DisplayedDirectories));
    EXPECT_EQ(sc.Text(2, 5, 30), " \xAF" "big.dat          1,234,567\xAE ");
    EXPECT_EQ(sc.Attr(2, 5), sc.Colour(Colour::SelectedFiles));
    // Large sizes switch to K: 1,000,000,000 / 1024 = 976,562.5, shown as "976,562K".
    EXPECT_EQ(sc.Text(2, 6, 30), "  huge.dat          976,562K  ");
}

TEST(PanelScreen, InformationLines) {
    Screen sc(25);
    // 0:05:08 is drawn as "12:05:08a", and attribute 0x21 as "A" and "R".
    FileEntry e = File("early.txt", 5, Stamp(1994, 1, 5, 0, 5, 8), 0x21);
    e.description = std::string(27, 'd') + "0123456789abc";  // 40 characters
    sc.left.entries = {e};
    sc.left.topIndex = sc.left.cursor = 1;
    sc.Draw(2);
    EXPECT_EQ(sc.Text(3, 17, 28), "Jan  5, 1994 12:05:08a  A  R");
    // The 40-character description keeps 27 characters, and the 28th cell holds the 0xAF mark.
    EXPECT_EQ(sc.Text(3, 18, 28), std::string(27, 'd') + "\xAF");
}

// Only the message text is checked, not its position, since the row is searched with find.
TEST(PanelScreen, AnEmptyListSaysWhy) {
    struct Case {
        DosCode readError;
        const char* text;
    } cases[] = {
        {kDosOk, "No files found."},
        {kDosAccessDenied, "Access denied: DOS error 5."},
    };
    for (const Case& c : cases) {
        Screen sc(25);
        sc.left.readError = c.readError;
        sc.Draw(2);
        const std::string row = sc.Text(2, 4, 30);
        EXPECT_NE(row.find(c.text), std::string::npos) << row;
    }
}

TEST(PanelScreen, InfoPanelOfAnEmptyDirectory) {
    Screen sc(25);
    sc.left.path = "D:\\EMPTY\\";
    sc.Draw(2);
    EXPECT_EQ(sc.Text(2, 4, 30), Pad(std::string(7, ' ') + "No files found.", 30));
    // The Info panel on the right asks about the drive of the left panel's path, once.
    EXPECT_EQ(sc.content.drives, "D");  // the other panel's drive
    EXPECT_EQ(sc.Text(34, 3, 28), InfoLine(" Drive Size: ", "10,240k"));
    EXPECT_EQ(sc.Text(34, 4, 28), InfoLine(" Free Space: ", "5,120k"));
    // With no entries every count and total is zero.
    EXPECT_EQ(sc.Text(34, 5, 28), InfoLine("Total Files: ", "0"));
    EXPECT_EQ(sc.Text(34, 6, 28), InfoLine("   Totaling: ", "0k"));
    EXPECT_EQ(sc.Text(34, 7, 28), InfoLine("   Selected: ", "0"));
    EXPECT_EQ(sc.Text(34, 8, 28), InfoLine("   Totaling: ", "0k"));
    EXPECT_EQ(sc.Text(34, 9, 28), InfoLine("   Free RAM: ", "640k"));
    EXPECT_EQ(sc.Ch(32, 10), 0xC7);
    EXPECT_EQ(sc.Text(33, 10, 30), std::string(30, '\xC4'));
    EXPECT_EQ(sc.Ch(63, 10), 0xB6);
    EXPECT_EQ(sc.Text(33, 12, 30), "   No \"dirinfo\" file found.   ");
    // Info and QuickView titles pad to 20 only.
    EXPECT_EQ(sc.Text(34, 1, 29), "\xB5 Info \xC6" + std::string(21, '\xCD'));
}

TEST(PanelScreen, InfoPanelShowsDirInfoAndTotals) {
    Screen sc(25);
    // Fill makes three files totalling 600 bytes; one is marked selected.
    Screen::Fill(sc.left, 3);  // 100 + 200 + 300 bytes
    sc.left.entries[1].selected = true;
    sc.left.selectedCount = 1;
    sc.content.dirInfo = std::vector<std::string>{"About this folder", "", "third"};
    sc.Draw(2);
    EXPECT_EQ(sc.Text(34, 5, 28), InfoLine("Total Files: ", "3"));
    EXPECT_EQ(sc.Text(34, 7, 28), InfoLine("   Selected: ", "1"));
    // The dirInfo lines begin below the separator at row 10, one per row, so the empty second line
    // leaves row 12 blank.
    EXPECT_EQ(sc.Text(33, 11, 30), Pad("About this folder", 30));
    EXPECT_EQ(sc.Text(33, 13, 30), Pad("third", 30));
    // Rows past the three dirInfo lines are cleared down to the window's inner rows.
    EXPECT_EQ(sc.Text(33, 18, 30), std::string(30, ' '));
}

// QuickView on the right shows the file under the left panel's cursor. Tabs advance to 8-column
// stops, and long lines are cut to 28 cells with the mark in the 29th.
TEST(PanelScreen, QuickViewOfTheOtherPanelsFile) {
    Screen sc(25);
    sc.left.entries = {File("tab.txt", 10)};
    sc.left.topIndex = sc.left.cursor = 1;
    sc.right.mode = kPanelQuickView;
    sc.content.text = {"\tindented", "plain", std::string(40, 'w'), "x\ty"};
    sc.Draw(2);
    EXPECT_EQ(sc.content.textAsked, "C:\\WORK\\tab.txt");
    EXPECT_EQ(sc.Text(33, 2, 29), Pad("        indented", 29));
    EXPECT_EQ(sc.Text(33, 3, 29), Pad("plain", 29));
    EXPECT_EQ(sc.Text(33, 4, 29), std::string(28, 'w') + "\xAF");
    EXPECT_EQ(sc.Text(33, 5, 29), Pad("x       y", 29));
    EXPECT_EQ(sc.Text(33, 6, 29), std::string(29, ' '));
    EXPECT_EQ(sc.Text(34, 1, 20), "\xB5 QuickView \xC6" + std::string(7, '\xCD'));

    // Only the entries change; the cursor stays at 1, so the .zip file now goes through ZipLines.
    sc.left.entries = {File("pack.zip", 10)};
    sc.Draw(2);
    EXPECT_EQ(sc.Text(33, 2, 29), Pad("File Name      Ratio", 29));
    EXPECT_EQ(sc.Text(33, 4, 29), Pad("a.txt          58.75%", 29));

    sc.left.entries = {Dir("SUB")};
    sc.Draw(2);
    EXPECT_EQ(sc.Text(33, 9, 30), "       Directories may        ");
    EXPECT_EQ(sc.Text(33, 10, 30), "     not be QuickViewed.      ");

    // With the left panel no longer a file list, QuickView has no file to follow.
    sc.left.mode = kPanelInfo;
    sc.Draw(2);
    EXPECT_EQ(sc.Text(33, 9, 30), "     A file panel must be     ");
    EXPECT_EQ(sc.Text(33, 10, 30), "  active to QuickView files.  ");
}

// Each cell keeps the Unicode character (`uc`) as well as a CP437 byte (`ch`): é is stored as U'é'
// with ch 0x82. Wide characters take two cells, which is why the two-character line reaches the
// tab stop at cell 8 after four blanks.
TEST(PanelScreen, QuickViewShowsUtf8FilesAsCharactersAndCp437AsBytes) {
    Screen sc(25);
    sc.left.entries = {File("notes.txt", 10)};
    sc.left.topIndex = sc.left.cursor = 1;
    sc.right.mode = kPanelQuickView;
    sc.content.text = {"café naïve € — “quoted”", "漢字\tx", std::string(27, 'w') + "漢字", "😀 \x01"};
    sc.Draw(2);
    VideoModel& v = sc.console.Video();
    EXPECT_EQ(v.RowUtf8(2, 33, 61), "café naïve € — “quoted”" + std::string(6, ' '));
    EXPECT_EQ(v.Get(36, 2).uc, U'é');
    EXPECT_EQ(v.Get(36, 2).ch, 0x82);
    EXPECT_EQ(v.RowUtf8(3, 33, 42), "漢字    x ");  // a tab stop counts cells, not bytes
    // A wide character that does not fit before the mark gives way to a blank.
    EXPECT_EQ(v.RowUtf8(4, 33, 61), std::string(27, 'w') + " »");
    // The control byte 0x01 is shown as its CP437 glyph, ☺.
    EXPECT_EQ(v.RowUtf8(5, 33, 36), "😀 ☺");

    // Bytes 80h-FFh that are not UTF-8: each its CP437 glyph, no override anywhere.
    std::string high;
    // Every byte 80h..FFh in a row on its own is not valid UTF-8, so the line falls back to CP437.
    for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
    sc.content.text = {"caf\x82 na\x8Bve", high};
    sc.Draw(2);
    EXPECT_EQ(sc.Text(33, 2, 29), Pad("caf\x82 na\x8Bve", 29));
    EXPECT_EQ(sc.Text(33, 3, 29), high.substr(0, 28) + "\xAF");
    for (int c = 33; c <= 61; ++c) ASSERT_EQ(v.Get(c, 3).uc, 0u) << c;
}

// The list holds bottom − 7 lines: 28 − 7 = 21 and 35 − 7 = 28, just as 19 − 7 = 12 on 25 rows.
// The ten buttons run from bottom − 2 up to bottom − 20.
TEST(PanelScreen, TallScreens) {
    struct Case {
        int rows, bottom, lines;
    };
    for (const Case c : {Case{43, 28, 21}, Case{50, 35, 28}}) {
        SCOPED_TRACE(c.rows);
        Screen sc(c.rows);
        Screen::Fill(sc.left, 40);
        sc.Draw(2);
        ASSERT_EQ(sc.bottom, c.bottom);
        EXPECT_EQ(sc.Ch(1, c.bottom), 0xC8);
        EXPECT_EQ(sc.Ch(32, c.bottom), 0xCA);
        EXPECT_EQ(sc.Ch(1, c.bottom - 3), 0xC7);
        char last[16];
        std::snprintf(last, sizeof last, "f%02d.txt", c.lines);
        EXPECT_EQ(sc.Text(4, 3 + c.lines, 7), last);
        EXPECT_EQ(sc.Text(66, c.bottom - 2, 12), Pad(" F10 Menu", 12));
        EXPECT_EQ(sc.Text(66, c.bottom - 20, 12), Pad(" F1 Help", 12));
        EXPECT_EQ(sc.Ch(1, c.bottom + 1), ' ');  // below the window nothing is drawn
    }
}

TEST(PanelScreen, BriefArchiveAndTruncatedPanels) {
    Screen sc(25);
    // Thirty files in Brief mode fill two columns of 12 rows, so f13 heads the second column.
    // Cursor 14 falls on that column's second row.
    Screen::Fill(sc.left, 30);
    sc.left.mode = kPanelBrief;
    sc.left.cursor = 14;
    sc.right.mode = kPanelArchive;
    // The archive path line shows the remembered name in upper case, followed by ":\" and the
    // archive path.
    sc.right.rememberedName = "basic.zip";
    sc.right.archivePath = "SUB\\";
    sc.right.entries = {File("note.txt", 6)};
    sc.right.topIndex = sc.right.cursor = 1;
    sc.Draw(2);
    // Two columns of 12 split at column 16.
    EXPECT_EQ(sc.Ch(16, 3), 0xC2);
    EXPECT_EQ(sc.Ch(16, 4), 0xB3);
    EXPECT_EQ(sc.Ch(16, 16), 0xC1);
    EXPECT_EQ(sc.Text(2, 4, 14), Pad(" f01.txt", 14));
    EXPECT_EQ(sc.Text(17, 4, 14), Pad(" f13.txt", 14));
    EXPECT_EQ(sc.Attr(17, 5), sc.Colour(Colour::DirectoryHilight));  // entry 14
    EXPECT_EQ(sc.Attr(30, 5), sc.Colour(Colour::DirectoryHilight));
    EXPECT_EQ(sc.Attr(16, 5), sc.Colour(Colour::DirectoryWindow));
    EXPECT_EQ(sc.Text(3, 1, 29), "\xB5\x10" "Files (Brief)\x11\xC6" + std::string(12, '\xCD'));
    // The archive panel: its path line and the inactive emphasis.
    EXPECT_EQ(sc.Text(33, 2, 29), Pad(" BASIC.ZIP:\\SUB\\*.*", 29));
    // The inactive archive panel marks its cursor row with the emphasis colour instead of the
    // highlight.
    EXPECT_EQ(sc.Attr(34, 4), sc.Colour(Colour::DirectoryEmphasis));
    EXPECT_EQ(sc.Text(34, 1, 29), "\xB5 Archive \xC6" + std::string(18, '\xCD'));

    // A truncated list adds " +" after the path.
    sc.left.truncated = true;
    sc.left.mode = kPanelFiles;
    sc.Draw(2);
    EXPECT_EQ(sc.Text(2, 2, 29), Pad(" C:\\WORK\\*.* +", 29));

    // HideCursorLine names the archive in the title.
    PanelScreen s{sc.console.Video(), sc.colours, sc.config, sc.dialogs, sc.content, [] { return false; }};
    sc.right.active = true;
    // With the archive panel active, the title adds the remembered name as written, and the cursor
    // row returns to the plain text colour.
    HideCursorLine(s, sc.right);
    EXPECT_EQ(sc.Text(34, 1, 29), "\xB5 Archive - basic.zip \xC6" + std::string(6, '\xCD'));
    EXPECT_EQ(sc.Attr(34, 4), sc.Colour(Colour::DirectoryText));
}

}  // namespace
}  // namespace wyn
