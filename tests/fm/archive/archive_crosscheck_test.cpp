// Lists every fixture with an independent tool (unzip, arj, lhasa, nomarch) and
// compares names, sizes and dates with our readers. Skipped when a tool is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fm/archive/archive_fixture.h"
#include "fm/archive/arj_directory.h"
#include "fm/archive/lzh_directory.h"
#include "fm/archive/pak_directory.h"
#include "fm/archive/zip_directory.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::ArchiveFixturePath;

bool HaveTool(const std::string& tool) {
    // Asks the shell with "command -v" whether the tool can be run. All output is dropped and only
    // a zero exit status counts as found. The name goes into the command as it is, so it must be
    // one plain word.
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs the command with its error output dropped and splits what it prints at '\n'. Every '\r' is
// dropped, so CRLF listings split like LF ones. The exit status is not looked at. If popen fails
// the list is empty, and Compare's count check then fails unless ours is empty too.
std::vector<std::string> RunLines(const std::string& command) {
    std::vector<std::string> lines;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (p == nullptr) return lines;
    std::string line;
    int c;
    while ((c = std::fgetc(p)) != EOF) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line.push_back(static_cast<char>(c));
        }
    }
    // Keeps a last line that has no newline after it.
    if (!line.empty()) lines.push_back(line);
    pclose(p);
    return lines;
}

// The first n blank- or tab-separated words of a tool's listing line; rest gets what
// follows the single blank after the last of them (a name may hold blanks).
// Fewer words than n: an empty result.
std::vector<std::string> Words(std::string_view line, size_t n, std::string* rest = nullptr) {
    std::vector<std::string> words;
    size_t i = 0;
    while (words.size() < n) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Running out of text before the n-th word throws away the words already found, so callers
        // only need to test for an empty result.
        if (i == line.size()) return {};
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        words.emplace_back(line.substr(start, i - start));
    }
    // Example: Words("a  b c d", 2, &rest) gives {"a", "b"} and stops on the blank after "b", so
    // rest is "c d". With two blanks there, rest would begin with a blank.
    if (rest != nullptr) *rest = i < line.size() ? std::string(line.substr(i + 1)) : std::string();
    return words;
}

// True when text has the form of pattern, where 'd' stands for any digit and
// every other character for itself ("dd-dd-dd" for a date).
bool HasShape(std::string_view text, std::string_view pattern) {
    if (text.size() != pattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) return false;
    }
    return true;
}

// Only non-empty runs of ASCII digits pass, with no sign, so the stoll and stoi calls below see
// digits alone.
bool IsNumber(std::string_view text) { return !text.empty() && HasShape(text, std::string(text.size(), 'd')); }

// Used only on pieces that IsNumber or HasShape has already checked.
int Number(std::string_view text) { return std::stoi(std::string(text)); }

// What both listings must agree on. Fields a tool does not show stay -1.
struct Row {
    std::string name;
    // The tool side leaves a field at -1 when its listing does not show it. Our side fills every
    // field from the entry.
    long long uncompressed = -1, compressed = -1;
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
};

// Puts names into one form before they are compared: ASCII letters are lowered and '\' becomes
// '/'. Our LZH name "SUB\NOTE.TXT" and a listed "sub/note.txt" then compare equal.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '\\') c = '/';
    }
    return s;
}

// Rows are matched by position, so both sides must list members in archive order. ASSERT_EQ on the
// count returns from Compare alone: a count mismatch skips the fields of that fixture, and the
// caller's loop goes on to the next one.
void Compare(const std::vector<Row>& tool, const std::vector<Row>& ours) {
    ASSERT_EQ(tool.size(), ours.size());
    for (size_t i = 0; i < tool.size(); ++i) {
        const Row& t = tool[i];
        const Row& o = ours[i];
        SCOPED_TRACE(t.name);
        EXPECT_EQ(Lower(t.name), Lower(o.name));
        // Only the tool's value can be a wildcard. A negative value there accepts anything of
        // ours; for example, an hour of -1 from lhasa accepts any hour.
        auto same = [](long long a, long long b) { return a < 0 || a == b; };
        EXPECT_TRUE(same(t.uncompressed, o.uncompressed)) << t.uncompressed << " vs " << o.uncompressed;
        EXPECT_TRUE(same(t.compressed, o.compressed)) << t.compressed << " vs " << o.compressed;
        EXPECT_TRUE(same(t.year, o.year)) << t.year << " vs " << o.year;
        EXPECT_TRUE(same(t.month, o.month));
        EXPECT_TRUE(same(t.day, o.day));
        EXPECT_TRUE(same(t.hour, o.hour));
        EXPECT_TRUE(same(t.minute, o.minute));
        EXPECT_TRUE(same(t.second, o.second));
    }
}

// Works for any entry type with name, uncompressedSize and a stamp holding year to second. The
// compressed size comes in as an argument, and every caller passes the entry's compressedSize.
template <class E>
Row OurRow(const E& e, long long compressed) {
    Row r;
    r.name = e.name;
    r.uncompressed = e.uncompressedSize;
    r.compressed = compressed;
    r.year = e.stamp.year;
    r.month = e.stamp.month;
    r.day = e.stamp.day;
    r.hour = e.stamp.hour;
    r.minute = e.stamp.minute;
    r.second = e.stamp.second;
    return r;
}

// Level 2 stores Unix times; both sides must show them in the same zone.
class ArchiveCrossCheck : public ::testing::Test {
    // Constructed before each test body and destroyed after it, so the zone it holds covers both
    // the tool runs and our readers.
    test::UtcZone utc_;
};

TEST_F(ArchiveCrossCheck, ZipAgainstUnzip) {
    if (!HaveTool("unzip")) GTEST_SKIP() << "unzip is not installed; cross-check skipped";
    // -rw-r--r--  3.0 unx       80 t-       47 defN 20210304.050608 README.TXT
    for (const char* file : {"basic.zip", "stored.zip", "emptyfirst.zip", "longcomment.zip", "stream.zip"}) {
        SCOPED_TRACE(file);
        std::vector<Row> tool;
        // -Zl gives zipinfo's long listing with packed sizes, and -T prints times as
        // yyyymmdd.hhmmss. The path is put in single quotes for the shell.
        for (const std::string& l : RunLines("unzip -Zl -T '" + ArchiveFixturePath(file) + "'")) {
            std::string name;
            // For the sample line above, the eight words are the mode, "3.0", "unx", "80", "t-",
            // "47", "defN" and the time, and rest is the name. So w[3] is the size unpacked and
            // w[5] the packed one.
            const std::vector<std::string> w = Words(l, 8, &name);
            // Header and total lines fail these shape tests and are skipped, leaving only member
            // lines.
            if (w.empty() || !IsNumber(w[3]) || !IsNumber(w[5]) || !HasShape(w[7], "dddddddd.dddddd")) continue;
            const std::string_view t = w[7];
            Row r;
            r.uncompressed = std::stoll(w[3]);
            r.compressed = std::stoll(w[5]);
            // "20210304.050608" gives year 2021, month 3 and day 4, then, past the dot at index 8,
            // hour 5, minute 6 and second 8.
            r.year = Number(t.substr(0, 4)), r.month = Number(t.substr(4, 2)), r.day = Number(t.substr(6, 2));
            r.hour = Number(t.substr(9, 2)), r.minute = Number(t.substr(11, 2)), r.second = Number(t.substr(13, 2));
            r.name = name;
            tool.push_back(r);
        }
        HostFileSource src;
        ASSERT_EQ(src.Open(ArchiveFixturePath(file)), kDosOk);
        std::vector<Row> ours;
        for (const ZipEntry& e : ReadZipDirectory(src).entries) ours.push_back(OurRow(e, e.compressedSize));
        Compare(tool, ours);
    }
}

TEST_F(ArchiveCrossCheck, ArjAgainstArj) {
    if (!HaveTool("arj")) GTEST_SKIP() << "arj is not installed; cross-check skipped";
    // 001) SUB/NOTE.TXT      then, after any comment lines:
    //  11 MS-DOS            6          6 1.000 10-07-15 12:30:00 ...
    // basic.arj was made in DOS mode, unix.arj with Unix times and modes.
    for (const char* file : {"basic.arj", "unix.arj"}) {
    SCOPED_TRACE(file);
    HostFileSource src;
    ASSERT_EQ(src.Open(ArchiveFixturePath(file)), kDosOk);
    std::vector<Row> tool;
    for (const std::string& l : RunLines("arj v '" + ArchiveFixturePath(file) + "'")) {
        // A line of three digits, ')' and a blank starts a new row that holds only the name:
        // everything after those five characters.
        if (l.size() > 5 && HasShape(std::string_view(l).substr(0, 5), "ddd) ")) {
            tool.push_back(Row{.name = l.substr(5)});
            continue;
        }
        // Only the first data line after a name fills its row. Once the size is set, later lines
        // such as comments are skipped until the next name, and so is anything before the first
        // name.
        if (tool.empty() || tool.back().uncompressed >= 0) continue;
        // For the sample "11 MS-DOS 6 6 1.000 10-07-15 12:30:00", the words are version, host,
        // size unpacked, packed size, ratio, date and time.
        const std::vector<std::string> w = Words(l, 7);
        if (w.empty() || !IsNumber(w[0]) || !IsNumber(w[2]) || !IsNumber(w[3]) || !HasShape(w[5], "dd-dd-dd") ||
            !HasShape(w[6], "dd:dd:dd")) {
            continue;
        }
        Row& r = tool.back();
        r.uncompressed = std::stoll(w[2]);
        r.compressed = std::stoll(w[3]);
        const std::string_view d = w[5], t = w[6];
        // The date is yy-mm-dd: "10-07-15" gives year 10, month 7 and day 15, which is matched
        // against our 2010 after the % 100 below.
        r.year = Number(d.substr(0, 2)), r.month = Number(d.substr(3, 2)), r.day = Number(d.substr(6, 2));
        r.hour = Number(t.substr(0, 2)), r.minute = Number(t.substr(3, 2)), r.second = Number(t.substr(6, 2));
    }
    const ArjDirectory dir = ReadArjDirectory(src);
    std::vector<Row> ours;
    // entries[0] is the main header, which the arj listing does not show as a member. Skipping it
    // keeps both lists aligned by position.
    for (size_t i = 1; i < dir.entries.size(); ++i) {  // after the main header
        Row r = OurRow(dir.entries[i], dir.entries[i].compressedSize);
        r.year %= 100;  // arj shows two digits
        ours.push_back(r);
    }
    Compare(tool, ours);
    }
}

TEST_F(ArchiveCrossCheck, LzhAgainstLhasa) {
    if (!HaveTool("lhasa")) GTEST_SKIP() << "lhasa is not installed; cross-check skipped";
    // [generic]                   47      80  58.8% -lh5- 8c6c Mar  4  2021 readme.txt
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    for (const char* file : {"level0.lzh", "level1.lzh", "level2.lzh"}) {
        SCOPED_TRACE(file);
        std::vector<Row> tool;
        for (const std::string& l : RunLines("lhasa v '" + ArchiveFixturePath(file) + "'")) {
            std::string name;
            // For the sample line above, the nine words are the "[generic]" tag, packed size 47,
            // size 80, ratio, method, CRC, month, day and year, and rest is the name.
            const std::vector<std::string> w = Words(l, 9, &name);
            if (w.empty() || w[0].front() != '[' || w[0].back() != ']' || !IsNumber(w[1]) || !IsNumber(w[2]) ||
                w[6].size() != 3 || months.find(w[6]) == std::string::npos || !IsNumber(w[7]) || !HasShape(w[8], "dddd")) {
                continue;
            }
            // This listing shows no time, so hour, minute and second stay -1 and only the date is
            // compared.
            Row r;
            r.compressed = std::stoll(w[1]);
            r.uncompressed = std::stoll(w[2]);
            r.month = static_cast<int>(months.find(w[6]) / 3 + 1);
            r.day = Number(w[7]);
            r.year = Number(w[8]);
            r.name = name;
            tool.push_back(r);
        }
        HostFileSource src;
        ASSERT_EQ(src.Open(ArchiveFixturePath(file)), kDosOk);
        std::vector<Row> ours;
        for (const LzhEntry& e : ReadLzhDirectory(src).entries) ours.push_back(OurRow(e, e.compressedSize));
        // Level 1 counts its extended headers in the stored compressed size; lhasa does not.
        for (size_t i = 0; i < tool.size() && i < ours.size(); ++i) {
            // Clearing the tool's packed size on every row makes Compare skip that field for
            // level1.lzh alone. In the directory test's table, level1.lzh stores 52 for README.TXT
            // where the other levels store 47.
            if (file == std::string("level1.lzh")) tool[i].compressed = -1;
        }
        Compare(tool, ours);
    }
}

TEST_F(ArchiveCrossCheck, ArcAgainstNomarch) {
    if (!HaveTool("nomarch")) GTEST_SKIP() << "nomarch is not installed; cross-check skipped";
    // data.bin     	3 (Packed)	        6       300  1999-12-31 23:59  24A6
    for (const char* file : {"basic.arc", "empty1st.arc", "method1.arc"}) {
        SCOPED_TRACE(file);
        std::vector<Row> tool;
        for (const std::string& l : RunLines("nomarch -lv '" + ArchiveFixturePath(file) + "'")) {
            std::string rest;
            // The eight words run from the name to the CRC. rest must be empty, so a line with
            // anything after the CRC, or a name holding a blank, is skipped. In the sample, the
            // words are "data.bin", 3, "(Packed)", packed size 6, size 300, date, time and "24A6".
            const std::vector<std::string> w = Words(l, 8, &rest);
            if (w.empty() || !rest.empty() || !IsNumber(w[1]) || w[2].front() != '(' || w[2].back() != ')' ||
                !IsNumber(w[3]) || !IsNumber(w[4]) || !HasShape(w[5], "dddd-dd-dd") || !HasShape(w[6], "dd:dd")) {
                continue;
            }
            const std::string_view d = w[5], t = w[6];
            Row r;
            r.name = w[0];
            r.compressed = std::stoll(w[3]);
            r.uncompressed = std::stoll(w[4]);
            // "1999-12-31" gives year 1999, month 12 and day 31 from offsets 0, 5 and 8.
            r.year = Number(d.substr(0, 4)), r.month = Number(d.substr(5, 2)), r.day = Number(d.substr(8, 2));
            // No seconds are shown, so second stays -1 and kData's 58 seconds are not compared.
            r.hour = Number(t.substr(0, 2)), r.minute = Number(t.substr(3, 2));
            tool.push_back(r);
        }
        HostFileSource src;
        ASSERT_EQ(src.Open(ArchiveFixturePath(file)), kDosOk);
        std::vector<Row> ours;
        for (const PakEntry& e : ReadPakDirectory(src).entries) ours.push_back(OurRow(e, e.compressedSize));
        Compare(tool, ours);
    }
}

}  // namespace
}  // namespace wyn
