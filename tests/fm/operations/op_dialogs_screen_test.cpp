// The dialogs of Find, attributes, times, Describe and Print on a headless
// screen: where their texts stand and what typing in them gives.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "common/config/colour_table.h"
#include "common/ui/dialogs.h"
#include "fm/operations/attributes_change.h"
#include "fm/operations/attributes_change_dialog.h"
#include "fm/operations/describe_files.h"
#include "fm/operations/describe_files_dialog.h"
#include "fm/operations/file_times_change.h"
#include "fm/operations/file_times_change_dialog.h"
#include "fm/operations/find_dialog.h"
#include "fm/operations/make_directory_dialog.h"
#include "fm/operations/wildcard_select.h"
#include "fm/operations/wildcard_select_dialog.h"
#include "fm/view/edit_new_file.h"
#include "fm/operations/op_fixture.h"
#include "fm/operations/print_files.h"
#include "fm/operations/print_files_dialog.h"
#include "platform/dos/dos_charset.h"
#include "support/key_events.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Default colours are applied from a fresh config. kh's screen is captured when it waits for
// input, and screen's help callback records the topic it is given.
struct DialogScreen : ::testing::Test {
    DialogScreen() {
        ConfigRecord config;
        SetDefaultConfig(config);
        ApplyColours(config, colours);
    }
    // The text at a screen cell, len characters.
    std::string SeenText(int col, int row, size_t len) const {
        // Columns and rows count from 1 here. at() throws if that row was not captured.
        return kh.rowsSeen.at(static_cast<size_t>(row - 1)).substr(static_cast<size_t>(col - 1), len);
    }
    test::KitHost kh;
    ColourTable colours;
    // Members are built in the order they are declared, so kh and colours exist before dialogs and
    // screen are built from them.
    Dialogs dialogs{kh.input, colours};
    int helpShown = 0;
    OpScreen screen{kh.input, kh.Video(), dialogs, colours, [this](int topic) { helpShown = topic; }};
};

TEST_F(DialogScreen, FindDialogLayoutAndRequest) {
    // The rows checked below are offsets from this top row on a 25-row screen.
    const int t = ScreenFindDialogs::Top(25);
    {
        ScreenFindDialogs d(screen);
        kh.CaptureWhenIdle();
        EXPECT_FALSE(d.Ask()) << "Esc cancels";
    }
    EXPECT_EQ(SeenText(6, t, 16), "\xB5 Find File(s) \xC6");
    EXPECT_EQ(SeenText(10, t + 2, 19), "     File Name: *.*");
    EXPECT_EQ(SeenText(8, t + 4, 7), "Search:");
    EXPECT_EQ(SeenText(10, t + 6, 19), "Case Sensitive: [ ]");
    EXPECT_EQ(SeenText(10, t + 9, 60), "(\x07) Entire Disk                   ( ) Current directory only");
    EXPECT_EQ(SeenText(10, t + 10, 31), "( ) Current Directory and below");

    // A separate host, so the keys queued for this Ask do not reach kh. Keys are queued before Ask
    // runs and are read in order.
    test::KitHost k2;
    Dialogs d2(k2.input, colours);
    OpScreen s2{k2.input, k2.Video(), d2, colours, {}};
    ScreenFindDialogs d(s2);
    k2.Key(25);  // Ctrl-Y empties the pattern
    k2.Type("*.c");
    // Tab moves to Search, "main" goes in, Tab and space tick Case Sensitive, and Tab then Down
    // move the scope off Entire Disk before Enter accepts.
    k2.Key(key::kTab);
    k2.Type("main");
    k2.Key(key::kTab);
    k2.Type(" ");
    k2.Key(key::kTab);
    k2.Key(key::kDown);
    k2.Key(key::kEnter);
    const std::optional<FindRequest> r = d.Ask();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->pattern, "*.c");
    EXPECT_EQ(r->containing, "main");
    EXPECT_TRUE(r->caseSensitive);
    EXPECT_NE(r->scope, FindScope::EntireDisk);

    // The progress lines in the same window.
    FindView* view = d.Progress(*r);
    ASSERT_NE(view, nullptr);
    // RowText counts columns from 0, unlike SeenText, so substr(7, ...) starts at column 8. With
    // true, the count is shown after ">".
    view->ShowMatches(5000, true);
    view->ShowDirectory("C:\\DOCS");
    // The byte count is grouped in threes: 1234567 shows as "1,234,567".
    view->ShowContent("C:\\DOCS\\A.TXT", 1234567);
    EXPECT_EQ(k2.Video().RowText(t + 3).substr(7, 21), "Matching Files: >5000");
    EXPECT_EQ(k2.Video().RowText(t + 7).substr(8, 22), "    Directory: C:\\DOCS");
    EXPECT_EQ(k2.Video().RowText(t + 8).substr(8, 28), "    File Name: C:\\DOCS\\A.TXT");
    EXPECT_EQ(k2.Video().RowText(t + 9).substr(7, 25), "Bytes Searched: 1,234,567");
    EXPECT_EQ(k2.Video().RowText(t + 10).substr(7, 24), "  Elapsed time: 00:00:00");
}

// In the Long names mode the fields for names, paths and patterns take what
// the terminal types, long and in any letters, and give it as DOS-side text that
// names the host's characters; off, the same fields keep their 12 characters.
TEST_F(DialogScreen, LongNameFieldsTakeWhatTheTerminalTypes) {
    // A mix of accented and wide letters, longer than 12 characters, so a default-mode field must
    // cut it.
    const std::string typed = "\u00c6r\u00f8 notes \u65e5\u672c\u8a9e\u306e\u30e1\u30e2.txt";
    struct Dialog {
        const char* what;
        std::function<std::string(OpScreen&)> ask;
        // The expected default-mode text is cut to this width.
        size_t defaultLength;  // the characters the default mode's field takes
    };
    // Each lambda turns a cancelled dialog into a marker string, so a cancel fails the compare and
    // no empty optional is read.
    const Dialog asks[] = {
        {"make directory", [](OpScreen& s) { return AskDirectoryName(s, "").value_or("(cancelled)"); }, 12},
        {"edit new file", [](OpScreen& s) { return AskNewFileName(s.input, s.colours, {}, s.longNames); }, 12},
        {"print to", [](OpScreen& s) { return AskPrintTarget(s, {"Print \"a\" to:", "PRN"}).value_or("-"); }, 40},
        {"wildcard", [](OpScreen& s) { return AskWildcardSelection(s, "*.*").pattern; }, 12},
        {"find",
         [](OpScreen& s) {
             ScreenFindDialogs d(s);
             const std::optional<FindRequest> r = d.Ask();
             return r ? r->pattern : "(cancelled)";
         },
         12},
    };
    for (const bool longNames : {true, false}) {
        for (const Dialog& a : asks) {
            SCOPED_TRACE(std::string(a.what) + (longNames ? " long names" : " default"));
            // A fresh host for each case, so keys left over from one dialog cannot feed the next.
            test::KitHost k;
            Dialogs d(k.input, colours);
            OpScreen s{k.input, k.Video(), d, colours, {}};
            s.longNames = longNames;
            // Ctrl-Y first clears any offered value, such as "*.*" for wildcard or "PRN" for
            // print, so only the typed text remains.
            k.Key(25);  // Ctrl-Y: an offered value goes
            test::PushTyped(k.console, typed);
            k.Key(key::kEnter);
            const std::string got = a.ask(s);
            if (longNames) {
                // Both directions are checked: the result is DOS-side text, and converting it back
                // gives exactly what was typed.
                EXPECT_EQ(got, DosTextFromTyped(typed));
                EXPECT_EQ(HostTextFromCp437(got), typed);
            } else {
                // The expected text is 13 characters long. With 12 the result ends ".tx", while
                // print's 40 takes all of it.
                EXPECT_EQ(got, std::string("\x92r notes .txt").substr(0, a.defaultLength)) << "the code page's letters";
            }
        }
    }
}

TEST_F(DialogScreen, AttributeDialogsForOneAndSeveralFiles) {
    // Integer division: 25 / 2 - 5 = 12 - 5 = 7.
    const int t = 25 / 2 - 5;
    AttributePrompt one;
    one.name = "a.txt";
    one.current = kAttrArchive | kAttrReadOnly;
    kh.CaptureWhenIdle();
    // No keys are queued, so no choice comes back. The screen is captured while the dialog waits.
    EXPECT_FALSE(AskAttributes(screen, one));
    EXPECT_EQ(SeenText(14, t, 23), "\xB5 Set File Attributes \xC6");
    // rowsSeen counts from 0, so index t + 1 is screen row t + 2, the row below the title.
    EXPECT_NE(kh.rowsSeen[static_cast<size_t>(t + 1)].find("Setting attributes for \"a.txt\"."), std::string::npos);
    EXPECT_EQ(SeenText(18, t + 5, 14), "Read Only: [X]");
    EXPECT_EQ(SeenText(18, t + 6, 14), "   Hidden: [ ]");
    EXPECT_EQ(SeenText(38, t + 5, 14), "   System: [ ]");
    EXPECT_EQ(SeenText(38, t + 6, 14), "  Archive: [X]");

    test::KitHost k2;
    Dialogs d2(k2.input, colours);
    OpScreen s2{k2.input, k2.Video(), d2, colours, {}};
    AttributePrompt several;
    several.several = true;
    several.count = 3;
    // Hidden on (second box), Merge off (fifth), Clear on (sixth), then Ok.
    for (uint8_t k : {key::kTab, uint8_t(' '), key::kTab, key::kTab, key::kTab, uint8_t(' '), key::kTab, uint8_t(' '),
                      key::kEnter})
        k2.Key(k);
    const std::optional<AttributeChoice> c = AskAttributes(s2, several);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->bits, kAttrHidden);
    EXPECT_FALSE(c->merge);
    EXPECT_TRUE(c->clear);
}

TEST_F(DialogScreen, TimeDialogTakesDigitsIntoItsPictures) {
    // 25 / 2 - 4 = 8.
    const int t = 25 / 2 - 4;
    TimePrompt p{"Change \"a.txt\"'s time to:", {"08:30:00", "03/04/2005"}, false};
    // Digits fill the picture's slots and skip its separators: "101112" becomes "10:11:12" and
    // "12241999" becomes "12/24/1999".
    kh.Type("101112");
    kh.Key(key::kTab);
    kh.Type("12241999");
    kh.CaptureWhenIdle();
    // F1 passes kHelpFileTime to the help callback and the dialog stays open, so the following
    // Enter still accepts the fields.
    kh.Key(key::kF1);
    kh.Key(key::kEnter);
    const std::optional<TimeFields> f = AskFileTime(screen, p);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->time, "10:11:12");
    EXPECT_EQ(f->date, "12/24/1999");
    EXPECT_EQ(helpShown, kHelpFileTime);

    test::KitHost k2;
    Dialogs d2(k2.input, colours);
    OpScreen s2{k2.input, k2.Video(), d2, colours, {}};
    k2.CaptureWhenIdle();
    // With no keys queued, the dialog shows its offered time and date and returns nothing.
    // rowsSeen[t - 1] is screen row t.
    EXPECT_FALSE(AskFileTime(s2, p));
    EXPECT_EQ(k2.rowsSeen[static_cast<size_t>(t - 1)].substr(15, 17), "\xB5 Set File Time \xC6");
    EXPECT_EQ(k2.rowsSeen[static_cast<size_t>(t + 1)].substr(19, 25), "Change \"a.txt\"'s time to:");
    EXPECT_EQ(k2.rowsSeen[static_cast<size_t>(t + 3)].substr(19, 27), "  Time (HH:MM:SS): 08:30:00");
    EXPECT_EQ(k2.rowsSeen[static_cast<size_t>(t + 4)].substr(19, 29), "Date (MM/DD/YYYY): 03/04/2005");
}

TEST_F(DialogScreen, DescribeAndPrintDialogs) {
    {
        const int t = 25 / 2 - 4;
        kh.CaptureWhenIdle();
        // No input, so nothing is returned. The prompt and the old description stay on screen to
        // be checked.
        EXPECT_FALSE(AskDescription(screen, {"Describe \"a.txt\":", "Old words"}));
        EXPECT_EQ(SeenText(14, t, 20), "\xB5 Describe File(s) \xC6");
        EXPECT_EQ(SeenText(17, t + 2, 17), "Describe \"a.txt\":");
        EXPECT_EQ(SeenText(20, t + 4, 9), "Old words");
    }
    test::KitHost k2;
    Dialogs d2(k2.input, colours);
    OpScreen s2{k2.input, k2.Video(), d2, colours, {}};
    // 25 / 2 - 5 = 7. As above, rowsSeen is indexed from 0.
    const int t = 25 / 2 - 5;
    k2.CaptureWhenIdle();
    EXPECT_FALSE(AskPrintTarget(s2, {"Print 2 files to:", "PRN"}));
    EXPECT_EQ(k2.rowsSeen[static_cast<size_t>(t - 1)].substr(10, 14), "\xB5 File Print \xC6");
    EXPECT_NE(k2.rowsSeen[static_cast<size_t>(t + 2)].find("Print 2 files to:"), std::string::npos);
    // The offered target "PRN" stands in the field, starting at column 12.
    EXPECT_EQ(k2.rowsSeen[static_cast<size_t>(t + 4)].substr(11, 3), "PRN");
}

}  // namespace
}  // namespace wyn
