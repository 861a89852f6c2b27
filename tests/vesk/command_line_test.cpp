/*
 * Tests the VESK batch command tool through VeskFixture. Run takes a command line and returns the
 * exit code, and the fixture collects the printed text in out. Fixture fields set up keys, the
 * exec result and the clock, and record the keys read and the exec calls. A parameterized table
 * checks exact output and exit codes for whole command lines. The VeskSplit tests reach into f.run
 * to call SplitParameters directly after a /QUIET run has created it.
 */
#include <gtest/gtest.h>

#include "vesk_fixture.h"

namespace wyn::vesk::test {
namespace WYN_FILE_LOCAL {

// Printed ahead of usage and error text unless /QUIET is given; several table rows expect it
// exactly.
const std::string kBanner =
    "\nVESK v0.04\xE0 - Veskora\n"
    "Batch command language: screen, timing and program commands for scripts.\n\n\n";

struct Case {
    const char* commandLine;
    std::string output;
    int exitCode;
};
// Test names show the command line, not the bytes of the case.
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.commandLine << '"'; }

class CommandLineTable : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTable, PrintsExactlyThisAndExits) {
    VeskFixture f;
    f.withScreen = false;
    const Case& c = GetParam();
    EXPECT_EQ(f.Run(c.commandLine), c.exitCode);
    EXPECT_EQ(f.out, c.output);
}

// Read from the rows: an unknown command prints the banner, an upper-cased message and exits 0,
// while an unclosed quote exits 1. /QUIET silences all output but keeps the exit code. Leftover
// words add an "Excess paramaters ignored" line, spelled exactly as the output must be. DELAY 0
// and 99999999999 show the usage, while 8640000, one over the maximum, gives the limit message
// without the banner.
INSTANTIATE_TEST_SUITE_P(
    Vesk, CommandLineTable,
    ::testing::Values(
        Case{"GOTO x",
             kBanner + "?Unknown command: GOTO\n\nUse:  \"VESK /?\" for a usage summary.\n"
                       "\xFE Excess paramaters ignored\n",
             0},
        Case{"frob", kBanner + "?Unknown command: FROB\n\nUse:  \"VESK /?\" for a usage summary.\n", 0},
        Case{"\"ab", kBanner + "\xFE Error - No Closing Quote\n", 1},
        Case{"/QUIET \"ab", "", 1},
        Case{"beep extra", "\xFE BEEP - Excess Paramaters Ignored\n\xFE Excess paramaters ignored\n", 0},
        Case{"beep /quiet extra", "", 0},
        Case{"show xyz /quiet", "", 0},
        Case{"DELAY 0", kBanner + "\nUsage:\n\n DELAY hundredths_of_seconds\n\n"
                                  "  Pauses for the given number of hundredths of seconds (1 to 8639999),\n"
                                  "  giving up the processor to a multitasker while it waits.\n\n"
                                  " See Also:  DELAYKEY\n\n",
             0},
        Case{"DELAY 8640000", "\xFE Maximum delay time is 8639999 hundredths of seconds.\n", 0},
        Case{"DELAY 99999999999", kBanner + "\nUsage:\n\n DELAY hundredths_of_seconds\n\n"
                                            "  Pauses for the given number of hundredths of seconds (1 to 8639999),\n"
                                            "  giving up the processor to a multitasker while it waits.\n\n"
                                            " See Also:  DELAYKEY\n\n",
             0},
        Case{"EXEC dir", kBanner + "DOS command must be in double quotes.\n\nUsage:\n\n VESK EXEC \"DOS Command\"\n\n"
                                   "  Runs a DOS command through the command interpreter.  The command must\n"
                                   "  be in double quotes.  VESK keeps about 70k of memory while the command\n"
                                   "  runs.\n\n",
             0},
        Case{"EXEC \"a\" \"b\"", kBanner + "Too many arguments.\n\nUsage:\n\n VESK EXEC \"DOS Command\"\n\n"
                                           "  Runs a DOS command through the command interpreter.  The command must\n"
                                           "  be in double quotes.  VESK keeps about 70k of memory while the command\n"
                                           "  runs.\n\n\xFE Excess paramaters ignored\n",
             0},
        Case{"GOTOXY 1 1 EXTRA", "\xFE GoToXY - Excess paramaters ignored\n\xFE Excess paramaters ignored\n", 0}));

TEST(VeskSplit, QuotedTextAcrossWordsKeepsQuotesAndOneBlank) {
    VeskFixture f;
    // Running this only creates f.run; the WRITE command consumed the parameter list along the
    // way.
    f.Run("/QUIET WRITE 10 5 \"two   words\" /DEBUG");
    // WRITE consumed everything, so the list is empty; split again to look at it.
    VeskRun& run = *f.run;
    // The words split inside the quote are joined again with a single blank, and the quotes are
    // kept.
    ASSERT_TRUE(run.SplitParameters({"WRITE", "10", "5", "\"two", "words\""}, true));
    ASSERT_EQ(run.ParameterCount(), 4u);
    EXPECT_EQ(run.Parameters()[3], "\"two words\"");
}

TEST(VeskSplit, SlashesSwitchesAndQuotes) {
    struct Row {
        std::vector<std::string> words;
        std::vector<std::string> params;
    };
    // Read from the rows: a slash splits a word, so "a/b/c" gives a, b and c, and "/?" gives "?".
    // Text around a closed quote in the same word is dropped. A word holding a debug switch gives
    // no parameter at all.
    const Row rows[] = {
        {{"/?"}, {"?"}},
        {{"a/b/c"}, {"a", "b", "c"}},
        {{"x\"in quote\"rest"}, {"\"in"}},  // unclosed in this word: continues to the next
        {{"pre\"q\"post", "next"}, {"\"q\"", "next"}},
        {{"/debug"}, {}},
        {{"abc/Debug", "z"}, {"z"}},
    };
    for (const Row& r : rows) {
        VeskFixture f;
        // Run creates f.run; ClearParameters empties what that run left.
        f.Run("/QUIET");
        VeskRun& run = *f.run;
        run.ClearParameters();
        std::vector<std::string> words = r.words;
        // A row holds a single word for this case, so the loop substitutes the two-word form here
        // and its expected single parameter at 724.
        if (r.words[0] == "x\"in quote\"rest") words = {"x\"in", "quote\"rest"};
        ASSERT_TRUE(run.SplitParameters(words, true));
        std::vector<std::string> want = r.params;
        if (r.words[0] == "x\"in quote\"rest") want = {"\"in quote\""};
        EXPECT_EQ(run.Parameters(), want) << r.words[0];
    }
}

TEST(VeskSplit, FiftyParametersAtMost) {
    VeskFixture f;
    f.Run("/QUIET");
    // From 60 words only the first 50 are kept, and the split still succeeds.
    std::vector<std::string> words(60, "w");
    f.run->ClearParameters();
    ASSERT_TRUE(f.run->SplitParameters(words, true));
    EXPECT_EQ(f.run->ParameterCount(), 50u);
}

TEST(VeskSplit, DebugListing) {
    VeskFixture f;
    f.withScreen = false;
    // The /debug switch itself is not counted, so the listing shows two parameters numbered in a
    // width of two.
    f.Run("/debug frob \"a b\"");
    EXPECT_NE(f.out.find("\xFE Debug Mode On - Paramater Listing\n"
                         "\xFE Total parsed commands: 2\n"
                         "\xFE Paramater  1 - frob\n"
                         "\xFE Paramater  2 - \"a b\"\n"),
              std::string::npos)
        << f.out;
}

// An empty line, "?" and "/?" each show the summary, pause once at -more- reading exactly one key,
// then erase the prompt with six backspaces, six blanks and six backspaces.
TEST(VeskUsage, SummaryWaitsForAKeyAndErasesThePrompt) {
    for (const char* line : {"", "?", "/?"}) {
        VeskFixture f;
        f.keysAvailable = 1;
        EXPECT_EQ(f.Run(line), 0);
        EXPECT_EQ(f.keysRead, 1) << line;
        EXPECT_NE(f.out.find("-more-\b\b\b\b\b\b      \b\b\b\b\b\b Where command is one of"), std::string::npos);
        EXPECT_NE(f.out.find("  CURSOR          GOTO\n\n\nFor help on a particular command, type VESK SHOW COMMAND,\n"
                             "where COMMAND is any valid VESK command.\n"),
                  std::string::npos);
    }
    VeskFixture quiet;
    quiet.keysAvailable = 1;
    // /quiet with no command prints nothing and never waits for a key.
    quiet.Run("/quiet");
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.keysRead, 0);
}

TEST(VeskShow, TopicsAndInvalidTopic) {
    VeskFixture f;
    f.Run("SHOW colors");
    EXPECT_NE(f.out.find("     0 - Black                      8 - DarkGray\n"), std::string::npos);
    VeskFixture a, b;
    // The leading colon is optional; both spellings give identical output.
    a.Run("SHOW :label");
    b.Run("SHOW label");
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find(" :LABEL\n"), std::string::npos);
    VeskFixture bad;
    bad.Run("SHOW xyz");
    EXPECT_NE(bad.out.find("?Invalid SHOW topic: XYZ\n\n Valid SHOW topics are:\n"), std::string::npos);
    VeskFixture list;
    list.Run("SHOW");
    EXPECT_NE(list.out.find("    :label   - Creates a user defined label name in a script file\n\n"), std::string::npos);
}

TEST(VeskExec, RunsThroughComspecAndKeepsTheResult) {
    VeskFixture f;
    // The exec result is returned as the program's exit code (2 here) and echoed under /debug.
    // Each exec is recorded as "program|arguments".
    f.execResult = kDosFileNotFound;
    EXPECT_EQ(f.Run("/debug EXEC \"dir *.bcl\""), 2);
    ASSERT_EQ(f.execs.size(), 1u);
    EXPECT_EQ(f.execs[0], "/bin/sh|/c dir *.bcl");
    EXPECT_NE(f.out.find("\xFE EXEC returned error level 2\n"), std::string::npos);
}

TEST(VeskDelay, WaitsByTheClockAndAcrossMidnight) {
    VeskFixture f;
    DosDateTime t;
    t.hour = 23;
    t.minute = 59;
    t.second = 59;
    // Starts one second before midnight. DELAY 200 is two seconds, so the monotonic clock must
    // advance 2000 to 2099 ms while the time of day wraps to 00:00:01.
    f.clock.Set(t);
    const uint64_t before = f.clock.MonotonicMs();
    f.Run("DELAY 200");
    const uint64_t waited = f.clock.MonotonicMs() - before;
    EXPECT_GE(waited, 2000u);
    EXPECT_LT(waited, 2100u);
    const DosDateTime end = f.clock.Now();
    EXPECT_EQ(end.hour, 0);
    EXPECT_EQ(end.second, 1);
}

TEST(VeskDelay, DelayKeyEndsOnAKeyAndConsumesIt) {
    VeskFixture f;
    // With keys waiting, DELAYKEY 1000 returns within 100 ms, and the count of available keys
    // drops from 2 to 0.
    f.keysAvailable = 2;
    const uint64_t before = f.clock.MonotonicMs();
    f.Run("DELAYKEY 1000");
    EXPECT_LT(f.clock.MonotonicMs() - before, 100u);
    EXPECT_EQ(f.keysAvailable, 0);
}

}  // namespace
}  // namespace wyn::vesk::test
