// Lists every fixture with an independent tool (unzip, arj, lhasa, nomarch) and
// compares names, sizes and dates with our readers. Skipped when a tool is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fm/archive/archive_fixture.h"
#include "fm/archive/arj_directory.h"
#include "fm/archive/lzh_directory.h"
#include "fm/archive/pak_directory.h"
#include "fm/archive/zip_directory.h"

namespace wyn {
namespace {

using testing::ArchiveFixturePath;

bool HaveTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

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
    if (!line.empty()) lines.push_back(line);
    pclose(p);
    return lines;
}

// What both listings must agree on. Fields a tool does not show stay -1.
struct Row {
    std::string name;
    long long uncompressed = -1, compressed = -1;
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
};

std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '\\') c = '/';
    }
    return s;
}

void Compare(const std::vector<Row>& tool, const std::vector<Row>& ours) {
    ASSERT_EQ(tool.size(), ours.size());
    for (size_t i = 0; i < tool.size(); ++i) {
        const Row& t = tool[i];
        const Row& o = ours[i];
        SCOPED_TRACE(t.name);
        EXPECT_EQ(Lower(t.name), Lower(o.name));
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
class UtcZone : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz, had_ = true;
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    void TearDown() override {
        if (had_) {
            setenv("TZ", saved_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::string saved_;
    bool had_ = false;
};

using ArchiveCrossCheck = UtcZone;

TEST_F(ArchiveCrossCheck, ZipAgainstUnzip) {
    if (!HaveTool("unzip")) GTEST_SKIP() << "unzip is not installed; cross-check skipped";
    // -rw-r--r--  3.0 unx       80 t-       47 defN 20210304.050608 README.TXT
    const std::regex line(R"(^\S+\s+\S+\s+\S+\s+(\d+)\s+\S+\s+(\d+)\s+\S+\s+(\d{4})(\d\d)(\d\d)\.(\d\d)(\d\d)(\d\d) (.*)$)");
    for (const char* file : {"basic.zip", "stored.zip", "emptyfirst.zip", "longcomment.zip", "stream.zip"}) {
        SCOPED_TRACE(file);
        std::vector<Row> tool;
        for (const std::string& l : RunLines("unzip -Zl -T '" + ArchiveFixturePath(file) + "'")) {
            std::smatch m;
            if (!std::regex_match(l, m, line)) continue;
            Row r;
            r.uncompressed = std::stoll(m[1]);
            r.compressed = std::stoll(m[2]);
            r.year = std::stoi(m[3]), r.month = std::stoi(m[4]), r.day = std::stoi(m[5]);
            r.hour = std::stoi(m[6]), r.minute = std::stoi(m[7]), r.second = std::stoi(m[8]);
            r.name = m[9];
            tool.push_back(r);
        }
        HostFileSource src;
        ASSERT_EQ(src.Open(ArchiveFixturePath(file)), 0);
        std::vector<Row> ours;
        for (const ZipEntry& e : ReadZipDirectory(src).entries) ours.push_back(OurRow(e, e.compressedSize));
        Compare(tool, ours);
    }
}

TEST_F(ArchiveCrossCheck, ArjAgainstArj) {
    if (!HaveTool("arj")) GTEST_SKIP() << "arj is not installed; cross-check skipped";
    // 001) SUB/NOTE.TXT      then, after any comment lines:
    //  11 MS-DOS            6          6 1.000 10-07-15 12:30:00 ...
    const std::regex nameLine(R"(^\d{3}\) (.*)$)");
    const std::regex statLine(R"(^\s*\d+ \S+\s+(\d+)\s+(\d+)\s+\S+\s+(\d\d)-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d).*$)");
    // basic.arj was made in DOS mode, unix.arj with Unix times and modes.
    for (const char* file : {"basic.arj", "unix.arj"}) {
    SCOPED_TRACE(file);
    HostFileSource src;
    ASSERT_EQ(src.Open(ArchiveFixturePath(file)), 0);
    std::vector<Row> tool;
    for (const std::string& l : RunLines("arj v '" + ArchiveFixturePath(file) + "'")) {
        std::smatch m;
        if (std::regex_match(l, m, nameLine)) {
            tool.push_back(Row{.name = m[1]});
        } else if (!tool.empty() && tool.back().uncompressed < 0 && std::regex_match(l, m, statLine)) {
            Row& r = tool.back();
            r.uncompressed = std::stoll(m[1]);
            r.compressed = std::stoll(m[2]);
            r.year = std::stoi(m[3]), r.month = std::stoi(m[4]), r.day = std::stoi(m[5]);
            r.hour = std::stoi(m[6]), r.minute = std::stoi(m[7]), r.second = std::stoi(m[8]);
        }
    }
    const ArjDirectory dir = ReadArjDirectory(src);
    std::vector<Row> ours;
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
    const std::regex line(R"(^\[\S+\]\s+(\d+)\s+(\d+)\s+\S+\s+-\S+-\s+\S+\s+(\w{3})\s+(\d+)\s+(\d{4}) (.*)$)");
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    for (const char* file : {"level0.lzh", "level1.lzh", "level2.lzh"}) {
        SCOPED_TRACE(file);
        std::vector<Row> tool;
        for (const std::string& l : RunLines("lhasa v '" + ArchiveFixturePath(file) + "'")) {
            std::smatch m;
            if (!std::regex_match(l, m, line)) continue;
            Row r;
            r.compressed = std::stoll(m[1]);
            r.uncompressed = std::stoll(m[2]);
            r.month = static_cast<int>(months.find(m[3].str()) / 3 + 1);
            r.day = std::stoi(m[4]);
            r.year = std::stoi(m[5]);
            r.name = m[6];
            tool.push_back(r);
        }
        HostFileSource src;
        ASSERT_EQ(src.Open(ArchiveFixturePath(file)), 0);
        std::vector<Row> ours;
        for (const LzhEntry& e : ReadLzhDirectory(src).entries) ours.push_back(OurRow(e, e.compressedSize));
        // Level 1 counts its extended headers in the stored compressed size; lhasa does not.
        for (size_t i = 0; i < tool.size() && i < ours.size(); ++i) {
            if (file == std::string("level1.lzh")) tool[i].compressed = -1;
        }
        Compare(tool, ours);
    }
}

TEST_F(ArchiveCrossCheck, ArcAgainstNomarch) {
    if (!HaveTool("nomarch")) GTEST_SKIP() << "nomarch is not installed; cross-check skipped";
    // data.bin     	3 (Packed)	        6       300  1999-12-31 23:59  24A6
    const std::regex line(R"(^(\S+)\s+\d+ \(\w+\)\s+(\d+)\s+(\d+)\s+(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d)\s+\S+$)");
    for (const char* file : {"basic.arc", "empty1st.arc", "method1.arc"}) {
        SCOPED_TRACE(file);
        std::vector<Row> tool;
        for (const std::string& l : RunLines("nomarch -lv '" + ArchiveFixturePath(file) + "'")) {
            std::smatch m;
            if (!std::regex_match(l, m, line)) continue;
            Row r;
            r.name = m[1];
            r.compressed = std::stoll(m[2]);
            r.uncompressed = std::stoll(m[3]);
            r.year = std::stoi(m[4]), r.month = std::stoi(m[5]), r.day = std::stoi(m[6]);
            r.hour = std::stoi(m[7]), r.minute = std::stoi(m[8]);
            tool.push_back(r);
        }
        HostFileSource src;
        ASSERT_EQ(src.Open(ArchiveFixturePath(file)), 0);
        std::vector<Row> ours;
        for (const PakEntry& e : ReadPakDirectory(src).entries) ours.push_back(OurRow(e, e.compressedSize));
        Compare(tool, ours);
    }
}

}  // namespace
}  // namespace wyn
