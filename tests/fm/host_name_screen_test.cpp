// Files whose host names have no DOS form are listed under aliases; the panel's
// description row, the Info panel and the viewer's and editor's status rows show
// the real name beside them, in its own characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "common/ui/dialogs.h"
#include "fm/panels/panel_content.h"
#include "fm/panels/panel_draw.h"
#include "fm/panels/panel_reader.h"
#include "fm/view/edit_file.h"
#include "fm/view/view_text_file.h"
#include "kit/input.h"
#include "platform/cp437.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/headless_console.h"
#include "support/key_events.h"
#include "support/scripted_viewer_dialogs.h"
#include "support/temp_dir.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Host names a Linux home holds, and what the description row shows for each:
// the name itself, or its first 27 characters and "»".
const std::vector<std::pair<std::string, std::string>> kNames = {
    {"a very long file name.text", "a very long file name.text"},
    {"a very long file name that goes on.text", "a very long file name that \u00bb"},
    {"\u65e5\u672c\u8a9e\u306e\u30d5\u30a1\u30a4\u30eb.txt", "\u65e5\u672c\u8a9e\u306e\u30d5\u30a1\u30a4\u30eb.txt"},
    {"\u043f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440.txt", "\u043f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440.txt"},
    {"\u00f8.txt", "\u00f8.txt"},
    {"\u03b2.txt", "\u03b2.txt"},
    {"\u03bc.txt", "\u03bc.txt"},
    {"\u2205.txt", "\u2205.txt"},
    {"\u00c6r\u00f8.txt", "\u00c6r\u00f8.txt"},
    {"my file.txt", "my file.txt"},
};

// A row of cells read back as UTF-8, as the terminal shows it, without its trailing blanks.
std::string ShownText(const VideoModel& v, int row, int col, int width) {
    std::string out;
    for (int c = col; c < col + width; ++c) {
        const Cell cell = v.Get(c, row);
        if (cell.uc == kWideTail) continue;
        AppendUtf8(out, cell.uc ? cell.uc : Cp437ToUnicode(cell.ch));
    }
    return out.erase(out.find_last_not_of(' ') + 1);
}

struct PanelHarness : test::HeadlessHost {
    test::TempDir dir;
    ConfigRecord config;
    ColourTable colours;
    Dialogs dialogs{input, colours};
    Dos dos{{{'C', dir.path()}}, dir.path()};
    DosPanelContent content{dos, {}};
    Panel left, right;

    PanelHarness() {
        SetDefaultConfig(config);
        ApplyColours(config, colours);
        dir.MakeDir("names");
        for (const auto& [name, shown] : kNames) dir.WriteFile("names/" + name, "x");
        dir.WriteFile("names/readme.txt", "x");
        dir.MakeDir("names/\u041c\u043e\u0438 \u0434\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b");
        left.isLeft = left.active = true;
        left.path = "C:\\NAMES\\";
        right.isLeft = false;
        right.path = "C:\\";
        right.mode = kPanelInfo;
        EXPECT_EQ(ReadDirectoryPanel(dos, left, ReadOptions{}), 0);
    }
    PanelScreen Screen() { return PanelScreen{console.Video(), colours, config, dialogs, content, [] { return false; }}; }
    void Draw() {
        SetPanelGeometry(left, right, 19);
        PanelScreen s = Screen();
        DrawPanelWindow(s, left, right, 19, kBarPlain);
    }
    // The panel's rows for the entry under the cursor: its name column and its description row.
    std::string ListedName() { return console.Video().RowText(4 + left.cursor - left.topIndex, 4, 15); }
    std::string DescriptionRow() { return ShownText(console.Video(), 18, 3, 28); }
    std::string InfoNameRow() { return ShownText(console.Video(), 2, 34, 28); }
};

TEST(HostNamesOnScreen, TheDescriptionRowShowsTheRealNameOfAnAlias) {
    PanelHarness h;
    h.Draw();
    std::map<std::string, std::string> shownFor;  // listed name -> description row
    for (int i = 1; i <= h.left.Count(); ++i) {
        h.left.cursor = i;
        h.left.topIndex = std::max(1, i - 11);
        PanelScreen s = h.Screen();
        DrawPanel(s, h.left, h.right);
        ShowCursorLine(s, h.left, &h.right, &h.left);
        shownFor[h.left.Current()->name] = h.DescriptionRow();
    }
    std::map<std::string, int> seen;
    for (const auto& [listed, row] : shownFor) ++seen[row];
    for (const auto& [name, shown] : kNames) EXPECT_EQ(seen[shown], 1) << name << " is shown on one entry's row";
    EXPECT_EQ(seen["\u041c\u043e\u0438 \u0434\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b"], 1) << "a directory";
    EXPECT_EQ(shownFor.at("readme.txt"), "") << "a name that is its own DOS name has nothing to add";
    EXPECT_EQ(shownFor.at(".."), "");
    for (const auto& [listed, row] : shownFor)
        EXPECT_TRUE(row.empty() || listed.find('~') != std::string::npos) << listed << " is no alias";
}

TEST(HostNamesOnScreen, CellsHoldTheCharactersAndTheRowKeepsItsColour) {
    PanelHarness h;
    h.Draw();
    // The entry of the Japanese name: wide characters take two cells each.
    for (int i = 1; i <= h.left.Count(); ++i) {
        h.left.cursor = i;
        h.left.topIndex = std::max(1, i - 11);
        PanelScreen s = h.Screen();
        ShowCursorLine(s, h.left, &h.right, &h.left);
        if (h.console.Video().Get(3, 18).uc == U'\u65e5') break;
    }
    const VideoModel& v = h.console.Video();
    ASSERT_EQ(v.Get(3, 18).uc, U'\u65e5');
    EXPECT_EQ(v.Get(4, 18).uc, kWideTail);
    EXPECT_EQ(v.Get(5, 18).uc, U'\u672c');
    EXPECT_EQ(v.Get(19, 18).ch, '.') << "after eight wide characters";
    for (int c = 3; c <= 30; ++c) EXPECT_EQ(v.Get(c, 18).attr, h.colours.Attr(Colour::DirectoryText)) << c;
    EXPECT_EQ(v.Get(32, 18).ch, 0xBA) << "the border after the row is untouched";
    EXPECT_EQ(h.ListedName().substr(0, 8), "______~2") << "the list keeps the alias";
}

TEST(HostNamesOnScreen, ADescriptionOfItsOwnComesFirst) {
    PanelHarness h;
    h.dir.WriteFile("names/DESCRIPT.ION", "_~1.txt the o with a stroke\r\n");
    ASSERT_EQ(ReadDirectoryPanel(h.dos, h.left, ReadOptions{}), 0);
    h.Draw();
    for (int i = 1; i <= h.left.Count(); ++i) {
        if (h.left.entries[static_cast<size_t>(i - 1)].name != "_~1.txt") continue;
        h.left.cursor = i;
        h.left.topIndex = std::max(1, i - 11);
        PanelScreen s = h.Screen();
        ShowCursorLine(s, h.left, &h.right, &h.left);
    }
    EXPECT_EQ(h.DescriptionRow(), "the o with a stroke");
}

TEST(HostNamesOnScreen, TheInfoPanelNamesTheOtherPanelsCurrentEntry) {
    PanelHarness h;
    h.Draw();
    std::vector<std::string> rows;
    for (int i = 1; i <= h.left.Count(); ++i) {
        h.left.cursor = i;
        h.left.topIndex = std::max(1, i - 11);
        PanelScreen s = h.Screen();
        ShowCursorLine(s, h.left, &h.right, &h.left);
        EXPECT_EQ(h.InfoNameRow(), h.DescriptionRow()) << "the Info panel follows the cursor";
        rows.push_back(h.InfoNameRow());
    }
    EXPECT_NE(std::find(rows.begin(), rows.end(), "\u00c6r\u00f8.txt"), rows.end());
    EXPECT_EQ(h.console.Video().RowText(3, 34, 46), " Drive Size: ") << "the rows below keep their places";
}

TEST(HostNamesOnScreen, TheNameComesWithTheListedEntry) {
    // The cursor moving over a list asks the DOS layer for nothing: with the
    // directory gone behind the panel's back, the rows still name what was listed.
    PanelHarness h;
    h.Draw();
    ASSERT_EQ(std::rename((h.dir / "names").c_str(), (h.dir / "elsewhere").c_str()), 0);
    std::vector<std::string> rows;
    for (int i = 1; i <= h.left.Count(); ++i) {
        h.left.cursor = i;
        h.left.topIndex = std::max(1, i - 11);
        PanelScreen s = h.Screen();
        ShowCursorLine(s, h.left, &h.right, &h.left);
        rows.push_back(h.DescriptionRow());
        EXPECT_EQ(h.InfoNameRow(), h.DescriptionRow());
    }
    for (const auto& [name, shown] : kNames)
        EXPECT_NE(std::find(rows.begin(), rows.end(), shown), rows.end()) << name;
}

// The viewer and the editor, opened on a file listed under an alias.
struct ViewHarness : test::HeadlessHost {
    test::TempDir dir;
    Dos dos{{{'C', dir.path()}}, dir.path()};
    std::string lastRow;  // the bottom row as the user saw it while the keys waited

    // Once the screen waits for a key with its line count shown, takes the bottom row
    // and leaves with the key given.
    explicit ViewHarness(uint8_t leave) {
        console.SetCloseWhenEmpty(false);
        input.AddIdleTask([this, leave] {
            if (console.PendingInput() != 0 || left) return;
            lastRow = ShownText(console.Video(), 25, 1, 80);
            if (lastRow.find("ines)") == std::string::npos && ++waits < 100) return;
            console.PushKey(test::EventFor(leave));
            left = true;
        });
    }
    bool left = false;
    int waits = 0;
    std::string AliasOf(const std::string& hostName) {
        DosFindState find;
        DosDirEntry e;
        if (dos.FindFirst("C:\\*.*", 0x3F, find) != kDosOk) return {};
        while (dos.FindNext(find, e) == kDosOk)
            if (e.hostName == hostName) return e.name;
        return {};
    }
};

TEST(HostNamesOnScreen, TheViewersStatusRowShowsTheRealName) {
    const std::string name = "\u65e5\u672c\u8a9e\u306e\u30d5\u30a1\u30a4\u30eb.txt";
    ViewHarness h(key::kEsc);
    h.dir.WriteFile(name, "one\r\ntwo\r\n");
    test::ScriptedViewerDialogs dialogs;
    ViewerSettings settings;
    ViewerContext ctx{h.input, dialogs, settings};
    const std::string alias = h.AliasOf(name);
    ASSERT_EQ(alias, "______~1.TXT");
    ViewTextFile(ctx, h.dos, "C:\\" + alias);
    EXPECT_EQ(h.lastRow, " C:\\______~1.TXT   (2 Lines)   " + name);
}

TEST(HostNamesOnScreen, TheEditorsStatusRowShowsTheRealName) {
    struct Case {
        std::string host;
        std::string shown;  // after the path and the line count
    } cases[] = {
        {"\u043f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440.txt", "\u043f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440.txt"},
        {"\u00c6r\u00f8.txt", "\u00c6r\u00f8.txt"},
        {"readme.txt", ""},
        // Cut where the row ends: 46 characters and "»" from column 34 on.
        {std::string(90, 'n') + ".txt", std::string(46, 'n') + "\u00bb"},
    };
    for (const Case& c : cases) {
        ViewHarness h(key::kAltF1 + 1);  // Alt-F2 leaves the editor
        h.dir.WriteFile(c.host, "one\r\n");
        class NoDialogs final : public EditDialogs {
        public:
            void ShowMessage(std::string_view) override {}
            uint8_t AskYesNoCancel(std::string_view) override { return 1; }
            void ShowHelp(int) override {}
            uint8_t AskFailure(std::string_view, std::string_view) override { return 1; }
        } dialogs;
        EditContext ctx{h.input, h.dos, dialogs};
        const std::string alias = h.AliasOf(c.host);
        ASSERT_FALSE(alias.empty()) << c.host;
        EditFile(ctx, "C:\\" + alias);
        // As the terminal shows it: the alias's CP437 letters in UTF-8.
        const std::string status = Cp437ToUtf8(" C:\\" + DosUpper(alias) + "     (1 lines)");
        EXPECT_EQ(h.lastRow, c.shown.empty() ? status : status + "   " + c.shown) << c.host;
    }
}

}  // namespace
}  // namespace wyn
