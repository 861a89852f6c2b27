// The Delete command over a file panel: both questions, descriptions leaving
// only with their files, Esc between files, and the empty-directory case.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "fm/operations/delete_files.h"
#include "fm/file_services/descriptions.h"
#include "fm/operations/op_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::OpFixture;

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
    DeleteFilesCommand(ctx, [](const DeleteVerification&) { return DeleteChoice{}; }, nullptr);
    EXPECT_TRUE(ui.questions.empty());
    ui.answers = {OpAnswer::No};
    DeleteFilesCommand(ctx, Accept(), nullptr);
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) EXPECT_TRUE(tmp.Exists(n)) << n;
}

TEST_F(DeleteFilesTest, EscStopsAfterTheCurrentFile) {
    ui.answers = {OpAnswer::Yes};
    ui.keys = {27};
    DeleteFilesCommand(ctx, Accept(WipeMethod::Dod), nullptr);
    EXPECT_FALSE(tmp.Exists("a.txt"));
    EXPECT_TRUE(tmp.Exists("b.txt"));
    EXPECT_TRUE(tmp.Exists("c.txt"));
    EXPECT_TRUE(abortRequested);
}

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
    EXPECT_EQ(ui.failures.back(), "Unable to remove directory:|C:\\FULL|Directory not empty");
    EXPECT_FALSE(ui.failuresOfferedSkipAll.back());
}

// Deleting many selected files of a large directory reads the directory once, not
// once a file: each erase goes into the layer's name table of the directory. Long
// names among them keep the aliases the panel shows until the last is gone.
TEST(DeleteManyFiles, ListsTheDirectoryOnceForTheWholeSelection) {
    OpFixture f;
    f.tmp.MakeDir("big");
    std::vector<std::string> selected, kept;
    for (int i = 0; i < 300; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, i % 2 ? "f%04d.dat" : "long name %04d.dat", i);
        f.tmp.WriteFile(std::string("big/") + name, "x");
    }
    const struct timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    // Both left alone for a while, as directories a user opens are: a directory
    // changed a moment ago by someone else is read again at each look-up.
    ASSERT_EQ(utimensat(AT_FDCWD, (f.tmp / "big").c_str(), old, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, f.tmp.path().c_str(), old, 0), 0);
    f.left.path = "C:\\BIG\\";
    f.left.entries.clear();
    DosFindState st;
    ASSERT_EQ(f.dos.FindFirst("C:\\BIG\\*.*", 0, st), kDosOk);
    DosDirEntry e;
    for (int i = 0; f.dos.FindNext(st, e) == kDosOk; ++i) {
        FileEntry fe;
        fe.name = e.name;
        fe.attr = e.attr;
        fe.selected = i % 3 != 2;  // two of every three, long names and short
        (fe.selected ? selected : kept).push_back(e.hostName);
        f.left.selectedCount += fe.selected;
        f.left.entries.push_back(fe);
    }
    f.left.cursor = 1;
    f.dos.Faults().Reset();
    f.ui.answers = {OpAnswer::Yes};
    DeleteFilesCommand(f.ctx, [](const DeleteVerification&) { return DeleteChoice{true, WipeMethod::None}; }, nullptr);
    EXPECT_LE(f.dos.Faults().Listings(), 1);
    EXPECT_EQ(f.dos.Faults().Calls(DosCall::Delete), static_cast<int>(selected.size()));
    for (const std::string& n : selected) EXPECT_FALSE(f.tmp.Exists("big/" + n)) << n;
    for (const std::string& n : kept) EXPECT_TRUE(f.tmp.Exists("big/" + n)) << n;
}

// A link to a directory goes as the link at F8, after the questions for one
// file; the directory it leads to and everything in it stay.
TEST_F(DeleteFilesTest, ALinkToADirectoryIsDeletedAsTheLink) {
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

// A plain erase of entries the panel listed with their identity, as the program
// lists them: the lines of the erased files leave the description file in one
// rewrite (under a long name in quotes or under the alias), inside an
// operation's description batch or without one; a read-only file the user keeps
// keeps its line and every mark it had.
TEST(DeletePlainErase, ErasedFilesLoseTheirLinesAndAKeptReadOnlyFileKeepsItsMarks) {
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "inside a batch" : "without a batch");
        OpFixture f;
        for (const char* n : {"plain.txt", "Long report.text", "kept.txt", "other.txt"}) f.tmp.WriteFile(n, "data");
        for (const auto& [path, text] : std::vector<std::pair<std::string, std::string>>{
                 {"C:\\PLAIN.TXT", "plain"}, {"C:\\LONGRE~1.TEX", "long"}, {"C:\\KEPT.TXT", "kept"},
                 {"C:\\OTHER.TXT", "other"}})
            ASSERT_EQ(SetDescription(f.dos, path, text), kDosOk) << path;
        // An older line under the alias describes the long name too.
        f.tmp.WriteFile("descript.ion", f.tmp.ReadFile("descript.ion") + "longre~1.tex older words\r\n");
        ASSERT_EQ(f.dos.SetAttr("C:\\KEPT.TXT", kAttrReadOnly | kAttrSystem), kDosOk);
        uint8_t keptMarks = 0;
        ASSERT_EQ(f.dos.GetAttr("C:\\KEPT.TXT", keptMarks), kDosOk);
        f.left.entries.clear();
        DosFindState st;
        ASSERT_EQ(f.dos.FindFirst("C:\\*.*", kAttrHidden | kAttrSystem, st), kDosOk);
        for (DosDirEntry e; f.dos.FindNext(st, e) == kDosOk;) {
            FileEntry fe;
            fe.name = e.name;
            fe.attr = e.attr;
            if (e.hostName != e.name) fe.hostName = e.hostName;
            fe.device = e.device;
            fe.inode = e.inode;
            fe.selected = e.hostName != "other.txt" && e.hostName != "descript.ion";
            f.left.selectedCount += fe.selected;
            f.left.entries.push_back(fe);
        }
        f.left.cursor = 1;
        f.ui.answers = {OpAnswer::Yes, OpAnswer::No};  // the second question, then keep kept.txt
        f.dos.Faults().Reset();
        {
            std::optional<DescriptionBatch> batch;
            if (batched) batch.emplace(f.dos);
            DeleteFilesCommand(f.ctx, [](const DeleteVerification&) { return DeleteChoice{true, WipeMethod::None}; },
                               nullptr);
        }
        EXPECT_EQ(f.dos.Faults().Calls(DosCall::Delete), 2);
        EXPECT_FALSE(f.tmp.Exists("plain.txt"));
        EXPECT_FALSE(f.tmp.Exists("Long report.text"));
        EXPECT_TRUE(f.tmp.Exists("kept.txt"));
        uint8_t marks = 0;
        ASSERT_EQ(f.dos.GetAttr("C:\\KEPT.TXT", marks), kDosOk);
        EXPECT_EQ(marks, keptMarks);
        EXPECT_EQ(ReadDescriptionFile(f.dos, "C:\\"), (std::vector<std::string>{"kept.txt kept", "other.txt other"}));
    }
}

}  // namespace
}  // namespace wyn
