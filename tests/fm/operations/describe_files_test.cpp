// Describe File(s): what lands in DESCRIPT.ION and in the panel entries, the
// question for an empty text, and what a failing disk leaves behind.
#include <gtest/gtest.h>

#include <cerrno>

#include "fm/operations/describe_files.h"
#include "fm/file_services/descriptions.h"
#include "fm/operations/op_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using Names = std::vector<std::string>;

struct DescribeTest : test::OpFixture, ::testing::Test {
    DescribeTest() {
        for (const char* n : {"a.txt", "b.txt", "c.txt"}) tmp.WriteFile(n, "data");
        // The file lists c.txt before b.txt, so the later checks that c.txt keeps "Kept as it was"
        // also show that a line ahead of the changed one survives the rewrite.
        tmp.WriteFile("descript.ion", "c.txt Kept as it was\r\nb.txt Old words\r\n");
        test::FillPanel(left, {{".."}, {"a.txt"}, {"b.txt"}, {"c.txt"}});
        // Marks ".." as a directory; NothingHappensOnDotDotOrCancel relies on this so the command
        // declines to describe it.
        left.entries[0].attr = kAttrDirectory;
        // Entry 2 is b.txt. Its panel text matches its line in descript.ion, so a single-file
        // prompt can offer it as the starting text.
        left.entries[2].description = "Old words";
    }
    // Sets selectedCount to the number of indexes given. Callers must pass distinct indexes of
    // entries that are not selected yet, or the count and the marks disagree.
    void Select(std::initializer_list<int> indexes) {
        for (int i : indexes) left.entries[static_cast<size_t>(i)].selected = true;
        left.selectedCount = static_cast<int>(indexes.size());
    }
    // Answers the dialog with `text`, noting what it was shown.
    DescribeAsker Typing(std::optional<std::string> text) {
        // The lambda keeps its own copy of `text`, so it outlives the call to Typing. It records
        // each prompt and how many were asked, and a nullopt answer stands for Cancel.
        return [this, text](const DescribePrompt& p) {
            shown = p;
            ++asked;
            return text;
        };
    }
    DescribePrompt shown;
    int asked = 0;
};

// The command as the program runs it, from its top: the UI's dialog (here
// scripted) gives the text, and its Cancel changes nothing.
TEST_F(DescribeTest, TheCommandTakesItsTextFromTheUi) {
    // The cursor counts from 1: 3 is entries[2], b.txt, and 1 is entries[0], "..".
    left.cursor = 3;  // b.txt
    // Each DescribeCommand call takes the next scripted answer: first Cancel, then "New words".
    ui.descriptionAnswers = {std::nullopt, std::string("New words")};
    // Even the cancelled run asks for kRefreshPanels, but the description must stay as it was.
    EXPECT_EQ(DescribeCommand(ctx).refresh, unsigned{kRefreshPanels});
    EXPECT_EQ(GetDescription(dos, "C:\\B.TXT"), "Old words");
    DescribeCommand(ctx);
    ASSERT_EQ(ui.describePrompts.size(), 2u);
    EXPECT_EQ(ui.describePrompts[0].prompt, "Describe \"b.txt\":");
    EXPECT_EQ(ui.describePrompts[0].initial, "Old words");
    EXPECT_EQ(GetDescription(dos, "C:\\B.TXT"), "New words");
    EXPECT_EQ(left.entries[2].description, "New words");
    EXPECT_TRUE(ui.failures.empty());
}

TEST_F(DescribeTest, SeveralFilesTakeTheTextAndLeaveTheSelection) {
    Select({1, 2});
    // Entries 1 and 2 are a.txt and b.txt. With two files the prompt counts them and starts empty,
    // although b.txt already has a description.
    const OpResult r = DescribeFiles(ctx, Typing("Project notes"));
    EXPECT_EQ(shown.prompt, "Describe 2 files:");
    EXPECT_EQ(shown.initial, "");
    EXPECT_EQ(GetDescription(dos, "C:\\A.TXT"), "Project notes");
    EXPECT_EQ(GetDescription(dos, "C:\\B.TXT"), "Project notes");
    EXPECT_EQ(GetDescription(dos, "C:\\C.TXT"), "Kept as it was");
    EXPECT_EQ(left.entries[1].description, "Project notes");
    EXPECT_EQ(left.entries[2].description, "Project notes");
    EXPECT_EQ(test::SelectedNames(left), Names{});
    EXPECT_EQ(left.selectedCount, 0);
    // Only the kRefreshReread bit is required; other refresh bits may be set too.
    EXPECT_TRUE(r.refresh & kRefreshReread);
    // A non-empty text never raises the clearing question.
    EXPECT_TRUE(ui.questions.empty());
}

TEST_F(DescribeTest, TheHighlightedFileOffersItsDescription) {
    left.cursor = 3;  // b.txt
    DescribeFiles(ctx, Typing(std::string(50, 'x')));
    EXPECT_EQ(shown.prompt, "Describe \"b.txt\":");
    EXPECT_EQ(shown.initial, "Old words");
    EXPECT_EQ(GetDescription(dos, "C:\\B.TXT"), std::string(40, 'x'));
    EXPECT_EQ(left.entries[2].description, std::string(40, 'x'));
}

TEST_F(DescribeTest, AnEmptyTextAsksBeforeClearing) {
    // Each answer gets a fresh OpFixture `f`, so the fixture's own panel and files are not used
    // here.
    for (const OpAnswer answer : {OpAnswer::No, OpAnswer::Yes}) {
        SCOPED_TRACE(answer == OpAnswer::Yes ? "Yes" : "No");
        test::OpFixture f;
        f.tmp.WriteFile("descript.ion", "a.txt A\r\nb.txt B\r\nc.txt C\r\n");
        // The first two entries are the selected ones, as the count of 2 checked for No below
        // shows. c.txt is left out.
        test::FillPanel(f.left, {{"a.txt", 0, false, true}, {"b.txt", 0, false, true}, {"c.txt"}});
        f.ui.answers = {answer};
        // Three spaces count as an empty text, so the question is asked.
        DescribeFiles(f.ctx, [](const DescribePrompt&) { return std::optional<std::string>("   "); });
        EXPECT_EQ(f.ui.questions, Names{"Clear descriptions from files?"});
        const bool cleared = answer == OpAnswer::Yes;
        EXPECT_EQ(GetDescription(f.dos, "C:\\A.TXT"), cleared ? "" : "A");
        EXPECT_EQ(GetDescription(f.dos, "C:\\B.TXT"), cleared ? "" : "B");
        EXPECT_EQ(GetDescription(f.dos, "C:\\C.TXT"), "C");
        // Declining keeps both marks; clearing counts as success and unmarks them.
        EXPECT_EQ(f.left.selectedCount, cleared ? 0 : 2);
    }
}

TEST_F(DescribeTest, NothingHappensOnDotDotOrCancel) {
    const std::string before = tmp.ReadFile("descript.ion");
    left.cursor = 1;  // ".."
    // The ".." entry is declined before any prompt, so `asked` stays 0.
    DescribeFiles(ctx, Typing("never"));
    EXPECT_EQ(asked, 0);
    left.cursor = 2;
    // The cursor is on a.txt: the prompt is shown once, and its Cancel leaves descript.ion byte
    // for byte as before.
    DescribeFiles(ctx, Typing(std::nullopt));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(tmp.ReadFile("descript.ion"), before);
    // In the Info view the command asks nothing at all.
    left.mode = kPanelInfo;
    DescribeFiles(ctx, Typing("never"));
    EXPECT_EQ(asked, 1);
}

// A fault at any one file call: each file either has its old description and
// is reported, or has the new one; the other lines are never lost.
TEST_F(DescribeTest, AFailingDiskLosesNoDescription) {
    const DosCall calls[] = {DosCall::Open, DosCall::Read, DosCall::Write, DosCall::Close,
                             DosCall::Flush, DosCall::Rename, DosCall::Delete, DosCall::SetAttr};
    // Holds the number of calls of each kind that one run makes without faults; it bounds the loop
    // below.
    int counted[std::size(calls)] = {};
    {
        test::OpFixture f;
        f.tmp.WriteFile("descript.ion", "c.txt Kept as it was\r\nb.txt Old words\r\n");
        test::FillPanel(f.left, {{"a.txt", 0, false, true}, {"b.txt", 0, false, true}});
        // Resets the counters so the writes made by the setup above are not counted.
        f.dos.Faults().Reset();
        DescribeFiles(f.ctx, [](const DescribePrompt&) { return std::optional<std::string>("New"); });
        for (size_t i = 0; i < std::size(calls); ++i) counted[i] = f.dos.Faults().Calls(calls[i]);
    }
    for (size_t i = 0; i < std::size(calls); ++i) {
        // Every single call of every kind is failed once, each in a fresh fixture. For example, if
        // a run makes 3 Write calls, the Write kind is checked with n = 1, 2 and 3.
        for (int n = 1; n <= counted[i]; ++n) {
            SCOPED_TRACE("call kind " + std::to_string(i) + " number " + std::to_string(n));
            test::OpFixture f;
            f.tmp.WriteFile("descript.ion", "c.txt Kept as it was\r\nb.txt Old words\r\n");
            test::FillPanel(f.left, {{"a.txt", 0, false, true}, {"b.txt", 0, false, true}});
            f.dos.Faults().Reset();
            f.dos.Faults().FailNth(calls[i], n, EIO);
            DescribeFiles(f.ctx, [](const DescribePrompt&) { return std::optional<std::string>("New"); });
            // Clears the planned fault, so the reads below are not failed themselves.
            f.dos.Faults().Reset();
            EXPECT_EQ(GetDescription(f.dos, "C:\\C.TXT"), "Kept as it was");
            const std::string a = GetDescription(f.dos, "C:\\A.TXT"), b = GetDescription(f.dos, "C:\\B.TXT");
            // a.txt had no line before, so a failed change leaves it empty.
            EXPECT_TRUE(a == "New" || a == "") << a;
            EXPECT_TRUE(b == "New" || b == "Old words") << b;
            // Each bool adds 0 or 1: one file still without "New" gives failed = 1.
            const size_t failed = (a != "New") + (b != "New");
            EXPECT_EQ(f.ui.failures.size(), failed);  // each asked about once, answered Skip
            // Every file whose description was not stored stays selected.
            EXPECT_EQ(f.left.selectedCount, static_cast<int>(failed));
        }
    }
}

}  // namespace
}  // namespace wyn
