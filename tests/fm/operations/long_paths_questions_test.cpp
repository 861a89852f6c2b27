// The questions of the copy and delete commands name files by their host
// paths in the Long names mode ("C:\src\Project Files 2026\Ærø notes.txt"),
// and by their DOS paths otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fm/operations/copy_commands.h"
#include "fm/operations/copy_fixture.h"
#include "fm/operations/delete_files.h"
#include "fm/operations/delete_tree.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::CopyFixture;

// A directory name with blanks and mixed letters, so it is a long name on the host and the
// questions can show whether they use it.
const std::string kProject = "Project Files 2026";
// A non-ASCII file name; Begin puts it in the project directory as "new" and in dst as "old", so a
// copy into dst meets a target that already exists.
const std::string kDanish = "\u00c6r\u00f8 notes.txt";
const std::string kJapanese = "\u65e5\u672c\u8a9e\u306e\u30e1\u30e2";

// Begin must run first in each test: it sets the mode on the DOS layer, the UI and both panels
// together, builds the tree and reads both panels.
struct LongPathQuestions : CopyFixture, ::testing::Test {
    void Begin(bool longNames) {
        dos.SetLongNames(longNames);
        ui.hostText = longNames;
        left.longNames = right.longNames = longNames;
        tmp.MakeDir("src/" + kProject);
        tmp.MakeDir("src/" + kProject + "/" + kJapanese);
        tmp.WriteFile("src/" + kProject + "/" + kDanish, "new");
        tmp.WriteFile("dst/" + kDanish, "old");
        // The left panel is pointed at the project directory through its DOS-side path. An ASSERT
        // inside a void helper ends only Begin, not the test.
        const std::optional<std::string> dir = dos.DosPathOf(tmp / ("src/" + kProject));
        ASSERT_TRUE(dir.has_value());
        left.path = *dir + "\\";
        ReadOptions o;
        o.hostNames = longNames;
        ReadDirectoryPanel(dos, left, o);
        ReadDirectoryPanel(dos, right, o);
    }
    // Entries count from 0 and the cursor from 1. The loop leaves the cursor on the last match,
    // and the ASSERT fails if no host name matches.
    void Highlight(const std::string& host) {
        for (int i = 1; i <= left.Count(); ++i)
            if (left.entries[static_cast<size_t>(i - 1)].HostName() == host) left.cursor = i;
        ASSERT_EQ(left.Current()->HostName(), host);
    }
};

TEST_F(LongPathQuestions, InTheModeTheQuestionsNameTheHostPaths) {
    Begin(true);
    // The host's own letters are expected here ("src", not "SRC"), and likewise "dst" in the first
    // question although "C:\DST\" is typed.
    const std::string here = "C:\\src\\" + kProject;

    Highlight(kDanish);
    dialogs.destination = "C:\\DST\\";
    // Each command gets its own answer list, refilled before it runs. Every No refuses, so the
    // asserts at the end find all files as they were.
    ui.answers = {OpAnswer::No};
    CopyFiles(ctx, dialogs);
    // The NOWHERE directory does not exist, so this copy fails without a question and gives the
    // only failure.
    dialogs.destination = "C:\\DST\\NOWHERE\\x.txt";
    CopyFiles(ctx, dialogs);
    ui.answers = {OpAnswer::No};
    DeleteFilesCommand(ctx, [](const DeleteVerification&) { return DeleteChoice{true, WipeMethod::None}; }, nullptr);
    Highlight(kJapanese);
    ui.answers = {OpAnswer::No};
    DeleteFilesCommand(ctx, [](const DeleteVerification&) { return DeleteChoice{true, WipeMethod::None}; }, nullptr);
    ui.answers = {OpAnswer::No};
    DeleteTreeFiles(ctx, [](const TreeDeleteVerification&) { return DeleteChoice{true, WipeMethod::None}; }, nullptr);

    EXPECT_EQ(ui.questions, (std::vector<std::string>{
                                "C:\\dst\\" + kDanish + "|already exists.|Okay to overwrite?",
                                "About to delete \"" + kDanish + "\" from path|" + here + ".|Are you sure?",
                                "Remove directory \"" + kJapanese + "\"|from path|" + here + "?",
                                "\"" + kJapanese + "\" and all its|subdirectories will be deleted!|Are you sure?",
                            }));
    ASSERT_EQ(ui.failures.size(), 1u);
    // Only the text before " to|" is compared, so the test fixes the host path of the source and
    // leaves the target's spelling open.
    EXPECT_EQ(ui.failures[0].substr(0, ui.failures[0].find(" to|")), "Unable to copy file|" + here + "\\" + kDanish);
    EXPECT_EQ(tmp.ReadFile("dst/" + kDanish), "old");
    EXPECT_TRUE(tmp.Exists("src/" + kProject + "/" + kDanish));
    EXPECT_TRUE(tmp.Exists("src/" + kProject + "/" + kJapanese));
}

TEST_F(LongPathQuestions, OffTheQuestionsNameTheDosPaths) {
    Begin(false);
    Highlight(kDanish);
    const std::string alias = left.Current()->name;
    ASSERT_NE(alias, kDanish);
    dialogs.destination = "C:\\DST\\";
    // The two answers are used in order: the first by the copy's overwrite question, the second by
    // the delete question.
    ui.answers = {OpAnswer::No, OpAnswer::No};
    CopyFiles(ctx, dialogs);
    DeleteFilesCommand(ctx, [](const DeleteVerification&) { return DeleteChoice{true, WipeMethod::None}; }, nullptr);
    // Off, the target keeps the letters as typed ("C:\DST\"), the alias replaces the name, and the
    // path is left.path without its trailing backslash.
    EXPECT_EQ(ui.questions, (std::vector<std::string>{
                                "C:\\DST\\" + alias + "|already exists.|Okay to overwrite?",
                                "About to delete \"" + alias + "\" from path|" + left.path.substr(0, left.path.size() - 1) +
                                    ".|Are you sure?",
                            }));
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
