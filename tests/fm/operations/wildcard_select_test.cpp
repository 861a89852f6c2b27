// Select files via wildcards: the matching rules over a small panel, and the
// dialog driven by keys on a headless screen.
#include "fm/operations/wildcard_select.h"

#include <gtest/gtest.h>

#include "common/config/config_record.h"
#include "fm/operation_support/panel_ops.h"

#include "common/config/colour_table.h"
#include "common/ui/dialogs.h"
#include "fm/operations/op_fixture.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::EntrySpec;
using test::SelectedNames;
using Names = std::vector<std::string>;

// Fills the panel with "..", two directories (OLD.BAK and README, the entries whose third field is
// true, which no test below ever selects) and seven files. It then marks each name in preselected
// and raises selectedCount once per match, so a name listed twice would be counted twice.
void FillSample(Panel& p, const Names& preselected = {}) {
    test::FillPanel(p, {{"..", 0, true},
                        {"OLD.BAK", 0, true},
                        {"README", 0, true},
                        {"a.bak"},
                        {"makefile"},
                        {"notes.bak"},
                        {"read.me"},
                        {"readme"},
                        {"readme.doc"},
                        {"readme.txt"}});
    for (FileEntry& e : p.entries)
        for (const std::string& n : preselected)
            if (e.name == n) {
                e.selected = true;
                ++p.selectedCount;
            }
}

TEST(WildcardSelection, MatchesFilesNeverDirectories) {
    struct Case {
        const char* typed;
        bool select;
        Names before, after;
    };
    // Holds only the seven plain files, which is what "*" and "*.*" select: "..", OLD.BAK and
    // README are left out.
    const Names allFiles = {"a.bak", "makefile", "notes.bak", "read.me", "readme", "readme.doc", "readme.txt"};
    const Case cases[] = {
        {"*.BAK", true, {}, {"a.bak", "notes.bak"}},
        {"README", true, {}, {"readme", "readme.doc", "readme.txt"}},
        {"*", true, {}, allFiles},
        {"*.*", true, {}, allFiles},
        {"READ*", true, {}, {"read.me", "readme", "readme.doc", "readme.txt"}},
        {"README.", true, {}, {"readme"}},  // a point with nothing after it: no extension
        {"?????.*", true, {}, {"notes.bak"}},
        {"readme.t?t", true, {}, {"readme.txt"}},
        {"*.bak", true, {"a.bak"}, {"a.bak", "notes.bak"}},  // already selected counts once
        {"xyz", false, {"a.bak", "makefile"}, {"a.bak", "makefile"}},
        {"*.bak", false, {"a.bak", "makefile"}, {"makefile"}},
        {"*", false, allFiles, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.select ? " select" : " deselect"));
        Panel p;
        FillSample(p, c.before);
        // The boolean picks select (true) or deselect (false) over the same matching rule.
        SelectByWildcard(p, CompleteWildcardPattern(c.typed), c.select);
        EXPECT_EQ(SelectedNames(p), c.after);
        // The counter has to follow the flags. In the "*.bak" case with a.bak already selected, it
        // ends at 2, not 3, so an entry that is already selected is not counted again.
        EXPECT_EQ(p.selectedCount, static_cast<int>(c.after.size()));
    }
}

// With longNames on, a pattern selects an entry when it fits either the long host name or the
// short alias. With it off, only the alias counts. For example, "My Q*" picks myquar~1.txt through
// "My Quarterly Report.txt" only in long mode.
TEST(WildcardSelection, LongNamesMatchTheHostNameAndTheAlias) {
    struct Case {
        const char* typed;
        Names longMode, defaultMode;
    };
    const Case cases[] = {
        {"MY*", {"myquar~1.txt"}, {"myquar~1.txt"}},
        {"My Q*", {"myquar~1.txt"}, {}},
        {"*Report*", {"myquar~1.txt"}, {}},
        {"*.TXT",
         {"myquar~1.txt", "_~1.txt", "_~2.txt", "______~1.txt", "what_~1.txt"},
         {"myquar~1.txt", "_~1.txt", "_~2.txt", "______~1.txt", "what_~1.txt"}},
        {"what.txt", {}, {}},
        {"what?.*", {"what_~1.txt"}, {}},
        {"_~1.txt", {"_~1.txt"}, {"_~1.txt"}},  // a typed alias still works
        {"?.txt", {"_~1.txt", "_~2.txt"}, {}},  // a character CP437 lacks is one character
        {"???.txt", {"_~1.txt", "_~2.txt", "______~1.txt"}, {"_~1.txt", "_~2.txt"}},  // not one per byte
        {"*.tar.gz", {"backup~1.gz"}, {}},
        {"*.gz", {"backup~1.gz"}, {"backup~1.gz"}},
        {"\xC3*", {}, {}},  // a UTF-8 lead byte typed as a CP437 letter matches nothing
    };
    // Each case runs twice over a fresh panel, once with long names and once without.
    for (const Case& c : cases) {
        for (const bool longNames : {true, false}) {
            SCOPED_TRACE(std::string(c.typed) + (longNames ? " long names" : " default"));
            Panel p;
            test::FillPanel(p, {{"..", 0, true},
                                {"PROJEC~1", 0, true},
                                {"myquar~1.txt"},
                                {"_~1.txt"},
                                {"_~2.txt"},
                                {"______~1.txt"},
                                {"backup~1.gz"},
                                {"what_~1.txt"}});
            // Host names are set by index, so they rely on FillPanel keeping the listed order,
            // with index 0 being "..".
            p.entries[1].hostName = "Project Files 2026";
            p.entries[2].hostName = "My Quarterly Report.txt";
            // With long names, "?.txt" picks this entry and the next. A "?" therefore takes one
            // whole UTF-8 character, even though each of these is two bytes.
            p.entries[3].hostName = "\xC3\xB8.txt";                      // "ø.txt"
            p.entries[4].hostName = "\xC3\x98.txt";                      // "Ø.txt"
            p.entries[5].hostName = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt";  // "日本語.txt"
            // "*.tar.gz" fits only this host name, so only long mode selects it. "*.gz" fits the
            // alias as well, so both modes select it.
            p.entries[6].hostName = "backup.tar.gz";
            // A typed "?" matches this literal "?", so "what?.*" selects it in long mode.
            // "what.txt" matches neither name, in either mode.
            p.entries[7].hostName = "what?.txt";  // no wildcard in a host name
            p.longNames = longNames;
            SelectByWildcard(p, CompleteWildcardPattern(c.typed), true);
            EXPECT_EQ(SelectedNames(p), longNames ? c.longMode : c.defaultMode);
        }
    }
}

// Drives the real dialog on a headless screen. Members are built in declaration order, so kh and
// colours exist before dialogs and screen take references to them. The constructor body then runs
// after all members exist: it fills the colour table from the config, hands the screen to ui, and
// loads the sample panel.
struct DialogFixture : test::OpFixture {
    DialogFixture() {
        ApplyColours(config, colours);
        ui.screen = &screen;
        FillSample(left);
    }
    test::KitHost kh;
    ColourTable colours;
    Dialogs dialogs{kh.input, colours};
    std::vector<int> topics;
    // Each help request the screen makes is recorded in topics, which DialogLayoutAndHelp checks.
    OpScreen screen{kh.input, kh.Video(), dialogs, colours, [this](int t) { topics.push_back(t); }};
};

// Keys are queued before SelectFilesByWildcard runs, and the dialog reads them in order. Ctrl-Y
// clears the offered pattern first. One, two or three Tabs move from the field to Select, DeSelect
// or Cancel. Select and DeSelect store the completed pattern ("readme" becomes "readme.*"). Esc,
// Cancel and an empty field keep the earlier "*.*". With no Ctrl-Y, the offered "*.*" itself
// selects every file.
TEST(WildcardSelection, DialogAnswers) {
    const Names allFiles = {"a.bak", "makefile", "notes.bak", "read.me", "readme", "readme.doc", "readme.txt"};
    constexpr uint8_t kCtrlY = 25;  // empties the field
    struct Case {
        const char* what;
        std::vector<uint8_t> keys;
        const char* typed;  // after the keys, before `then`
        std::vector<uint8_t> then;
        Names selected;
        std::string stored;
    };
    const Case cases[] = {
        {"Alt-S", {kCtrlY}, "readme", {key::AltLetter('s')}, {"a.bak", "makefile", "readme", "readme.doc", "readme.txt"}, "readme.*"},
        {"Enter in the field selects", {kCtrlY}, "*.bak", {key::kEnter}, {"a.bak", "makefile", "notes.bak"}, "*.bak"},
        {"Enter on Select", {kCtrlY}, "*.bak", {key::kTab, key::kEnter}, {"a.bak", "makefile", "notes.bak"}, "*.bak"},
        {"Alt-D", {kCtrlY}, "*.bak", {key::AltLetter('d')}, {"makefile"}, "*.bak"},
        {"Enter on DeSelect", {kCtrlY}, "*.bak", {key::kTab, key::kTab, key::kEnter}, {"makefile"}, "*.bak"},
        {"Esc", {kCtrlY}, "*.bak", {key::kEsc}, {"a.bak", "makefile"}, "*.*"},
        {"Alt-C", {kCtrlY}, "*.bak", {key::AltLetter('c')}, {"a.bak", "makefile"}, "*.*"},
        {"Enter on Cancel", {kCtrlY}, "*.bak", {key::kTab, key::kTab, key::kTab, key::kEnter}, {"a.bak", "makefile"}, "*.*"},
        {"an empty pattern does nothing", {kCtrlY}, "", {key::AltLetter('s')}, {"a.bak", "makefile"}, "*.*"},
        {"the last pattern is offered", {}, "", {key::AltLetter('s')}, allFiles, "*.*"},
        // Twelve characters and ".*" do not fit the record: kept as typed, it completes the same.
        {"a long pattern", {kCtrlY}, "readmeabcdef", {key::AltLetter('s')}, {"a.bak", "makefile"}, "readmeabcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture per case keeps queued keys, the selection and the stored pattern from
        // leaking between cases.
        DialogFixture f;
        // a.bak and makefile start selected.
        for (FileEntry& e : f.left.entries)
            if (e.name == "a.bak" || e.name == "makefile") e.selected = true;
        // Setting the flags directly does not touch the counter, so it is set by hand to match the
        // two entries.
        f.left.selectedCount = 2;
        for (uint8_t k : c.keys) f.kh.Key(k);
        f.kh.Type(c.typed);
        for (uint8_t k : c.then) f.kh.Key(k);
        SelectFilesByWildcard(f.ctx);
        EXPECT_EQ(f.session.wildcardPattern, c.stored);
        EXPECT_EQ(SelectedNames(f.left), c.selected);
        EXPECT_EQ(f.left.selectedCount, static_cast<int>(c.selected.size()));
    }
}

// The screen is filled with a known pattern before the dialog runs. The final comparison then
// shows that both the dialog and its help leave nothing behind. F1 asks for help once, for this
// dialog's topic. The capture taken once the keys run out shows the frame, the title, the label
// with the stored "*.TXT" in the field, and the three buttons, each within an eight-column span on
// one row.
TEST(WildcardSelection, DialogLayoutAndHelp) {
    DialogFixture f;
    f.session.wildcardPattern = "*.TXT";
    f.kh.FillPattern();
    const auto before = f.kh.Snapshot();
    f.kh.CaptureWhenIdle();
    f.kh.Key(key::kF1);
    const OpResult r = SelectFilesByWildcard(f.ctx);  // Esc once the keys run out
    EXPECT_EQ(r.refresh, static_cast<unsigned>(kRefreshNothing));
    EXPECT_EQ(f.topics, std::vector<int>{420});
    EXPECT_EQ(f.kh.SeenAt(20, 10).ch, 0xC9);
    EXPECT_EQ(f.kh.SeenAt(60, 16).ch, 0xBC);
    EXPECT_EQ(f.kh.rowsSeen[9].substr(20, 22), "\xB5 Wildcard Selection \xC6");
    EXPECT_EQ(f.kh.rowsSeen[11].substr(25, 14), "File Pattern: ");
    EXPECT_EQ(f.kh.rowsSeen[11].substr(40, 5), "*.TXT");
    EXPECT_NE(f.kh.rowsSeen[13].substr(22, 8).find("Select"), std::string::npos);
    EXPECT_NE(f.kh.rowsSeen[13].substr(34, 8).find("DeSelect"), std::string::npos);
    EXPECT_NE(f.kh.rowsSeen[13].substr(46, 8).find("Cancel"), std::string::npos);
    // The whole screen matches the snapshot taken before the dialog opened.
    EXPECT_EQ(f.kh.Snapshot(), before);
}

// Without a screen the command runs from its top on the UI's answer: the
// pattern selects or deselects, and Cancel leaves the selection and the stored
// pattern as they were.
TEST(WildcardSelection, TheUiAnswersTheDialog) {
    // The answer is what the scripted UI returns in place of the dialog. The other fields are the
    // expected selection, the stored pattern and the refresh flags the command reports.
    struct Case {
        WildcardRequest answer;
        Names selected;
        std::string stored;
        unsigned refresh;
    };
    // Select with "readme" adds the readme family to the preselected a.bak and stores "readme.*".
    // Deselect with "*.bak" clears a.bak. Cancel keeps both the selection and "*.*", and asks for
    // no refresh.
    const Case cases[] = {
        {{WildcardChoice::Select, "readme"}, {"a.bak", "readme", "readme.doc", "readme.txt"}, "readme.*", kRefreshPanels},
        {{WildcardChoice::Deselect, "*.bak"}, {}, "*.bak", kRefreshPanels},
        {{WildcardChoice::Cancel, "*.bak"}, {"a.bak"}, "*.*", kRefreshNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.pattern);
        test::OpFixture f;
        FillSample(f.left, {"a.bak"});
        // Starting from a known pattern lets the Cancel case show that nothing was stored.
        f.session.wildcardPattern = "*.*";
        f.ui.wildcardAnswers = {c.answer};
        EXPECT_EQ(SelectFilesByWildcard(f.ctx).refresh, c.refresh);
        EXPECT_EQ(SelectedNames(f.left), c.selected);
        EXPECT_EQ(f.session.wildcardPattern, c.stored);
    }
}

// On an info panel the command returns without a refresh and selects nothing. The queued Alt-S is
// left waiting, because the later archive-panel call is the one that uses it.
TEST(WildcardSelection, OnlyForPanelsWithEntries) {
    DialogFixture f;
    f.left.mode = kPanelInfo;
    f.kh.Key(key::AltLetter('s'));
    EXPECT_EQ(SelectFilesByWildcard(f.ctx).refresh, static_cast<unsigned>(kRefreshNothing));
    EXPECT_EQ(f.left.selectedCount, 0);
    // An archive panel lists entries too.
    f.left.mode = kPanelArchive;
    SelectFilesByWildcard(f.ctx);  // the waiting Alt-S selects with the offered "*.*"
    // Seven is every file of the sample; "..", OLD.BAK and README stay out.
    EXPECT_EQ(f.left.selectedCount, 7);
}

// A link to a directory is picked like a file, by Ins and by wildcard; a real
// directory never is.
TEST(WildcardSelection, LinksToDirectoriesAreSelectableLikeFiles) {
    // The link flag set below makes LINKDIR selectable by "*" like a file, while REALDIR stays
    // out.
    Panel p;
    test::FillPanel(p, {{"..", 0, true}, {"LINKDIR", 0, true}, {"REALDIR", 0, true}, {"file.txt"}});
    p.entries[1].link = true;
    SelectByWildcard(p, CompleteWildcardPattern("*"), true);
    EXPECT_EQ(SelectedNames(p), (Names{"LINKDIR", "file.txt"}));
    // Clears the selection again so the toggles start from nothing. The final count of 1 shows
    // that this also brought selectedCount back to zero.
    SelectByWildcard(p, CompleteWildcardPattern("*"), false);

    // File toggling is turned on, and moving down after a toggle is turned off, so each toggle
    // acts on exactly the cursor set in the loop.
    ConfigRecord config;
    config.AllowFileToggling = 1;
    config.ToggleMovesDown = 0;
    p.mode = kPanelFiles;
    // The cursor counts from 1, so 2 is LINKDIR and 3 is REALDIR. The result, LINKDIR alone, shows
    // the toggle on the real directory is refused.
    for (int cursor : {2, 3}) {
        p.cursor = cursor;
        ToggleSelection(p, config);
    }
    EXPECT_EQ(SelectedNames(p), Names{"LINKDIR"});
    EXPECT_EQ(p.selectedCount, 1);
}

}  // namespace
}  // namespace wyn
