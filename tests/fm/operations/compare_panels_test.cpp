// Compare Panels over small panels: what ends up selected on each side and
// what the user is told.
#include "fm/operations/compare_panels.h"

#include <gtest/gtest.h>

#include "common/config/colour_table.h"
#include "common/ui/dialogs.h"
#include "fm/operations/op_fixture.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::DosStamp;
using test::EntrySpec;
using test::SelectedNames;
using Names = std::vector<std::string>;

// kOld and kNew are one day apart, so in every case the name that carries kNew is the newer file;
// k2050 checks that a stamp with the top bit of its date word set still counts as newer than kNew.
constexpr uint32_t kOld = DosStamp(2001, 5, 1), kNew = DosStamp(2001, 5, 2);
// A year past 2043 sets the top bit of the date word.
constexpr uint32_t k2050 = DosStamp(2050, 3, 1);
// The notice is expected exactly when neither side ends up with anything selected.
constexpr const char* kIdentical = "Directories are identical.";

// The left panel plays the active side and the right the other. Each case checks the marks, the
// selected counts, the notice and the refresh request that the command returns.
TEST(ComparePanels, SelectsWhatTheOtherSideLacksOrHoldsOlder) {
    struct Case {
        const char* what;
        std::initializer_list<EntrySpec> active, other;
        Names activeSelected, otherSelected;
    };
    // The first case lists the same names in a different order on each side, so entries are paired
    // by name and not by position. In the letter-case case both sides end up marked, so "a.txt"
    // and "A.TXT" are not paired. "..", SUB and OTHER stay unmarked even though no side holds the
    // others. Entries marked before the call lose their marks even where they match.
    const Case cases[] = {
        {"same files and stamps", {{"a.txt", kOld}, {"b.txt", kNew}}, {{"b.txt", kNew}, {"a.txt", kOld}}, {}, {}},
        {"only on the right", {{"a.txt"}}, {{"a.txt"}, {"r.txt"}}, {}, {"r.txt"}},
        {"newer on the left", {{"a.txt", kNew}}, {{"a.txt", kOld}}, {"a.txt"}, {}},
        {"newer on the right", {{"a.txt", kOld}}, {{"a.txt", kNew}}, {}, {"a.txt"}},
        {"a date after 2043 is newer, not older", {{"a.txt", k2050}}, {{"a.txt", kNew}}, {"a.txt"}, {}},
        {"names differ in letter case", {{"a.txt"}}, {{"A.TXT"}}, {"a.txt"}, {"A.TXT"}},
        {"directories are never compared",
         {{"SUB", kNew, true}, {"..", kOld, true}},
         {{"OTHER", kOld, true}},
         {},
         {}},
        {"the old selection goes",
         {{"a.txt", kOld, false, true}, {"b.txt", kOld, false, true}},
         {{"a.txt", kOld, false, true}, {"b.txt", kOld}},
         {},
         {}},
        {"empty against full", {}, {{"x.txt"}, {"y.txt"}}, {}, {"x.txt", "y.txt"}},
    };
    // A fresh fixture for each case, so marks and messages from one case never reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::OpFixture f;
        test::FillPanel(f.left, c.active);
        test::FillPanel(f.right, c.other);
        const OpResult r = CompareFilePanels(f.ctx);
        EXPECT_EQ(SelectedNames(f.left), c.activeSelected);
        EXPECT_EQ(SelectedNames(f.right), c.otherSelected);
        // selectedCount is checked apart from the names, so the command must keep the count in
        // step with the entries' own marks.
        EXPECT_EQ(f.left.selectedCount, static_cast<int>(c.activeSelected.size()));
        EXPECT_EQ(f.right.selectedCount, static_cast<int>(c.otherSelected.size()));
        const bool identical = c.activeSelected.empty() && c.otherSelected.empty();
        EXPECT_EQ(f.ui.messages, identical ? Names{kIdentical} : Names{});
        // kRefreshPanels is expected even when both sides are identical and nothing was marked.
        EXPECT_EQ(r.refresh, static_cast<unsigned>(kRefreshPanels));
    }
}

// The sizes 10 and 99999 differ, yet neither side is marked, so equal names with equal stamps
// count as the same file.
TEST(ComparePanels, EqualStampsStayUnselectedWhateverTheSizes) {
    test::OpFixture f;
    test::FillPanel(f.left, {{"a.txt", kOld}});
    test::FillPanel(f.right, {{"a.txt", kOld}});
    f.left.entries[0].size = 10;
    f.right.entries[0].size = 99999;
    CompareFilePanels(f.ctx);
    EXPECT_EQ(f.left.selectedCount + f.right.selectedCount, 0);
    EXPECT_EQ(f.ui.messages, Names{kIdentical});
}

TEST(ComparePanels, NeedsTwoFilePanels) {
    // An info, quick view or archive panel on the other side makes the command refuse before it
    // touches any marks.
    for (uint8_t otherMode : {kPanelInfo, kPanelQuickView, kPanelArchive}) {
        SCOPED_TRACE(static_cast<int>(otherMode));
        test::OpFixture f;
        // a.txt starts out marked here so that the refusal can be seen to leave an existing
        // selection in place.
        test::FillPanel(f.left, {{"a.txt", kNew, false, true}});
        test::FillPanel(f.right, {{"b.txt"}});
        f.right.mode = otherMode;
        const OpResult r = CompareFilePanels(f.ctx);
        EXPECT_EQ(f.ui.messages, Names{"You must have two file panels|displayed to compare them."});
        EXPECT_EQ(SelectedNames(f.left), Names{"a.txt"});  // untouched
        EXPECT_EQ(r.refresh, static_cast<unsigned>(kRefreshNothing));
    }
    // Brief panels are file panels.
    test::OpFixture f;
    test::FillPanel(f.left, {{"a.txt"}});
    test::FillPanel(f.right, {});
    // a.txt is marked because the empty right panel lacks it. That is a difference, so no notice
    // is given.
    f.left.mode = kPanelBrief;
    CompareFilePanels(f.ctx);
    EXPECT_EQ(SelectedNames(f.left), Names{"a.txt"});
    EXPECT_TRUE(f.ui.messages.empty());
}

// With a real screen over a headless host, the video contents after the comparison must match the
// snapshot taken before it, cell for cell.
TEST(ComparePanels, TheNoticeLeavesTheScreenAsItWas) {
    test::KitHost kh;
    test::OpFixture f;
    ColourTable colours;
    // The colour table is filled from the config before Dialogs and OpScreen are built over it.
    ApplyColours(f.config, colours);
    Dialogs dialogs(kh.input, colours);
    OpScreen screen{kh.input, kh.Video(), dialogs, colours, {}};
    f.ui.screen = &screen;
    // Every cell gets a known pattern before the snapshot, so a cell that is drawn over and not
    // put back shows up as a difference.
    kh.FillPattern();
    const auto before = kh.Snapshot();
    test::FillPanel(f.left, {{"a.txt"}});
    test::FillPanel(f.right, {});
    CompareFilePanels(f.ctx);
    EXPECT_EQ(kh.Snapshot(), before);
    EXPECT_EQ(SelectedNames(f.left), Names{"a.txt"});
}

}  // namespace
}  // namespace wyn
