// The delete commands as the program runs them, from their top: the UI asks
// the verification (here from a script), the files go from the disk and the
// result says what the program re-reads.
#include <gtest/gtest.h>

#include "fm/operations/delete_dialog.h"
#include "fm/operations/op_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Runs each case in a fresh fixture. The scripted verification choice and answers go to the fake
// UI, and the command runs on the left panel. The checks cover which dialog was shown, which files
// stayed, the re-read bit of the result, and that every scripted answer was used.
TEST(DeleteCommandsFromTheTop, TheUiAsksTheVerificationAndTheDiskAndResultShowTheWork) {
    struct Case {
        const char* what;
        OpResult (*command)(OpContext&);
        bool highlightTree;  // the directory TOP under the cursor, else the selected files
        DeleteChoice choice;
        std::vector<OpAnswer> answers;  // the questions after the verification
        std::vector<const char*> gone, kept;
        // The expected refresh flags; only their kRefreshReread bit is compared below.
        unsigned refresh;
    };
    // An empty DeleteChoice declines, so the declined cases script no answers: no question follows
    // a declined verification.
    const DeleteChoice yes{true, WipeMethod::None}, quick{true, WipeMethod::Quick}, no{};
    const Case cases[] = {
        {"delete", DeleteCommand, false, yes, {OpAnswer::Yes}, {"a.txt", "b.txt"}, {"c.txt", "TOP/x"}, kRefreshEverything},
        {"wipe", DeleteCommand, false, quick, {OpAnswer::Yes}, {"a.txt", "b.txt"}, {"c.txt"}, kRefreshEverything},
        {"delete declined", DeleteCommand, false, no, {}, {}, {"a.txt", "b.txt", "c.txt"}, kRefreshNothing},
        {"tree", DeleteTreeCommand, true, yes, {OpAnswer::Yes}, {"TOP"}, {"a.txt", "b.txt", "c.txt"},
         kRefreshEverything},
        {"tree declined", DeleteTreeCommand, true, no, {}, {}, {"TOP/x", "a.txt"}, kRefreshNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::OpFixture f;
        f.tmp.MakeDir("TOP");
        for (const char* n : {"a.txt", "b.txt", "c.txt", "TOP/x"}) f.tmp.WriteFile(n, n);
        // Tree cases list TOP with an unselected a.txt. File cases select a.txt and b.txt, which
        // is why the file verification expects a count of 2 and c.txt stays.
        if (c.highlightTree)
            test::FillPanel(f.left, {{"TOP", 0, true}, {"a.txt"}});
        else
            test::FillPanel(f.left, {{"TOP", 0, true}, {"a.txt", 0, false, true}, {"b.txt", 0, false, true}, {"c.txt"}});
        f.ui.deleteChoices = {c.choice};
        f.ui.answers = {c.answers.begin(), c.answers.end()};
        const OpResult r = c.command(f.ctx);
        // Exactly one verification is shown per case, whether it is accepted or declined.
        EXPECT_EQ(f.ui.deletions.size() + f.ui.treeDeletions.size(), 1u);
        if (c.highlightTree) {
            ASSERT_EQ(f.ui.treeDeletions.size(), 1u);
            EXPECT_EQ(f.ui.treeDeletions[0].path, "C:\\TOP");
            // TOP holds a single file, x, so the tree verification counts 1.
            EXPECT_EQ(f.ui.treeDeletions[0].files, 1);
        } else {
            ASSERT_EQ(f.ui.deletions.size(), 1u);
            EXPECT_EQ(f.ui.deletions[0].count, 2);
        }
        for (const char* n : c.gone) EXPECT_FALSE(f.tmp.Exists(n)) << n;
        for (const char* n : c.kept) EXPECT_TRUE(f.tmp.Exists(n)) << n;
        EXPECT_EQ(r.refresh & kRefreshReread, c.refresh & kRefreshReread);
        // A leftover answer would mean the command asked fewer questions than the script expects.
        EXPECT_TRUE(f.ui.answers.empty()) << "every scripted question was asked";
        EXPECT_TRUE(f.ui.messages.empty());
    }
}

// A UI that shows no dialogs declines: nothing is deleted.
TEST(DeleteCommandsFromTheTop, WithoutDialogsNothingIsDeleted) {
    struct NoDialogs final : OpUi {
        void Message(std::string_view) override {}
        // Every question but a failure gets Yes, and failures get Stop. The delete verifications
        // are not overridden here, and the test expects them to decline.
        uint8_t Ask(const Question& q) override {
            return static_cast<uint8_t>(q.kind == QuestionKind::Failure ? static_cast<uint8_t>(FailAnswer::Stop)
                                                                       : static_cast<uint8_t>(OpAnswer::Yes));
        }
        uint8_t PollKey() override { return 0; }
        void Idle() override {}
        bool ProgressDue() override { return true; }
    };
    test::OpFixture f;
    f.tmp.MakeDir("TOP");
    f.tmp.WriteFile("a.txt", "a");
    test::FillPanel(f.left, {{"TOP", 0, true}, {"a.txt", 0, false, true}});
    NoDialogs ui;
    // Built by hand so that both commands talk to NoDialogs instead of the fixture's scripted UI.
    OpContext ctx{f.dos, f.config, f.session, f.left, f.right, f.abortRequested, ui};
    DeleteCommand(ctx);
    DeleteTreeCommand(ctx);
    EXPECT_TRUE(f.tmp.Exists("a.txt"));
    EXPECT_TRUE(f.tmp.Exists("TOP"));
}

}  // namespace
}  // namespace wyn
