// What the user picked in the panel is what a command acts on: another program
// that adds a name to the directory (so its aliases are numbered anew) or puts
// another file under a listed name never turns a command onto a file the user
// did not pick.
#include <stdio.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "fm/operations/copy_commands.h"
#include "fm/operations/copy_fixture.h"
#include "fm/operations/delete_files.h"
#include "fm/operations/delete_tree.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::CopyFixture;

enum class Command { Delete, Wipe, Move, Copy };

const char* CommandName(Command c) {
    switch (c) {
        case Command::Delete: return "delete";
        case Command::Wipe: return "wipe";
        case Command::Move: return "move";
        case Command::Copy: return "copy";
    }
    return "?";
}

struct PickedIdentityTest : CopyFixture, ::testing::Test {
    // Puts the cursor on the entry listed for a host name.
    void HighlightHost(const std::string& host) {
        for (int i = 0; i < left.Count(); ++i)
            if (left.entries[static_cast<size_t>(i)].HostName() == host) {
                left.cursor = i + 1;
                return;
            }
        ADD_FAILURE() << host << " is not listed";
    }
    // A fresh start for the next case.
    void Empty(const std::string& rel) {
        for (const std::string& n : Names(rel)) std::filesystem::remove(tmp / (rel + "/" + n));
    }
    void Run(Command c) {
        const auto accept = [c](const DeleteVerification&) {
            return DeleteChoice{true, c == Command::Wipe ? WipeMethod::Quick : WipeMethod::None};
        };
        switch (c) {
            case Command::Delete:
            case Command::Wipe:
                ui.answers = {OpAnswer::Yes};
                DeleteFilesCommand(ctx, accept, nullptr);
                break;
            case Command::Move: RenameMoveFiles(ctx, dialogs); break;
            case Command::Copy: CopyFiles(ctx, dialogs); break;
        }
    }
};

// Three long names listed as aliases 1 to 3, the cursor on the second; then
// another program adds a name that sorts before them all.
TEST_F(PickedIdentityTest, ANameAddedMeanwhileNeverTurnsACommandOntoAnotherFile) {
    for (Command c : {Command::Delete, Command::Wipe, Command::Move, Command::Copy}) {
        SCOPED_TRACE(CommandName(c));
        for (const char* n : {"src/Long File B.txt", "src/Long File C.txt", "src/Long File D.txt"})
            tmp.WriteFile(n, n);
        Reread();
        HighlightHost("Long File C.txt");
        ASSERT_EQ(left.Current()->name, "longfi~2.txt");
        tmp.WriteFile("src/Long File A.txt", "A");

        Run(c);
        EXPECT_TRUE(ui.failures.empty()) << ui.failures.front();
        const bool cGoes = c != Command::Copy;
        EXPECT_EQ(tmp.Exists("src/Long File C.txt"), !cGoes);
        for (const char* other : {"A", "B", "D"}) {
            const std::string name = std::string("src/Long File ") + other + ".txt";
            ASSERT_TRUE(tmp.Exists(name)) << name;
            EXPECT_EQ(tmp.ReadFile(name), other == std::string("A") ? "A" : name);
        }
        if (c == Command::Move || c == Command::Copy) {
            EXPECT_EQ(Names("dst"), std::vector<std::string>{"Long File C.txt"});
            EXPECT_EQ(tmp.ReadFile("dst/Long File C.txt"), "src/Long File C.txt");
        }
        Empty("src");
        Empty("dst");
        ui.failures.clear();
    }
}

TEST_F(PickedIdentityTest, TreeDeletionRemovesThePickedTreeWhateverItsAliasNowNames) {
    for (const char* d : {"B", "C", "D"}) {
        tmp.MakeDir(std::string("src/Long Dir ") + d);
        tmp.WriteFile(std::string("src/Long Dir ") + d + "/file.txt", d);
    }
    Reread();
    HighlightHost("Long Dir C");
    ASSERT_EQ(left.Current()->name, "LONGDI~2");
    tmp.MakeDir("src/Long Dir A");

    ui.answers = {OpAnswer::Yes};
    DeleteTreeFiles(ctx, [](const TreeDeleteVerification&) { return DeleteChoice{true, WipeMethod::None}; }, nullptr);
    EXPECT_EQ(Names("src"), (std::vector<std::string>{"Long Dir A", "Long Dir B", "Long Dir D"}));
    EXPECT_EQ(tmp.ReadFile("src/Long Dir B/file.txt"), "B");
}

// Another file put under the listed name is not the file the user picked: it
// is named with the reason and left alone, and so is every other file.
TEST_F(PickedIdentityTest, AFileReplacedSinceTheListingIsReportedAndLeftAlone) {
    for (Command c : {Command::Delete, Command::Wipe, Command::Move, Command::Copy}) {
        SCOPED_TRACE(CommandName(c));
        tmp.WriteFile("src/Long File C.txt", "listed");
        tmp.WriteFile("src/newer.txt", "put there later");
        Reread();
        HighlightHost("Long File C.txt");
        ASSERT_EQ(rename((tmp / "src/newer.txt").c_str(), (tmp / "src/Long File C.txt").c_str()), 0);

        Run(c);
        ASSERT_EQ(ui.failures.size(), 1u);
        EXPECT_TRUE(ui.failures[0].ends_with("|Has changed since it was listed")) << ui.failures[0];
        EXPECT_EQ(tmp.ReadFile("src/Long File C.txt"), "put there later");
        EXPECT_TRUE(Names("dst").empty());
        Empty("src");
        ui.failures.clear();
    }
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
