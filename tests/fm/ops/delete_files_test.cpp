// The Delete command over a file panel: both questions, descriptions leaving
// only with their files, Esc between files, and the empty-directory case.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "fm/ops/delete_files.h"
#include "fm/ops/descriptions.h"
#include "fm/ops/op_fixture.h"

namespace wyn {
namespace {

using test::OpFixture;

// Creates three files, each with a description "about <name>", and lists all three on the left
// panel with the fourth field (selected) set. Accept returns a verifier that saves the first
// dialog's contents in shown and agrees with the given wipe method.
struct DeleteFilesTest : OpFixture, ::testing::Test {
    DeleteFilesTest() {
        for (const char* n : {"a.txt", "b.txt", "c.txt"}) {
            tmp.WriteFile(n, "data");
            EXPECT_EQ(SetDescription(dos, std::string("C:\\") + n, std::string("about ") + n), kDosOk);
        }
        test::FillPanel(left, {{"a.txt", 0, false, true}, {"b.txt", 0, false, true}, {"c.txt", 0, false, true}});
    }
    DeleteVerifier Accept(WipeMethod m = WipeMethod::Quick) {
        return [this, m](const DeleteVerification& v) {
            shown = v;
            return DeleteChoice{true, m};
        };
    }
    DeleteVerification shown;
};

// B.TXT is read-only. The first answer confirms deleting the three files, and the second refuses
// the read-only question for b.txt. So only b.txt and its description remain, while a.txt's
// description goes with it.
TEST_F(DeleteFilesTest, DeletesTheSelectionAndKeepsTheDescriptionsOfKeptFiles) {
    ASSERT_EQ(dos.SetAttr("C:\\B.TXT", kAttrReadOnly), kDosOk);
    ui.answers = {OpAnswer::Yes, OpAnswer::No};  // the second question, then keep b.txt
    const OpResult r = DeleteFilesCommand(ctx, Accept(), nullptr);
    EXPECT_EQ(shown.count, 3);
    EXPECT_EQ(shown.fromLine, "from path C:\\.");
    EXPECT_EQ(ui.questions.front(), "About to delete 3 files from|C:\\.|Are you sure?");
    EXPECT_FALSE(tmp.Exists("a.txt"));
    EXPECT_TRUE(tmp.Exists("b.txt"));
    EXPECT_FALSE(tmp.Exists("c.txt"));
    EXPECT_EQ(GetDescription(dos, "C:\\B.TXT"), "about b.txt");
    EXPECT_EQ(GetDescription(dos, "C:\\A.TXT"), "");
    EXPECT_TRUE(r.refresh & kRefreshReread);
}

TEST_F(DeleteFilesTest, EitherQuestionDeclinedDeletesNothing) {
    // A default DeleteChoice declines the first dialog, so the second question is never asked.
    DeleteFilesCommand(ctx, [](const DeleteVerification&) { return DeleteChoice{}; }, nullptr);
    EXPECT_TRUE(ui.questions.empty());
    ui.answers = {OpAnswer::No};
    DeleteFilesCommand(ctx, Accept(), nullptr);
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) EXPECT_TRUE(tmp.Exists(n)) << n;
}

// The queued Esc is seen after a.txt is deleted, so b.txt and c.txt stay and abortRequested is
// set.
TEST_F(DeleteFilesTest, EscStopsAfterTheCurrentFile) {
    ui.answers = {OpAnswer::Yes};
    ui.keys = {27};
    DeleteFilesCommand(ctx, Accept(WipeMethod::Dod), nullptr);
    EXPECT_FALSE(tmp.Exists("a.txt"));
    EXPECT_TRUE(tmp.Exists("b.txt"));
    EXPECT_TRUE(tmp.Exists("c.txt"));
    EXPECT_TRUE(abortRequested);
}

// With nothing selected, the highlighted entry is used. The cursor starts on EMPTY, and the first
// question is the directory-removal one. The cursor counts from 1, so 2 then highlights FULL,
// which holds a file and is reported as not removable.
TEST_F(DeleteFilesTest, TheHighlightedEmptyDirectoryIsAskedForTwice) {
    tmp.MakeDir("EMPTY");
    tmp.MakeDir("FULL");
    tmp.WriteFile("FULL/x", "x");
    test::FillPanel(left, {{"EMPTY", 0, true}, {"FULL", 0, true}});
    ui.answers = {OpAnswer::Yes, OpAnswer::Yes};
    DeleteFilesCommand(ctx, Accept(), nullptr);
    EXPECT_FALSE(tmp.Exists("EMPTY"));
    EXPECT_EQ(ui.questions.front(), "Remove directory \"EMPTY\"|from path|C:\\?");
    left.cursor = 2;
    ui.answers = {OpAnswer::Yes, OpAnswer::Yes};
    DeleteFilesCommand(ctx, Accept(), nullptr);
    EXPECT_TRUE(tmp.Exists("FULL/x"));
    EXPECT_EQ(ui.messages.back(), "Unable to remove directory:|C:\\FULL");
}

// A link to a directory goes as the link at F8, after the questions for one
// file; the directory it leads to and everything in it stay.
TEST_F(DeleteFilesTest, ALinkToADirectoryIsDeletedAsTheLink) {
    // Runs once with the link only highlighted and once with it selected. Each run asks the single
    // one-file question and removes only the link, so REAL and its file stay.
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "highlighted");
        tmp.MakeDir("REAL");
        tmp.WriteFile("REAL/inside.txt", "inside");
        ASSERT_EQ(symlink("REAL", (tmp / "LINKDIR").c_str()), 0);
        test::FillPanel(left, {{"LINKDIR", 0, true, selected}, {"REAL", 0, true}});
        left.entries[0].link = true;
        ui.questions.clear();
        ui.answers = {OpAnswer::Yes};
        DeleteFilesCommand(ctx, Accept(), nullptr);
        EXPECT_EQ(ui.questions, std::vector<std::string>{"About to delete \"LINKDIR\" from path|C:\\.|Are you sure?"});
        EXPECT_FALSE(std::filesystem::is_symlink(tmp / "LINKDIR"));
        EXPECT_EQ(tmp.ReadFile("REAL/inside.txt"), "inside");
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    }
}

}  // namespace
}  // namespace wyn
