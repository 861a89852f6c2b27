// A source that another program changes while it is copied: the copy is
// neither its old nor its new content, so it is a failure of that file (asked
// about with the reason), and a move never erases a source newer than its copy.
// The questions a file's first try never reached are asked at its retry.
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "fm/operations/copy_commands.h"
#include "fm/operations/copy_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::CopyFixture;

struct CopySourceChangedTest : CopyFixture, ::testing::Test {};

enum class Change { Rewritten, Truncated, Replaced };

TEST_F(CopySourceChangedTest, NoByteOfTheNewestVersionIsLost) {
    struct Case {
        const char* name;
        bool move;  // across file systems: a copy, then the erase
        Change change;
    };
    const Case cases[] = {
        {"copy, rewritten", false, Change::Rewritten}, {"copy, truncated", false, Change::Truncated},
        {"copy, replaced", false, Change::Replaced},   {"move, rewritten", true, Change::Rewritten},
        {"move, truncated", true, Change::Truncated},  {"move, replaced", true, Change::Replaced},
    };
    const std::string old(300000, 'o');
    for (const Case& c : cases) {
        for (bool retry : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (retry ? ", retried" : ", skipped"));
            tmp.WriteFile("src/big.dat", old);
            Reread();
            ASSERT_TRUE(Highlight("big.dat"));
            std::string newest;
            dos.Faults().Reset();
            // Between the open and the first byte read.
            dos.Faults().BeforeNth(DosCall::Read, 1, [&] {
                switch (c.change) {
                    case Change::Rewritten: newest = std::string(300000, 'n'); break;
                    case Change::Truncated: newest = "short"; break;
                    case Change::Replaced: newest = "the file renamed over it"; break;
                }
                if (c.change == Change::Replaced) {
                    tmp.WriteFile("src/enc.dat", newest);
                    ASSERT_EQ(rename((tmp / "src/enc.dat").c_str(), (tmp / "src/big.dat").c_str()), 0);
                } else {
                    // In place, as a program writing into the file does.
                    ASSERT_EQ(truncate((tmp / "src/big.dat").c_str(), 0), 0);
                    tmp.WriteFile("src/big.dat", newest);
                }
            });
            if (c.move) dos.Faults().FailNth(DosCall::Rename, 1, EXDEV);
            ui.failures.clear();
            ui.failAnswers = {retry ? FailAnswer::Retry : FailAnswer::Skip};
            if (c.move) RenameMoveFiles(ctx, dialogs);
            else CopyFiles(ctx, dialogs);

            ASSERT_FALSE(ui.failures.empty());
            EXPECT_TRUE(ui.failures[0].ends_with("|Changed while it was copied")) << ui.failures[0];
            if (!retry || c.change == Change::Replaced) {
                // Retried, a file put in the picked one's place is not the file picked.
                EXPECT_EQ(ui.failures.size(), retry ? 2u : 1u);
                if (retry) {
                    EXPECT_TRUE(ui.failures.back().ends_with("|Has changed since it was listed")) << ui.failures.back();
                }
                EXPECT_EQ(tmp.ReadFile("src/big.dat"), newest);
                EXPECT_TRUE(Names("dst").empty()) << "no copy that is neither version";
            } else {
                EXPECT_EQ(ui.failures.size(), 1u);
                EXPECT_EQ(tmp.ReadFile("dst/big.dat"), newest);
                EXPECT_EQ(tmp.Exists("src/big.dat"), !c.move);
            }
            for (const char* n : {"src/big.dat", "dst/big.dat"}) std::filesystem::remove(tmp / n);
        }
    }
}

// The first try fails before the overwrite question (the source is briefly
// away); the retry must still ask before it replaces the target.
TEST_F(CopySourceChangedTest, ARetryAsksTheOverwriteQuestionTheFirstTryNeverReached) {
    for (bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        tmp.WriteFile("src/a.txt", "new");
        tmp.WriteFile("dst/a.txt", "keep me");
        Reread();
        ASSERT_TRUE(Highlight("a.txt"));
        ASSERT_EQ(rename((tmp / "src/a.txt").c_str(), (tmp / "a.away").c_str()), 0);
        ui.onFailure = [&] { ASSERT_EQ(rename((tmp / "a.away").c_str(), (tmp / "src/a.txt").c_str()), 0); };
        ui.failAnswers = {FailAnswer::Retry};
        ui.answers = {OpAnswer::No};
        ui.questions.clear();
        if (move) RenameMoveFiles(ctx, dialogs);
        else CopyFiles(ctx, dialogs);
        ui.onFailure = nullptr;
        ASSERT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(ui.questions[0], "C:\\DST\\a.txt|already exists.|Okay to overwrite?");
        EXPECT_EQ(tmp.ReadFile("dst/a.txt"), "keep me");
        EXPECT_EQ(tmp.ReadFile("src/a.txt"), "new");
    }
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
