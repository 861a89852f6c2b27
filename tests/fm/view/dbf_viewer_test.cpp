/*
 * Tests the dBase viewer through a headless console: fixture tables are copied into a temporary C:
 * folder, ViewDbf runs over a key script, and the captured 25 rows are compared. An idle task
 * takes the screen once the keys are used up and pushes Esc, so each View call shows the state
 * after the last key. The checks cover field names and values, the record status line and its
 * notes, paging at both ends, scrolling of the field list, cut long fields, help, files that are
 * declined, and restoring the screen beneath.
 */
#include "fm/view/dbf_viewer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/dos/dos.h"
#include "support/scripted_viewer_dialogs.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

std::string Fixture(std::string_view name) {
    std::ifstream in(wyn::TestDataDir() + "/dbf/" + std::string(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The viewer over a folder of fixtures; each key script ends with the screen
// kept as it was just before the viewer read its last key.
struct DbfHarness : test::HeadlessHost {
    test::TempDir dir;
    test::ScriptedViewerDialogs dialogs;
    ViewerSettings settings;
    // All four fixtures are written by the constructor, so each test starts from the same folder.
    ViewerContext ctx{input, dialogs, settings};
    Dos dos{{{'C', dir.path()}}, dir.path()};
    std::vector<std::string> screen;

    DbfHarness() {
        for (const char* f : {"people.dbf", "people.dbt", "empty.dbf", "wide.dbf"}) dir.WriteFile(f, Fixture(f));
        console.SetCloseWhenEmpty(false);
    }
    // Runs the viewer over keys; the screen is captured when they are used up.
    bool View(std::string_view path, std::initializer_list<uint8_t> keys) {
        for (uint8_t k : keys) console.PushKey(test::EventFor(k));
        input.AddIdleTask([this] {
            if (screen.empty())
                for (int r = 1; r <= 25; ++r) screen.push_back(console.Video().RowText(r));
            console.PushKey(test::EventFor(key::kEsc));
        });
        return ViewDbf(ctx, dos, path);
    }
    // Rows and columns are 1-based and both ends are inclusive, so Row(4, 20, 39) is 20
    // characters.
    std::string Row(int r, int c1 = 1, int c2 = 80) const { return screen.at(static_cast<size_t>(r - 1)).substr(c1 - 1, c2 - c1 + 1); }
};

std::string Status(const std::string& path, const std::string& rec, const std::string& count, std::string notes = "") {
    // The record number is right-aligned in five columns and the count left-aligned in six. For
    // example, "1" and "4" give "Record     1/4      ". rec may hold at most 5 characters and
    // count at most 6, or the subtraction wraps.
    std::string line = " " + path + "       Record " + std::string(5 - rec.size(), ' ') + rec + "/" + count +
                       std::string(6 - count.size(), ' ') + " " + notes;
    line.resize(80, ' ');
    return line;
}

TEST(DbfViewer, ShowsNamesValuesTitleAndStatus) {
    DbfHarness h;
    // The screen is filled first, so the test can show that it is back after Esc.
    h.console.Video().Fill(1, 1, 80, 25, 'x', 0x4E);
    ASSERT_TRUE(h.View("people.dbf", {}));
    EXPECT_EQ(h.Row(1), "Wyn dBase Viewer" + std::string(64, ' '));
    // Names are right-aligned to end in column 17, and values start in column 20.
    EXPECT_EQ(h.Row(4, 1, 40), "             NAME: Ann Smith            ");
    EXPECT_EQ(h.Row(5, 1, 22), "              AGE:  34");
    EXPECT_EQ(h.Row(9, 1, 30), "            NOTES:          1 ");
    // The six fields take rows 4 to 9, and the rest of the body stays blank.
    EXPECT_EQ(h.Row(10), std::string(80, ' '));
    EXPECT_EQ(h.Row(25), Status("C:\\PEOPLE.DBF", "1", "4"));
    // Left with Esc: the screen beneath is back.
    EXPECT_EQ(h.console.Video().RowText(12), std::string(80, 'x'));
    EXPECT_EQ(h.console.Video().Get(1, 1).attr, 0x4E);
}

TEST(DbfViewer, PagingThroughRecordsStopsAtBothEnds) {
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> keys;
        const char* record;
        const char* name;
        const char* notes;
    } cases[] = {
        {"PgDn", {key::kPgDn}, "2", "Bob Jones", " Deleted"},
        {"PgUp on the first", {key::kPgUp}, "1", "Ann Smith", ""},
        {"last", {key::kCtrlPgDn}, "4", "Dee", ""},
        {"PgDn on the last", {key::kCtrlPgDn, key::kPgDn}, "4", "Dee", ""},
        {"back to the first", {key::kPgDn, key::kPgDn, key::kCtrlPgUp}, "1", "Ann Smith", ""},
    };
    for (const Case& c : cases) {
        DbfHarness h;
        ASSERT_TRUE(h.View("people.dbf", c.keys));
        EXPECT_EQ(h.Row(25), Status("C:\\PEOPLE.DBF", c.record, "4", c.notes)) << c.what;
        std::string name = c.name;
        name.resize(20, ' ');
        EXPECT_EQ(h.Row(4, 20, 39), name) << c.what;
    }
}

TEST(DbfViewer, EmptyTableShowsNamesAndRecordZero) {
    DbfHarness h;
    // With no records, paging keys leave record 0 and blank values under the names.
    ASSERT_TRUE(h.View("empty.dbf", {key::kPgDn, key::kCtrlPgDn}));
    EXPECT_EQ(h.Row(4, 1, 30), "             CODE:            ");
    EXPECT_EQ(h.Row(5, 1, 30), "              QTY:            ");
    EXPECT_EQ(h.Row(25), Status("C:\\EMPTY.DBF", "0", "0"));
}

TEST(DbfViewer, FieldListScrollsAndLongFieldsAreCut) {
    DbfHarness h;
    // 19 field rows on 25 lines: Down moves the list while fields remain below.
    ASSERT_TRUE(h.View("wide.dbf", {key::kPgDn, key::kUp, key::kDown, key::kDown}));
    EXPECT_EQ(h.Row(4, 1, 25), "              F03: r2c3  ");
    // Rows 4 to 22 hold 19 fields, so F21 is the last one visible.
    EXPECT_EQ(h.Row(22, 1, 25), "              F21: r2c21 ");
    EXPECT_EQ(h.Row(25), Status("C:\\WIDE.DBF", "2", "2"));

    DbfHarness end;
    std::initializer_list<uint8_t> downs = {key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown,
                                            key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown,
                                            key::kDown, key::kDown, key::kDown};
    // Fifteen Downs are more than the 31 - 19 = 12 the list can move, so it stops early.
    ASSERT_TRUE(end.View("wide.dbf", downs));
    // 31 fields, 19 rows: the list stops with the last field on the last row.
    EXPECT_EQ(end.Row(22, 1, 20), "             LONG: A");
    // Only 59 of LONG's 100 bytes fit, in columns 20 to 78, and the last two columns stay blank.
    EXPECT_EQ(end.Row(22, 20, 80), "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFG  ");
}

TEST(DbfViewer, MissingMemoFileIsNotedHelpAndRightButton) {
    DbfHarness h;
    // Removing the .dbt before viewing makes the table open without its memo file.
    std::remove((h.dir / "people.dbt").c_str());
    ASSERT_TRUE(h.View("people.dbf", {key::kF1}));
    EXPECT_EQ(h.Row(25), Status("C:\\PEOPLE.DBF", "1", "4", " (memo file missing)"));
    // The memo field still shows its stored value when the memo file is missing.
    EXPECT_EQ(h.Row(9, 20, 29), "         1");
    EXPECT_EQ(h.dialogs.help, std::vector<int>{107});
}

TEST(DbfViewer, DeclinesFilesThatAreNotTables) {
    DbfHarness h;
    h.dir.WriteFile("notes.txt", "\x03 hello, this only starts like a table and is far too short");
    h.dir.WriteFile("short.dbf", Fixture("people.dbf").substr(0, 300));
    const Cell before = h.console.Video().Get(5, 5);
    // A file that only starts like a table, a table cut short, and a missing file are all declined
    // without a message and without touching the screen.
    EXPECT_FALSE(ViewDbf(h.ctx, h.dos, "notes.txt"));
    EXPECT_FALSE(ViewDbf(h.ctx, h.dos, "short.dbf"));
    EXPECT_FALSE(ViewDbf(h.ctx, h.dos, "missing.dbf"));
    EXPECT_EQ(h.console.Video().Get(5, 5), before);
    EXPECT_TRUE(h.dialogs.messages.empty());
}

TEST(DbfViewer, ALongPathKeepsTheRecordFiguresVisible) {
    DbfHarness h;
    std::string dos = "C:";
    std::string rel;
    for (const char* d : {"VERYLONG", "ANOTHER", "THIRDDIR", "FOURTHDI", "FIFTHDIR"}) {
        rel += std::string(d) + "/";
        h.dir.MakeDir(rel);
        dos += std::string("\\") + d;
    }
    h.dir.WriteFile(rel + "people.dbf", Fixture("people.dbf"));
    ASSERT_TRUE(h.View(dos + "\\people.dbf", {}));
    // However long the path, the record figures stay on the status row.
    EXPECT_NE(h.Row(25).find("Record     1/4"), std::string::npos) << h.Row(25);
}

}  // namespace
}  // namespace wyn
