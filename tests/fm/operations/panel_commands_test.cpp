// Panel commands as operations, run headless: what they make of the panel
// records, what they ask the program to re-read, and the memory refusal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "fm/operations/edit_commands.h"
#include "fm/operations/op_fixture.h"
#include "fm/operations/panel_commands.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/panel.h"
#include "platform/environment.h"
#include "platform/mem/heap_info.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// The constructor makes SUB and makes it the DOS current directory, so anything that re-reads a
// file panel from the current directory lands on C:\SUB\, while left lists two files and right
// one; ctx.heap points at this fixture's own HeapInfo, whose figures each test sets before a
// command reads them.
struct PanelCommandsTest : test::OpFixture, ::testing::Test {
    PanelCommandsTest() {
        tmp.MakeDir("SUB");
        EXPECT_EQ(dos.ChangeDir("C:\\SUB"), kDosOk);
        test::FillPanel(left, {{"a.txt"}, {"b.txt"}});
        test::FillPanel(right, {{"x.txt"}});
        ctx.heap = &heap;
    }
    HeapInfo heap;
};

// The fixture makes left the active panel, so the toggle works on right: to Info it drops the list
// and asks only for a redraw (kRefreshPanels), and back to Files it asks for a re-read, with the
// path already naming the DOS current directory.
TEST_F(PanelCommandsTest, InfoToggleTurnsTheOtherPanelBothWays) {
    right.mode = kPanelFiles;
    OpResult r = InfoToggleCommand(ctx);
    EXPECT_EQ(right.mode, kPanelInfo);
    EXPECT_TRUE(right.entries.empty()) << "an Info panel holds no list";
    EXPECT_EQ(r.refresh, unsigned{kRefreshPanels});

    r = InfoToggleCommand(ctx);
    EXPECT_EQ(right.mode, kPanelFiles);
    EXPECT_EQ(right.path, "C:\\SUB\\") << "the DOS current directory, read by the re-read asked for";
    EXPECT_EQ(r.refresh, unsigned{kRefreshReread});
    EXPECT_EQ(left.Count(), 2) << "the active panel is left to the re-read";
    EXPECT_TRUE(ui.messages.empty());
}

// The room check sits between the second heap figures 102399 and 102400: one below refuses, keeps
// the Info panel and asks for nothing; the boundary value lets MakeFilePanel build the list with
// the cursor at 0.
TEST_F(PanelCommandsTest, AFilePanelNeedsRoomForItsList) {
    right.mode = kPanelInfo;
    heap.SetFigures(500000, 102399);
    const OpResult r = InfoToggleCommand(ctx);
    EXPECT_EQ(right.mode, kPanelInfo);
    EXPECT_EQ(r.refresh, unsigned{kRefreshNothing});
    EXPECT_EQ(ui.messages, std::vector<std::string>{"There is insufficient memory to|display another file panel."});

    // Cleared so that the second half checks only MakeFilePanel's own messages.
    ui.messages.clear();
    heap.SetFigures(500000, 102400);
    EXPECT_TRUE(MakeFilePanel(ctx, right));
    EXPECT_EQ(right.mode, kPanelFiles);
    EXPECT_EQ(right.cursor, 0);
    EXPECT_TRUE(ui.messages.empty());
}

// View from the top: an archive goes to its listing, any other file to the
// viewer that finds a dBase table or text; nothing shows for a directory, an
// empty panel or a UI that shows no viewer.
TEST_F(PanelCommandsTest, ViewShowsTheFileUnderTheCursor) {
    // A.TXT and BASIC.ZIP sit in the root of C:, beside the SUB directory the fixture made; with
    // FillPanel's order, cursor 1 is A.TXT, 2 is BASIC.ZIP and 3 is SUB, since the cursor counts
    // entries from 1.
    tmp.WriteFile("A.TXT", "text");
    std::filesystem::copy_file(TestDataDir() + "/archive/basic.zip", tmp / "BASIC.ZIP");
    // NoViewer returns false from ViewFile and records nothing in viewedFiles, so a command given
    // it must end with kRefreshNothing.
    struct NoViewer final : test::ScriptedOpUi {
        bool ViewFile(const FileToView&) override { return false; }
    };
    struct Case {
        const char* what;
        int cursor;  // 0: an empty panel
        bool viewerShown;
        std::vector<test::ScriptedOpUi::ViewedFile> viewed;
        unsigned refresh;
    };
    // The expected path is the panel path joined to the entry name; only the zip is flagged as an
    // archive.
    const Case cases[] = {
        {"a text file", 1, true, {{"C:\\A.TXT", false}}, kRefreshPrompt},
        {"an archive", 2, true, {{"C:\\BASIC.ZIP", true}}, kRefreshPrompt},
        {"a directory", 3, true, {}, kRefreshNothing},
        {"an empty panel", 0, true, {}, kRefreshNothing},
        {"a UI that shows no viewer", 1, false, {}, kRefreshNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both UIs are made fresh in each pass so that viewedFiles holds only this case's calls;
        // the context is built on whichever one the case picks, sharing the fixture's DOS layer
        // and panels.
        NoViewer noViewer;
        test::ScriptedOpUi scripted;
        test::ScriptedOpUi& shown = c.viewerShown ? scripted : noViewer;
        OpContext at{dos, config, session, left, right, abortRequested, shown};
        // Reset to the root because the entries name files in C:\, not in SUB, the DOS current
        // directory.
        left.path = "C:\\";
        if (c.cursor) test::FillPanel(left, {{"A.TXT"}, {"BASIC.ZIP"}, {"SUB", 0, true}});
        else left.entries.clear();
        left.cursor = c.cursor;
        EXPECT_EQ(ViewCommand(at).refresh, c.refresh);
        ASSERT_EQ(shown.viewedFiles.size(), c.viewed.size());
        for (size_t i = 0; i < c.viewed.size(); ++i) {
            EXPECT_EQ(shown.viewedFiles[i].path, c.viewed[i].path);
            EXPECT_EQ(shown.viewedFiles[i].archive, c.viewed[i].archive);
        }
        EXPECT_TRUE(shown.messages.empty());
    }
}

// A member of an archive panel is unpacked for the viewer, under the name the
// status row shows; Edit shows it the same way, as it cannot change it.
TEST_F(PanelCommandsTest, ViewAndEditShowAnArchiveMember) {
    // XDG_RUNTIME_DIR points into tmp/run so that the loop's end can check what the unpacked
    // member leaves there.
    tmp.MakeDir("run");
    Environment env({"XDG_RUNTIME_DIR=" + tmp.path() + "/run"});
    ctx.env = &env;
    tmp.WriteFile("note.txt", "member text\n");
    // The system tar, run from the temporary directory, stores the member as plain note.txt, which
    // is the name the shown name must end in.
    ASSERT_EQ(std::system(("cd '" + tmp.path() + "' && tar cf t.tar note.txt").c_str()), 0);
    // The panel is put back into archive mode on T.TAR and re-listed with ReadArchivePanel in each
    // pass, so that View and Edit start from the same state.
    for (OpResult (*command)(OpContext&) : {ViewCommand, EditCommand}) {
        ui.viewedMembers.clear();
        left.path = "C:\\";
        left.mode = kPanelArchive;
        left.rememberedName = "T.TAR";
        left.archivePath.clear();
        ReadArchivePanel(dos, left);
        ASSERT_EQ(left.Count(), 1);
        left.cursor = 1;
        EXPECT_EQ(command(ctx).refresh, unsigned{kRefreshPrompt});
        ASSERT_EQ(ui.viewedMembers.size(), 1u);
        EXPECT_EQ(ui.viewedMembers[0].shownName, "T.TAR:\\note.txt");
        EXPECT_EQ(ui.viewedMembers[0].content, "member text\n");
        // Edit records nothing in ui.edited: an archive member is only shown.
        EXPECT_TRUE(ui.edited.empty());
        EXPECT_TRUE(ui.messages.empty());
        // Every entry still under run must be a directory, so no unpacked file outlives the
        // command; the message names any that does.
        for (const auto& stays : std::filesystem::recursive_directory_iterator(tmp / "run"))
            EXPECT_TRUE(stays.is_directory()) << "the unpacked copy stays: " << stays.path();
    }
}

// The zip case runs last, so both refusals meet left while it is still a file panel; each refusal
// asks for nothing and leaves the mode unchanged.
TEST_F(PanelCommandsTest, LeftArchiveEntersAndLeavesTheArchiveOnTheLeft) {
    std::filesystem::copy_file(TestDataDir() + "/archive/basic.zip", tmp / "basic.zip");
    tmp.WriteFile("plain.txt", "not an archive");
    test::FillPanel(left, {{"SUB", 0, true}, {"basic.zip"}, {"plain.txt"}});
    left.path = "C:\\";
    struct {
        int cursor;
        const char* message;  // nullptr: entered
    } cases[] = {
        {1, "A compressed file archive|must be hilighted to display|this type of panel."},
        {3, "\"plain.txt\" is not|a known archive type."},
        {2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        ui.messages.clear();
        left.cursor = c.cursor;
        const OpResult r = LeftArchiveCommand(ctx);
        if (c.message) {
            EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
            EXPECT_EQ(left.mode, kPanelFiles);
            EXPECT_EQ(r.refresh, unsigned{kRefreshNothing});
        } else {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(left.mode, kPanelArchive);
            EXPECT_EQ(left.rememberedName, "basic.zip");
            EXPECT_EQ(r.refresh, unsigned{kRefreshReread}) << "the re-read keeps the other panel's place";
        }
    }
    // From the right side too it is the left panel; the archive panel goes back to files.
    OpContext fromRight{dos, config, session, right, left, abortRequested, ui};
    EXPECT_EQ(LeftArchiveCommand(fromRight).refresh, unsigned{kRefreshReread});
    EXPECT_EQ(left.mode, kPanelFiles);
    EXPECT_EQ(left.path, "C:\\SUB\\") << "a file list on the DOS current directory";
    EXPECT_EQ(right.Count(), 1) << "the right panel is left to the re-read";
}

}  // namespace
}  // namespace wyn
