// The menu generator checks the menu source against the command table: a key
// hint that is not the command's default key, a command missing from the menu,
// a help topic missing from the help file or help text naming another key than
// the table's fails the build.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Reads the whole file in binary so that library bytes compare exactly; a file that cannot be
// opened yields an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One generator run: rc is its exit code, or -1 when it did not exit normally; library stays empty
// when no KESTRAL.LIB was written.
struct Generated {
    int rc = -1;
    std::string output;  // what the generator says
    std::string library;
};

// Runs the built generator on a menu source and a help file.
Generated Generate(const std::string& menus, const std::string& help) {
    // A fresh folder for each run, so a library written in one case cannot be read in the next.
    test::TempDir t;
    t.WriteFile("menus.txt", menus);
    t.WriteFile("WYNFM.HLP", help);
    // The arguments are the menu source, the output library and the help file, each in single
    // quotes; 2>&1 puts the generator's error messages into output so the cases can search them.
    const std::string command = "'" + TestBinaryDir() + "/mkmenu' '" + (t / "menus.txt") + "' '" + (t / "KESTRAL.LIB") +
                                "' '" + (t / "WYNFM.HLP") + "' 2>&1";
    Generated g;
    FILE* p = popen(command.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) g.output.append(buf, n);
    const int status = pclose(p);
    // A run ended by a signal counts as rc -1, which the failing cases accept as non-zero and the
    // succeeding cases reject.
    g.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only when the file exists, so library stays empty otherwise.
    if (t.Exists("KESTRAL.LIB")) g.library = t.ReadFile("KESTRAL.LIB");
    return g;
}

// Replaces the first occurrence only; the EXPECT reports an anchor that is no longer in the
// shipped text, which would otherwise leave a case running on unedited input.
std::string Replaced(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// The shipped menus.txt and WYNFM.HLP must produce the build's KESTRAL.LIB byte for byte.
TEST(MenuGenerator, ShippedSourceMakesTheShippedLibrary) {
    const Generated g = Generate(ReadAll(TestSourceDir() + "/tools/mkmenu/menus.txt"),
                                 ReadAll(TestSourceDir() + "/data/WYNFM.HLP"));
    ASSERT_EQ(g.rc, 0) << g.output;
    EXPECT_EQ(g.library, ReadAll(TestBinaryDir() + "/KESTRAL.LIB"));
}

TEST(MenuGenerator, SourceThatDisagreesWithTheCommandTableFails) {
    const std::string menus = ReadAll(TestSourceDir() + "/tools/mkmenu/menus.txt");
    const std::string help = ReadAll(TestSourceDir() + "/data/WYNFM.HLP");
    // Every menu case rewrites this one line, where Print is listed as a command.
    const std::string print = "    command Print\n";
    struct Case {
        const char* what;
        std::string menus, help;
        std::string error;  // empty: the generator succeeds
    };
    // Each case edits one spot. For example, the second turns that line into item 11 with the hint
    // Shift-F2, and the error must name Shift-F3 as the default key. Cases with an empty error
    // must succeed, such as an item written with its right key.
    const Case cases[] = {
        {"an item written out with its default key", Replaced(menus, print, "    item 11 \"~Print...\" \"Shift-F3\" \"x\"\n"),
         help, ""},
        {"an item with a wrong key hint", Replaced(menus, print, "    item 11 \"~Print...\" \"Shift-F2\" \"x\"\n"), help,
         "key hint \"Shift-F2\" of command 11 is not its default key \"Shift-F3\""},
        {"an item without the key hint it has", Replaced(menus, print, "    item 11 \"~Print...\" \"\" \"x\"\n"), help,
         "key hint \"\" of command 11"},
        {"an item of a code that is no command", Replaced(menus, print, "    item 14 \"~Print...\" \"\" \"x\"\n"), help,
         "item 14 is no command"},
        {"a command left out of the menu", Replaced(menus, print, ""), help,
         "command 'Print' has a menu item in the command table but not in menu WYNFM"},
        {"a command name the table does not know", Replaced(menus, print, "    command Printer\n"), help,
         "no command named 'Printer'"},
        {"a command the table gives no menu item", Replaced(menus, print, "    command Print\n    command SortKey\n"),
         help, "command 'SortKey' has no menu text"},
        {"a help file without a command's topic", menus, Replaced(help, "@topic 430 ", "@topic 431 "),
         "no topic 430, the help of command Print"},
        {"a command's topic naming another key than the command's",
         menus, Replaced(help, "{2 Alt-F6} changes the attributes", "{2 Alt-F7} changes the attributes"),
         "topic 400 names none of the keys \"Alt-F6\" of command Attributes"},
        {"a command's topic naming one of its two keys", menus,
         Replaced(help, "({2 Alt-F2}\nfor the left panel, {2 Alt-F3}", "({2 Alt-F2}\nfor the left panel, {2 Shift-F2}"), ""},
        {"the keys at a glance naming a key that runs no command", menus,
         Replaced(help, "{2 Ctrl-O}  hide", "{2 Ctrl-K}  hide"), "names the key \"Ctrl-K\", which runs no command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Generated g = Generate(c.menus, c.help);
        if (c.error.empty()) {
            EXPECT_EQ(g.rc, 0) << g.output;
        } else {
            // Any non-zero code will do; the message is matched as a substring of the combined
            // output.
            EXPECT_NE(g.rc, 0);
            EXPECT_NE(g.output.find(c.error), std::string::npos) << g.output;
            EXPECT_TRUE(g.library.empty()) << "no library is left behind";
        }
    }
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
