// Copy (F5) and Rename/Move (F6) over real folders: what lands where, the
// overwrite answers, the refusals, names that DOS sees differently from the
// host, and what a copy keeps of its source.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fm/operations/copy_commands.h"
#include "fm/operations/copy_fixture.h"
#include "fm/file_services/descriptions.h"
#include "fm/operation_support/tree_cache.h"
#include "support/file_size_limit.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::CopyFixture;

// The fixture and gtest's Test are joined so that TEST_F bodies reach tmp, dos, left, right, ctx,
// dialogs and ui directly.
struct CopyCommandsTest : CopyFixture, ::testing::Test {};

// Only the cursor is on run.sh, with nothing selected, so the prompt names that one file. The
// prefill is the other panel's directory.
TEST_F(CopyCommandsTest, SingleFileGoesToTheOtherPanelWithItsTimesModeAndDescription) {
    tmp.WriteFile("src/run.sh", "#!/bin/sh\necho hi\n");
    chmod((tmp / "src/run.sh").c_str(), 0755);
    // utimensat takes the access time first and then the modification time. The modification time
    // carries nanoseconds, so the copy must keep sub-second precision.
    const struct timespec times[2] = {{1000, 0}, {1600000000, 123456789}};
    utimensat(AT_FDCWD, (tmp / "src/run.sh").c_str(), times, 0);
    ASSERT_EQ(SetDescription(dos, "C:\\SRC\\RUN.SH", "starts it"), kDosOk);
    // The panels are read again after the disk changes, so they list the new files.
    Reread();
    ASSERT_TRUE(Highlight("run.sh"));

    const OpResult r = CopyFiles(ctx, dialogs);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_STREQ(dialogs.requests[0].title, "Copy Files");
    EXPECT_EQ(dialogs.requests[0].prompt, "Copy \"run.sh\" to:");
    EXPECT_EQ(dialogs.prefills[0], "C:\\DST");
    EXPECT_EQ(tmp.ReadFile("dst/run.sh"), "#!/bin/sh\necho hi\n");
    const struct stat st = Stat("dst/run.sh");
    EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_EQ(GetDescription(dos, "C:\\DST\\RUN.SH"), "starts it");
    EXPECT_EQ(tmp.ReadFile("src/run.sh"), "#!/bin/sh\necho hi\n");
    EXPECT_TRUE(ui.messages.empty());
    // Only the reread bit is tested, because other refresh bits may be set along with it.
    EXPECT_TRUE(r.refresh & kRefreshReread);
    EXPECT_EQ(dialogs.closed, 1);
}

TEST_F(CopyCommandsTest, ARootKeepsItsBackslashAndAnArchivePanelGivesItsArchive) {
    right.path = "C:\\";
    PrefillTargetPath(ctx, true);
    EXPECT_EQ(session.TargetPath, "C:\\");
    right.mode = kPanelArchive;
    right.path = "C:\\DST\\";
    right.rememberedName = "PACK.ZIP";
    PrefillTargetPath(ctx, false);
    EXPECT_EQ(session.TargetPath, "C:\\") << "Rename/Move keeps the last text";
    PrefillTargetPath(ctx, true);
    EXPECT_EQ(session.TargetPath, "C:\\DST\\PACK.ZIP");
}

// The dialog is scripted, so dialogs.destination is what the user would have typed.
TEST_F(CopyCommandsTest, CopyUnderANewNameAndNamesWithBlanksAndQuotes) {
    tmp.WriteFile("src/my file's.txt", "quoted");
    Reread();
    ASSERT_EQ(left.Count(), 2);  // ".." and the file
    // Entry 2 is the file, the second of the two entries counted just above.
    left.cursor = 2;
    // A destination naming a file that does not exist makes the copy take that new name.
    dialogs.destination = "C:\\DST\\COPY.TXT";
    CopyFiles(ctx, dialogs);
    EXPECT_EQ(tmp.ReadFile("dst/COPY.TXT"), "quoted");
    dialogs.destination = "C:\\DST";
    CopyFiles(ctx, dialogs);
    EXPECT_EQ(tmp.ReadFile("dst/my file's.txt"), "quoted") << "a long name stays long in a directory";
    EXPECT_TRUE(ui.messages.empty());
}

// Each case scripts the answers to the overwrite questions for a, b and c in turn. The number of
// questions asked must equal the number of answers given. After All, no more questions come.
// Cancel ends the run and sets abortRequested.
TEST_F(CopyCommandsTest, OverwriteAnswersForSeveralFiles) {
    struct Case {
        const char* name;
        std::vector<OpAnswer> answers;
        std::vector<std::string> expected;  // contents of dst a, b, c after the copy
        bool aborted;
    };
    const std::vector<Case> cases = {
        {"yes each", {OpAnswer::Yes, OpAnswer::Yes, OpAnswer::Yes}, {"new a", "new b", "new c"}, false},
        {"no to the second", {OpAnswer::Yes, OpAnswer::No, OpAnswer::Yes}, {"new a", "old b", "new c"}, false},
        {"all at the first", {OpAnswer::All}, {"new a", "new b", "new c"}, false},
        {"cancel at the second", {OpAnswer::Yes, OpAnswer::Cancel}, {"new a", "old b", "old c"}, true},
    };
    // A new CopyFixture for each case, so files on disk, answers and marks start over.
    for (const Case& c : cases) {
        CopyFixture f;
        for (const char* n : {"a", "b", "c"}) {
            f.tmp.WriteFile(std::string("src/") + n + ".txt", std::string("new ") + n);
            f.tmp.WriteFile(std::string("dst/") + n + ".txt", std::string("old ") + n);
        }
        f.Reread();
        f.Select({"a.txt", "b.txt", "c.txt"});
        f.ui.answers.assign(c.answers.begin(), c.answers.end());
        CopyFiles(f.ctx, f.dialogs);
        EXPECT_EQ(f.dialogs.requests.at(0).prompt, "Copy 3 files to:") << c.name;
        // The target is shown as the destination directory in its DOS form plus the source's own
        // name, "a.txt".
        EXPECT_EQ(f.ui.questions.at(0), "C:\\DST\\a.txt|already exists.|Okay to overwrite?") << c.name;
        EXPECT_EQ(f.ui.questions.size(), c.answers.size()) << c.name;
        EXPECT_EQ((std::vector<std::string>{f.tmp.ReadFile("dst/a.txt"), f.tmp.ReadFile("dst/b.txt"),
                                            f.tmp.ReadFile("dst/c.txt")}),
                  c.expected)
            << c.name;
        EXPECT_EQ(f.abortRequested, c.aborted) << c.name;
        // Copied entries lose their mark; skipped ones keep it.
        int stillSelected = 0;
        // A file still holding "old" was skipped and keeps its mark. For example, "no to the
        // second" leaves 1 marked and "cancel at the second" leaves 2.
        for (const std::string& v : c.expected) stillSelected += v.starts_with("old");
        EXPECT_EQ(f.left.selectedCount, stillSelected) << c.name;
        // dst must hold exactly the three names, so no extra file is left behind.
        EXPECT_EQ(f.Names("dst"), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"})) << c.name;
    }
}

// All is given during the first copy. The second copy of a.txt must still ask, so two questions
// are asked in total.
TEST_F(CopyCommandsTest, AllHoldsForOneOperationOnly) {
    for (const char* n : {"a.txt", "b.txt"}) {
        tmp.WriteFile(std::string("src/") + n, "new");
        tmp.WriteFile(std::string("dst/") + n, "old");
    }
    Reread();
    Select({"a.txt", "b.txt"});
    ui.answers = {OpAnswer::All};
    CopyFiles(ctx, dialogs);
    Highlight("a.txt");
    // The marks are cleared by hand, so the second copy works on the highlighted a.txt alone.
    left.selectedCount = 0;
    for (FileEntry& e : left.entries) e.selected = false;
    ui.answers = {OpAnswer::No};
    CopyFiles(ctx, dialogs);
    EXPECT_EQ(ui.questions.size(), 2u);
}

// The four attempts are: a copy into the file's own directory, a copy onto a hard link to the
// file, a move onto that link, and a copy of the selection into "C:\SRC\" with its trailing
// backslash. Each gets the same refusal and no overwrite question.
TEST_F(CopyCommandsTest, AFileIsNeverCopiedOrMovedOntoItself) {
    tmp.WriteFile("src/a.txt", "keep me");
    // The hard link shares the source's inode, so dst/hard.txt is the same file under another name
    // in another directory.
    link((tmp / "src/a.txt").c_str(), (tmp / "dst/hard.txt").c_str());
    Reread();
    Highlight("a.txt");
    dialogs.destination = "C:\\SRC";
    CopyFiles(ctx, dialogs);
    dialogs.destination = "C:\\DST\\HARD.TXT";
    CopyFiles(ctx, dialogs);
    RenameMoveFiles(ctx, dialogs);
    Select({"a.txt"});
    dialogs.destination = "C:\\SRC\\";
    CopyFiles(ctx, dialogs);
    EXPECT_EQ(ui.messages, std::vector<std::string>(4, "Cannot copy files|over themselves."));
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(tmp.ReadFile("src/a.txt"), "keep me");
    EXPECT_EQ(tmp.ReadFile("dst/hard.txt"), "keep me");
    EXPECT_EQ(Names("src"), std::vector<std::string>{"a.txt"});
}

TEST_F(CopyCommandsTest, AliasesAndCaseFollowDosNames) {
    tmp.WriteFile("src/longfilename.txt", "mine");
    tmp.WriteFile("dst/longfile-other.txt", "theirs");  // shows as the same alias, LONGFI~1.TXT
    tmp.WriteFile("src/readme.txt", "new readme");
    tmp.WriteFile("dst/README.TXT", "old readme");      // the same DOS name in other letters
    Reread();
    // The selection names the first file by its lower-case alias.
    Select({"longfi~1.txt", "readme.txt"});
    ASSERT_EQ(left.selectedCount, 2);
    ui.answers = {OpAnswer::Yes};
    CopyFiles(ctx, dialogs);
    // Only readme.txt is asked about. The alias clash between longfilename.txt and
    // longfile-other.txt raises no question, and both files end up side by side in dst.
    EXPECT_EQ(ui.questions, std::vector<std::string>{"C:\\DST\\readme.txt|already exists.|Okay to overwrite?"});
    // README.TXT keeps its upper-case name after being overwritten. The list is in byte order, so
    // upper case comes first.
    EXPECT_EQ(Names("dst"), (std::vector<std::string>{"README.TXT", "longfile-other.txt", "longfilename.txt"}));
    EXPECT_EQ(tmp.ReadFile("dst/longfilename.txt"), "mine");
    EXPECT_EQ(tmp.ReadFile("dst/longfile-other.txt"), "theirs");
    EXPECT_EQ(tmp.ReadFile("dst/README.TXT"), "new readme");
}

TEST_F(CopyCommandsTest, ReadOnlyFilesAndTargets) {
    tmp.WriteFile("src/ro.txt", "read only");
    ASSERT_EQ(dos.SetAttr("C:\\SRC\\RO.TXT", kAttrReadOnly), kDosOk);
    tmp.WriteFile("src/b.txt", "new b");
    tmp.WriteFile("dst/b.txt", "old b");
    ASSERT_EQ(dos.SetAttr("C:\\DST\\B.TXT", kAttrReadOnly), kDosOk);
    Reread();
    Highlight("ro.txt");
    CopyFiles(ctx, dialogs);
    uint8_t attr = 0;
    ASSERT_EQ(dos.GetAttr("C:\\DST\\RO.TXT", attr), kDosOk);
    // The copy takes the source's read-only bit.
    EXPECT_EQ(attr & (kAttrReadOnly | kAttrArchive), kAttrReadOnly) << "read-only, and no archive bit as the source";

    Highlight("b.txt");
    ui.answers = {OpAnswer::Yes};
    CopyFiles(ctx, dialogs);
    // Even after Yes, copying onto a read-only target fails with the DOS reason, and the old
    // contents stay.
    EXPECT_EQ(ui.failures, std::vector<std::string>{"Unable to copy file|C:\\SRC\\b.txt to|C:\\DST\\b.txt|Access denied"});
    EXPECT_EQ(tmp.ReadFile("dst/b.txt"), "old b");
    // A move erases the old target as it goes, read-only or not.
    ui.answers = {OpAnswer::Yes};
    RenameMoveFiles(ctx, dialogs);
    EXPECT_EQ(tmp.ReadFile("dst/b.txt"), "new b");
    EXPECT_FALSE(tmp.Exists("src/b.txt"));
}

TEST_F(CopyCommandsTest, MoveWithinAFileSystemRenamesAndTheDescriptionFollows) {
    tmp.WriteFile("src/a.txt", "moved");
    tmp.WriteFile("src/keep.txt", "stays");
    ASSERT_EQ(SetDescription(dos, "C:\\SRC\\A.TXT", "about a"), kDosOk);
    ASSERT_EQ(SetDescription(dos, "C:\\SRC\\KEEP.TXT", "about keep"), kDosOk);
    // The inode is kept so that the move can be shown to be a rename and not a copy followed by a
    // delete.
    const ino_t inode = Stat("src/a.txt").st_ino;
    Reread();
    Highlight("keep.txt");
    // The cursor is on keep.txt while a.txt is selected. The move works on the selection, and
    // r.locate keeps the cursor on keep.txt.
    Select({"a.txt"});
    const OpResult r = RenameMoveFiles(ctx, dialogs);
    EXPECT_EQ(dialogs.requests.at(0).prompt, "Move 1 files to:");
    EXPECT_EQ(Stat("dst/a.txt").st_ino, inode) << "renamed, never copied";
    EXPECT_FALSE(tmp.Exists("src/a.txt"));
    EXPECT_EQ(GetDescription(dos, "C:\\DST\\A.TXT"), "about a");
    // Only keep.txt's line is left in the source's description file, written as name then text.
    EXPECT_EQ(ReadDescriptionFile(dos, "C:\\SRC\\"), std::vector<std::string>{"keep.txt about keep"});
    EXPECT_EQ(left.selectedCount, 0);
    EXPECT_EQ(r.locate, "keep.txt") << "the cursor stays where it was";
}

// The source directory's lines are read once for the whole selection: each
// file still carries its own line, under its long name or its alias.
TEST_F(CopyCommandsTest, SeveralDescribedFilesEachCarryTheirOwnLine) {
    tmp.WriteFile("src/a.txt", "a");
    tmp.WriteFile("src/Long name b.text", "b");
    tmp.WriteFile("src/plain.txt", "c");
    ASSERT_EQ(SetDescription(dos, "C:\\SRC\\A.TXT", "about a"), kDosOk);
    // The second file's description is set through its alias LONGNA~1.TEX, and it must still
    // follow the file.
    ASSERT_EQ(SetDescription(dos, "C:\\SRC\\LONGNA~1.TEX", "about b"), kDosOk);
    // The same three files are copied first and then moved.
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        Reread();
        Select({"a.txt", "longna~1.tex", "plain.txt"});
        move ? RenameMoveFiles(ctx, dialogs) : CopyFiles(ctx, dialogs);
        EXPECT_EQ(GetDescription(dos, "C:\\DST\\A.TXT"), "about a");
        EXPECT_EQ(GetDescription(dos, "C:\\DST\\LONGNA~1.TEX"), "about b");
        EXPECT_EQ(GetDescription(dos, "C:\\DST\\PLAIN.TXT"), "");
        // After the copy, the targets and the description file are deleted, so the move finds an
        // empty dst and asks no overwrite question.
        if (!move) {
            for (const char* name : {"dst/a.txt", "dst/Long name b.text", "dst/plain.txt", "dst/descript.ion"})
                ASSERT_EQ(unlink((tmp / name).c_str()), 0) << name;
        }
    }
    // After the move the source description file has no lines left. The copy left them all in
    // place.
    EXPECT_EQ(ReadDescriptionFile(dos, "C:\\SRC\\"), std::vector<std::string>{}) << "the moved files took their lines";
}

TEST_F(CopyCommandsTest, RenameAFileAndADirectory) {
    tmp.WriteFile("src/old.txt", "x");
    tmp.MakeDir("src/olddir/sub");
    Reread();
    Highlight("old.txt");
    // A bare name with no directory renames the file in place.
    dialogs.destination = "new.txt";
    OpResult r = RenameMoveFiles(ctx, dialogs);
    EXPECT_EQ(dialogs.requests.at(0).prompt, "Rename file \"old.txt\" to:");
    EXPECT_EQ(r.locate, "new.txt");
    EXPECT_EQ(tmp.ReadFile("src/new.txt"), "x");

    IgnoreError(LoadTree(ctx, 'C', false));
    Reread();
    Highlight("OLDDIR");
    // Leftover target text and an empty scripted destination show that a directory rename opens
    // with an empty field.
    session.TargetPath = "left over";
    dialogs.destination.clear();
    dialogs.ok = true;
    RenameMoveFiles(ctx, dialogs);
    EXPECT_EQ(dialogs.prefills.back(), "") << "a directory rename starts empty";
    EXPECT_TRUE(dialogs.requests.back().directoryRename);
    dialogs.destination = "NEWDIR";
    r = RenameMoveFiles(ctx, dialogs);
    EXPECT_EQ(dialogs.requests.back().prompt, "Rename directory \"OLDDIR\" to:");
    EXPECT_TRUE(tmp.Exists("src/NEWDIR/sub"));
    EXPECT_EQ(r.locate, "NEWDIR");
    const TreeTable t = *ReadTreeCache(dos, 'C');
    // Depth 3 means every part of SRC\NEWDIR\SUB is found. The lookup for OLDDIR stops after SRC.
    EXPECT_EQ(FindTreePath(t, {"SRC", "NEWDIR", "SUB"}).depth, 3u) << "the stored tree follows the rename";
    EXPECT_EQ(FindTreePath(t, {"SRC", "OLDDIR"}).depth, 1u);
}

// The names differ only in letter case. The rename must go ahead, with no "over themselves"
// refusal, and the directory then holds the upper-case name.
TEST_F(CopyCommandsTest, ACaseOnlyRenameIsARename) {
    tmp.WriteFile("src/Name.txt", "x");
    Reread();
    Highlight("name.txt");
    dialogs.destination = "NAME.TXT";
    RenameMoveFiles(ctx, dialogs);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Names("src"), std::vector<std::string>{"NAME.TXT"});
}

// The chosen link is followed. The target is a regular file holding the linked file's contents.
TEST_F(CopyCommandsTest, ASymbolicLinkThatIsChosenIsCopiedAsItsFile) {
    tmp.WriteFile("real.txt", "pointed at");
    ASSERT_EQ(symlink((tmp / "real.txt").c_str(), (tmp / "src/link.txt").c_str()), 0);
    Reread();
    Highlight("link.txt");
    CopyFiles(ctx, dialogs);
    EXPECT_FALSE(S_ISLNK(Stat("dst/link.txt").st_mode));
    EXPECT_EQ(tmp.ReadFile("dst/link.txt"), "pointed at");
}

// Both 64 KiB files are over the 16 KiB limit set in the inner scope, which ends before the
// checks. big.dat must not appear, over.dat keeps "old", and both keep their marks.
TEST_F(CopyCommandsTest, AFullDiskLeavesNoPartialTargetAndKeepsAnOldOne) {
    const std::string big(64 * 1024, 'x');
    tmp.WriteFile("src/big.dat", big);
    tmp.WriteFile("src/over.dat", big);
    tmp.WriteFile("dst/over.dat", "old");
    Reread();
    Select({"big.dat", "over.dat"});
    // One Yes answers the overwrite question for over.dat.
    ui.answers = {OpAnswer::Yes};
    {
        test::FileSizeLimit limit(16 * 1024);
        CopyFiles(ctx, dialogs);
    }
    ASSERT_EQ(ui.failures.size(), 2u);
    // Only the first failure's text is checked, with its prefix as it stands.
    EXPECT_EQ(ui.failures[0], "Error 1 - Unable to copy file|C:\\SRC\\big.dat to|C:\\DST\\big.dat|File too large");
    EXPECT_FALSE(tmp.Exists("dst/big.dat"));
    EXPECT_EQ(tmp.ReadFile("dst/over.dat"), "old");
    EXPECT_EQ(Names("dst"), std::vector<std::string>{"over.dat"}) << "no temporary file left";
    EXPECT_EQ(left.selectedCount, 2);
}

// The huge size is set on the panel entry only, not on the file. This shows the space question is
// based on the entries' sizes and comes before any copying. The No answer stops the whole run.
TEST_F(CopyCommandsTest, TheSpaceQuestionComesBeforeAnyFile) {
    tmp.WriteFile("src/a.txt", "a");
    Reread();
    Select({"a.txt"});
    for (FileEntry& e : left.entries)
        if (e.selected) e.size = int64_t{1} << 60;  // more than any disk here
    ui.answers = {OpAnswer::No};
    CopyFiles(ctx, dialogs);
    EXPECT_EQ(ui.questions, std::vector<std::string>{"Warning!  There may be insufficiant|space on the destination "
                                                     "drive.|Do you wish to continue?"});
    EXPECT_FALSE(tmp.Exists("dst/a.txt"));
}

TEST_F(CopyCommandsTest, EscDuringAFileAbandonsItAndItsTarget) {
    // 20 MiB, so the copy loop is still running when the queued Esc (key 27) is read.
    tmp.WriteFile("src/big.dat", std::string(20u << 20, 'z'));  // more than one step of the copy loop
    Reread();
    Highlight("big.dat");
    ui.keys = {27};
    // Yes answers the abort question. The half-written target must be gone, and the abort is shown
    // only through abortRequested.
    ui.answers = {OpAnswer::Yes};
    CopyFiles(ctx, dialogs);
    EXPECT_EQ(ui.questions, std::vector<std::string>{"Do you wish to abort?"});
    EXPECT_TRUE(abortRequested);
    EXPECT_TRUE(Names("dst").empty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CopyCommandsTest, NothingRunsWithoutADestinationOrOnADirectory) {
    tmp.MakeDir("src/DIR");
    tmp.WriteFile("src/a.txt", "a");
    Reread();
    Highlight("DIR");
    // With only a directory under the cursor and nothing selected, Copy opens no dialog.
    CopyFiles(ctx, dialogs);
    EXPECT_TRUE(dialogs.requests.empty()) << "Copy needs a file or a selection";
    Highlight("a.txt");
    dialogs.ok = false;
    CopyFiles(ctx, dialogs);
    EXPECT_FALSE(tmp.Exists("dst/a.txt"));
    Highlight("..");
    dialogs.ok = true;
    RenameMoveFiles(ctx, dialogs);
    EXPECT_EQ(dialogs.requests.size(), 1u) << "\"..\" is never renamed";
}

// The commands as the program runs them, from their top: the UI opens the
// destination dialog (here the scripted one), the files move on the disk and
// the result says what the program re-reads and where the cursor goes.
TEST(CopyCommandsFromTheTop, TheUiGivesTheDialogAndTheDiskAndResultShowTheWork) {
    struct Case {
        const char* what;
        OpResult (*command)(OpContext&);
        const char* destination;
        bool ok;  // Ok or Cancel in the dialog
        std::vector<std::string> src, dst;
        unsigned refresh;
        const char* locate;
    };
    // An empty destination leaves the prefill, C:\DST, as it is. Copies return an empty locate,
    // while a move or a rename locates the moved name. Cancel returns kRefreshNothing and changes
    // nothing on disk.
    const Case cases[] = {
        {"copy", CopyCommand, "", true, {"a.txt", "b.txt"}, {"a.txt"}, kRefreshEverything, ""},
        {"copy under a new name", CopyCommand, "C:\\DST\\C.TXT", true, {"a.txt", "b.txt"}, {"C.TXT"},
         kRefreshEverything, ""},
        {"move", RenameMoveCommand, "", true, {"b.txt"}, {"a.txt"}, kRefreshEverything, "a.txt"},
        {"rename", RenameMoveCommand, "C:\\SRC\\NEW.TXT", true, {"NEW.TXT", "b.txt"}, {}, kRefreshEverything,
         "NEW.TXT"},
        {"copy cancelled", CopyCommand, "", false, {"a.txt", "b.txt"}, {}, kRefreshNothing, ""},
        {"move cancelled", RenameMoveCommand, "", false, {"a.txt", "b.txt"}, {}, kRefreshNothing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyFixture f;
        f.tmp.WriteFile("src/a.txt", "A");
        f.tmp.WriteFile("src/b.txt", "B");
        f.Reread();
        ASSERT_TRUE(f.Highlight("a.txt"));
        f.dialogs.destination = c.destination;
        f.dialogs.ok = c.ok;
        const OpResult r = c.command(f.ctx);
        // Each command asks the UI for its dialogs exactly once.
        EXPECT_EQ(f.ui.copyDialogsOpened, 1);
        EXPECT_EQ(f.dialogs.requests.size(), 1u);
        EXPECT_EQ(f.dialogs.closed, 1) << "the window is closed before the panels are read again";
        EXPECT_EQ(f.Names("src"), c.src);
        EXPECT_EQ(f.Names("dst"), c.dst);
        EXPECT_EQ(r.refresh, c.refresh);
        EXPECT_EQ(r.locate, c.locate);
        EXPECT_TRUE(f.ui.messages.empty());
    }
}

// A UI that shows no dialogs gives no destination: nothing is copied or moved.
TEST(CopyCommandsFromTheTop, WithoutDialogsNothingHappens) {
    struct NoDialogs final : test::ScriptedOpUi {
        // Returning nullptr from OpenCopyDialogs must make both commands do nothing and ask for no
        // refresh.
        std::unique_ptr<CopyDialogs> OpenCopyDialogs(OpContext&) override { return nullptr; }
    };
    CopyFixture f;
    f.tmp.WriteFile("src/a.txt", "A");
    f.Reread();
    ASSERT_TRUE(f.Highlight("a.txt"));
    NoDialogs ui;
    // The context is built by hand, so the commands see NoDialogs and not the fixture's scripted
    // UI.
    OpContext ctx{f.dos, f.config, f.session, f.left, f.right, f.abortRequested, ui};
    for (auto command : {CopyCommand, RenameMoveCommand}) EXPECT_EQ(command(ctx).refresh, unsigned{kRefreshNothing});
    EXPECT_EQ(f.Names("src"), std::vector<std::string>{"a.txt"});
    EXPECT_TRUE(f.Names("dst").empty());
}

}  // namespace
}  // namespace wyn

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::CopyFixture;

// With two files selected, a destination that is not an existing directory is handed to the
// archivers. An extension they do not know gives a message, and nothing is written.
TEST(CopyToArchives, ANonDirectoryDestinationOrAnArchivePanelGoesToTheArchivers) {
    CopyFixture f;
    f.tmp.WriteFile("src/a.txt", "a");
    f.tmp.WriteFile("src/b.txt", "b");
    f.Reread();
    f.Select({"a.txt", "b.txt"});
    f.dialogs.destination = "C:\\DST\\PACK.XYZ";
    CopyFiles(f.ctx, f.dialogs);
    EXPECT_EQ(f.ui.messages, std::vector<std::string>{"Unable to determine|destination archive type."});
    EXPECT_TRUE(f.Names("dst").empty());

    f.ui.messages.clear();
    // An archive panel as the source turns the prompt into "Decompress". A destination that does
    // not exist is then refused.
    f.left.mode = kPanelArchive;
    f.left.rememberedName = "a.txt";
    f.dialogs.destination = "C:\\DST\\NOT-THERE";
    CopyFiles(f.ctx, f.dialogs);
    EXPECT_EQ(f.dialogs.requests.back().prompt, "Decompress 2 files to:");
    EXPECT_EQ(f.ui.messages, std::vector<std::string>{"Unable to decompress files.||Destination is not a directory."});
}

}  // namespace
}  // namespace wyn
