/*
 * Tests a DIR-style listing command on a scripted drive. ParseVexaOptions merges the options in
 * the DIRCMD text with the command's own, and the command's options win. VexaList writes through
 * VexaOutput: its line callback takes each finished line, and its more callback shows the pause
 * prompt and returns the key that answers it. The fixture builds one small drive, stamps its
 * entries with packed DOS dates and times, and collects the lines each command produces. The cases
 * cover the header, aligned columns and totals, DESCRIPT.ION descriptions, sort orders, wide and
 * brief layouts, paging and its stop keys, the usage text and errors.
 */
#include "fm/shell/vexa.h"

#include <gtest/gtest.h>


#include "platform/dos/dos.h"
#include "platform/environment.h"
#include "tests/fm/shell_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Packs a date in the FAT layout: years since 1980 from bit 9, the month from bit 5 and the day in
// the low five bits. For example, Date(1994, 3, 15) = 14 << 9 | 3 << 5 | 15 = 7168 + 96 + 15 =
// 7279.
constexpr uint16_t Date(int y, int m, int d) { return static_cast<uint16_t>((y - 1980) << 9 | m << 5 | d); }
// Hours from bit 11 and minutes from bit 5, with seconds left at zero. For example, Time(12, 30) =
// 24576 + 960 = 25536.
constexpr uint16_t Time(int h, int m) { return static_cast<uint16_t>(h << 11 | m << 5); }

TEST(VexaOptions, CommandOptionsComeAfterDircmdAndUnknownLettersJoinThePath) {
    struct Case {
        const char* dircmd;
        const char* command;
        bool pause, wide, brief;
        uint8_t key, reverse;
        const char* path;
        bool run;
    };
    // Sort keys map N to 1, S to 2, E to 3 and D to 4, and a hyphen sets reverse to 2. A command's
    // /OS replaces DIRCMD's /O-D entirely, including its reverse. Letters that are not options
    // join the path: /X gives "X", the X of /OXabc is dropped and "abc" is kept, and separate
    // words join as "AB". /? clears run. A command word carrying a directory still counts as the
    // command, leaving "*.TXT".
    const Case cases[] = {
        {"/p", "DIR /-p", false, false, false, 0, 0, "", true},
        {"/p /w", "dir", true, true, false, 0, 0, "", true},
        {"", "DIR/W/B", false, true, true, 0, 0, "", true},
        {"", "DIR /X", false, false, false, 0, 0, "X", true},
        {"", "DIR /-x", false, false, false, 0, 0, "x", true},
        {"", "DIR SUB\\ /ON", false, false, false, 1, 0, "SUB\\", true},
        {"/O-D", "DIR", false, false, false, 4, 2, "", true},
        {"/O-D", "DIR /OS", false, false, false, 2, 0, "", true},
        {"", "DIR /OXabc", false, false, false, 0, 0, "abc", true},
        {"", "DIR /o-e", false, false, false, 3, 2, "", true},
        {"", "DIR A B", false, false, false, 0, 0, "AB", true},
        {"", "DIR /?", false, false, false, 0, 0, "", false},
        {"", "C:\\BIN\\DIR *.TXT", false, false, false, 0, 0, "*.TXT", true},
    };
    for (const Case& c : cases) {
        const VexaOptions o = ParseVexaOptions(c.dircmd, c.command);
        const std::string what = std::string(c.dircmd) + " | " + c.command;
        EXPECT_EQ(o.pause, c.pause) << what;
        EXPECT_EQ(o.wide, c.wide) << what;
        EXPECT_EQ(o.brief, c.brief) << what;
        EXPECT_EQ(o.sortKey, c.key) << what;
        EXPECT_EQ(o.reverse, c.reverse) << what;
        EXPECT_EQ(o.path, c.path) << what;
        EXPECT_EQ(o.run, c.run) << what;
        // Every parse gives the same search attributes, whatever the options.
        EXPECT_EQ(o.searchAttributes, 0x3D);
    }
    // A 200-character path is cut to 127 characters.
    EXPECT_EQ(ParseVexaOptions("", "DIR " + std::string(200, 'A')).path.size(), 127u);
}

// Drive C: named MYVOLUME1 (label "MYVOLUME.1"), current directory the root:
//   SUB\          one.txt, two.txt, three.dat, DESCRIPT.ION describing ONE.TXT
//   alpha.doc     5 bytes
//   zeta.txt      1234 bytes
//   .secret       hidden
class VexaListing : public ::testing::Test {
protected:
    VexaListing() : tree("MYVOLUME1") {
        tree.File("SUB/one.txt", "1");
        tree.File("SUB/two.txt", "22");
        tree.File("SUB/three.dat", "333");
        tree.File("SUB/DESCRIPT.ION", "ONE.TXT The first file\r\nZETA.TXT not this directory\r\n");
        tree.File("alpha.doc", "12345");
        tree.File("zeta.txt", std::string(1234, 'z'));
        tree.File(".secret", "x");
        Stamp("C:\\SUB\\ONE.TXT", Date(1994, 3, 15), Time(0, 5));
        Stamp("C:\\SUB\\TWO.TXT", Date(2001, 12, 1), Time(12, 30));
        Stamp("C:\\SUB\\THREE.DAT", Date(1999, 1, 31), Time(13, 5));
        Stamp("C:\\ALPHA.DOC", Date(1995, 6, 7), Time(8, 9));
        Stamp("C:\\ZETA.TXT", Date(1993, 10, 11), Time(23, 59));
        // SUB gets its own stamp, which its Sub-Dir line shows.
        Stamp("C:\\SUB", Date(1996, 2, 29), Time(11, 0));
    }
    void Stamp(const char* path, uint16_t date, uint16_t time) {
        ASSERT_EQ(tree.dos().SetStamp(path, DosStamp{date, time}), kDosOk) << path;
    }
    // Collects every line, and the more prompt as a line of its own. Each prompt counts in mores
    // and returns the next key in keys, or a space once keys is empty, so a test with no keys
    // pages to the end. keys and mores live in the fixture and persist between calls.
    std::vector<std::string> List(std::string_view command, int rows = 25) {
        std::vector<std::string> lines;
        VexaOutput out;
        out.screenRows = rows;
        out.line = [&](std::string_view l) { lines.emplace_back(l); };
        out.more = [&](std::string_view prompt) -> uint8_t {
            lines.emplace_back(prompt);
            ++mores;
            if (keys.empty()) return ' ';
            const uint8_t k = static_cast<uint8_t>(keys.front());
            keys.erase(0, 1);
            return k;
        };
        VexaList(tree.dos(), env, command, out);
        return lines;
    }
    // Checks the free-space line's form and drops it (the figure changes as others use the disk).
    static void DropFreeLine(std::vector<std::string>& lines) {
        ASSERT_FALSE(lines.empty());
        const std::string& line = lines.back();
        // The line must be leading spaces, then only digits, then " bytes free." as its last 12
        // characters, and at least 24 characters in all.
        const size_t digits = line.find_first_not_of(' ');
        const size_t text = line.find(" bytes free.");
        EXPECT_TRUE(digits != std::string::npos && text != std::string::npos && text > digits &&
                    line.find_first_not_of("0123456789", digits) == text && text + 12 == line.size())
            << line;
        EXPECT_GE(lines.back().size(), 24u);
        lines.pop_back();
    }

    test::DriveTree tree;
    Environment env;
    std::string keys;
    int mores = 0;
};

TEST_F(VexaListing, NormalListingOfTheRootShowsLabelSortedEntriesAndTotals) {
    // The hidden .secret is left out. SUB counts as a file of zero bytes, so the total is 5 + 1234
    // = 1239 bytes in 3 files.
    std::vector<std::string> lines = List("DIR /ON");
    DropFreeLine(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         " Volume in drive C is MYVOLUME1.",
                         " Wyn Directory of C:\\",
                         "",
                         "SUB            Sub-Dir 02/29/96  11:00a  ",
                         "alpha.doc            5 06/07/95  08:09a  ",
                         "zeta.txt          1234 10/11/93  11:59p  ",
                         "        1239 bytes in 3 files.",
                     }));
}

TEST_F(VexaListing, TrailingBackslashListsTheContentsWithTheirDescriptions) {
    // Only SUB's DESCRIPT.ION is read. ONE.TXT gets its text from column 41, and the ZETA.TXT
    // line, naming a file outside SUB, shows nowhere. /o-n puts two before one, and 00:05 prints
    // as 12:05a.
    std::vector<std::string> lines = List("dir sub\\*.txt /o-n");
    DropFreeLine(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         " Volume in drive C is MYVOLUME1.",
                         " Wyn Directory of C:\\SUB\\",
                         "",
                         "two.txt              2 12/01/01  12:30p  ",
                         "one.txt              1 03/15/94  12:05a  The first file",
                         "           3 bytes in 2 files.",
                     }));
}

// A long name is described under itself in quotes, or under its alias as older
// files have it; the listing itself names both by their aliases.
TEST_F(VexaListing, LongNamesTakeTheirQuotedOrAliasLines) {
    tree.File("LONG/My Report.txt", "1");
    tree.File("LONG/Old Notes.txt", "22");
    tree.File("LONG/Ærø notes.txt", "333");
    tree.File("LONG/DESCRIPT.ION",
              "\"My Report.txt\" quarterly figures\r\nOLDNOT~1.TXT kept from before\r\n"
              "\"Ærø notes.txt\" island\r\nMYREPO~1.TXT a later alias line\r\n");
    std::vector<std::string> lines = List("DIR LONG\\*.TXT /ON");
    DropFreeLine(lines);
    ASSERT_EQ(lines.size(), 7u);
    // The sizes tell the files apart: 1 "My Report.txt", 2 "Old Notes.txt", 3 "Ærø notes.txt".
    const std::string texts[] = {"quarterly figures", "kept from before", "island"};
    for (size_t i = 3; i < 6; ++i) {
        ASSERT_GE(lines[i].size(), 41u) << lines[i];
        const int size = std::stoi(lines[i].substr(13, 9));
        ASSERT_TRUE(size >= 1 && size <= 3) << lines[i];
        EXPECT_EQ(lines[i].substr(41), texts[size - 1]) << lines[i];
        EXPECT_NE(lines[i].find('~'), std::string::npos) << "the listing names the alias: " << lines[i];
    }
}

TEST_F(VexaListing, WithoutABackslashTheDirectoryEntryItselfIsListed) {
    // With no backslash the directory entry itself is listed, and one entry prints the singular "1
    // file".
    std::vector<std::string> lines = List("DIR SUB");
    DropFreeLine(lines);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "SUB            Sub-Dir 02/29/96  11:00a  ");
    EXPECT_EQ(lines[4], "           0 bytes in 1 file.");
}

TEST_F(VexaListing, DotDotAndTheDriveAloneMeanContents) {
    // After the change, C: alone lists the current directory, including . and ..; /B prints names
    // in lower case. Then .. lists the root, where .secret stays hidden.
    ASSERT_EQ(tree.dos().ChangeDir("C:\\SUB"), kDosOk);
    std::vector<std::string> here = List("DIR C: /B /ON");
    EXPECT_EQ(here, (std::vector<std::string>{".", "..", "descript.ion", "one.txt", "three.dat", "two.txt"}));
    std::vector<std::string> up = List("DIR .. /B /ON");
    EXPECT_EQ(up, (std::vector<std::string>{"SUB", "alpha.doc", "zeta.txt"}));
}

TEST_F(VexaListing, TimesUseATwelveHourClock) {
    std::vector<std::string> lines = List("DIR SUB\\ /OD");
    DropFreeLine(lines);
    std::vector<std::string> times;
    // Skips . and .. and keeps columns 0 to 12 for the name and 33 to 38 for the time.
    // DESCRIPT.ION holds 24 + 29 = 53 bytes, so the total is 1 + 2 + 3 + 53 = 59 over six entries,
    // counting . and .. as zero.
    for (size_t i = 3; i + 1 < lines.size(); ++i)
        if (lines[i][0] != '.') times.push_back(lines[i].substr(0, 13) + lines[i].substr(33, 6));
    // DESCRIPT.ION has the stamp of its writing: last by date.
    ASSERT_EQ(times.size(), 4u);
    // 00:05 prints as 12:05a, 13:05 as 01:05p, and noon as 12:30p.
    EXPECT_EQ(times[0], "one.txt      12:05a");
    EXPECT_EQ(times[1], "three.dat    01:05p");
    EXPECT_EQ(times[2], "two.txt      12:30p");
    EXPECT_EQ(lines.back(), "          59 bytes in 6 files.");
}

TEST_F(VexaListing, SortKeysOrderBySizeExtensionAndDate) {
    struct Case {
        const char* command;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"DIR SUB\\*.* /B /OS", {".", "..", "one.txt", "two.txt", "three.dat", "descript.ion"}},
        {"DIR SUB\\*.* /B /O-S", {"descript.ion", "three.dat", "two.txt", "one.txt", ".", ".."}},
        {"DIR SUB\\*.* /B /OE", {".", "..", "three.dat", "descript.ion", "one.txt", "two.txt"}},
        {"DIR SUB\\*.T* /B /O-D", {"two.txt", "one.txt"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names = List(c.command);
        // "/OS" is not a substring of "/O-S", so each fix-up applies to one case only; it removes
        // the unordered tie between . and ...
        if (std::string(c.command).find("/OS") != std::string::npos) {
            // "." and ".." are both size 0: directory order between them.
            ASSERT_GE(names.size(), 2u);
            std::sort(names.begin(), names.begin() + 2);
        }
        if (std::string(c.command).find("/O-S") != std::string::npos) {
            ASSERT_GE(names.size(), 2u);
            std::sort(names.end() - 2, names.end());
        }
        EXPECT_EQ(names, c.names) << c.command;
    }
}

TEST_F(VexaListing, WideListsFiveNamesALineAndBriefDropsHeaderAndTotals) {
    // Six two-byte files plus . and .. make eight entries and 12 bytes.
    for (int i = 1; i <= 6; ++i) tree.File("W/f" + std::to_string(i) + ".x", "ab");
    std::vector<std::string> wide = List("DIR W\\ /W /ON");
    DropFreeLine(wide);
    // Every wide column is 15 characters, five to a line, with the last line holding the remaining
    // three.
    auto pad = [](std::string s) {
        s.resize(15, ' ');
        return s;
    };
    EXPECT_EQ(wide, (std::vector<std::string>{
                        " Volume in drive C is MYVOLUME1.",
                        " Wyn Directory of C:\\W\\",
                        "",
                        pad(".") + pad("..") + pad("f1.x") + pad("f2.x") + pad("f3.x"),
                        pad("f4.x") + pad("f5.x") + pad("f6.x"),
                        "          12 bytes in 8 files.",
                    }));
    // Adding /B keeps the wide columns but drops the header, the totals and the free-space line.
    EXPECT_EQ(List("DIR W\\ /W /B /ON"), (std::vector<std::string>{pad(".") + pad("..") + pad("f1.x") + pad("f2.x") +
                                                                      pad("f3.x"),
                                                                  pad("f4.x") + pad("f5.x") + pad("f6.x")}));
    EXPECT_EQ(List("DIR W\\F1.X /B"), std::vector<std::string>{"f1.x"});
}

TEST_F(VexaListing, NothingMatchingStillGivesHeaderAndZeroTotals) {
    std::vector<std::string> lines = List("DIR *.ZZZ");
    DropFreeLine(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{" Volume in drive C is MYVOLUME1.", " Wyn Directory of C:\\", "",
                                               "           0 bytes in 0 files."}));
}

TEST_F(VexaListing, PausesEveryScreenAndStopsOnEscOrN) {
    for (int i = 10; i < 22; ++i) tree.File("P/f" + std::to_string(i) + ".x");
    // Ten rows: a pause after every nine lines. 3 header lines + "." ".." + 12 files = 17.
    std::vector<std::string> lines = List("DIR P\\ /P /ON", 10);
    DropFreeLine(lines);
    ASSERT_EQ(lines.size(), 17u + 1u + 1u);
    EXPECT_EQ(lines[9], "- More -");
    EXPECT_EQ(lines[8].substr(0, 8), "f13.x   ");
    EXPECT_EQ(lines[10].substr(0, 8), "f14.x   ");
    EXPECT_EQ(lines.back(), "           0 bytes in 14 files.");
    EXPECT_EQ(mores, 1);

    // Answering n or Esc ends the output on the prompt itself, with no free-space line either.
    for (const char* stop : {"n", "\x1b"}) {
        keys = stop;
        mores = 0;
        lines = List("DIR P\\ /P /ON", 10);
        EXPECT_EQ(lines.size(), 10u) << "no further entries and no totals";
        EXPECT_EQ(lines.back(), "- More -");
    }

    // DIRCMD stays set in the fixture's environment for the rest of this test.
    env.Set("DIRCMD", "/p");
    mores = 0;
    List("DIR P\\ /-p", 10);
    EXPECT_EQ(mores, 0) << "the command's /-p wins over DIRCMD";
    List("DIR P\\", 10);
    EXPECT_EQ(mores, 1) << "DIRCMD alone pauses";
}

TEST_F(VexaListing, UsageAndErrors) {
    const std::vector<std::string> usage = List("DIR /?");
    ASSERT_EQ(usage.size(), 23u);
    EXPECT_EQ(usage[0].substr(0, 11), "Vexa v0.05\xE0");
    EXPECT_EQ(usage[2], "Usage:  Vexa [drive:][path][filespec] [/p] [/w] [/b] [/oSortorder]");
    EXPECT_EQ(usage[17], "          Preceed any sort key by a hyphen (\"-\") to cause the listing");
    EXPECT_EQ(usage[22], "the directory listing not to pause.");
    EXPECT_EQ(usage, VexaUsageLines());

    EXPECT_EQ(List("DIR Q:\\"), std::vector<std::string>{"Vexa Error: Invalid drive specification."});

    // 2001 files plus . and .. are more than the listing accepts, so the error line is the only
    // output.
    for (int i = 0; i < 2001; ++i) tree.File("MANY/" + std::to_string(i), "");
    EXPECT_EQ(List("DIR MANY\\"), std::vector<std::string>{"Vexa Error: Too many elements."});
}

TEST_F(VexaListing, ALetterThatIsNoOptionIsAPathAndHiddenFilesNeverShow) {
    // A file named X makes /X a path, which lists it in lower case with its 3 bytes.
    tree.File("X", "abc");
    std::vector<std::string> lines = List("DIR /X");
    DropFreeLine(lines);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3].substr(0, 22), "x                    3");
    for (const std::string& l : List("DIR /B")) EXPECT_EQ(l.find("secret"), std::string::npos) << l;
}

TEST(VexaLabel, ADriveWithoutLabelSaysUnlabled) {
    // A tree built with "..." gives a drive the listing reports as "unlabled", spelled that way.
    test::DriveTree tree("...");
    std::vector<std::string> lines;
    VexaOutput out;
    out.line = [&](std::string_view l) { lines.emplace_back(l); };
    VexaList(tree.dos(), Environment{}, "DIR", out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], " Volume in drive C is unlabled.");
}

}  // namespace
}  // namespace wyn
