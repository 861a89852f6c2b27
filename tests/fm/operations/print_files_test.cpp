// Print File(s) to a file and to the spooler: the bytes written, which files
// stay selected, and what a failing target or a missing spooler tells the user.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>

#include "fm/operations/op_fixture.h"
#include "fm/operations/print_files.h"
#include "platform/environment.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using Names = std::vector<std::string>;

// Entries are SUB, a.txt, b.txt, empty.txt; a.txt mixes LF and CR LF and has no final line end;
// PATH=/nonexistent means no spooler is found unless a test replaces env.
struct PrintTest : test::OpFixture, ::testing::Test {
    PrintTest() {
        tmp.WriteFile("a.txt", "one\ntwo\r\nthree");
        tmp.WriteFile("b.txt", "bee\n");
        tmp.WriteFile("empty.txt", "");
        test::FillPanel(left, {{"SUB", 0, true}, {"a.txt"}, {"b.txt"}, {"empty.txt"}});
        ctx.env = &env;
    }
    // Indexes are 0-based into entries, while the cursor counts from 1, so Select({1}) and cursor
    // 2 both name a.txt; selectedCount is set to the count given, which holds only when none was
    // selected before.
    void Select(std::initializer_list<int> indexes) {
        for (int i : indexes) left.entries[static_cast<size_t>(i)].selected = true;
        left.selectedCount = static_cast<int>(indexes.size());
    }
    // The asker copies the prompt it was given into shown and answers with target; it captures
    // this, so it must not outlive the fixture.
    PrintAsker To(std::string target) {
        return [this, target](const PrintPrompt& p) {
            shown = p;
            return std::optional<std::string>(target);
        };
    }
    // ctx.env points at this member, so a test that assigns a new Environment to env changes what
    // the commands see without touching ctx.
    Environment env{{"PATH=/nonexistent"}};
    PrintPrompt shown;
};

// Traced: "one\ntwo\r\nthree" becomes "one\r\ntwo\r\nthree\r\n\f": every line, the unterminated
// last one included, ends in CR LF, and one form feed closes the file.
TEST_F(PrintTest, OneFileGetsCrLfLinesAndOneFormFeed) {
    left.cursor = 2;
    PrintFiles(ctx, To("out.prn"));
    EXPECT_EQ(shown.prompt, "Print \"a.txt\" to:");
    EXPECT_EQ(shown.target, "PRN");
    EXPECT_EQ(tmp.ReadFile("out.prn"), "one\r\ntwo\r\nthree\r\n\f");
    EXPECT_EQ(session.printDestination, "out.prn") << "kept for next time";
    EXPECT_TRUE(ui.messages.empty());
}

// The old bytes of out.prn are gone, not continued: each command starts its print file anew, and
// OUT.PRN reaches the same file.
TEST_F(PrintTest, SeveralFilesFollowEachOtherAndANewCommandStartsAnew) {
    tmp.WriteFile("out.prn", "old print");
    Select({1, 2, 3});
    PrintFiles(ctx, To("OUT.PRN"));
    EXPECT_EQ(shown.prompt, "Print 3 files to:");
    EXPECT_EQ(tmp.ReadFile("out.prn"), "one\r\ntwo\r\nthree\r\n\fbee\r\n\f") << "the empty file adds nothing";
    EXPECT_EQ(left.selectedCount, 0) << "the empty file counts as printed";
    // After the first command deselected everything, only b.txt is printed, so the file holds its
    // bytes alone.
    Select({2});
    PrintFiles(ctx, To("OUT.PRN"));
    EXPECT_EQ(tmp.ReadFile("out.prn"), "bee\r\n\f");
}

// The command as the program runs it, from its top: the UI's dialog (here
// scripted) gives the target, and its Cancel prints nothing.
TEST_F(PrintTest, TheCommandTakesItsTargetFromTheUi) {
    // printAnswers are used in order: the first nullopt is Cancel, which writes nothing and keeps
    // both selected, though the command still asks for kRefreshPanels.
    Select({1, 2});
    ui.printAnswers = {std::nullopt, std::string("out.prn")};
    EXPECT_EQ(PrintCommand(ctx).refresh, unsigned{kRefreshPanels});
    EXPECT_FALSE(tmp.Exists("out.prn"));
    EXPECT_EQ(left.selectedCount, 2);
    EXPECT_EQ(PrintCommand(ctx).refresh, unsigned{kRefreshPanels});
    ASSERT_EQ(ui.printPrompts.size(), 2u);
    EXPECT_EQ(ui.printPrompts[1].prompt, "Print 2 files to:");
    EXPECT_EQ(tmp.ReadFile("out.prn"), "one\r\ntwo\r\nthree\r\n\fbee\r\n\f");
    EXPECT_EQ(left.selectedCount, 0);
}

// Both 70000-byte lines must come through unbroken, and the second, unterminated one still gets CR
// LF before the form feed.
TEST_F(PrintTest, LongLinesArePrintedWhole) {
    const std::string line(70000, 'x');  // longer than a read block, too
    tmp.WriteFile("long.txt", line + "\r\n" + line);
    test::FillPanel(left, {{"long.txt"}});
    PrintFiles(ctx, To("out.prn"));
    EXPECT_EQ(tmp.ReadFile("out.prn"), line + "\r\n" + line + "\r\n\f");
}

// Cancel and a blank target print nothing and keep printDestination at PRN; cursor 1 is the SUB
// directory; A.TXT names a.txt itself, so it is refused with a reason and a.txt keeps its LF line.
TEST_F(PrintTest, NothingForEmptyTargetCancelDirectoryOrItself) {
    left.cursor = 2;
    PrintFiles(ctx, [](const PrintPrompt&) { return std::optional<std::string>(); });
    PrintFiles(ctx, To("  "));
    EXPECT_EQ(session.printDestination, "PRN");
    left.cursor = 1;
    PrintFiles(ctx, To("out.prn"));
    EXPECT_FALSE(tmp.Exists("out.prn"));
    left.cursor = 2;
    PrintFiles(ctx, To("A.TXT"));
    EXPECT_EQ(tmp.ReadFile("a.txt"), "one\ntwo\r\nthree") << "never printed onto itself";
    EXPECT_EQ(ui.failures, (Names{"Unable to Print file|a.txt to|A.TXT|A file cannot be printed onto itself."}));
}

// Each of four call kinds fails at its first to fourth use with ENOSPC, each in a fresh fixture;
// combinations whose fault never fires are skipped, and more than 8 of the 16 must fire.
TEST_F(PrintTest, AFailingTargetIsReportedAndTheFileStaysSelected) {
    int fired = 0;
    for (const DosCall call : {DosCall::Open, DosCall::Read, DosCall::Write, DosCall::Close}) {
        // The sources are opened too: fail the target's calls, which come second.
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(std::to_string(static_cast<int>(call)) + " #" + std::to_string(n));
            test::OpFixture f;
            f.tmp.WriteFile("a.txt", "one\n");
            f.tmp.WriteFile("b.txt", "two\n");
            test::FillPanel(f.left, {{"a.txt", 0, false, true}, {"b.txt", 0, false, true}});
            f.dos.Faults().FailNth(call, n, ENOSPC);
            PrintFiles(f.ctx, [](const PrintPrompt&) { return std::optional<std::string>("out.prn"); });
            if (!f.dos.Faults().Fired()) continue;
            ++fired;
            f.dos.Faults().Reset();
            // Every file either printed whole and deselected, or reported and selected.
            const Names selected = test::SelectedNames(f.left);
            const Names asked = f.ui.FailureTexts();
            EXPECT_EQ(asked.size(), selected.size());
            for (const std::string& name : selected)
                EXPECT_NE(std::find(asked.begin(), asked.end(), "Unable to Print file|" + name + " to|out.prn"),
                          asked.end());
            EXPECT_EQ(f.tmp.ReadFile("a.txt"), "one\n");
            EXPECT_EQ(f.tmp.ReadFile("b.txt"), "two\n");
        }
    }
    EXPECT_GT(fired, 8);
}

// A print file the user named is replaced, or continued, only by files printed
// whole: with a fault at any DOS call it holds its old bytes or exactly the
// files that were printed (and deselected), and no temporary file is left.
TEST(PrintFaults, AFailureNeverCutsTheFileTheUserNamed) {
    // For every call kind and each n, counting up until the nth call no longer happens, expected
    // is the printed bytes of the deselected files in panel order, or the old "old print" when
    // none was printed; TMPDIR inside tmp makes any leftover temporary file show in the listing.
    const std::map<std::string, std::string> printed = {{"a.txt", "one\r\n\f"}, {"b.txt", "two\r\n\f"}};
    int fired = 0;
    for (size_t k = 0; k < kDosCallKinds; ++k) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE("call kind " + std::to_string(k) + " #" + std::to_string(n));
            test::OpFixture f;
            Environment env{{"PATH=/nonexistent", "TMPDIR=" + f.tmp.path()}};
            f.ctx.env = &env;
            f.tmp.WriteFile("a.txt", "one\n");
            f.tmp.WriteFile("b.txt", "two\n");
            f.tmp.WriteFile("out.prn", "old print");
            test::FillPanel(f.left, {{"a.txt", 0, false, true}, {"b.txt", 0, false, true}});
            f.dos.Faults().FailNth(static_cast<DosCall>(k), n, k == static_cast<size_t>(DosCall::Write) ? ENOSPC : EIO);
            PrintFiles(f.ctx, [](const PrintPrompt&) { return std::optional<std::string>("out.prn"); });
            const bool hit = f.dos.Faults().Fired();
            f.dos.Faults().Reset();
            if (!hit) break;
            ++fired;
            std::string expected;
            for (const FileEntry& e : f.left.entries)
                if (!e.selected) expected += printed.at(e.name);
            EXPECT_EQ(f.tmp.ReadFile("out.prn"), expected.empty() ? "old print" : expected);
            std::set<std::string> names;
            for (const auto& e : std::filesystem::directory_iterator(f.tmp.path())) names.insert(e.path().filename());
            EXPECT_EQ(names, (std::set<std::string>{"a.txt", "b.txt", "out.prn"}));
        }
    }
    EXPECT_GT(fired, 10);
}

// A print file that other names share (a link to it) is written through its name,
// still only once the print is whole.
TEST_F(PrintTest, ALinkedPrintFileIsWrittenThroughItsName) {
    // Cursor 3 is b.txt: through the symlink real.prn gets the print while link.prn stays a link;
    // then b.txt is rewritten and its first read fails, so real.prn must keep the earlier print.
    tmp.WriteFile("real.prn", "old");
    std::filesystem::create_symlink(tmp / "real.prn", tmp / "link.prn");
    env = Environment({"PATH=/nonexistent", "TMPDIR=" + tmp.path()});
    left.cursor = 3;
    PrintFiles(ctx, To("link.prn"));
    EXPECT_TRUE(std::filesystem::is_symlink(tmp / "link.prn"));
    EXPECT_EQ(tmp.ReadFile("real.prn"), "bee\r\n\f");
    tmp.WriteFile("b.txt", std::string(100, 'x'));
    dos.Faults().FailNth(DosCall::Read, 1, EIO);
    PrintFiles(ctx, To("link.prn"));
    EXPECT_EQ(tmp.ReadFile("real.prn"), "bee\r\n\f") << "a failed print leaves it as it was";
}

// Two files are selected but only one report comes, naming a.txt, the first; both stay selected.
TEST_F(PrintTest, AMissingSpoolerIsNamedOnce) {
    Select({1, 2});
    PrintFiles(ctx, To("PRN"));
    EXPECT_EQ(ui.failures, Names{"Unable to Print file|a.txt to|PRN|No printer spooler: lpr was not found."});
    EXPECT_EQ(left.selectedCount, 2);
}

TEST_F(PrintTest, TheSpoolerTakesEachFileAsAJob) {
    tmp.MakeDir("bin");
    tmp.WriteFile("bin/lpr", "#!/bin/sh\ncat >> \"$SPOOL_OUT\"; echo '#' >> \"$SPOOL_OUT\"\n");
    chmod((tmp / "bin/lpr").c_str(), 0755);
    env = Environment({"PATH=" + (tmp / "bin") + ":/usr/bin:/bin", "SPOOL_OUT=" + (tmp / "spooled")});
    Select({1, 2});
    PrintFiles(ctx, To("lpt1"));
    EXPECT_EQ(tmp.ReadFile("spooled"), "one\r\ntwo\r\nthree\r\n\f#\nbee\r\n\f#\n");
    EXPECT_TRUE(ui.messages.empty());
}

// With Esc scripted as a key and Yes to the question, the print stops after ten of a.txt's thirty
// lines, closes that part with a form feed and never reaches b.txt.
TEST_F(PrintTest, EscAsksAndStopsAfterTheFormFeed) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line\n";
    tmp.WriteFile("a.txt", text);
    Select({1, 2});
    ui.keys = {27};
    ui.answers = {OpAnswer::Yes};
    PrintFiles(ctx, To("out.prn"));
    EXPECT_EQ(ui.questions, Names{"Do you wish to abort?"});
    std::string expected;
    for (int i = 0; i < 10; ++i) expected += "line\r\n";
    EXPECT_EQ(tmp.ReadFile("out.prn"), expected + "\f");
    EXPECT_EQ(left.selectedCount, 2) << "the cut file and the one never printed stay selected";
}

}  // namespace
}  // namespace wyn
