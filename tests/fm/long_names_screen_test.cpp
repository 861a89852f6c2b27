// The Long names mode: the panels list host names in their own characters, cut
// with "»" where their column ends and sorted by them; the mode is chosen at
// start, switched with F12 and remembered, and off it leaves every screen as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "common/ui/dialogs.h"
#include "fm/fm_fixture.h"
#include "fm/long_names_setting.h"
#include "fm/panels/panel_content.h"
#include "fm/panels/panel_draw.h"
#include "fm/panels/panel_format.h"
#include "fm/panels/panel_reader.h"
#include "platform/dos/dos.h"
#include "support/kit_host.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Longer than any name column, so each mode must cut it; the Info row and Info panel show only its
// first 27 characters and "»".
const std::string kLongAscii = std::string(116, 'l') + ".txt";  // 120 characters
// A directory whose name holds blanks; the sort test expects it right after "..", ahead of every
// file.
const std::string kDirectory = "Project Files 2026";
// The files in the order the mode sorts them: ASCII letters without case, then bytes.
const std::vector<std::string> kFiles = {
    kLongAscii,
    "My Quarterly Report.txt",
    "\u00c6r\u00f8 notes.txt",
    "\u00d8.txt",
    "\u00f8.txt",
    "\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440.txt",
    "\u65e5\u672c\u8a9e\u306e\u30e1\u30e2.txt",
};

struct LongNamesPanel : test::HeadlessHost {
    test::TempDir dir;
    ConfigRecord config;
    ColourTable colours;
    Dialogs dialogs{input, colours};
    Dos dos{{{'C', dir.path()}}, dir.path()};
    DosPanelContent content{dos, {}};
    Panel left, right;
    // The window's last row for this height; the Info row is the row above it.
    int bottom;

    explicit LongNamesPanel(int rows, uint8_t mode) : test::HeadlessHost(rows) {
        SetDefaultConfig(config);
        ApplyColours(config, colours);
        dir.MakeDir("n");
        dir.MakeDir("n/" + kDirectory);
        for (const std::string& name : kFiles) dir.WriteFile("n/" + name, "x");
        left.isLeft = left.active = true;
        left.mode = mode;
        left.path = "C:\\N\\";
        // The panel draws by host names, and the read sets hostNames so the entries carry them;
        // the tests set both.
        left.longNames = true;
        right.isLeft = false;
        right.path = "C:\\";
        right.mode = kPanelInfo;
        ReadOptions o;
        o.hostNames = true;
        EXPECT_EQ(ReadDirectoryPanel(dos, left, o), 0);
        // Worked out from the height, so the same code serves the 25-row and 50-row screens.
        bottom = PanelWindowBottom(3, rows);
        SetPanelGeometry(left, right, bottom);
        PanelScreen s = Screen();
        DrawPanelWindow(s, left, right, bottom, kBarPlain);
    }
    PanelScreen Screen() { return PanelScreen{console.Video(), colours, config, dialogs, content, [] { return false; }}; }
    // RowUtf8 takes an inclusive end column, hence the minus one: column 4 and width 16 read
    // columns 4 to 19.
    std::string Cells(int row, int col, int width) { return console.Video().RowUtf8(row, col, col + width - 1); }
    // Only the cursor changes, not topIndex; ShowCursorLine redraws the cursor bar, the Info row
    // and the right Info panel.
    void MoveTo(int index) {
        left.cursor = index;
        PanelScreen s = Screen();
        ShowCursorLine(s, left, &right, &left);
    }
};

// Entries come back as "..", the directory, then kFiles in its listed order.
TEST(LongNamesPanels, SortByTheHostNamesDirectoriesFirst) {
    LongNamesPanel p(25, kPanelFiles);
    std::vector<std::string> listed;
    for (const FileEntry& e : p.left.entries) listed.push_back(e.HostName());
    std::vector<std::string> expected = {"..", kDirectory};
    expected.insert(expected.end(), kFiles.begin(), kFiles.end());
    EXPECT_EQ(listed, expected);
}

// What each column shows of each name, row by row in the list's order, at 80x25 and 80x50.
TEST(LongNamesPanels, FullAndBriefColumnsShowTheNamesCutWithAMark) {
    // One panel mode, with what its first column shows for each entry in list order.
    struct Case {
        uint8_t mode;
        int col, width;  // the name's cells in the first column
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {kPanelFiles, 4, 16,
         {"..              ", "Project Files 2\u00bb", "lllllllllllll\u00bb  ", "My Quarterly \u00bb  ",
          "\u00c6r\u00f8 notes.txt   ", "\u00d8.txt           ", "\u00f8.txt           ",
          "\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440.txt  ", "\u65e5\u672c\u8a9e\u306e\u30e1\u30e2.\u00bb  "}},
        {kPanelBrief, 3, 13,
         {"..           ", "Project File\u00bb", "lllllllllll\u00bb ", "My Quarterl\u00bb ", "\u00c6r\u00f8 notes.t\u00bb ",
          "\u00d8.txt        ", "\u00f8.txt        ", "\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440.\u00bb ",
          "\u65e5\u672c\u8a9e\u306e\u30e1 \u00bb "}},
    };
    // Every case is checked at both heights on a fresh harness, so the cut must not depend on the
    // window's size.
    for (const int rows : {25, 50}) {
        for (const Case& c : cases) {
            LongNamesPanel p(rows, c.mode);
            // Row 4 holds the first entry, "..", so entry k sits on row 4 + k. Wide characters
            // take two cells: in Brief's 13 cells, five of them fill ten, and a sixth would leave
            // no cell for "»", so a blank, "»" and a blank follow.
            for (size_t k = 0; k < c.shown.size(); ++k)
                EXPECT_EQ(p.Cells(4 + static_cast<int>(k), c.col, c.width), c.shown[k])
                    << rows << " rows, mode " << int(c.mode) << ", entry " << k;
            // The long names do not push the one-byte file's size or the directory's label out of
            // their columns.
            if (c.mode == kPanelFiles) {
                EXPECT_EQ(p.console.Video().RowText(6, 19, 30), "          1 ") << "the size column stays";
                EXPECT_EQ(p.console.Video().RowText(5, 20, 30), " Directory ");
            }
        }
    }
}

// Index 3 is the 120-character file (1 is "..", 2 the directory); index 5 is "Ærø notes.txt", 13
// characters padded with 15 blanks to 28.
TEST(LongNamesPanels, TheInfoRowAndTheInfoPanelNameTheCurrentEntry) {
    LongNamesPanel p(25, kPanelFiles);
    p.MoveTo(3);  // the 120-character name
    const int infoRow = p.bottom - 1;
    EXPECT_EQ(p.Cells(infoRow, 3, 28), std::string(27, 'l') + "\u00bb");
    EXPECT_EQ(p.Cells(2, 34, 28), std::string(27, 'l') + "\u00bb");
    p.MoveTo(5);
    EXPECT_EQ(p.Cells(infoRow, 3, 28), "\u00c6r\u00f8 notes.txt" + std::string(15, ' '));
    // Get takes the column first: column 4 of row 8 is the fifth entry's first name cell, under
    // the cursor bar.
    EXPECT_EQ(p.console.Video().Get(4, 4 + 4).attr, p.colours.Attr(Colour::DirectoryHilight)) << "the cursor bar";
}

// The cases set the order: the option first, then a variable that says on or off, then the
// remembered file's LongNames line; with none of them, or only words they do not know, the mode is
// off.
TEST(LongNamesMode, ChosenAtStartByTheOptionTheVariableOrTheRememberedChoice) {
    struct Case {
        std::vector<std::string> args;
        const char* variable;  // nullptr: unset
        const char* remembered;  // the file's text; nullptr: no file
        bool on;
        const char* why;
    };
    const std::vector<Case> cases = {
        {{}, nullptr, nullptr, false, "nothing says: off"},
        {{"--long-names"}, "off", "LongNames=off\r\n", true, "the option wins"},
        {{}, "on", "LongNames=off\r\n", true, "the variable before the file"},
        {{}, "0", "LongNames=on\r\n", false, "the variable switches it off"},
        {{}, "maybe", "LongNames=on\r\n", true, "a variable that says nothing leaves the file"},
        {{}, nullptr, "Other=1\r\nLongNames=on\r\n", true, "the file's line among others"},
        {{}, nullptr, "LongNames=sure\r\n", false, "a line that says nothing: off"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        Dos dos{{{'C', dir.path()}}, dir.path()};
        // Written at the root of drive C, the directory LongNamesAtStart is given.
        if (c.remembered) dir.WriteFile("WYNFM.LFN", c.remembered);
        Environment env;
        if (c.variable) env.Set(kLongNamesVariable, c.variable);
        std::vector<std::string> args = c.args;
        // An argument that is no option, which must stay in the list after the option is taken
        // out.
        args.push_back("ds:$1234");
        EXPECT_EQ(LongNamesAtStart(dos, env, args, "C:\\"), c.on) << c.why;
        EXPECT_EQ(args, std::vector<std::string>{"ds:$1234"}) << c.why << ": the option is taken out";
    }
}

TEST(LongNamesMode, F12SwitchesItRemembersItAndOffEveryScreenIsAsBefore) {
    FmFixture f;
    f.dir.WriteFile("My Quarterly Report.txt", "q");
    f.dir.WriteFile("WYNFM.LFN", "LongNames=off\r\n");  // listed from the start, so that only the mode changes
    ASSERT_FALSE(f.fm->Start({}).has_value());
    auto screen = [&] {  // the file panel and the rows below (the Info panel's figures are the host's of the moment)
        std::string all;
        // Rows 1 to 19 only as far as column 32, the left panel; the full width for the rows below
        // it.
        for (int r = 1; r <= 25; ++r) all += f.console.Video().RowUtf8(r, 1, r < 20 ? 32 : 80) + "\n";
        return all;
    };
    const std::string before = screen();
    // Off, the file is listed under its lower-case alias.
    EXPECT_NE(before.find("myquar~1.txt"), std::string::npos) << before;
    f.fm->DispatchKey(key::kF12);
    const std::string on = screen();
    EXPECT_NE(on.find("My Quarterly \u00bb"), std::string::npos) << on;
    EXPECT_EQ(on.find("myquar~1.txt"), std::string::npos) << on;
    EXPECT_TRUE(RememberedLongNames(*f.dos, "C:\\"));
    // The remembered file is rewritten to the one line.
    EXPECT_EQ(f.dir.ReadFile("WYNFM.LFN"), "LongNames=on\r\n");
    f.fm->DispatchKey(key::kF12);
    // Switching back must give the exact screen of before, cell for cell.
    EXPECT_EQ(screen(), before);
    EXPECT_FALSE(RememberedLongNames(*f.dos, "C:\\"));
}

// Ctrl-J puts the current entry's name and a blank on the command line: in single quotes where it
// holds a blank, as it stands otherwise, and as its alias where the code page cannot hold it.
TEST(LongNamesMode, TheCommandLineTakesTheHostNameQuotedWhereItNeedsIt) {
    struct Case {
        const char* host;
        const char* inserted;
    };
    const Case cases[] = {
        {"My Quarterly Report.txt", "'My Quarterly Report.txt' "},
        {"LongPlainName.markdown", "LongPlainName.markdown "},
        {"\u65e5\u672c\u8a9e.txt", "___~1.txt "},  // the code page lacks it: the alias stands for it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        FmFixture f;
        f.dir.WriteFile(c.host, "q");
        ASSERT_FALSE(f.fm->Start({"--long-names"}).has_value());
        Panel& a = f.fm->Active();
        for (int i = 1; i <= a.Count(); ++i)
            if (a.entries[static_cast<size_t>(i - 1)].HostName() == c.host) a.cursor = i;
        ASSERT_EQ(a.Current()->HostName(), c.host);
        f.fm->DispatchKey(10);  // Ctrl-J
        EXPECT_EQ(f.fm->CommandLineText(), c.inserted);
    }
}

// The option alone, with no remembered file, starts in the mode.
TEST(LongNamesMode, TheOptionStartsARunWithTheHostNames) {
    FmFixture f;
    f.dir.WriteFile("My Quarterly Report.txt", "q");
    ASSERT_FALSE(f.fm->Start({"--long-names"}).has_value());
    std::string all;
    for (int r = 1; r <= 25; ++r) all += f.console.Video().RowUtf8(r) + "\n";
    EXPECT_NE(all.find("My Quarterly \u00bb"), std::string::npos) << all;
}

// A blank of a host name takes a speed search on in the Long names mode; the
// default mode's search takes none, as its DOS names hold none.
TEST(LongNamesMode, SpeedSearchGoesOnOverABlank) {
    // The same keys run in both modes; each run gets a fresh fixture and a remembered file that
    // chooses the mode.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "long names" : "default");
        FmFixture f;
        f.dir.WriteFile("My Notes.txt", "n");
        f.dir.WriteFile("My Quarterly Report.txt", "q");
        f.dir.WriteFile("WYNFM.LFN", on ? "LongNames=on\r\n" : "LongNames=off\r\n");
        ASSERT_FALSE(f.fm->Start({}).has_value());
        // Alt-M starts the search with "M"; the blank that follows goes into the search only in
        // the Long names mode, yet either way the cursor ends on the same file.
        f.fm->DispatchKey(key::AltLetter('M'));
        for (const uint8_t c : {'y', ' ', 'q'}) f.fm->DispatchKey(c);
        EXPECT_EQ(f.fm->Session().speedSearch, on ? "MY Q" : "MYQ");
        ASSERT_TRUE(f.fm->Active().Current());
        EXPECT_EQ(f.fm->Active().Current()->HostName(), "My Quarterly Report.txt");
    }
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
