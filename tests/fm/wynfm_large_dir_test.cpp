// WynFM started in a directory of twenty thousand files: the first screen shows
// the first names of the sorted order, the Info panel counts every entry, and
// the session record keeps its fixed layout with thousands selected.
#include <gtest/gtest.h>

#include <cstdio>
#include <span>

#include "fm/fm_fixture.h"
#include "fm/operations/wildcard_select.h"
#include "fm/panels/panel_format.h"
#include "fm/panels/panel_record.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

constexpr int kFiles = 20000;

std::string FileName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%05d.txt", i);
    return name;
}

// The name shown on a list row of the left panel.
std::string NameOnRow(FmFixture& f, int row) {
    std::string text = f.Row(row).substr(3, 12);  // after the frame, a blank and the selection mark
    return text.substr(0, text.find(' '));
}

// An Info panel value (row 5 onwards) of the right panel: the figure after the label.
std::string InfoValue(FmFixture& f, int row) {
    const std::string text = f.Row(row).substr(33, 28);
    const size_t start = text.find_first_not_of(' ', 13);
    return start == std::string::npos ? std::string() : text.substr(start, text.find_last_not_of(' ') + 1 - start);
}

// A figure as the Info panel shows it, without its alignment.
std::string Shown(const std::string& formatted) { return formatted.substr(formatted.find_first_not_of(' ')); }

TEST(WynFmLargeDirectory, ShowsCountsAndStoresEveryPartOfTwentyThousandFiles) {
    FmFixture f(wyn::TestBinaryDir(), false);
    for (int k = 0; k < kFiles; ++k) {
        const int i = static_cast<int>((int64_t{k} * 7919) % kFiles);  // created out of order
        f.dir.WriteFile(FileName(i), i % 2 ? "x" : "");
    }
    ASSERT_FALSE(f.fm->Start({}).has_value());
    Panel& a = f.fm->Active();
    ASSERT_EQ(a.mode, kPanelFiles);
    ASSERT_FALSE(a.truncated);
    const int entries = a.Count();  // the files and the configuration file written at start
    ASSERT_GE(entries, kFiles);
    int64_t bytes = 0;
    for (const FileEntry& e : a.entries) bytes += e.size;

    struct Size {
        int deviceRows, firstRow, visible;
    };
    for (const Size s : {Size{25, 4, 12}, Size{50, 4, 28}}) {
        SCOPED_TRACE(s.deviceRows);
        f.console.SetDeviceSize(80, s.deviceRows);
        f.fm->GetInput().RunIdleTasks();
        for (int k = 0; k < s.visible; ++k) EXPECT_EQ(NameOnRow(f, s.firstRow + k), FileName(k)) << "row " << k;
        EXPECT_EQ(InfoValue(f, 5), Shown(FormatSize11(entries)));
        EXPECT_EQ(InfoValue(f, 6), Shown(FormatK(bytes)));
        EXPECT_EQ(InfoValue(f, 7), "0");
    }

    // Select everything, then Ins on the first file: the Info panel counts the rest.
    ASSERT_EQ(SelectByWildcard(a, "*.*", true), entries);
    f.fm->DispatchKey(key::kIns);
    EXPECT_EQ(InfoValue(f, 7), Shown(FormatSize11(entries - 1)));
    EXPECT_EQ(InfoValue(f, 8), Shown(FormatK(bytes))) << "the first file is empty";
    f.fm->DispatchKey(key::kEnd);
    EXPECT_EQ(a.cursor, entries);
    f.fm->DispatchKey(key::kUp);
    EXPECT_EQ(a.Current()->name, FileName(kFiles - 1));

    // Leaving stores the panel records: their fields stop at 1500 entries, invariants kept.
    f.RunKeys();
    PanelRecord r;
    DecodePanelRecord(std::span<const uint8_t, PanelRecord::kSize>(f.fm->Session().activePanel), r);
    EXPECT_EQ(r.count, PanelRecord::kMaxEntries);
    EXPECT_EQ(r.cursor, PanelRecord::kMaxEntries);
    EXPECT_GE(r.topIndex, 1);
    EXPECT_LE(r.topIndex, r.cursor);
    EXPECT_EQ(r.selectedCount, PanelRecord::kMaxEntries);
    EXPECT_EQ(r.path, "C:\\");
}

}  // namespace
}  // namespace wyn
