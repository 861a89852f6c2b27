// The quoting every host command line is built with, checked against a real
// POSIX shell: a quoted name reaches a program as exactly its bytes, and a name
// the shell would read as more than a name is known to hold shell syntax.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/proc/command_translate.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// What `sh -c` prints for "printf '[%s]' WORDS", run in dir, where WORDS is the text
// as given: each argument the shell made out of it, in brackets.
std::string ShellArguments(const test::TempDir& dir, const std::string& words) {
    dir.WriteFile("script.sh", "printf '[%s]' " + words + "\n");
    FILE* p = popen(("cd '" + dir.path() + "' && sh script.sh 2>/dev/null").c_str(), "r");
    if (!p) return "(sh did not start)";
    std::string out;
    for (int c; (c = std::fgetc(p)) != EOF;) out.push_back(static_cast<char>(c));
    pclose(p);
    return out;
}

TEST(ShellQuote, HostileNamesReachTheProgramWholeAndAreKnownForSyntax) {
    struct Case {
        const char* name;
        bool syntax;  // whether HoldsShellSyntax must say so
    };
    const Case cases[] = {
        {"plain.txt", false},
        {"UPPER-case_1.2+x@y%z=w:v,u", false},
        {"-rf", false},
        {"\xC3\x9C" "ber.txt", false},  // UTF-8 bytes are letters to the shell
        {"a#b", false},                 // '#' starts a comment only at a word's start
        {"a~b", false},
        {"two words", true},
        {"tab\there", true},
        {"new\nline", true},
        {"carriage\rreturn", true},
        {"it's", true},
        {"\"quoted\"", true},
        {"$HOME", true},
        {"$(touch PWNED1)", true},
        {"`touch PWNED2`", true},
        {"a;touch PWNED3", true},
        {"a&&touch PWNED4", true},
        {"a|touch PWNED5", true},
        {"a&", true},
        {"<in", true},
        {">PWNED6", true},
        {"(sub)", true},
        {"{a,b}", true},
        {"*.txt", true},
        {"?.txt", true},
        {"[ab].txt", true},
        {"!bang", true},
        {"^caret", true},
        {"#comment", true},
        {"~", true},
        {"~root", true},
        {"'", true},
        {"''", true},
        {"'\\''", true},
    };
    // The quoted names run in one folder, the raw ones in another, each with files a
    // glob in a name would match, so that a glob that expands is seen.
    test::TempDir quoted, raw;
    for (const test::TempDir* dir : {&quoted, &raw}) {
        dir->WriteFile("a.txt", "");
        dir->WriteFile("b.txt", "");
    }
    for (const Case& c : cases) {
        const std::string name = c.name;
        SCOPED_TRACE(name);
        EXPECT_EQ(HoldsShellSyntax(name), c.syntax);
        // Quoted, the name is one argument holding exactly its bytes.
        EXPECT_EQ(ShellArguments(quoted, ShellQuote(name)), "[" + name + "]");
        // A name the shell reads as something else must be known to hold syntax.
        const std::string asRead = ShellArguments(raw, name);
        if (asRead != "[" + name + "]") {
            EXPECT_TRUE(HoldsShellSyntax(name)) << "the shell made " << asRead;
        }
    }
    // Nothing a quoted name held was ever run (the raw ones show the marks are real).
    for (const char* mark : {"PWNED1", "PWNED2", "PWNED3", "PWNED4", "PWNED5", "PWNED6"}) {
        EXPECT_FALSE(quoted.Exists(mark)) << mark;
        EXPECT_TRUE(raw.Exists(mark)) << mark;
    }
}

TEST(ShellQuote, SafeWordsStayAsTheyAreAndTheEmptyWordIsKept) {
    EXPECT_EQ(ShellQuote("plain.txt"), "plain.txt");
    EXPECT_EQ(ShellQuote("/usr/bin/x-y_z"), "/usr/bin/x-y_z");
    EXPECT_EQ(ShellQuote("two words"), "'two words'");
    test::TempDir dir;
    EXPECT_EQ(ShellArguments(dir, "a " + ShellQuote("") + " b"), "[a][][b]");
}

}  // namespace
}  // namespace wyn
