#include "fm/operations/tree_picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "common/config/colour_table.h"
#include "common/ui/dialogs.h"
#include "fm/operations/make_directory.h"
#include "fm/operations/op_fixture.h"
#include "fm/operations/tree_commands.h"
#include "fm/operation_support/tree_walk.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

struct PickerFixture : test::OpFixture {
    PickerFixture() {
        ApplyColours(config, colours);
        config.AllowChDir = 1;
        ui.screen = &screen;
        for (const char* d : {"a", "a/x", "a/x/y"}) tmp.MakeDir(d);
    }
    test::KitHost kh;
    ColourTable colours;
    Dialogs dialogs{kh.input, colours};
    std::vector<int> topics;
    OpScreen screen{kh.input, kh.Video(), dialogs, colours, [this](int t) { topics.push_back(t); }};
};

TEST(TreePicker, StartsOnTheCurrentDirectoryAndReturnsTheChoice) {
    struct Case {
        const char* what;
        const char* panel;
        std::vector<uint8_t> keys;
        std::string want;
    };
    const Case cases[] = {
        {"Enter at once", "C:\\A\\X\\", {key::kEnter}, "C:\\A\\X"},
        {"up to the root", "C:\\A\\", {key::kUp, key::kEnter}, "C:\\"},
        {"down", "C:\\A\\", {key::kDown, key::kDown, key::kEnter}, "C:\\A\\X\\Y"},
        {"Esc", "C:\\A\\", {key::kEsc}, ""},
        {"a partly known path starts on its known part", "C:\\A\\GONE\\", {key::kEnter}, "C:\\A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PickerFixture f;
        f.left.path = c.panel;
        for (uint8_t k : c.keys) f.kh.Key(k);
        EXPECT_EQ(PickDirectoryFromTree(f.ctx, TreePickerPlace::ChangeDirectory, false), c.want);
    }
}

// The scanning window's bar moves through the tree in walk order: each
// directory's entries share its part, so what lies in the last of five at the
// root starts at four fifths, though the window was not redrawn at that
// directory itself.
TEST(TreeScanWindow, TheBarFollowsTheWalk) {
    PickerFixture f;
    for (const char* d : {"b", "c", "d", "e"}) f.tmp.MakeDir(d);
    for (const char* name : {"e/f1", "e/f2", "e/f3", "e/f4", "e/f5"}) f.tmp.WriteFile(name, "x");
    struct BarUi : test::ScriptedOpUi {
        VideoModel* video = nullptr;
        std::vector<int> percents;
        int entries = 0;
        // Due at every fourth entry (b, e\f1, e\f5), as a clock would make it now and then.
        bool ProgressDue() override { return ++entries % 4 == 0; }
        // Idle comes just before each redraw: what the window showed last.
        void Idle() override {
            const std::string row = video->RowText(9);
            const size_t pct = row.find('%');
            if (pct == std::string::npos) return;
            size_t from = pct;
            while (from > 0 && std::isdigit(static_cast<unsigned char>(row[from - 1]))) --from;
            percents.push_back(std::stoi(row.substr(from, pct - from)));
        }
    } ui;
    ui.video = &f.kh.Video();
    ui.screen = &f.screen;
    OpContext ctx{f.dos, f.config, f.session, f.left, f.right, f.abortRequested, ui};
    EXPECT_EQ(ScanTree(ctx, 'C').size(), 8u);
    // Each seen at the next redraw: the start, then b, then e\f1.
    EXPECT_EQ(ui.percents, (std::vector<int>{0, 20, 80}));
}

TEST(TreePicker, UnknownDirectoryRescansOnce) {
    PickerFixture f;
    IgnoreError(LoadTree(f.ctx, 'C', false));
    f.tmp.MakeDir("later");  // made behind the cache's back
    f.left.path = "C:\\LATER\\";
    f.kh.Key(key::kEnter);
    EXPECT_EQ(PickDirectoryFromTree(f.ctx, TreePickerPlace::ChangeDirectory, false), "C:\\LATER");
}

TEST(TreePicker, WindowShowsTitleAndLines) {
    PickerFixture f;
    f.left.path = "C:\\A\\X\\";
    f.kh.CaptureWhenIdle();
    EXPECT_EQ(PickDirectoryFromTree(f.ctx, TreePickerPlace::ChangeDirectory, false), "");
    ASSERT_FALSE(f.kh.rowsSeen.empty());
    const std::string all = [&] {
        std::string s;
        for (const std::string& r : f.kh.rowsSeen) s += r + "\n";
        return s;
    }();
    EXPECT_NE(all.find("Directory Tree - Drive C:"), std::string::npos) << all;
    EXPECT_NE(all.find("\xC0\xC4\xC4" "A"), std::string::npos) << all;
    EXPECT_NE(all.find("   \xC0\xC4\xC4" "X"), std::string::npos) << all;
}

TEST(TreeCommands, ChangeDirectoryMovesThePanel) {
    PickerFixture f;
    f.left.path = "C:\\A\\";
    f.kh.Keys({key::kDown, key::kEnter});
    const OpResult r = TreeChangeDirectoryCommand(f.ctx, true);
    EXPECT_EQ(f.left.path, "C:\\A\\X\\");
    EXPECT_TRUE(r.refresh & kRefreshReread);
    // Without "Allow ChDir" nothing happens.
    f.config.AllowChDir = 0;
    EXPECT_EQ(TreeChangeDirectoryCommand(f.ctx, false).refresh, static_cast<unsigned>(kRefreshNothing));
}

// Tree CD run headless: the tree is asked as one question, starting on the
// panel's directory, and the panel moves to the directory picked; Esc leaves
// it where it was.
TEST(TreeCommands, ChangeDirectoryGoesWhereThePickerAnswers) {
    struct Case {
        const char* what;
        std::optional<std::string> pick;
        std::string path;  // the panel's afterwards
        unsigned refresh;
    };
    const Case cases[] = {
        {"down the tree", "Y", "C:\\A\\X\\Y\\", kRefreshEverything},
        {"to the root", "\\", "C:\\", kRefreshEverything},
        {"cancelled", std::nullopt, "C:\\A\\X\\", kRefreshPanels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::OpFixture f;
        f.config.AllowChDir = 1;
        for (const char* d : {"a", "a/x", "a/x/y"}) f.tmp.MakeDir(d);
        test::FillPanel(f.left, {{"..", 0, true}, {"Y", 0, true}});
        f.left.path = "C:\\A\\X\\";
        f.left.cursor = 2;
        f.ui.treePicks = {c.pick};
        const OpResult r = TreeChangeDirectoryCommand(f.ctx, false);
        ASSERT_EQ(f.ui.treesShown.size(), 1u);
        EXPECT_EQ(f.ui.treesShown[0].place, TreePickerPlace::ChangeDirectory);
        EXPECT_EQ(f.ui.treesShown[0].title, "Directory Tree - Drive C:");
        EXPECT_EQ(f.ui.treesShown[0].startLine, "   \xC0\xC4\xC4X") << "starts on the panel's directory";
        EXPECT_EQ(f.left.path, c.path);
        EXPECT_EQ(r.refresh, c.refresh);
        if (c.pick) {
            EXPECT_EQ(f.left.Count(), 0) << "the old list says nothing about the new place";
        } else {
            EXPECT_EQ(f.left.cursor, 2) << "the cursor stays where it was";
        }
    }
}

// Tree CD from the top on a tree it must build: the tree file's notices and
// the scanning window come in order, the scan is saved, and a directory made
// since the file was written is there after reading the tree afresh.
TEST(TreeCommands, ChangeDirectoryScansTheTreeItDoesNotHave) {
    struct Case {
        const char* what;
        bool fileBefore;  // a tree file written before NEW was made
        bool rescan;      // Ctrl-F9
        const char* pick;
        std::vector<std::string> steps;  // the views, each scan's lines as one "scan"
    };
    const Case cases[] = {
        {"no tree file", false, false, "NEW", {"notice reading tree file", "scan", "notice saving tree file"}},
        {"read afresh", true, true, "NEW", {"scan", "notice saving tree file"}},
        {"the file is used as it is", true, false, "X", {"notice reading tree file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::OpFixture f;
        f.config.AllowChDir = 1;
        for (const char* d : {"a", "a/x"}) f.tmp.MakeDir(d);
        if (c.fileBefore) IgnoreError(LoadTree(f.ctx, 'C', false));
        f.tmp.MakeDir("new");
        f.ui.views.clear();
        test::FillPanel(f.left, {{"A", 0, true}, {"NEW", 0, true}});
        f.ui.treePicks = {std::string(c.pick)};
        const OpResult r = TreeChangeDirectoryCommand(f.ctx, c.rescan);
        std::vector<std::string> steps;
        for (const std::string& v : f.ui.views) {
            const std::string step = v.rfind("scan ", 0) == 0 ? "scan" : v;
            if (steps.empty() || steps.back() != step) steps.push_back(step);
        }
        EXPECT_EQ(steps, c.steps);
        if (c.steps.size() > 1) {
            EXPECT_EQ(f.ui.views.at(f.ui.views.size() - 2), "scan done 100") << "the bar ends full";
        }
        EXPECT_EQ(f.left.path, c.pick == std::string("X") ? "C:\\A\\X\\" : "C:\\NEW\\");
        EXPECT_EQ(r.refresh, kRefreshEverything);
        const std::optional<TreeTable> saved = ReadTreeCache(f.dos, 'C');
        ASSERT_TRUE(saved);
        EXPECT_EQ(FindTreePath(*saved, {"NEW"}).depth, c.fileBefore && !c.rescan ? 0u : 1u);
    }
}

// A name that cannot be made: Retry makes it once the cause is gone (here a
// file of that name), Skip and Stop leave everything as it was.
TEST(TreeCommands, MakeDirectoryAnswers) {
    for (const FailAnswer answer : {FailAnswer::Retry, FailAnswer::Skip, FailAnswer::Stop}) {
        SCOPED_TRACE(static_cast<int>(answer));
        PickerFixture f;
        f.left.path = "C:\\A\\";
        f.tmp.WriteFile("a/NEW", "a file's data");
        f.ui.failAnswers = {answer};
        if (answer == FailAnswer::Retry) f.ui.onFailure = [&f] { std::filesystem::rename(f.tmp / "a/NEW", f.tmp / "a/OLD"); };
        f.kh.Type("NEW");
        f.kh.Key(key::kEnter);
        const OpResult r = MakeDirectoryCommand(f.ctx);
        ASSERT_EQ(f.ui.failures.size(), 1u);
        EXPECT_EQ(f.ui.failures[0], "Unable to create the directory:||C:\\A\\NEW|A file has that name");
        EXPECT_TRUE(f.ui.messages.empty());
        const bool made = answer == FailAnswer::Retry;
        EXPECT_EQ(std::filesystem::is_directory(f.tmp / "a/NEW") || std::filesystem::is_directory(f.tmp / "a/new"), made);
        EXPECT_EQ(r.locate, made ? "NEW" : "");
        EXPECT_EQ(f.tmp.ReadFile(made ? "a/OLD" : "a/NEW"), "a file's data");
    }
}

TEST(TreeCommands, MakeDirectoryDialog) {
    PickerFixture f;
    f.left.path = "C:\\A\\";
    f.kh.Type("newdir");
    f.kh.Key(key::kEnter);
    OpResult r = MakeDirectoryCommand(f.ctx);
    EXPECT_TRUE(f.tmp.Exists("a/NEWDIR") || f.tmp.Exists("a/newdir"));
    EXPECT_EQ(r.locate, "NEWDIR");
    EXPECT_EQ(f.session.TargetPath, "NEWDIR");
    // The same name again fails with the question about one name (no Skip all).
    f.kh.Type("newdir");
    f.kh.Key(key::kEnter);
    r = MakeDirectoryCommand(f.ctx);
    EXPECT_EQ(f.ui.failures, std::vector<std::string>{"Unable to create the directory:||C:\\A\\newdir|A directory has that name"});
    EXPECT_EQ(f.ui.failuresOfferedSkipAll, std::vector<bool>{false});
    EXPECT_TRUE(r.locate.empty());
    // Alt+C cancels; F1 shows help 203.
    f.kh.Keys({key::kF1, key::AltLetter('c')});
    r = MakeDirectoryCommand(f.ctx);
    EXPECT_EQ(f.topics, std::vector<int>{203});
    EXPECT_TRUE(r.locate.empty());
}

}  // namespace
}  // namespace wyn
