/*
 * Checks the dBase table reader against fixture tables held in memory: header fields, field
 * descriptors, record reads and the deleted mark, out-of-range record numbers, memo-file lookup,
 * and refusal of headers whose figures do not fit the file. Tables are opened through
 * MemoryLineSource under a fixed path, or through a Dos over a temporary folder when memo lookup
 * and file errors matter. ReadDbfRecord loads one record into the table, and DbfFieldText then
 * returns a field's stored bytes. A cross-check with the external dbview tool runs only when that
 * tool is installed. Two tests cut and flip bytes to make sure damaged input never breaks a read.
 */
#include "fm/view/dbf_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/dos/dos.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

std::string Fixture(std::string_view name) {
    // A fixture that cannot be opened gives an empty string, which OpenDbf then refuses.
    std::ifstream in(wyn::TestDataDir() + "/dbf/" + std::string(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::unique_ptr<DbfTable> FromBytes(std::string bytes, DosCode* error = nullptr) {
    // The path only names the table; the bytes all come from memory.
    return OpenDbf(std::make_unique<MemoryLineSource>(std::move(bytes)), "C:\\T.DBF", error);
}

std::string Trim(std::string s) {
    const size_t b = s.find_first_not_of(' ');
    // A field that is all blanks trims to an empty string instead of failing on npos.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

TEST(DbfTable, ReadsHeaderAndDescriptorsOfEveryFieldType) {
    auto t = FromBytes(Fixture("people.dbf"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Version(), DbfTable::kWithMemo);
    EXPECT_EQ(t->RecordCount(), 4u);
    ASSERT_EQ(t->FieldCount(), 6);
    const char* names[] = {"NAME", "AGE", "SALARY", "BORN", "MEMBER", "NOTES"};
    const char types[] = {'C', 'N', 'N', 'D', 'L', 'M'};
    const int lengths[] = {20, 3, 10, 8, 1, 10};
    // Offset 0 of a record holds its deleted mark, so the first field starts at 1. The later
    // fields follow at 21, 24, 34, 42 and 43, each start being the previous start plus the
    // previous length.
    uint32_t offset = 1;
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(t->Field(i).name, names[i - 1]);
        EXPECT_EQ(t->Field(i).type, types[i - 1]);
        EXPECT_EQ(t->Field(i).length, lengths[i - 1]);
        EXPECT_EQ(t->Field(i).offset, offset);
        offset += t->Field(i).length;
    }
    EXPECT_EQ(t->Field(3).decimals, 2);
}

TEST(DbfTable, FieldsAreTheStoredBytesAndDeletedRecordsAreMarked) {
    auto t = FromBytes(Fixture("people.dbf"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->CurrentRecord(), 0u);
    // Before any record is read, a field shows as blanks of its full length (20 for NAME).
    EXPECT_EQ(DbfFieldText(*t, 1), std::string(20, ' '));  // blank before the first read
    ASSERT_EQ(ReadDbfRecord(*t, 1), kDbfOk);
    EXPECT_EQ(DbfFieldText(*t, 1), "Ann Smith           ");
    EXPECT_EQ(DbfFieldText(*t, 2), " 34");
    EXPECT_EQ(DbfFieldText(*t, 4), "19900517");
    EXPECT_EQ(DbfFieldText(*t, 5), "T");
    EXPECT_FALSE(t->Deleted());
    ASSERT_EQ(ReadDbfRecord(*t, 2), kDbfOk);
    EXPECT_TRUE(t->Deleted());
    EXPECT_EQ(t->CurrentRecord(), 2u);
    // CP437 bytes come through unconverted.
    ASSERT_EQ(ReadDbfRecord(*t, 3), kDbfOk);
    EXPECT_EQ(Trim(DbfFieldText(*t, 1)), "Cl\x82o M\x81ller");
    // Field numbers are 1-based. Both 0 and one past the last field give an empty string, not an
    // error.
    EXPECT_EQ(DbfFieldText(*t, 0), "");
    EXPECT_EQ(DbfFieldText(*t, 7), "");
}

TEST(DbfTable, RecordNumbersOutsideTheTableChangeNothing) {
    auto t = FromBytes(Fixture("people.dbf"));
    ASSERT_EQ(ReadDbfRecord(*t, 4), kDbfOk);
    // Both 0 and RecordCount + 1 are refused, and the record read before stays current.
    EXPECT_EQ(ReadDbfRecord(*t, 5), kDbfOutOfRange);
    EXPECT_EQ(ReadDbfRecord(*t, 0), kDbfOutOfRange);
    EXPECT_EQ(t->CurrentRecord(), 4u);
    EXPECT_EQ(Trim(DbfFieldText(*t, 1)), "Dee");

    auto empty = FromBytes(Fixture("empty.dbf"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Version(), DbfTable::kPlain);
    EXPECT_EQ(empty->RecordCount(), 0u);
    // An empty table gets its own code for any record number and keeps record 0 current.
    EXPECT_EQ(ReadDbfRecord(*empty, 1), kDbfNoRecords);
    EXPECT_TRUE(empty->NoRecord());
    EXPECT_EQ(empty->CurrentRecord(), 0u);
    // With no record loaded, the field is still returned as blanks of its length (8 here).
    EXPECT_EQ(DbfFieldText(*empty, 1), std::string(8, ' '));
}

TEST(DbfTable, ManyFieldsAndALongField) {
    auto t = FromBytes(Fixture("wide.dbf"));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->FieldCount(), 31);
    ASSERT_EQ(ReadDbfRecord(*t, 2), kDbfOk);
    EXPECT_EQ(Trim(DbfFieldText(*t, 30)), "r2c30");
    // A field's text has exactly its declared length, 100 bytes here.
    EXPECT_EQ(DbfFieldText(*t, 31).size(), 100u);
    EXPECT_EQ(DbfFieldText(*t, 31).substr(0, 3), "ABC");
}

// The same values as dbview, a dBase reader of its own, prints for every record.
TEST(DbfTable, AgreesWithDbview) {
    for (const char* name : {"people.dbf", "wide.dbf"}) {
        const std::string path = wyn::TestDataDir() + "/dbf/" + name;
        // dbview's stderr is discarded. A failed run is then recognised by its exit status or by
        // empty output.
        std::FILE* p = popen(("dbview -b -t -D '" + path + "' 2>/dev/null").c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        // GTEST_SKIP returns from the test, so the remaining fixture is skipped too.
        if (pclose(p) != 0 || out.empty()) GTEST_SKIP() << "dbview is not installed";
        auto t = FromBytes(Fixture(name));
        ASSERT_TRUE(t);
        std::istringstream lines(out);
        std::string line;
        uint32_t rec = 0;
        while (std::getline(lines, line)) {
            // Every output line must match the next record, so the record count read here must
            // also equal the table's count.
            ASSERT_EQ(ReadDbfRecord(*t, ++rec), kDbfOk);
            std::vector<std::string> cols;
            std::stringstream ls(line);
            // Columns are split on ':'. cols[0] is "*" for a deleted record, and field f is in
            // cols[f].
            for (std::string c; std::getline(ls, c, ':');) cols.push_back(c);
            // A value that itself holds ':' would only add columns, hence at least, not exactly,
            // FieldCount + 1.
            ASSERT_GE(cols.size(), static_cast<size_t>(t->FieldCount()) + 1) << line;
            EXPECT_EQ(cols[0] == "*", t->Deleted()) << name << " record " << rec;
            for (int f = 1; f <= t->FieldCount(); ++f) {
                const std::string mine = Trim(DbfFieldText(*t, f));
                // dbview prints numbers in its own format, memo fields as their block number.
                if (t->Field(f).type == 'N') {
                    // A blank number counts as 0 on both sides, so stod never sees an empty
                    // string.
                    EXPECT_DOUBLE_EQ(std::stod(cols[f].empty() ? "0" : cols[f]), std::stod(mine.empty() ? "0" : mine));
                } else {
                    EXPECT_EQ(cols[f], mine) << name << " record " << rec << " field " << f;
                }
            }
        }
        EXPECT_EQ(rec, t->RecordCount());
    }
}

// Header figures that do not fit the file make it "not a table", whatever they say.
TEST(DbfTable, FiguresThatDoNotFitTheFileAreRefused) {
    const std::string good = Fixture("people.dbf");
    // Copies the good table and overwrites bytes starting at the given offset.
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::string b = good;
        for (uint8_t v : bytes) b[at++] = static_cast<char>(v);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"other version", with(0, {0x30})},
        {"too short for a header", good.substr(0, 31)},
        {"records beyond the end", with(4, {0x05, 0, 0, 0})},
        {"huge record count", with(4, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"header past the end", with(8, {0xFF, 0xFF})},
        {"header shorter than one", with(8, {0x10, 0})},
        {"record length zero", with(10, {0, 0})},
        {"fields longer than a record", with(10, {0x10, 0})},
        {"a field longer than the record", with(32 + 16, {0xFF})},
        {"cut in the last record", good.substr(0, good.size() - 10)},
        {"cut in the descriptors", good.substr(0, 100)},
    };
    for (const Case& c : cases) {
        // The error starts at a non-OK value, so the check below proves that OpenDbf set it. A
        // refused layout is reported as kDosOk, meaning not a table, rather than as a file error.
        DosCode error = kDosAccessDenied;
        EXPECT_FALSE(FromBytes(c.bytes, &error)) << c.what;
        EXPECT_EQ(error, kDosOk) << c.what;
    }
    EXPECT_TRUE(FromBytes(good));
}

TEST(DbfTable, EveryCutAndEveryChangedByteIsSafe) {
    for (const char* name : {"people.dbf", "empty.dbf", "wide.dbf"}) {
        const std::string good = Fixture(name);
        // Every third length from 0 to the whole file is tried. Records 0 through count + 1 are
        // read, covering both ends outside the range; any result is accepted as long as the read
        // returns.
        for (size_t cut = 0; cut <= good.size(); cut += 3) {
            auto t = FromBytes(good.substr(0, cut));
            if (!t) continue;
            for (uint32_t r = 0; r <= t->RecordCount() + 1; ++r) (void)ReadDbfRecord(*t, r);
        }
        for (size_t at = 0; at < std::min<size_t>(good.size(), 300); ++at) {
            std::string b = good;
            // Each of the first 300 bytes is flipped in turn with XOR 0xA5. Any table still
            // accepted must read its first records and keep every field at its declared length.
            b[at] = static_cast<char>(b[at] ^ 0xA5);
            auto t = FromBytes(b);
            if (!t) continue;
            for (uint32_t r = 1; r <= std::min<uint32_t>(t->RecordCount(), 8); ++r) {
                ASSERT_EQ(ReadDbfRecord(*t, r), kDbfOk) << name << " byte " << at;
                for (int f = 1; f <= t->FieldCount(); ++f)
                    EXPECT_EQ(DbfFieldText(*t, f).size(), t->Field(f).length);
            }
        }
    }
}

TEST(DbfTable, MemoPathAndAMissingMemoFile) {
    EXPECT_EQ(DbfMemoPath("C:\\DATA\\PEOPLE.DBF"), "C:\\DATA\\PEOPLE.DBT");
    // The dot in the folder name is not taken as an extension, so .DBT is appended instead.
    EXPECT_EQ(DbfMemoPath("C:\\DATA.X\\PEOPLE"), "C:\\DATA.X\\PEOPLE.DBT");

    test::TempDir dir;
    dir.WriteFile("people.dbf", Fixture("people.dbf"));
    Dos dos({{'C', dir.path()}}, dir.path());
    auto t = OpenDbf(dos, "people.dbf");
    ASSERT_TRUE(t);
    // The path is made full on the drive, and the case of the name is kept.
    EXPECT_EQ(t->Path(), "C:\\people.dbf");
    EXPECT_TRUE(t->MemoMissing());
    dir.WriteFile("people.dbt", Fixture("people.dbt"));
    t = OpenDbf(dos, "people.dbf");
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->MemoMissing());
    ASSERT_EQ(ReadDbfRecord(*t, 4), kDbfOk);
    // The memo field's text is the stored bytes of record 4, whether or not the memo file is
    // there.
    EXPECT_EQ(Trim(DbfFieldText(*t, 6)), "4");

    DosCode error = kDosOk;
    EXPECT_FALSE(OpenDbf(dos, "nothere.dbf", &error));
    // A missing file is reported through the error code, unlike a malformed one, which gives
    // kDosOk.
    EXPECT_EQ(error, kDosFileNotFound);
    // A read-only table is viewed all the same.
    dir.WriteFile("ro.dbf", Fixture("empty.dbf"));
    ASSERT_EQ(dos.SetAttr("ro.dbf", kAttrReadOnly), kDosOk);
    EXPECT_TRUE(OpenDbf(dos, "ro.dbf"));
}

}  // namespace
}  // namespace wyn
