// A directory far larger than a DOS panel ever held: twenty thousand files,
// created in an order that is not the sorted one, read into a panel, selected,
// counted, and carried across a re-read and a restart by the launcher.
#include <dirent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/config/config_record.h"
#include "common/config/session_record.h"
#include "fm/operations/wildcard_select.h"
#include "fm/operations/scripted_op_ui.h"
#include "fm/operation_support/panel_ops.h"
#include "fm/panels/panel_reader.h"
#include "fm/panels/sort_engine.h"
#include "fm/panels/sort_keys.h"
#include "platform/dos/dos.h"
#include "platform/mem/xms.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// This is large enough that the restart test sees its stored block cut to kMaxSelected names,
// while the in-run memo keeps all of them.
constexpr int kFiles = 20000;
constexpr int kDirs = 3;  // SUB0..SUB2, listed first

// Zero-padding to five digits makes name order match numeric order, f00000.txt through f19999.txt.
// The sorted-order checks below depend on this.
std::string FileName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%05d.txt", i);
    return name;
}
// File i holds i % 10 bytes: the sizes add up to 20000 / 10 * 45.
constexpr int64_t kTotalBytes = int64_t{kFiles} / 10 * 45;

// The host's own listing order of a directory.
std::vector<std::string> ReaddirOrder(const std::string& dir) {
    // Names beginning with '.' are dropped, which removes "." and "..". A directory that cannot be
    // opened gives an empty list, and the size assertion then fails.
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

class LargeDirectory : public ::testing::Test {
protected:
    // The tree is built once for the whole suite and shared through tmp, so no test may change its
    // files.
    static void SetUpTestSuite() {
        tmp = new test::TempDir;
        tmp->MakeDir("c/BIG");
        for (int d = 0; d < kDirs; ++d) tmp->MakeDir("c/BIG/SUB" + std::to_string(d));
        // A stride through the names: neither creation nor (on any file system) listing order is sorted.
        for (int k = 0; k < kFiles; ++k) {
            // 7919 shares no factor with 20000, so k * 7919 % 20000 visits each i exactly once.
            // For example, k = 1, 2 and 3 give 7919, 15838 and 3757.
            const int i = static_cast<int>((int64_t{k} * 7919) % kFiles);
            tmp->WriteFile("c/BIG/" + FileName(i), std::string(static_cast<size_t>(i % 10), 'x'));
        }
    }
    static void TearDownTestSuite() {
        delete tmp;
        tmp = nullptr;
    }

    // Each test gets a fresh Dos with drive C mapped onto the shared tree. Settings are the
    // defaults plus directory changes and file toggling, with name order on both sides. big is the
    // active left panel on C:\BIG\, and other has left 32 on the root.
    LargeDirectory() {
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', *tmp / "c"}}, *tmp / "c");
        SetDefaultConfig(config);
        config.AllowChDir = config.AllowFileToggling = 1;
        config.LeftSortKey = config.RightSortKey = kSortName;
        big.isLeft = big.active = true;
        big.path = "C:\\BIG\\";
        other.left = 32;
        other.path = "C:\\";
    }
    // Works on a copy, so the fixture's big stays unread. Only LeftSortKey is set, and big is the
    // left panel.
    Panel Read(uint8_t key) {
        Panel p = big;
        config.LeftSortKey = key;
        ReadPanel(*dos, p, config);
        return p;
    }
    // With a memo, a later restore can use what SavePanelState kept in this run. With nullptr,
    // only the stored block is left.
    OpContext Context(SavedStateMemo* memo) {
        OpContext ctx{*dos, config, session, big, other, abortRequested, ui, &xms};
        ctx.memo = memo;
        return ctx;
    }

    static test::TempDir* tmp;
    std::unique_ptr<Dos> dos;
    ConfigRecord config;
    ExtendedMemory xms;
    SessionRecord session;
    Panel big, other;
    bool abortRequested = false;
    test::ScriptedOpUi ui;
};

test::TempDir* LargeDirectory::tmp = nullptr;

TEST_F(LargeDirectory, ListsEveryEntrySortedOverAllOfThem) {
    const std::vector<std::string> listed = ReaddirOrder(*tmp / "c/BIG");
    // There are 20003 names: the files and three subdirectories, with no "..". The is_sorted check
    // makes sure the panel, not the host, does the sorting.
    ASSERT_EQ(listed.size(), size_t{kFiles + kDirs});
    ASSERT_FALSE(std::is_sorted(listed.begin(), listed.end())) << "the fixture must not list in sorted order";

    struct Case {
        uint8_t key;
        const char* firstFile;  // the first file after "..", SUB0, SUB1 and SUB2
    };
    // Every file has the extension txt, so extension order falls back to name order and also
    // starts at f00000.txt. Under size order many files share each size, so only the smallest and
    // largest sizes are checked, not names.
    for (const Case c : {Case{kSortName, "f00000.txt"}, Case{kSortExtension, "f00000.txt"}, Case{kSortSize, nullptr}}) {
        SCOPED_TRACE(static_cast<int>(c.key));
        const Panel p = Read(c.key);
        // 1 + 3 + 20000 = 20004 entries, ".." included.
        ASSERT_EQ(p.Count(), 1 + kDirs + kFiles);
        EXPECT_FALSE(p.truncated);
        EXPECT_TRUE(std::is_sorted(p.entries.begin(), p.entries.end(),
                                   [&](const FileEntry& a, const FileEntry& b) { return EntryLess(c.key, a, b); }));
        EXPECT_EQ(p.entries[0].name, "..");
        EXPECT_EQ(p.entries[1].name, "SUB0");
        EXPECT_EQ(p.entries[3].name, "SUB2");
        if (c.firstFile) {
            // Entries 0 to 3 are ".." and the directories, so files start at index 4 with
            // f00000.txt.
            for (int k = 0; k < 12; ++k) EXPECT_EQ(p.entries[static_cast<size_t>(4 + k)].name, FileName(k));
        } else {
            EXPECT_EQ(p.entries[4].size, 0);
            EXPECT_EQ(p.entries.back().size, 9);
        }
        // Every key gives the same total: 20000 / 10 * 45 = 90000 bytes.
        EXPECT_EQ(p.totalBytes, kTotalBytes);
    }
}

TEST_F(LargeDirectory, SelectAllReachesEveryEntryAndKeepsTheTotals) {
    Panel p = Read(kSortName);
    EXPECT_EQ(SelectByWildcard(p, "*.*", true), kFiles);
    EXPECT_EQ(p.selectedCount, kFiles);
    EXPECT_EQ(p.selectedBytes, kTotalBytes);
    EXPECT_EQ(BuildSelectedList(p).size(), size_t{kFiles});
    EXPECT_TRUE(std::none_of(p.entries.begin(), p.entries.begin() + 1 + kDirs, [](const FileEntry& e) { return e.selected; }));

    // Ins at the very end, then a pattern that leaves out a tenth: the totals follow each change.
    p.cursor = p.Count();
    config.ToggleMovesDown = 0;
    ToggleSelection(p, config);
    EXPECT_EQ(p.selectedCount, kFiles - 1);
    EXPECT_EQ(p.selectedBytes, kTotalBytes - (kFiles - 1) % 10);
    // The pattern matches names whose last digit before the point is 1. That is 2000 files of one
    // byte each, and f19999.txt is not among them, so the count falls to 17999 and the bytes to
    // 87991.
    EXPECT_EQ(SelectByWildcard(p, "f????1.*", false), kFiles / 10);
    EXPECT_EQ(p.selectedCount, kFiles - 1 - kFiles / 10);
    EXPECT_EQ(p.selectedBytes, kTotalBytes - 9 - kFiles / 10 * 1);
    p.ClearSelection();
    EXPECT_EQ(p.selectedCount, 0);
    EXPECT_EQ(p.selectedBytes, 0);
}

TEST_F(LargeDirectory, ARereadKeepsEverySelectionARestartTheFirst1500) {
    // Here the fixture's own big is read, because the contexts below are built from it.
    big = Read(kSortName);
    ASSERT_EQ(SelectByWildcard(big, "*.*", true), kFiles);
    // The cursor goes on f15000.txt. After the re-sort by size its index changes, so the restore
    // has to find it by name.
    ASSERT_TRUE(LocateEntry(big, FileName(15000)));
    SavedStateMemo memo;
    {
        // Within one run: a sort change re-reads both panels, and every selection comes back.
        OpContext ctx = Context(&memo);
        SavePanelState(ctx);
        config.LeftSortKey = kSortSize;
        RereadPanels(ctx);
        // The size-order re-read starts with nothing selected, so the count after the restore
        // shows the selections came back from the saved state.
        ASSERT_EQ(big.selectedCount, 0);
        RestorePanelState(ctx);
        EXPECT_EQ(big.selectedCount, kFiles);
        EXPECT_EQ(big.selectedBytes, kTotalBytes);
        ASSERT_NE(big.Current(), nullptr);
        EXPECT_EQ(big.Current()->name, FileName(15000));
        // The restored window keeps the cursor visible: topIndex <= cursor < topIndex +
        // VisibleLines().
        EXPECT_LE(big.topIndex, big.cursor);
        EXPECT_GT(big.topIndex + big.VisibleLines(), big.cursor);
    }
    {
        // After a command the launcher ran, only the stored block is there: its fixed
        // layout holds the first 1500 selected names of the list.
        OpContext ctx = Context(&memo);
        SavePanelState(ctx);
        std::vector<uint8_t> block(SavedPanelState::kBlockSize);
        // SavePanelState has also written the fixed-size block to extended memory under the
        // session's handle. Decoding it shows what a new run would find.
        ASSERT_EQ(xms.Read(session.savedStateHandle, 0, block.data(), static_cast<uint32_t>(block.size())), kXmsOk);
        const SavedPanelState stored = SavedPanelState::Decode(block.data(), block.size());
        ASSERT_EQ(stored.selected.size(), SavedPanelState::kMaxSelected);
        std::vector<std::string> firstSelected;
        for (int i : BuildSelectedList(big))
            if (firstSelected.size() < SavedPanelState::kMaxSelected) firstSelected.push_back(big.entries[size_t(i - 1)].name);
        EXPECT_EQ(stored.selected, firstSelected);

        OpContext restarted = Context(nullptr);  // a new run has no memory of the old one
        RereadPanels(restarted);
        RestorePanelState(restarted);
        // Only the stored names come back, so exactly kMaxSelected entries are selected. The later
        // check of zero handles in use shows no XMS handle is left over.
        EXPECT_EQ(big.selectedCount, int{SavedPanelState::kMaxSelected});
        for (const std::string& name : firstSelected) {
            ASSERT_TRUE(LocateEntry(big, name));
            EXPECT_TRUE(big.Current()->selected) << name;
        }
        EXPECT_EQ(xms.HandlesInUse(), 0);
    }
}

TEST_F(LargeDirectory, BeyondTheLimitThePanelSaysItIsNotTheWhole) {
    ReadOptions o = PanelReadOptions(config, big);
    // Only 5000 of the 20003 directory entries are kept. The read reports kSortTooMany but keeps
    // what it has, sorted, plus "..".
    o.maxEntries = 5000;
    Panel p = big;
    EXPECT_EQ(ReadDirectoryPanel(*dos, p, o), kSortTooMany);
    EXPECT_EQ(p.Count(), 5001) << "5000 entries and \"..\"";
    EXPECT_TRUE(p.truncated);
    EXPECT_TRUE(std::is_sorted(p.entries.begin(), p.entries.end(),
                               [](const FileEntry& a, const FileEntry& b) { return EntryLess(kSortName, a, b); }));
}

TEST_F(LargeDirectory, EscEndsAListingWithWhatItHasRead) {
    ReadOptions o = PanelReadOptions(config, big);
    int asked = 0;
    // The callback says stop only on its 1000th call, and the panel ends with 999 entries.
    o.stopListing = [&] { return ++asked == 1000; };
    Panel p = big;
    ReadDirectoryPanel(*dos, p, o);
    EXPECT_EQ(asked, 1000) << "asked once an entry, until it said stop";
    EXPECT_EQ(p.Count(), 999);
    EXPECT_TRUE(p.truncated) << "the panel says it is not the whole directory";
    EXPECT_TRUE(std::is_sorted(p.entries.begin(), p.entries.end(),
                               [](const FileEntry& a, const FileEntry& b) { return EntryLess(kSortName, a, b); }));
}

}  // namespace
}  // namespace wyn
