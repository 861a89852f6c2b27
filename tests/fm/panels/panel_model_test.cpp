/*
 * Tests the panel model without a disk: both wildcard matchers, the sort keys and SortEngine,
 * cursor movement and the saved-state block. Entries are built by hand with Dir and File.
 * SortedNames passes them through a SortEngine, releasing them one by one and collecting names in
 * the order Finish emits them. Table rows print the mask or pattern on failure.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fm/panels/mask_match.h"
#include "fm/panels/panel_cursor.h"
#include "fm/panels/saved_panel_state.h"
#include "fm/panels/sort_engine.h"
#include "fm/panels/sort_keys.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Per the rows, "*" alone and "*." match only names without a point, and "x.*" matches a bare "x".
// An empty mask matches nothing, and case is ignored.
TEST(MaskMatch, Table) {
    struct Row {
        const char* mask;
        const char* name;
        bool match;
    };
    const Row rows[] = {
        {"*.*", "readme.txt", true}, {"*.*", "makefile", true},   {"*.TXT", "notes.txt", true},
        {"READ*.*", "readme.txt", true}, {"READ*.*", "notes.txt", false}, {"", "x", false},
        {"*", "makefile", true},     {"*", "a.txt", false},       {"?.c", "a.c", true},
        {"?.c", "ab.c", false},      {"a*b*c.*", "aXbYc.z", true}, {"*.", "noext", true},
        {"*.", "a.b", false},        {"x.*", "x", true},          {"*.t?t", "A.TXT", true},
    };
    for (const Row& r : rows) EXPECT_EQ(MaskMatches(r.mask, r.name), r.match) << r.mask << " ~ " << r.name;
}

// The whole-name matcher: "*" runs across the point, and either side may hold wildcards.
TEST(PanelModel, WildcardMatch) {
    struct Row {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Row rows[] = {
        {"readme.txt", "*.*", true},   {"readme", "*.*", false},      {"readme", "*", true},
        {"read.me", "*", true},        {"", "*", true},               {"", "", true},
        {"readme", "READ*", true},     {"read.me", "READ*", true},    {"rea", "READ*", false},
        {"a.c", "?.C", true},          {"ab.c", "?.c", false},        {"a", "?", true},
        {"", "?", false},              {"README.TXT", "readme.txt", true}, {"readme.txt", "readme.tx", false},
        {"readme.*", "README.", true}, {"readme.*", "*.*", true},     {"read?e", "readme", true},
        {"x.bak", "*.bak*", true},     {"notes.bak", "n*s.b?k", true}, {"notes.bak", "n*x.b?k", false},
        {"aaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
    };
    for (const Row& r : rows) EXPECT_EQ(WildcardMatch(r.name, r.pattern), r.match) << r.name << " ~ " << r.pattern;
}

// 0x10 and 0x20 are the DOS directory and archive attribute bits. Directories sort ahead of files
// under every key.
FileEntry Dir(const char* n) {
    FileEntry e;
    e.attr = 0x10;
    e.name = n;
    return e;
}
FileEntry File(const char* n, uint32_t time, int64_t size) {
    FileEntry e;
    e.attr = 0x20;
    e.name = n;
    e.time = time;
    e.size = size;
    return e;
}

// Uses the same construction arguments as the capped engine below. Finish must report kSortOk for
// these few entries.
std::vector<std::string> SortedNames(uint8_t key, std::vector<FileEntry> in) {
    SortEngine<FileEntry> engine(1500, 27, [key](const FileEntry& a, const FileEntry& b) { return EntryLess(key, a, b); });
    for (auto& e : in) engine.Release(e);
    std::vector<std::string> out;
    EXPECT_EQ(engine.Finish([&](FileEntry&& e) { out.push_back(e.name); }), kSortOk);
    return out;
}

TEST(SortKeys, DirectoriesFirstThenEachKey) {
    const std::vector<FileEntry> entries = {File("b.txt", 300, 10), Dir("ZED"), File("a.zip", 100, 30),
                                            Dir(".."),              File("c.doc", 200, 20), Dir("ABC")};
    using V = std::vector<std::string>;
    // Directories come first in name order, with ".." leading. Files then follow the key:
    // extensions doc < txt < zip, times 100 < 200 < 300, sizes 10 < 20 < 30.
    EXPECT_EQ(SortedNames(kSortName, entries), (V{"..", "ABC", "ZED", "a.zip", "b.txt", "c.doc"}));
    EXPECT_EQ(SortedNames(kSortExtension, entries), (V{"..", "ABC", "ZED", "c.doc", "b.txt", "a.zip"}));
    EXPECT_EQ(SortedNames(kSortTime, entries), (V{"..", "ABC", "ZED", "a.zip", "c.doc", "b.txt"}));
    EXPECT_EQ(SortedNames(kSortSize, entries), (V{"..", "ABC", "ZED", "b.txt", "c.doc", "a.zip"}));
    // Unsorted order fixes only the directories at the front.
    const V unsorted = SortedNames(kSortUnsorted, entries);
    EXPECT_EQ(V(unsorted.begin(), unsorted.begin() + 3), (V{"..", "ABC", "ZED"}));
}

TEST(SortKeys, DatesPastTheSignBitStayInOrder) {
    // 2050 sets bit 31 of the packed stamp; the newest file still comes last.
    const uint32_t y2050 = static_cast<uint32_t>((2050 - 1980) << 25);
    // 70 << 25 is 0x8C000000, which is negative as a signed 32-bit value; 20 << 25 is 0x28000000.
    // A signed compare would put 2050 first.
    const uint32_t y2000 = static_cast<uint32_t>((2000 - 1980) << 25);
    EXPECT_EQ(SortedNames(kSortTime, {File("new", y2050, 1), File("old", y2000, 1)}),
              (std::vector<std::string>{"old", "new"}));
}

TEST(SortEngine, LargeInputSortsAndLimitsGiveTheirStatus) {
    std::vector<int> out;
    // The first argument caps the item count. 100000 is above the 20000 released, so Finish emits
    // all of them, sorted.
    SortEngine<int> big(100000, 4, [](int a, int b) { return a < b; });
    for (int i = 0; i < 20000; ++i) big.Release((i * 7919) % 20011);
    EXPECT_EQ(big.Finish([&](int&& v) { out.push_back(v); }), kSortOk);
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
    EXPECT_EQ(out.size(), 20000u);

    SortEngine<int> capped(1500, 27, [](int a, int b) { return a < b; });
    int accepted = 0;
    // Release returns false once 1500 items are held, so 100 of the 1600 are refused. Status
    // reports kSortTooMany before Finish is called.
    for (int i = 0; i < 1600; ++i) accepted += capped.Release(i) ? 1 : 0;
    EXPECT_EQ(accepted, 1500);
    EXPECT_EQ(capped.Status(), kSortTooMany);

    // The last argument, 27 * 10, is a memory budget too small for 20 items. Finish then returns
    // kSortNoMemory and never calls the sink.
    SortEngine<int> starved(1500, 27, [](int a, int b) { return a < b; }, 27 * 10);
    for (int i = 0; i < 20; ++i) starved.Release(i);
    int emitted = 0;
    EXPECT_EQ(starved.Finish([&](int&&) { ++emitted; }), kSortNoMemory);
    EXPECT_EQ(emitted, 0);
}

TEST(SortEngine, EachItemMovesWholeToItsPlace) {
    // Many equal keys and every field its own: a name keeps its description, size and time.
    SortEngine<FileEntry> engine(100000, 27, [](const FileEntry& a, const FileEntry& b) { return EntryLess(kSortSize, a, b); });
    for (int i = 0; i < 5000; ++i) {
        const int n = (i * 7919) % 5000;
        FileEntry e = File(("f" + std::to_string(n)).c_str(), static_cast<uint32_t>(i), n % 7);
        e.description = "about " + e.name;
        ASSERT_TRUE(engine.Release(std::move(e)));
    }
    std::vector<FileEntry> out;
    // The vector overload of Finish collects the entries, and sizes must not decrease from one to
    // the next.
    ASSERT_EQ(engine.Finish(out), kSortOk);
    ASSERT_EQ(out.size(), 5000u);
    for (size_t k = 0; k < out.size(); ++k) {
        const FileEntry& e = out[k];
        EXPECT_EQ(e.description, "about " + e.name);
        EXPECT_EQ(e.size, std::stoi(e.name.substr(1)) % 7);
        if (k > 0) {
            EXPECT_LE(out[k - 1].size, e.size);
        }
    }
}

// With 12 lines, twelve steps down from 1 reach 13 and scroll top to 2. A page moves both by 11
// (13 to 24, 2 to 13), and End puts top at 50 - 12 + 1 = 39. Paging down at the end stays on 50,
// and paging up from 50 gives 39.
TEST(PanelCursor, Moves) {
    PanelPosition p{50, 1, 1};
    CursorUp(p);
    EXPECT_EQ(p.cursor, 1);
    for (int i = 0; i < 12; ++i) CursorDown(p, 12, false);
    EXPECT_EQ(p.cursor, 13);
    EXPECT_EQ(p.top, 2);
    PanelPageDown(p, 12);
    EXPECT_EQ(p.cursor, 24);
    EXPECT_EQ(p.top, 13);
    CursorEnd(p, 12);
    EXPECT_EQ(p.cursor, 50);
    EXPECT_EQ(p.top, 39);
    PanelPageDown(p, 12);
    EXPECT_EQ(p.cursor, 50);
    PanelPageUp(p, 12);
    EXPECT_EQ(p.cursor, 39);
    CursorHome(p);
    EXPECT_EQ(p.cursor, 1);
    EXPECT_EQ(p.top, 1);

    PanelPosition last{30, 20, 28};
    PanelPageDown(last, 12);
    EXPECT_EQ(last.cursor, 30);

    PanelPosition brief{50, 1, 1};
    // With the flag set, the window holds 24 entries for 12 lines, so top stays 1 until the cursor
    // passes 24.
    for (int i = 0; i < 23; ++i) CursorDown(brief, 12, true);
    EXPECT_EQ(brief.top, 1);
    CursorDown(brief, 12, true);
    EXPECT_EQ(brief.top, 2);

    PanelPosition hostile{5, 99, -3};
    // Values outside a list of five clamp so that both cursor and top land on 1.
    ClampPosition(hostile, 12, false);
    EXPECT_EQ(hostile.cursor, 1);
    EXPECT_EQ(hostile.top, 1);
}

TEST(SavedPanelState, RoundTripsAndClampsDamagedBlocks) {
    SavedPanelState s;
    s.present = true;
    s.path = "C:\\DOC\\";
    s.topName = "..";
    s.cursorName = "readme.txt";
    s.selected = {"a.txt", "makefile", "longname.c"};
    const std::vector<uint8_t> block = s.Encode();
    ASSERT_EQ(block.size(), SavedPanelState::kBlockSize);
    // Each selected name is stored in an 11-byte fixed form: the name padded to 8, then the
    // extension, with no point. The first name starts at byte 106.
    EXPECT_EQ(std::string(block.begin() + 106, block.begin() + 117), "a       txt");
    const SavedPanelState back = SavedPanelState::Decode(block.data(), block.size());
    EXPECT_EQ(back.path, s.path);
    EXPECT_EQ(back.cursorName, s.cursorName);
    EXPECT_EQ(back.selected, s.selected);

    std::vector<uint8_t> bad(SavedPanelState::kBlockSize, 0xFF);
    // An all-0xFF block decodes with every length clamped: path to 79, names to 12 and the list to
    // kMaxSelected. A buffer shorter than kBlockSize decodes as not present.
    const SavedPanelState clamped = SavedPanelState::Decode(bad.data(), bad.size());
    EXPECT_EQ(clamped.path.size(), 79u);
    EXPECT_EQ(clamped.topName.size(), 12u);
    EXPECT_EQ(clamped.selected.size(), SavedPanelState::kMaxSelected);
    EXPECT_FALSE(SavedPanelState::Decode(bad.data(), 100).present);
}

}  // namespace
}  // namespace wyn
