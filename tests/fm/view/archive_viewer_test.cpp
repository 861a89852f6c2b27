/*
 * Tests the archive viewer by writing fixture or freshly built archives into a temporary C:
 * folder, running ViewArchive over a key script and comparing the screen it left. ViewerHarness
 * queues the keys, and an idle task copies every screen row once the keys are used up, then pushes
 * Esc so the viewer ends. Rows are checked either as whole 80-column strings or with their
 * trailing blanks cut. The cases cover ZIP, LZH, ARC, ARJ and tar listings, totals and factors,
 * empty and damaged archives, horizontal scrolling, paging, and a file that is no archive.
 */
#include "fm/view/archive_viewer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fm/archive/archive_fixture.h"
#include "platform/dos/dos.h"
#include "support/scripted_viewer_dialogs.h"
#include "support/temp_dir.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using wyn::test::LoadArchiveFixture;

// Pads a shorter string with blanks, or cuts a longer one, to exactly 80 characters, so it can be
// compared with a whole captured row.
std::string Row80(std::string s) {
    s.resize(80, ' ');
    return s;
}

// A totals row: the left text, the right one from column 40.
std::string Totals(std::string left, const std::string& right) {
    // Thirty-nine characters of left text put the right text's first character in column 40.
    left.resize(39, ' ');
    return left + right;
}

// The viewer over a folder C:\; every key script ends with the screen kept as
// it was just before the viewer read its last key.
struct ViewerHarness : test::HeadlessHost {
    // The console is kept open when its key queue runs dry, so the idle task below gets a chance
    // to capture the screen and end the viewer.
    explicit ViewerHarness(int rows = 25) : HeadlessHost(rows) { console.SetCloseWhenEmpty(false); }
    test::TempDir dir;
    test::ScriptedViewerDialogs dialogs;
    ViewerSettings settings;
    ViewerContext ctx{input, dialogs, settings, 0x1F};
    Dos dos{{{'C', dir.path()}}, dir.path()};
    std::vector<std::string> screen;

    void Fixture(const std::string& name) {
        const std::vector<uint8_t> bytes = LoadArchiveFixture(name);
        dir.WriteFile(name, std::string(bytes.begin(), bytes.end()));
    }
    bool View(std::string_view path, std::initializer_list<uint8_t> keys) {
        // All scripted keys are queued before the viewer starts. The idle task runs only once they
        // have been read, so the capture shows the state after the last scripted key.
        for (uint8_t k : keys) console.PushKey(test::EventFor(k));
        input.AddIdleTask([this] {
            // The capture is taken only once per harness. A test can pre-fill screen to skip it.
            if (screen.empty())
                for (int r = 1; r <= console.Video().Rows(); ++r) screen.push_back(console.Video().RowText(r));
            // Esc is pushed on every idle call, not only the first, so the viewer always gets a
            // key that ends it.
            console.PushKey(test::EventFor(key::kEsc));
        });
        return ViewArchive(ctx, dos, path);
    }
    // Rows are 1-based. at() throws when a row is asked for that was never captured.
    std::string Row(int r) const { return screen.at(static_cast<size_t>(r - 1)); }
    // The text of a row up to its last non-blank character.
    std::string Text(int r) const {
        std::string s = Row(r);
        // For an all-blank row, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // row is erased and the result is empty.
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    // Runs a shell command in the folder (the real archivers make the fixtures).
    void Shell(const std::string& command) const {
        // The command's output is discarded, so only its exit status decides the assertion below.
        const std::string full = "cd '" + dir.path() + "' && (" + command + ") >/dev/null 2>&1";
        ASSERT_EQ(std::system(full.c_str()), 0) << command;
    }
};

TEST(ArchiveViewer, ZipListingTotalsHeaderAndStatus) {
    ViewerHarness h;
    h.Fixture("basic.zip");
    // View returns false after a normal listing that was left with Esc.
    EXPECT_FALSE(h.View("BASIC.ZIP", {}));
    EXPECT_EQ(h.Row(1), Row80("Wyn Archive File Viewer      Files 1-4"));
    // The average is 1 - 60/386 = 0.8446, shown as 84.46%. Per member it is the same formula: 1 -
    // 47/80 = 41.25% and 1 - 7/300 = 97.67%.
    EXPECT_EQ(h.Text(3), Totals("  Uncompressed Bytes: 386", "        Archiver: PKZip"));
    EXPECT_EQ(h.Text(4), Totals("    Compressed Bytes: 60", "         Average: 84.46%"));
    EXPECT_EQ(h.Text(6), "File name        Normal Compressed   Factor Method   Path");
    EXPECT_EQ(h.Row(7), std::string(80, '\xCD'));
    EXPECT_EQ(h.Text(8), "README.TXT           80         47   41.25% Deflate");
    EXPECT_EQ(h.Text(9), "DATA.BIN            300          7   97.67% Deflate");
    // A directory member: its name with "\" and no path; an empty member "0.00%".
    EXPECT_EQ(h.Text(10), "SUB\\                  0          0    0.00% Stored");
    EXPECT_EQ(h.Text(11), "NOTE.TXT              6          6    0.00% Stored   SUB\\");
    // Four members fill rows 8 to 11, and the rows after them stay blank.
    EXPECT_EQ(h.Row(12), std::string(80, ' '));
    EXPECT_EQ(h.Row(25), Row80(" C:\\BASIC.ZIP   (4 Files)"));
}

TEST(ArchiveViewer, OtherFormatsAndTheLzhLayout) {
    struct Case {
        const char* fixture;
        const char* archiver;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Level 1 counts its extended headers in the compressed size: a member can grow.
        {"level1.lzh", "LHArc",
         {"README.TXT           80         52   35.00% -lh5-",
          "DATA.BIN            300         17   94.33% -lh5-",
          "SUB\\                  0         12    0.00% -lhd-",
          "NOTE.TXT              6         18 -200.00% -lh0-   SUB\\"}},
        {"basic.arc", "PAK/PKPak",
         {"DATA.BIN            300          6   98.00% Packed", "EMPTY.TXT             0          0    0.00% Stored",
          "NOTE.TXT              6          6    0.00% Stored", "README.TXT           80         68   15.00% Crunched"}},
        {"basic.arj", "ARJ",
         {"README.TXT           80         50   37.50% 1", "DATA.BIN            300         13   95.67% 1",
          "NOTE.TXT              6          6    0.00% 0        SUB\\"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        ViewerHarness h;
        h.Fixture(c.fixture);
        // Each case gets a fresh harness, so earlier captures and files cannot leak between
        // formats.
        h.View(c.fixture, {});
        // Only the presence of the archiver name on row 3 is checked, not its column.
        EXPECT_NE(h.Row(3).find("Archiver: " + std::string(c.archiver)), std::string::npos) << h.Row(3);
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(h.Text(8 + static_cast<int>(i)), c.lines[i]);
    }
}

TEST(ArchiveViewer, LongNamesNegativeFactorsAndPathsFromRealZip) {
    ViewerHarness h;
    h.dir.MakeDir("DOCS");
    h.dir.WriteFile("verylongname.text", std::string(2000, 'a'));
    h.dir.WriteFile("DOCS/README.TXT", "read me\r\n");
    h.dir.WriteFile("tiny", "x");
    // Encryption adds 12 bytes to every member: a one-byte file grows.
    h.Shell("zip -q -X -P secret real.zip verylongname.text DOCS/README.TXT tiny");
    h.View("REAL.ZIP", {});
    // The long name is shown cut to 8.3 form: "verylongname.text" becomes "verylong.tex".
    EXPECT_EQ(h.Text(8).substr(0, 12), "verylong.tex");
    EXPECT_EQ(h.Text(9).substr(0, 12), "README.TXT  ");
    // The path column starts at column 54 of the line.
    EXPECT_EQ(h.Text(9).substr(53), "DOCS\\");
    // (1 - 13) / 1 = -1200.00%. This factor is wider than its column and runs straight on from the
    // compressed size with no blank between them.
    EXPECT_EQ(h.Text(10).substr(0, 44), "tiny                  1         13-1200.00% ");
}

TEST(ArchiveViewer, AnEmptyArchiveShowsNoLinesAndAZeroAverage) {
    ViewerHarness h;
    // The archive is a 22-byte ZIP end record whose remaining 18 bytes are zero, so it has no
    // members.
    h.dir.WriteFile("EMPTY.ZIP", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    EXPECT_FALSE(h.View("EMPTY.ZIP", {}));
    // With no bytes at all, the average is 0.00% rather than the result of dividing by zero.
    EXPECT_EQ(h.Text(4), Totals("    Compressed Bytes: 0", "         Average:  0.00%"));
    EXPECT_EQ(h.Row(8), std::string(80, ' '));
    EXPECT_EQ(h.Row(25), Row80(" C:\\EMPTY.ZIP   (0 Files)"));
    // The title reads "1-0": the first line shown is 1 and the last line shown is 0.
    EXPECT_EQ(h.Row(1), Row80("Wyn Archive File Viewer      Files 1-0"));
}

// A ZIP file cut short lists what its central directory still holds, and says
// that it is damaged rather than passing for an empty or a smaller archive.
TEST(ArchiveViewer, AZipCutShortSaysItIsDamaged) {
    const std::vector<uint8_t> bytes = LoadArchiveFixture("basic.zip");
    const std::string zip(bytes.begin(), bytes.end());
    // The first central-directory header marks where the central directory starts. The second one
    // marks where the second member's entry begins.
    const size_t central = zip.find("PK\x01\x02");
    const size_t second = zip.find("PK\x01\x02", central + 4);
    ASSERT_NE(second, std::string::npos);
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> messages;
        const char* status;
    } cases[] = {
        {"cut before its central directory", zip.substr(0, central), {std::string(kArchiveDamagedText)},
         " C:\\TEST.ZIP   (0 Files)"},
        {"cut inside it", zip.substr(0, second + 10), {std::string(kArchiveDamagedText)}, " C:\\TEST.ZIP   (1 Files)"},
        {"whole", zip, {}, " C:\\TEST.ZIP   (4 Files)"},
    };
    // The dialog messages show whether damage was reported. The whole archive must raise none.
    for (const Case& c : cases) {
        ViewerHarness h;
        h.dir.WriteFile("TEST.ZIP", c.bytes);
        EXPECT_FALSE(h.View("TEST.ZIP", {})) << c.what;
        EXPECT_EQ(h.dialogs.messages, c.messages) << c.what;
        EXPECT_EQ(h.Row(25), Row80(c.status)) << c.what;
    }
}

TEST(ArchiveViewer, ScrollingRightMovesTheHeaderWithTheLines) {
    ViewerHarness h;
    h.Fixture("basic.zip");
    h.View("basic.zip", {key::kCtrlRight, key::kRight});
    // Eleven columns to the right: both start at column 12 of their text.
    EXPECT_EQ(h.Text(6), std::string("File name        Normal Compressed   Factor Method   Path").substr(11));
    // Screen column 1 holds the scroll mark, so screen column 2 onward shows the text from its
    // column 13, which is one past the eleven columns scrolled.
    EXPECT_EQ(h.Row(11).substr(1, 41), std::string("NOTE.TXT              6          6    0.00% Stored   SUB\\").substr(12, 41));
    EXPECT_EQ(h.Row(11)[0], '\xAE');  // the mark of text to the left
}

TEST(ArchiveViewer, ManyMembersPageAndTheStatusCountsWhatIsShown) {
    // A 50-row screen; the status line is on row 50.
    ViewerHarness h(50);
    std::string files;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "F" + std::to_string(100 + i) + ".TXT";
        h.dir.WriteFile(name, "text");
        files += " " + name;
    }
    h.Shell("zip -q -X many.zip" + files);
    // PgDn stops on the last full page instead of running past the last line.
    h.View("MANY.ZIP", {key::kPgDn});
    // Rows 8..49 hold 42 lines: the last page starts at line 19.
    EXPECT_EQ(h.Row(1), Row80("Wyn Archive File Viewer      Files 19-60"));
    EXPECT_EQ(h.Text(8).substr(0, 8), "F118.TXT");
    EXPECT_EQ(h.Row(50), Row80(" C:\\MANY.ZIP   (60 Files)"));
}

TEST(ArchiveViewer, AFileThatIsNoArchiveEndsTheViewer) {
    ViewerHarness h;
    // The file is long enough to be examined as an archive, but it has no archive signature.
    h.dir.WriteFile("PLAIN.TXT", "just some text that is long enough to be tested as an archive\r\n");
    h.console.PushKey(test::EventFor('x'));
    // A non-empty screen makes the idle task skip its capture.
    h.screen.push_back("");  // no capture needed
    // Unlike the archives listed above, for which View returns false, this file makes it return
    // true.
    EXPECT_TRUE(h.View("PLAIN.TXT", {}));
    // Once the viewer has ended, the status row is blank.
    EXPECT_EQ(h.console.Video().RowText(25), std::string(80, ' '));
}

}  // namespace
}  // namespace wyn

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(ArchiveViewer, LinuxArchivesNameTheirArchiverAndSayWhenDamaged) {
    ViewerHarness h;
    h.dir.MakeDir("DOCS");
    h.dir.WriteFile("DOCS/README.TXT", std::string(4000, 'r'));
    h.dir.WriteFile("a long name.text", "x");
    // bzip2 -k keeps plain.tar next to the compressed copy, so both can be used below.
    h.Shell("tar cf plain.tar DOCS 'a long name.text' && bzip2 -k plain.tar");
    EXPECT_FALSE(h.View("PLAIN.TAR", {}));
    EXPECT_NE(h.Row(3).find("Archiver: Tar"), std::string::npos) << h.Row(3);
    EXPECT_EQ(h.Text(8), "DOCS\\                 0          0    0.00% Stored");
    EXPECT_EQ(h.Text(9), "README.TXT         4000       4000    0.00% Stored   DOCS\\");
    // A name with blanks and a long extension becomes a short ~1 alias: "a long name.text" becomes
    // ALONGN~1.TEX.
    EXPECT_EQ(h.Text(10), "ALONGN~1.TEX          1          1    0.00% Stored");
    EXPECT_TRUE(h.dialogs.messages.empty());

    ViewerHarness packed;
    // Under a .TBZ name, the viewer unpacks the stream itself and names both layers.
    packed.dir.WriteFile("P.TBZ", h.dir.ReadFile("plain.tar.bz2"));
    packed.View("P.TBZ", {});
    EXPECT_NE(packed.Row(3).find("Archiver: Tar+Bzip2"), std::string::npos) << packed.Row(3);
    // The method column starts at column 45 and names the compression.
    EXPECT_EQ(packed.Text(9).substr(44), "Bzip2    DOCS\\");

    // Cut inside the long member's data: the members before it are listed, and the damage is told.
    ViewerHarness cut;
    // 3000 bytes of the tar keep the headers of DOCS and README.TXT but cut README.TXT's 4000 data
    // bytes short.
    cut.dir.WriteFile("CUT.TAR", h.dir.ReadFile("plain.tar").substr(0, 3000));
    cut.View("CUT.TAR", {});
    EXPECT_EQ(cut.Text(9).substr(0, 10), "README.TXT");
    EXPECT_EQ(cut.dialogs.messages, std::vector<std::string>{std::string(kArchiveDamagedText)});
}

}  // namespace
}  // namespace wyn
