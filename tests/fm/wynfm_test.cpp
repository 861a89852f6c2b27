/*
 * Tests the file manager through FmFixture's console and folder. Each test calls Start first,
 * which gives no value on success and an exit code such as 1 when it gives up. Keys then go in
 * directly through DispatchKey, or are queued on the console for the boxes and the Run loop to
 * read. Checks read the screen back with Row, where row 25 holds the command-line prompt, and
 * console_out holds the text written outside the screen. The last tests check template expansion
 * and the fatal error box on their own.
 */
#include "fm/wynfm.h"

#include <gtest/gtest.h>

#include "fm/fm_fixture.h"
#include "platform/proc/session_file.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(WynFmStart, ShowsBothPanelsWithTheFolder) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    EXPECT_EQ(f.Row(1).substr(0, 11), "\xC9\xCD\xB5\x10" "Files\x11\xC6");
    EXPECT_NE(f.Row(2).find("C:\\*.*"), std::string::npos);
    EXPECT_NE(f.Row(4).find("SUB"), std::string::npos);
    EXPECT_NE(f.Row(5).find("notes.txt"), std::string::npos);
    EXPECT_NE(f.Row(6).find("readme.txt"), std::string::npos);
    EXPECT_NE(f.Row(1).find("Info"), std::string::npos);
    EXPECT_EQ(f.Row(25).substr(0, 4), "c:\\>");
    EXPECT_NE(f.console_out.find("WynFM v0.05"), std::string::npos);
    // Start also writes the configuration into the fixture's folder, so the folder now holds
    // WYNFM.CFG.
    EXPECT_TRUE(f.dir.Exists("WYNFM.CFG")) << "a missing configuration is written with the defaults";
}

// An empty folder has no KESTRAL.LIB, so Start returns 1 and prints the four lines, with the full
// path built from the folder.
TEST(WynFmStart, MissingMenuEndsWithTheFourLines) {
    test::TempDir empty;
    FmFixture f(empty.path());
    EXPECT_EQ(f.fm->Start({}), 1);
    EXPECT_NE(f.console_out.find("\xFE Unable to load menu!\n\xFE Menu File Name: KESTRAL.LIB\n"
                                 "\xFE Menu ID: WYNFM\n\xFE Not found: " +
                                 (empty / "KESTRAL.LIB") + "\n\xFE Program terminating.\n"),
              std::string::npos)
        << f.console_out;
}

// The parameter names no stored record, so Start reports the segment as $0000 and stays out of
// launcher mode.
TEST(WynFmStart, LauncherParameterWithoutARecordFallsBackToDirectMode) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({"ds:$00g0"}).has_value());
    EXPECT_NE(f.console_out.find("Calculated DSeg is at $0000"), std::string::npos);
    EXPECT_FALSE(f.fm->LauncherMode());
}

// The record is encoded into a fresh session file and stored before Start, because Start reads it
// through the parameter made from the file's paragraph; the file is removed at the end.
TEST(WynFmStart, LauncherRecordKeepsHistoryAcrossARestart) {
    FmFixture f;
    SessionFile file;
    ASSERT_EQ(SessionFile::CreateFresh(f.env, file), kDosOk);
    SessionRecord rec;
    SetFreshSession(rec);
    rec.historyCount = 1;
    rec.history[0] = "dir /w";
    EncodeSessionRecord(rec, std::span<uint8_t, SessionRecord::kSize>(file.Data(), SessionRecord::kSize));
    ASSERT_EQ(file.Store(), kDosOk);
    const std::string param = SessionParameter(file.Paragraph());
    ASSERT_FALSE(f.fm->Start({param}).has_value());
    EXPECT_TRUE(f.fm->LauncherMode());
    EXPECT_EQ(f.fm->Session().launcherMayEnd, 1);
    f.console.PushKey(0x12, 5);  // Ctrl-E: the previous command
    f.console.PushKey(0x01, 27);
    // Dispatching 5 brings back the one history entry from the record, which shows the history
    // lasted across the restart.
    f.fm->DispatchKey(5);
    EXPECT_EQ(f.fm->CommandLineText(), "dir /w");
    EXPECT_EQ(file.Remove(), kDosOk);
}

TEST(WynFmLoop, QuitVerificationNoKeepsRunningYesQuits) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    f.console.PushKey(0x10, 17);  // Ctrl-Q
    f.console.PushText("n");
    // Keeping the input open stops the console from ending input once "n" is read, so the program
    // keeps running.
    f.console.SetCloseWhenEmpty(false);
    f.fm->DispatchKey(17);
    EXPECT_FALSE(f.fm->QuitRequested());
    f.console.PushText("y");
    f.fm->DispatchKey(17);
    EXPECT_TRUE(f.fm->QuitRequested());
    // With quitting already asked for, Run ends and returns 0.
    EXPECT_EQ(f.fm->Run(), 0);
}

TEST(WynFmLoop, TabTwiceComesBackWithBothCursorsUnchanged) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    f.fm->ExecuteCommand(60);  // right panel to a file list; it stays the active one
    ASSERT_FALSE(f.fm->Active().isLeft);
    f.fm->DispatchKey(key::kDown);
    f.fm->DispatchKey(key::kTab);
    f.fm->DispatchKey(key::kDown);
    f.fm->DispatchKey(key::kDown);
    const int leftCursor = f.fm->LeftPanel().cursor;
    const int rightCursor = f.fm->RightPanel().cursor;
    // The two cursors must differ, or a swap between the panels would go unseen.
    ASSERT_NE(leftCursor, rightCursor);
    f.fm->DispatchKey(key::kTab);
    EXPECT_FALSE(f.fm->Active().isLeft);
    f.fm->DispatchKey(key::kTab);
    EXPECT_TRUE(f.fm->Active().isLeft);
    EXPECT_EQ(f.fm->LeftPanel().cursor, leftCursor);
    EXPECT_EQ(f.fm->RightPanel().cursor, rightCursor);
}

TEST(WynFmLoop, EnterGoesIntoADirectoryAndCtrlPgUpComesBack) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    ASSERT_EQ(f.fm->Active().Current()->name, "SUB");
    f.fm->DispatchKey(key::kEnter);
    EXPECT_EQ(f.fm->Active().path, "C:\\SUB\\");
    EXPECT_EQ(f.Row(25).substr(0, 8), "c:\\sub> ");
    f.fm->DispatchKey(key::kCtrlPgUp);
    EXPECT_EQ(f.fm->Active().path, "C:\\");
    // Coming back up puts the cursor on the directory that was just left.
    EXPECT_EQ(f.fm->Active().Current()->name, "SUB");
}

TEST(WynFmCommandLine, TypingEditingAndTheHistory) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    for (char c : std::string("echo x")) f.fm->DispatchKey(static_cast<uint8_t>(c));
    EXPECT_EQ(f.fm->CommandLineText(), "echo x");
    EXPECT_EQ(f.Row(25).substr(0, 10), "c:\\>echo x");
    f.fm->DispatchKey(key::kBackspace);
    EXPECT_EQ(f.fm->CommandLineText(), "echo ");
    f.fm->DispatchKey(key::kEsc);
    EXPECT_EQ(f.fm->CommandLineText(), "");
    // The line stops at 127 characters, so the 'b' after them is not added.
    for (int i = 0; i < 127; ++i) f.fm->DispatchKey('a');
    f.fm->DispatchKey('b');
    EXPECT_EQ(f.fm->CommandLineText().size(), 127u);
    EXPECT_EQ(f.console.Beeps().size(), 2u);
    EXPECT_NE(f.Row(25).find('\xAE'), std::string::npos) << "a long line shows that it scrolled";
}

TEST(WynFmTemplates, ExpandsNameExtensionAndDirectory) {
    // Here ! stands for the name before its extension and # for the extension, so makefile, which
    // has none, leaves the trailing blank; @ and the template's own backslash give a single
    // backslash between them.
    EXPECT_EQ(ExpandTemplate("edit @\\!.#", "C:\\DOC\\", "readme.txt"), "edit C:\\DOC\\readme.txt");
    EXPECT_EQ(ExpandTemplate("x ! #", "C:\\", "makefile"), "x makefile ");
}

}  // namespace
}  // namespace wyn

#include "fm/fatal_exit.h"

namespace wyn {
namespace WYN_FILE_LOCAL {
TEST(FatalExit, TextAndBox) {
    // The address is shown in hex, each part padded to four digits, so 0x0C becomes 000C.
    EXPECT_EQ(FatalProgramErrorText(203, 0x1A2B, 0x0C), "Fatal Program Error!|Exit Code: 203|Address: 1A2B:000C");
    FmFixture f;
    std::string middle;
    Input watcher(*f.host);
    f.console.SetCloseWhenEmpty(true);
    ColourTable colours;
    // Dots fill the whole screen, so row 12 shows whether the box's area was drawn back after it
    // closed.
    f.console.Video().Fill(1, 1, 80, 25, '.', 7);
    ShowFatalProgramError(*f.host, colours, 203);  // closed input answers the box at once
    EXPECT_EQ(f.Row(12), std::string(80, '.')) << "the box closed and gave the screen back";
}
}  // namespace
}  // namespace wyn
