/*
 * Tests the extension-association table from end to end. It parses extension-file text into
 * entries, each a key joined directly to its command, and reports warnings through a callback with
 * physical line numbers. It looks up the panel's highlighted file and builds a command with the
 * name, extension and directory put in. Names that would add shell syntax are refused. It also
 * covers where the extension file lives, how its template is written and reloaded, and that the
 * shipped data file matches the built-in template. Parse takes nullptr where warnings don't
 * matter.
 */
#include "fm/shell/associations.h"

#include <gtest/gtest.h>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include "fm/panels/panel.h"
#include "support/test_paths.h"
#include "tests/fm/shell_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Everything one Parse call produced: the stored entries and the warnings in the order the
// callback received them.
struct Loaded {
    std::vector<std::string> entries;
    std::vector<std::string> warnings;
};

// A fresh table per call keeps cases from sharing entries; warnings are gathered while parsing,
// then Entries is read once.
Loaded ParseText(std::string_view text) {
    AssociationTable t;
    Loaded out;
    t.Parse(text, [&](std::string_view w) { out.warnings.emplace_back(w); });
    out.entries = t.Entries();
    return out;
}

// The '|' characters belong to the expected text. The line number counts every physical line,
// comments and blanks included.
std::string Missing(std::string_view what, int line) {
    return "Warning: Extension File|entry missing a " + std::string(what) + " at|line number " +
           std::to_string(line) + ".";
}

TEST(Associations, LinesGiveKeysCommandsAndWarningsWithPhysicalLineNumbers) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> entries;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"both spellings give one key", "zip: pkunzip -v !\r\nZIP:pkunzip -v !\r\n",
         {"ZIPpkunzip -v !", "ZIPpkunzip -v !"}, {}},
        {"blanks at both ends", "  \tWP5:    wp.exe @\\!.#  \r\n", {"WP5wp.exe @\\!.#"}, {}},
        {"short key keeps its colon", "C: tcc !\r\n", {"C: tcc !"}, {}},
        {"long key is cut", "ZIPX: unzip !\r\n", {"ZIPunzip !"}, {}},
        {"comments and blank lines count for the numbers", "; c\r\n\r\n   \r\nnocolon\r\nBAT:   \r\nTXT:x\r\n",
         {"TXTx"}, {Missing("colon", 4), Missing("command", 5)}},
        {"LF and CR endings, last line unended", "A: a\nB: b\rC: c", {"A: a", "B: b", "C: c"}, {}},
        {"Ctrl-Z ends the text", "EXE: run\r\n\x1AJUNK\r\n", {"EXErun"}, {}},
        {"only the first colon splits", "BAT: a:b\r\n", {"BATa:b"}, {}},
    };
    for (const Case& c : cases) {
        const Loaded l = ParseText(c.text);
        EXPECT_EQ(l.entries, c.entries) << c.name;
        EXPECT_EQ(l.warnings, c.warnings) << c.name;
    }
}

TEST(Associations, KeepsTheFirstHundredAndWarnsOnceAfterTheFile) {
    std::string text = "; header\r\n";
    for (int i = 0; i < 105; ++i) text += "E" + std::to_string(100 + i).substr(1) + ": cmd" + std::to_string(i) + "\r\n";
    text += "bad line\r\n";
    const Loaded l = ParseText(text);
    ASSERT_EQ(l.entries.size(), 100u);
    EXPECT_EQ(l.entries.front(), "E00cmd0");
    EXPECT_EQ(l.entries.back(), "E99cmd99");
    EXPECT_EQ(l.warnings, (std::vector<std::string>{
                              Missing("colon", 107),
                              "Warning: Extension File|contains too many entries.|Maximum is 100 entries."}));
}

TEST(Associations, LongLinesAreCutTo255Characters) {
    const Loaded l = ParseText("TXT: " + std::string(300, 'x') + "\r\nBAK: y\r\n");
    ASSERT_EQ(l.entries.size(), 2u);
    // "TXT: " takes 5 of the 255 characters, leaving 250 x's. The next entry is intact, so the cut
    // drops the rest of the long line rather than carrying it onto the following line.
    EXPECT_EQ(l.entries[0], "TXT" + std::string(250, 'x'));
    EXPECT_EQ(l.entries[1], "BAKy");
}

// One entry with cursor 1 highlights it; the test below shows that cursor 0 gives no highlighted
// entry.
Panel PanelOn(std::string path, std::string name) {
    Panel p;
    p.path = std::move(path);
    FileEntry e;
    e.attr = 0x20;
    e.name = std::move(name);
    p.entries.push_back(e);
    p.cursor = 1;
    return p;
}

TEST(Associations, LookupSubstitutesNameExtensionAndDirectory) {
    AssociationTable t;
    // Both ZIP spellings make the same key and the first one wins ("pkunzip", never "never"). "C:"
    // keeps its colon, so extension C finds nothing.
    t.Parse("WP5:    wp.exe @\\!.#\r\nZIP:pkunzip -v !\r\nzip: never\r\nC: tcc !\r\nEXE: echo # ! @ done\r\n"
            "TXT: view !.#!\r\n",
            nullptr);
    struct Case {
        std::string dir, name, ext;
        AssociationStatus status;
        std::string command;
    };
    // "!" is the name without its extension, "#" the file's own extension spelling, and "@" the
    // directory without its trailing backslash. For tool.exe in C:\BIN\, "echo # ! @ done" gives
    // "echo exe tool C:\BIN done". The TXTX case shows that only the first three characters of the
    // passed extension pick the key.
    const std::vector<Case> cases = {
        {"C:\\", "DATA.ZIP", "ZIP", AssociationStatus::Command, "pkunzip -v DATA"},
        {"C:\\DOCS\\", "LETTER.WP5", "WP5", AssociationStatus::Command, "wp.exe C:\\DOCS\\LETTER.WP5"},
        {"C:\\", "LETTER.WP5", "WP5", AssociationStatus::Command, "wp.exe C:\\LETTER.WP5"},
        {"C:\\", "letter.wp5", "wp5", AssociationStatus::Command, "wp.exe C:\\letter.wp5"},
        {"C:\\BIN\\", "tool.exe", "EXE", AssociationStatus::Command, "echo exe tool C:\\BIN done"},
        {"C:\\", "a.txt", "TXTX", AssociationStatus::Command, "view a.txta"},
        {"C:\\", "prog.c", "C", AssociationStatus::None, ""},
        {"C:\\", "noext", "", AssociationStatus::None, ""},
        {"C:\\", "data.arj", "ARJ", AssociationStatus::None, ""},
    };
    for (const Case& c : cases) {
        const AssociationResult r = LookupAssociation(t, PanelOn(c.dir, c.name), c.ext);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.command, c.command) << c.name;
    }
    Panel none = PanelOn("C:\\", "DATA.ZIP");
    none.cursor = 0;
    EXPECT_EQ(LookupAssociation(t, none, "ZIP").status, AssociationStatus::None) << "no highlighted entry";
    // An empty table gives None even for a highlighted file.
    EXPECT_EQ(LookupAssociation(AssociationTable{}, PanelOn("C:\\", "DATA.ZIP"), "ZIP").status,
              AssociationStatus::None);
}

TEST(Associations, NamesThatWouldAddShellSyntaxRefuseTheExpansion) {
    struct Case {
        std::string name, dir;
        bool safe;
    };
    // A name or directory holding shell-special characters is refused. '!', a mid-name '~',
    // braces, '@', '#' after the start, '_' and a non-ASCII byte pass.
    const std::vector<Case> cases = {
        {"x&rm.zip", "C:\\", false},     {"$(halt).zip", "C:\\", false}, {"it's.zip", "C:\\", false},
        {"a`b`.zip", "C:\\", false},     {"a^b.zip", "C:\\", false},     {"a%b.zip", "C:\\", false},
        {"#x.zip", "C:\\", false},       {"~root.zip", "C:\\", false},   {"ok.zip", "C:\\A&B\\", false},
        {"read!me.zip", "C:\\", true},   {"longfi~1.zip", "C:\\", true}, {"a_b-c.zip", "C:\\{X}\\", true},
        {"na\x84me.zip", "C:\\", true},  {"x#1.zip", "C:\\@\\", true},
    };
    for (const Case& c : cases) {
        // The template uses all three placeholders, so name, extension and directory are each
        // checked; a refusal leaves the command empty.
        const AssociationResult r = ExpandAssociation("unzip @\\!.#", c.name, c.dir);
        EXPECT_EQ(r.status, c.safe ? AssociationStatus::Command : AssociationStatus::UnsafeName) << c.name;
        if (!c.safe) {
            EXPECT_EQ(r.command, "") << c.name;
        }
    }
    // Characters of the command itself are the user's own and stay.
    EXPECT_EQ(ExpandAssociation("a ! | more & b", "x.y", "C:\\").command, "a x | more & b");
}

TEST(Associations, ExtensionFilePathIsBesideTheProgram) {
    // A backslash is added unless the directory already ends in one.
    EXPECT_EQ(ExtensionFilePath("C:\\WYN"), "C:\\WYN\\WYNFM.EXT");
    EXPECT_EQ(ExtensionFilePath("C:\\"), "C:\\WYNFM.EXT");
}

TEST(AssociationFile, MissingFileGivesAnEmptyTableWithoutMessages) {
    test::DriveTree tree;
    AssociationTable t;
    t.Parse("ZIP: old\r\n", nullptr);
    int warnings = 0;
    // A missing file counts as a complete load, not a failure, and still empties the table.
    EXPECT_TRUE(t.Load(tree.dos(), "C:\\WYNFM.EXT", [&](std::string_view) { ++warnings; }).Complete());
    EXPECT_EQ(t.Count(), 0) << "the old entries are dropped on every load";
    EXPECT_EQ(warnings, 0);
}

TEST(AssociationFile, TemplateIsWrittenOnlyWhenMissingAndReadsBackAsTwoEntries) {
    test::DriveTree tree;
    tree.Dir("WYN");
    const std::string path = ExtensionFilePath("C:\\WYN");
    std::vector<std::string> edited;
    AssociationTable t;
    // The template is written first, then the editor callback gets the path, then the table is
    // reloaded from the file.
    EXPECT_EQ(EditExtensionFile(tree.dos(), path, [&](std::string_view p) { edited.emplace_back(p); }, t, nullptr),
              kDosOk);
    EXPECT_EQ(edited, std::vector<std::string>{path});
    const std::string bytes = tree.Read("WYN/WYNFM.EXT");
    EXPECT_EQ(bytes.substr(0, 35), "; Wyn File Manager Extension File\r\n");
    EXPECT_NE(bytes.find("\r\n; Up to 100 file extensions are allowed.\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n; to include the current directory, use the ampersand (@).\r\n"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 22), "ZIP:    pkunzip -v !\r\n");
    size_t lines = 0;
    // Counts CRLF pairs, stepping past each one it finds.
    for (size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 21u);
    EXPECT_EQ(t.Entries(), (std::vector<std::string>{"WP5wp.exe @\\!.#", "ZIPpkunzip -v !"}));

    // An existing file, even one the user changed, is never replaced.
    tree.File("WYN/WYNFM.EXT", "ARJ: arj l !\r\n");
    // With nullptr for the editor, the existing file is only reloaded, so the table takes the
    // user's contents.
    EXPECT_EQ(EditExtensionFile(tree.dos(), path, nullptr, t, nullptr), kDosOk);
    EXPECT_EQ(tree.Read("WYN/WYNFM.EXT"), "ARJ: arj l !\r\n");
    EXPECT_EQ(t.Entries(), std::vector<std::string>{"ARJarj l !"});
}

TEST(AssociationFile, AFailedTemplateWriteIsReportedAndTheEditorNotStarted) {
    test::DriveTree tree;
    bool edited = false;
    AssociationTable t;
    // With no such directory the error comes back and the editor is not started.
    EXPECT_EQ(EditExtensionFile(tree.dos(), "C:\\NODIR\\WYNFM.EXT", [&](std::string_view) { edited = true; }, t,
                                nullptr),
              kDosPathNotFound);
    EXPECT_FALSE(edited);
    // Root can write into a 0555 folder, which would defeat the check below.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    tree.Dir("RO");
    ASSERT_EQ(chmod(tree.Host("RO").c_str(), 0555), 0);
    EXPECT_NE(EditExtensionFile(tree.dos(), "C:\\RO\\WYNFM.EXT", [&](std::string_view) { edited = true; }, t, nullptr),
              kDosOk);
    EXPECT_FALSE(edited);
    // A failed write leaves no file behind.
    EXPECT_FALSE(tree.Exists("RO/WYNFM.EXT"));
}

}  // namespace
}  // namespace wyn

namespace wyn {
namespace WYN_FILE_LOCAL {

// The template installed for packagers and administrators is the one the program writes.
TEST(AssociationFile, TheShippedTemplateIsTheBuiltInOne) {
    std::string expected;
    // Each template line ends in CRLF, and the data file is compared byte for byte with the joined
    // lines.
    for (const std::string& line : ExtensionTemplateLines()) expected += line + "\r\n";
    std::ifstream in(TestSourceDir() + "/data/WYNFM.EXT", std::ios::binary);
    ASSERT_TRUE(in) << "data/WYNFM.EXT is missing";
    const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(shipped, expected);
}

}  // namespace
}  // namespace wyn
