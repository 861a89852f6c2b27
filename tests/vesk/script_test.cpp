/*
 * Runs VESK scripts held in VeskFixture's in-memory files and compares the text they print. It
 * covers labels, GOTO, GOSUB and RETURN bookkeeping, start labels given on the command line,
 * script naming, CHAIN and an unclosed quote. Most cases go through RunScriptText, which stores
 * the script as C:\WORK\T.BCL and turns the screen off so only standard output counts. It also
 * strips everything up to the begin line, so each expectation holds only the script's own
 * messages.
 */
#include <gtest/gtest.h>

#include "vesk/script.h"
#include "vesk_fixture.h"

namespace wyn::vesk::test {
namespace WYN_FILE_LOCAL {

TEST(VeskLabels, LabelTextOfALine) {
    const std::pair<const char*, const char*> rows[] = {
        {":LOOP", "LOOP"},        {": loop", "LOOP"},     {":Loop:", "LOOP"},
        {":LOOP  remark", "LOOP"}, {":LOOP-2", "LOOP-"}, {":MY_LABEL", "MY_"},
    };
    // Labels are upper-cased, the blank after the colon is skipped, and the label ends at a blank
    // or a trailing colon. The last two rows pin where other characters cut it short.
    for (auto [line, label] : rows) EXPECT_EQ(LabelOfLine(line), label) << line;
}

// Runs a script given as text and returns the output with the banner and the
// begin line removed.
std::string RunScriptText(VeskFixture& f, const std::string& text, const std::string& args = "") {
    f.files["C:\\WORK\\T.BCL"] = text;
    f.withScreen = false;
    f.Run("@t" + (args.empty() ? "" : " " + args));
    const std::string begin = "\xFE Begin Script File Processing.  File: C:\\WORK\\T.BCL\n";
    const size_t at = f.out.find(begin);
    // When the begin line is absent, the whole output comes back, so errors printed before
    // processing still show.
    return at == std::string::npos ? f.out : f.out.substr(at + begin.size());
}

struct ScriptCase {
    const char* name;
    std::string script;
    std::string output;
};
// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ScriptTable : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptTable, Output) {
    VeskFixture f;
    EXPECT_EQ(RunScriptText(f, GetParam().script), GetParam().output);
}

std::string Gosubs(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "GOSUB sub\r\n";
    s += "EXIT\r\n:sub\r\nshow colorz\r\n";
    return s;
}

// In GosubReturn, RETURN goes back to the line after the GOSUB, so EXEC without a command prints
// its usage before EXIT. A failed GOTO or a GOSUB without a label only reports and goes on to the
// next line. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Vesk, ScriptTable,
    ::testing::Values(
        ScriptCase{"GosubReturn", "GOSUB s\r\nEXEC\r\nEXIT\r\n:s\r\nBEEP x\r\nRETURN\r\n",
                   "\xFE BEEP - Excess Paramaters Ignored\n"
                   "Missing DOS command.\n\nUsage:\n\n VESK EXEC \"DOS Command\"\n\n"
                   "  Runs a DOS command through the command interpreter.  The command must\n"
                   "  be in double quotes.  VESK keeps about 70k of memory while the command\n"
                   "  runs.\n\n"},
        ScriptCase{"ReturnWithoutGosub", "BEEP\r\nRETURN\r\n",
                   "\xFE RETURN command encountered without a GOSUB.\n\xFE Offending line number - 2\n"},
        ScriptCase{"GotoMissingLabel", "GOTO nowhere\r\nGOTO\r\n",
                   "\xFE Label not found - NOWHERE\n\xFE GOTO statement missing label, line 2\n"},
        ScriptCase{"GosubMissing", "GOSUB\r\n", "\xFE GOSUB statement missing label, line 1\n"},
        ScriptCase{"GotoSkipsAhead", "GOTO end\r\nBEEP x\r\n:END\r\n", ""},
        ScriptCase{"OpenGosubWarning", "GOSUB last\r\n:last\r\n",
                   "\xFE WARNING!  GOSUBS were executed without RETURN statements.\n"},
        ScriptCase{"LfOnlyIsOneLinePerLf", "BEEP a\nBEEP\n", "\xFE BEEP - Excess Paramaters Ignored\n"},
        ScriptCase{"BlankLinesSkipped", "   \r\n\r\n", ""}),
    [](const auto& param) { return param.param.name; });

TEST(VeskScript, TwentyFirstGosubIsRefusedWithItsLine) {
    VeskFixture f;
    const std::string out = RunScriptText(f, Gosubs(21));
    // The subroutine never returns, so each GOSUB lands at :sub and runs "show colorz";
    // build a script where the subroutine returns instead to nest 21 deep.
    std::string nested;
    for (int i = 1; i <= 21; ++i) nested += "GOSUB l" + std::to_string(i) + "\r\n:l" + std::to_string(i) + "\r\n";
    VeskFixture g;
    const std::string deep = RunScriptText(g, nested);
    EXPECT_NE(deep.find("\xFE GOSUB exceed maximum tracked gosubs.\n\xFE Offending line number - 41\n"), std::string::npos)
        << deep;
    EXPECT_NE(deep.find("WARNING!  GOSUBS were executed without RETURN statements."), std::string::npos);
    (void)out;
}

TEST(VeskScript, StartLabelAndMessages) {
    VeskFixture f;
    // GOTO part2 on the command line starts at that label and skips BEEP a, so only BEEP b reports
    // an extra parameter. A missing start label is shown as typed, not upper-cased.
    EXPECT_EQ(RunScriptText(f, "BEEP a\r\n:part2\r\nBEEP b\r\nBEEP\r\n", "GOTO part2"),
              "\xFE BEEP - Excess Paramaters Ignored\n");
    VeskFixture g;
    EXPECT_EQ(RunScriptText(g, "BEEP\r\n", "GOTO nope"), "\xFE Label not found - nope\n");
    VeskFixture h;
    EXPECT_EQ(RunScriptText(h, "BEEP\r\n", "GOTO"), "\xFE GOTO paramater missing label\n");
    VeskFixture i;
    EXPECT_EQ(RunScriptText(i, "BEEP\r\n", "JUNK"), "\xFE Excess paramaters ignored\n");
}

TEST(VeskScript, NamesAndMissingFiles) {
    VeskFixture f;
    f.withScreen = false;
    // A trailing dot means no extension, a given extension is kept, and a bare name gets .BCL.
    f.files["C:\\WORK\\DEMO."] = "BEEP\r\n";
    f.files["C:\\WORK\\DEMO.TXT"] = "BEEP\r\n";
    f.Run("@demo.");
    EXPECT_NE(f.out.find("File: C:\\WORK\\DEMO.\n"), std::string::npos);
    VeskFixture g;
    g.files["C:\\WORK\\DEMO.TXT"] = "BEEP\r\n";
    g.Run("@demo.txt");
    EXPECT_NE(g.out.find("File: C:\\WORK\\DEMO.TXT\n"), std::string::npos);
    VeskFixture h;
    h.Run("@demo");
    EXPECT_NE(h.out.find("\xFE VESK Script file not found: C:\\WORK\\DEMO.BCL\n"), std::string::npos);
    VeskFixture e;
    e.files["C:\\WORK\\E.BCL"] = "";
    e.Run("@e");
    // An empty file prints this single line and nothing else.
    EXPECT_EQ(e.out, "\xFE Script file empty.\n");
}

TEST(VeskScript, ChainRunsTheOtherScriptThenGoesOn) {
    VeskFixture f;
    f.withScreen = false;
    f.files["C:\\WORK\\MAIN.BCL"] = "BEEP 1\r\nCHAIN other GOTO two\r\nBEEP 4\r\n";
    f.files["C:\\WORK\\OTHER.BCL"] = "BEEP 2\r\n:two\r\nBEEP 3\r\nEXIT\r\nBEEP never\r\n";
    f.Run("@main");
    const std::string beep = "\xFE BEEP - Excess Paramaters Ignored\n";
    EXPECT_NE(f.out.find(beep + "\xFE Chaining other...\n\xFE Begin Script File Processing.  File: C:\\WORK\\OTHER.BCL\n" +
                         beep + beep),
              std::string::npos)
        << f.out;
    // BEEP 2 is skipped by the start label and BEEP never by EXIT. That leaves three BEEP commands
    // run, each adding two entries to beeps.
    EXPECT_EQ(f.beeps.size(), 3u * 2);
}

TEST(VeskScript, ChainingItselfStopsAtTheNestingLimit) {
    VeskFixture f;
    f.withScreen = false;
    f.files["C:\\WORK\\SELF.BCL"] = "CHAIN self\r\n";
    // The quiet run only has to end; the second run checks the message.
    f.Run("/quiet @self");
    VeskFixture g;
    g.withScreen = false;
    g.files["C:\\WORK\\SELF.BCL"] = "CHAIN self\r\n";
    g.Run("@self");
    EXPECT_NE(g.out.find("\xFE CHAIN nesting too deep - self not run.\n"), std::string::npos);
}

TEST(VeskScript, UnclosedQuoteInAScriptEndsTheRun) {
    VeskFixture f;
    f.withScreen = false;
    f.files["C:\\WORK\\Q.BCL"] = "WRITE 1 1 \"open\r\nBEEP\r\n";
    EXPECT_EQ(f.Run("@q"), 1);
    EXPECT_TRUE(f.beeps.empty());
}

}  // namespace
}  // namespace wyn::vesk::test
