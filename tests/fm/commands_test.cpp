// Commands, speed search, the command line and the mouse, driven through the
// real program over a headless console.
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "fm/fm_fixture.h"
#include "kit/window.h"
#include "platform/proc/session_file.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Scan codes sent with their character codes when the fixture answers dialog boxes or queues keys.
constexpr uint8_t kScanEnter = 0x1C, kScanEsc = 0x01;

// The entry names in list order, used to compare the contents of two panels.
std::vector<std::string> Names(const Panel& p) {
    std::vector<std::string> out;
    for (const FileEntry& e : p.entries) out.push_back(e.name);
    return out;
}

// --- commands ---

TEST(FmCommands, UnassignedCodesAndHiddenPanels) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    const std::string screen = f.Row(5);
    // Unassigned codes 14 and 32 change neither the screen nor the cursor.
    f.fm->ExecuteCommand(14);
    f.fm->ExecuteCommand(32);
    EXPECT_EQ(f.Row(5), screen);
    EXPECT_EQ(f.fm->Active().cursor, 1);

    f.fm->DispatchKey(15);  // Ctrl-O: the panels go
    EXPECT_EQ(f.fm->Session().panelsShown, 0);
    // Blinking is on while the panels are hidden and off again once they are shown.
    EXPECT_TRUE(f.console.Video().BlinkEnabled());
    f.fm->DispatchKey(key::kTab);  // needs the panels: nothing
    EXPECT_TRUE(f.fm->Active().isLeft);
    // Command 68 sets the left panel to brief mode, but it needs the panels, so the mode stays
    // Files.
    f.fm->ExecuteCommand(68);
    EXPECT_EQ(f.fm->LeftPanel().mode, kPanelFiles);
    f.fm->AddToHistory("dir");
    f.fm->DispatchKey(key::kUp);  // with the panels hidden Up recalls
    EXPECT_EQ(f.fm->CommandLineText(), "dir");

    // Down and Esc clear the recalled line before the panels come back.
    f.fm->DispatchKey(key::kDown);
    f.fm->DispatchKey(key::kEsc);
    f.fm->DispatchKey(15);  // and back, with the cursor where it was
    EXPECT_EQ(f.fm->Session().panelsShown, 1);
    EXPECT_FALSE(f.console.Video().BlinkEnabled());
    ASSERT_NE(f.fm->Active().Current(), nullptr);
    EXPECT_NE(f.Row(4).find("SUB"), std::string::npos);
}

TEST(FmCommands, ToolProgramsRunFromTheProgramDirectory) {
    test::TempDir prog;
    {
        // The program directory gets a copy of KESTRAL.LIB from the test binary directory, then a
        // shell script that writes ran.txt next to itself.
        std::ifstream in(wyn::TestBinaryDir() + "/KESTRAL.LIB", std::ios::binary);
        std::ofstream out(prog / "KESTRAL.LIB", std::ios::binary);
        out << in.rdbuf();
    }
    prog.WriteFile("wynfmt", "#!/bin/sh\necho formatted > \"$(dirname \"$0\")/ran.txt\"\n");
    // The script must be executable, or command 35 could not run it.
    ASSERT_EQ(chmod((prog / "wynfmt").c_str(), 0755), 0);
    FmFixture f(prog.path());
    ASSERT_FALSE(f.fm->Start({}).has_value());
    f.fm->ExecuteCommand(35);
    EXPECT_EQ(prog.ReadFile("ran.txt"), "formatted\n");
    ASSERT_EQ(f.fm->Session().historyCount, 1);
    const std::string& ran = f.fm->Session().history[0];
    // The history holds the DOS form of the path; its last 11 characters are the backslash, the
    // six letters and ".EXE".
    EXPECT_EQ(ran.substr(ran.size() - 11), "\\WYNFMT.EXE") << ran;
    EXPECT_EQ(f.fm->CommandLineText(), "");
}

TEST(FmCommands, SwitchSwapAndQuickView) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    // Command 19 toggles the right panel between QuickView and Info.
    f.fm->ExecuteCommand(19);  // QuickView of the left panel's file on the right
    EXPECT_EQ(f.fm->RightPanel().mode, kPanelQuickView);
    f.fm->ExecuteCommand(19);
    EXPECT_EQ(f.fm->RightPanel().mode, kPanelInfo);

    f.fm->DispatchKey(key::kTab);  // Info active: no QuickView
    f.AnswerBoxes(kScanEnter, 13);
    // With the Info panel active, command 19 is refused with a message box, and the left panel
    // stays Files.
    f.fm->ExecuteCommand(19);
    f.StopAnswering();
    EXPECT_NE(f.boxScreen.find("QuickView panels may only be"), std::string::npos);
    EXPECT_EQ(f.fm->LeftPanel().mode, kPanelFiles);
    f.fm->DispatchKey(key::kTab);

    f.fm->DispatchKey(21);  // Ctrl-U: contents change sides, the left side stays active
    EXPECT_TRUE(f.fm->Active().isLeft);
    EXPECT_EQ(f.fm->LeftPanel().mode, kPanelInfo);
    EXPECT_EQ(f.fm->RightPanel().mode, kPanelFiles);
    // Searching from column 33 shows that the file list is now drawn in the right half.
    EXPECT_NE(f.Row(4).find("SUB", 33), std::string::npos);
}

TEST(FmCommands, FilePanelsNeedMemory) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    // The second figure decides: 102399 is refused here, and 102400 below is enough for another
    // file panel.
    f.heap.SetFigures(500000, 102399);
    f.AnswerBoxes(kScanEnter, 13);
    f.fm->ExecuteCommand(43);  // the inactive Info panel to files
    EXPECT_NE(f.boxScreen.find("There is insufficient memory to"), std::string::npos);
    EXPECT_NE(f.boxScreen.find("display another file panel."), std::string::npos);
    EXPECT_EQ(f.fm->RightPanel().mode, kPanelInfo);
    f.boxScreen.clear();
    // Command 60 makes the right panel active before the memory check fails, so it stays Info but
    // takes the focus.
    f.fm->ExecuteCommand(60);  // the right panel is made active, then found short of memory
    EXPECT_FALSE(f.boxScreen.empty());
    EXPECT_EQ(f.fm->RightPanel().mode, kPanelInfo);
    EXPECT_FALSE(f.fm->Active().isLeft);
    f.fm->ExecuteCommand(70);
    EXPECT_EQ(f.fm->RightPanel().mode, kPanelInfo);
    f.StopAnswering();
    f.fm->DispatchKey(key::kTab);

    f.heap.SetFigures(500000, 102400);
    f.fm->ExecuteCommand(43);
    EXPECT_EQ(f.fm->RightPanel().mode, kPanelFiles);
    // The new right file panel lists the same directory as the left one.
    EXPECT_EQ(Names(f.fm->RightPanel()), Names(f.fm->LeftPanel()));
    // A second 43 turns the right panel back to Info and leaves the left panel active.
    f.fm->ExecuteCommand(43);
    EXPECT_EQ(f.fm->RightPanel().mode, kPanelInfo);
    EXPECT_TRUE(f.fm->Active().isLeft);
}

TEST(FmCommands, PanelModesByCommand) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    f.fm->ExecuteCommand(60);  // right to files: it becomes the active panel
    EXPECT_EQ(f.fm->RightPanel().mode, kPanelFiles);
    EXPECT_FALSE(f.fm->Active().isLeft);
    f.fm->DispatchKey(key::kTab);
    // Command 60 on a right panel that already lists files only gives the focus back to the left.
    f.fm->ExecuteCommand(60);  // already files: the left is active again
    EXPECT_TRUE(f.fm->Active().isLeft);
    f.fm->ExecuteCommand(70);
    EXPECT_EQ(f.fm->RightPanel().mode, kPanelBrief);
    f.fm->ExecuteCommand(58);  // right to Info; the left stays active
    EXPECT_EQ(f.fm->RightPanel().mode, kPanelInfo);
    EXPECT_TRUE(f.fm->Active().isLeft);
    f.fm->ExecuteCommand(64);
    EXPECT_EQ(f.fm->RightPanel().mode, kPanelQuickView);

    f.fm->DispatchKey(key::kDown);
    f.fm->DispatchKey(key::kDown);
    // Two Downs put the cursor on entry 3; the brief mode and the file mode that follow both keep
    // it there.
    f.fm->ExecuteCommand(68);  // left brief: only the mode changes
    EXPECT_EQ(f.fm->LeftPanel().mode, kPanelBrief);
    EXPECT_EQ(f.fm->LeftPanel().cursor, 3);
    f.fm->ExecuteCommand(67);
    EXPECT_EQ(f.fm->LeftPanel().mode, kPanelFiles);
    EXPECT_EQ(f.fm->LeftPanel().cursor, 3);
    f.fm->ExecuteCommand(66);
    EXPECT_EQ(f.fm->LeftPanel().mode, kPanelInfo);
    f.fm->ExecuteCommand(67);
    EXPECT_EQ(f.fm->LeftPanel().mode, kPanelFiles);
    // Coming back from Info rereads the directory, which holds four entries.
    EXPECT_EQ(f.fm->LeftPanel().Count(), 4);

    f.AnswerBoxes(kScanEnter, 13);
    // Command 58 first makes the right panel Info, so no QuickView drawing swallows the queued
    // answer to the refusal from command 69.
    f.fm->ExecuteCommand(58);  // (a QuickView panel would take the answer while it draws)
    f.fm->ExecuteCommand(69);  // the cursor is on a directory
    f.StopAnswering();
    EXPECT_NE(f.boxScreen.find("A compressed file archive"), std::string::npos);
    EXPECT_EQ(f.fm->LeftPanel().mode, kPanelFiles);
}

TEST(FmCommands, SelectionSurvivesARereadAndRightClickKeepsTheCursor) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    ASSERT_EQ(Names(f.fm->Active()), (std::vector<std::string>{"SUB", "notes.txt", "readme.txt", "wynfm.cfg"}));
    // Row 4 holds the first entry, so row 6 is the third, readme.txt; a right click moves the
    // cursor there and toggles it without moving on.
    f.Click(10, 6, kMouseRight);  // readme.txt
    EXPECT_TRUE(f.fm->Active().entries[2].selected);
    EXPECT_EQ(f.fm->Active().cursor, 3) << "the cursor stays although toggling moves down";
    f.Click(10, 4, kMouseRight);  // a directory is never selected
    EXPECT_FALSE(f.fm->Active().entries[0].selected);
    f.fm->DispatchKey(key::kDown);
    // Ins, unlike the right click, steps to the next entry after it toggles.
    f.fm->DispatchKey(key::kIns);  // notes.txt, and the cursor moves on
    EXPECT_TRUE(f.fm->Active().entries[1].selected);
    EXPECT_EQ(f.fm->Active().cursor, 3);
    // Ctrl-R rereads the directory, yet both selections, the count of 2 and the cursor survive.
    f.fm->DispatchKey(18);  // Ctrl-R
    EXPECT_TRUE(f.fm->Active().entries[1].selected);
    EXPECT_TRUE(f.fm->Active().entries[2].selected);
    EXPECT_EQ(f.fm->Active().selectedCount, 2);
    EXPECT_EQ(f.fm->Active().cursor, 3);
}

// The text of every row of the left panel drawn with the active cursor bar.
std::vector<std::string> BarRows(FmFixture& f) {
    // A row counts when column 3 has the cursor bar's colour; its text is taken from columns 2 to
    // 39, the left panel.
    std::vector<std::string> rows;
    const uint8_t bar = f.fm->Colours().Attr(Colour::DirectoryHilight);
    VideoModel& v = f.console.Video();
    for (int r = 2; r < v.Rows(); ++r)
        if (v.Get(3, r).attr == bar) rows.push_back(v.RowText(r, 2, 39));
    return rows;
}

// After a deletion the cursor keeps its place in the list: on the entry that
// took the deleted one's place, or on the new last entry, and the bar is drawn
// there, since the next command acts on it.
TEST(FmCommands, DeleteKeepsTheCursorsIndex) {
    struct Case {
        const char* what;
        int downs;  // from the first entry: SUB, a.txt, b.txt, c.txt, wynfm.cfg
        int cursor;
        const char* current;
    };
    // Deleting b.txt at entry 3 lets c.txt take its place; deleting wynfm.cfg, the fifth and last
    // entry, puts the cursor on the new last entry, c.txt at 4.
    for (const Case& c : {Case{"a file in the middle", 2, 3, "c.txt"}, Case{"the last entry", 4, 4, "c.txt"}}) {
        SCOPED_TRACE(c.what);
        FmFixture f(wyn::TestBinaryDir(), false);
        f.dir.MakeDir("SUB");
        for (const char* n : {"a.txt", "b.txt", "c.txt"}) f.dir.WriteFile(n, "x");
        ASSERT_FALSE(f.fm->Start({}).has_value());
        ASSERT_EQ(Names(f.fm->Active()),
                  (std::vector<std::string>{"SUB", "a.txt", "b.txt", "c.txt", "wynfm.cfg"}));
        for (int i = 0; i < c.downs; ++i) f.fm->DispatchKey(key::kDown);
        // The confirmation box is answered with Y.
        f.AnswerBoxes(0x15, 'y');
        f.fm->DispatchKey(key::kF8);
        f.StopAnswering();
        ASSERT_EQ(f.fm->Active().Count(), 4) << f.boxScreen;
        EXPECT_EQ(f.fm->Active().cursor, c.cursor);
        ASSERT_NE(f.fm->Active().Current(), nullptr);
        EXPECT_EQ(f.fm->Active().Current()->name, c.current);
        const std::vector<std::string> bar = BarRows(f);
        // Exactly one row may carry the bar, so a bar left on the old row would fail here.
        ASSERT_EQ(bar.size(), 1u) << f.boxScreen;
        EXPECT_NE(bar[0].find(c.current), std::string::npos) << bar[0];
    }
}

TEST(FmCommands, PanelSizeAndLineMode) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    ASSERT_EQ(f.fm->Config().PanelSize, 2);
    // Ctrl-P cycles the panel size 2, 3, 1 and back to 2, giving window bottoms 24, 10 and 19;
    // size 1 leaves room for 3 list lines.
    f.fm->DispatchKey(16);  // Ctrl-P
    EXPECT_EQ(f.fm->Config().PanelSize, 3);
    EXPECT_EQ(f.fm->WindowBottom(), 24);
    f.fm->DispatchKey(16);
    EXPECT_EQ(f.fm->Config().PanelSize, 1);
    EXPECT_EQ(f.fm->WindowBottom(), 10);
    EXPECT_EQ(f.fm->Active().VisibleLines(), 3);
    f.fm->DispatchKey(16);
    EXPECT_EQ(f.fm->WindowBottom(), 19);

    // Alt-F9 switches to 50 rows only because the device allows it. The window bottom becomes 35,
    // and the command line moves to row 50.
    f.console.SetDeviceSize(80, 50);  // a terminal that can show 50 rows
    f.fm->DispatchKey(240);           // Alt-F9
    EXPECT_EQ(f.console.Video().Rows(), 50);
    EXPECT_EQ(f.fm->Config().TallScreenFlag, 1);
    EXPECT_EQ(f.fm->WindowBottom(), 35);
    EXPECT_NE(f.Row(4).find("SUB"), std::string::npos);
    EXPECT_EQ(f.Row(50).substr(0, 4), "c:\\>");
    f.fm->DispatchKey(240);
    EXPECT_EQ(f.console.Video().Rows(), 25);
    EXPECT_EQ(f.fm->Config().TallScreenFlag, 0);
    EXPECT_EQ(f.fm->WindowBottom(), 19);
    EXPECT_EQ(f.Row(25).substr(0, 4), "c:\\>");
}

TEST(FmCommands, EscDuringALongOperationRequestsAnAbort) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    // In busy mode 2, an ordinary key neither aborts nor reaches the command line; only Esc
    // requests the abort.
    f.fm->SetInputMode(2);
    f.fm->DispatchKey('x');
    EXPECT_FALSE(f.fm->AbortRequested());
    f.fm->DispatchKey(key::kEsc);
    EXPECT_TRUE(f.fm->AbortRequested());
    f.fm->ClearAbortRequest();
    // Mode 5 ignores Esc and typed keys alike.
    f.fm->SetInputMode(5);
    f.fm->DispatchKey(key::kEsc);
    f.fm->DispatchKey('x');
    EXPECT_FALSE(f.fm->AbortRequested());
    EXPECT_EQ(f.fm->CommandLineText(), "");
}

TEST(FmCommands, ExternalCommandTemplates) {
    FmFixture f;
    f.dir.WriteFile("a&b.txt", "x");
    ASSERT_FALSE(f.fm->Start({}).has_value());
    FunctionKeyEntry* e = f.fm->MutableConfig().FunctionKey(6, kKeyWithAlt);
    e->label = "Show";
    e->command = 0;
    e->externalCommand.clear();
    // A label with command 0 but no template text runs nothing and adds no history.
    f.fm->DispatchKey(237);  // label, command 0, no text: nothing
    EXPECT_EQ(f.fm->Session().historyCount, 0);

    // A name part the interpreter would read as syntax is refused, and nothing runs.
    e->externalCommand = "echo !";
    ASSERT_EQ(f.fm->Active().Current()->name, "SUB");
    f.fm->DispatchKey(key::kDown);
    // The '&' in this name is what gets the command refused below.
    ASSERT_EQ(f.fm->Active().Current()->name, "a&b.txt");
    f.AnswerBoxes(kScanEnter, 13);
    f.fm->DispatchKey(237);
    f.StopAnswering();
    EXPECT_NE(f.boxScreen.find("holds characters"), std::string::npos);
    EXPECT_EQ(f.fm->Session().historyCount, 0);
    EXPECT_EQ(f.fm->CommandLineText(), "");
}

// --- speed search ---

struct SpeedFixture : FmFixture {
    // The speed-search fixture has DOS, readme.txt and report.doc to search among.
    SpeedFixture() : FmFixture(wyn::TestBinaryDir(), false) {
        dir.MakeDir("DOS");
        dir.WriteFile("readme.txt", "r");
        dir.WriteFile("report.doc", "d");
    }
    // Returns an empty name when no entry is under the cursor.
    std::string Current() { return fm->Active().Current() ? fm->Active().Current()->name : ""; }
};

TEST(FmSpeedSearch, TheExampleEntries) {
    SpeedFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    // Alt-R opens the search in mode 7 with the key "R", which finds readme.txt first.
    f.fm->DispatchKey(key::AltLetter('R'));
    EXPECT_EQ(f.fm->Session().inputMode, 7);
    EXPECT_EQ(f.Current(), "readme.txt");
    f.fm->DispatchKey('e');
    EXPECT_EQ(f.Current(), "readme.txt");
    f.fm->DispatchKey('p');
    EXPECT_EQ(f.Current(), "report.doc");
    // "REPX" matches nothing, so the x is not kept and the key stays "REP"; keys are stored in
    // upper case.
    f.fm->DispatchKey('x');
    EXPECT_EQ(f.Current(), "report.doc");
    EXPECT_EQ(f.fm->Session().speedSearch, "REP");
    // The blank, '*' and ':' can't be search characters; they are dropped and nothing reaches the
    // command line.
    for (uint8_t c : {' ', '*', ':'}) f.fm->DispatchKey(c);
    EXPECT_EQ(f.fm->Session().speedSearch, "REP");
    EXPECT_EQ(f.fm->CommandLineText(), "");
    // Backspace shortens the key to "RE", and the first match for it is readme.txt again.
    f.fm->DispatchKey(key::kBackspace);
    EXPECT_EQ(f.Current(), "readme.txt");
    EXPECT_EQ(f.fm->Session().speedSearch, "RE");
    f.fm->DispatchKey(key::kBackspace);
    f.fm->DispatchKey(key::kBackspace);  // one character left: closes like Esc
    EXPECT_EQ(f.fm->Session().inputMode, 0);
    EXPECT_EQ(f.fm->Session().speedSearch, "");
    EXPECT_EQ(f.Current(), "readme.txt");
    EXPECT_EQ(f.Row(25).substr(0, 4), "c:\\>");
}

TEST(FmSpeedSearch, EndingKeysAreHandledAsUsual) {
    SpeedFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    f.fm->DispatchKey(key::AltLetter('D'));
    EXPECT_EQ(f.Current(), "DOS");
    // Down ends the search and is then carried out, moving the cursor.
    f.fm->DispatchKey(key::kDown);
    EXPECT_EQ(f.fm->Session().inputMode, 0);
    EXPECT_EQ(f.Current(), "readme.txt");
    f.fm->DispatchKey(key::AltLetter('D'));
    f.fm->DispatchKey(key::kEsc);  // Esc only ends the search
    EXPECT_EQ(f.Current(), "DOS");
    EXPECT_EQ(f.fm->Session().inputMode, 0);
    // A first letter that matches nothing still opens the box, with an empty key.
    f.fm->DispatchKey(key::AltLetter('Q'));  // nothing starts with Q: the box stays, empty
    EXPECT_EQ(f.fm->Session().inputMode, 7);
    EXPECT_EQ(f.fm->Session().speedSearch, "");
    // Tab ends the search and then switches to the right panel, which is Info.
    f.fm->DispatchKey(key::kTab);
    EXPECT_EQ(f.fm->Session().inputMode, 0);
    EXPECT_FALSE(f.fm->Active().isLeft);
    f.fm->DispatchKey(key::AltLetter('R'));  // the Info panel is active: nothing
    EXPECT_EQ(f.fm->Session().inputMode, 0);
}

TEST(FmSpeedSearch, BoxBelowOrInsideThePanelWindow) {
    SpeedFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    // With the window bottom at 19, there is room below it, so the box title sits on that border
    // row and the text on row 21.
    f.fm->DispatchKey(key::AltLetter('R'));  // bottom row 19: room below
    EXPECT_EQ(f.Row(19).substr(5, 16), "\xB9 Speed Search \xCC");
    EXPECT_EQ(f.Row(21).substr(6, 12), "Search Text:");
    EXPECT_EQ(f.Row(21).substr(19, 12), "R\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA");
    EXPECT_EQ(f.console.Video().CursorCol(), 21);
    EXPECT_EQ(f.console.Video().CursorRow(), 21);
    f.fm->DispatchKey(key::kEsc);
    EXPECT_EQ(f.Row(21).find("Search Text:"), std::string::npos);

    f.fm->MutableConfig().PanelSize = 2;
    // Command 39 steps the panel size from 2 to 3, which gives a window bottom of 24, so the box
    // is drawn inside the window at the right.
    f.fm->ExecuteCommand(39);  // bottom row 24: inside, at the right
    ASSERT_EQ(f.fm->WindowBottom(), 24);
    f.fm->DispatchKey(key::AltLetter('R'));
    EXPECT_EQ(f.Row(19).substr(32, 16), "\xB9 Speed Search \xCC");
    EXPECT_EQ(f.Row(21).substr(33, 12), "Search Text:");
    EXPECT_EQ(f.Row(21).substr(46, 2), "R\xFA");
    EXPECT_EQ(f.console.Video().Get(63, 20).attr, kShadowAttr) << "the inner box has a shadow";
}

// --- command line and history ---

TEST(FmHistory, StoresOnceDropsTheOldestAndRecallsBothWays) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    // Adding the same text as the newest entry stores nothing, while "a" after "b" is stored
    // again; "A" differs from "a".
    f.fm->AddToHistory("a");
    f.fm->AddToHistory("a");
    EXPECT_EQ(f.fm->Session().historyCount, 1);
    f.fm->AddToHistory("b");
    f.fm->AddToHistory("a");
    EXPECT_EQ(f.fm->Session().historyCount, 3);
    f.fm->AddToHistory("A");
    EXPECT_EQ(f.fm->Session().historyCount, 4) << "letter case counts";

    FmFixture g;
    ASSERT_FALSE(g.fm->Start({}).has_value());
    // The history holds 20 entries: a 21st drops the oldest, cmd1.
    for (int i = 1; i <= 21; ++i) g.fm->AddToHistory("cmd" + std::to_string(i));
    EXPECT_EQ(g.fm->Session().historyCount, 20);
    EXPECT_EQ(g.fm->Session().history[0], "cmd2");
    EXPECT_EQ(g.fm->Session().history[19], "cmd21");
    // An over-long entry is cut to 127 characters.
    g.fm->AddToHistory(std::string(200, 'x'));
    EXPECT_EQ(g.fm->Session().history[19].size(), 127u);

    FmFixture h;
    ASSERT_FALSE(h.fm->Start({}).has_value());
    for (const char* c : {"one", "two", "three"}) h.fm->AddToHistory(c);
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        // Ctrl-E walks back from the newest entry and stops at the oldest; Ctrl-X walks forward
        // and stops at the newest.
        h.fm->DispatchKey(5);  // Ctrl-E
        seen.push_back(h.fm->CommandLineText());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"three", "two", "one", "one"}));
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        h.fm->DispatchKey(24);  // Ctrl-X
        seen.push_back(h.fm->CommandLineText());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"two", "three", "three"}));
    // The cursor is 1-based and sits after the recalled text: "three" has 5 letters, so 6.
    EXPECT_EQ(h.fm->CommandCursor(), 6u);
}

TEST(FmHistory, TheHistoryWindow) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    f.AnswerBoxes(kScanEnter, 13);
    // Shift-F8 with an empty history only shows a message box.
    f.fm->DispatchKey(219);  // Shift-F8 with no history
    f.StopAnswering();
    EXPECT_NE(f.boxScreen.find("No previous commands."), std::string::npos);

    for (const char* c : {"one", "two", "three"}) f.fm->AddToHistory(c);
    // In the history window, one Up from the newest entry picks "two", and Enter puts it on the
    // line with the cursor at 4.
    f.console.PushKey(0x48, 0);  // Up from the newest
    f.console.PushKey(kScanEnter, 13);
    f.fm->DispatchKey(219);
    EXPECT_EQ(f.fm->CommandLineText(), "two");
    EXPECT_EQ(f.fm->CommandCursor(), 4u);

    // Esc closes the window without changing the line.
    f.AnswerBoxes(kScanEsc, 27);
    f.fm->DispatchKey(219);
    f.StopAnswering();
    EXPECT_NE(f.boxScreen.find("Command History"), std::string::npos);
    EXPECT_NE(f.boxScreen.find("three"), std::string::npos);
    EXPECT_EQ(f.fm->CommandLineText(), "two") << "Esc leaves the line alone";
}

struct PromptCase {
    const char* prompt;
    const char* shown;
};

TEST(FmPrompt, PromptTexts) {
    // Each prompt string is shown after entering DOS, followed by a blank; an empty prompt looks
    // the same as $p$g, with the path in lower case.
    for (const PromptCase c : {PromptCase{"", "c:\\dos>"}, PromptCase{"$p$g", "c:\\dos>"},
                               PromptCase{"$P$G", "C:\\DOS>"}, PromptCase{"$N$G", ">"},
                               PromptCase{"[$e]", "[\x1B]"}, PromptCase{"$Q", "C"}}) {
        FmFixture f(wyn::TestBinaryDir(), true, c.prompt);
        f.dir.MakeDir("DOS");
        ASSERT_FALSE(f.fm->Start({}).has_value());
        ASSERT_EQ(f.fm->Active().Current()->name, "DOS");
        f.fm->DispatchKey(key::kEnter);
        const std::string shown = c.shown;
        EXPECT_EQ(f.Row(25).substr(0, shown.size() + 1), shown + " ") << c.prompt;
        // The cursor column follows from the prompt's length plus one.
        EXPECT_EQ(f.console.Video().CursorCol(), static_cast<int>(shown.size()) + 1);
    }
}

TEST(FmPrompt, ScrollMarksAndALongDirectory) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    // The line is 98 characters, longer than the row can show after the prompt.
    const std::string line = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
    f.fm->SetCommandLine(line, 1);
    f.fm->DispatchKey(key::kCtrlHome);
    std::string row = f.Row(25);
    EXPECT_EQ(row.substr(0, 8), "c:\\>0123");
    // Column 78 holds the mark for text beyond the right edge.
    EXPECT_EQ(row[78], '\xAF') << "text beyond the right edge";
    f.fm->DispatchKey(key::kCtrlEnd);
    row = f.Row(25);
    EXPECT_EQ(row[4], '\xAE') << "scrolled: the start is marked";
    // After Ctrl-End the line is scrolled: column 4 carries the start mark, and the first visible
    // index is a multiple of ten.
    EXPECT_EQ(f.fm->CommandFirstVisible() % 10, 0u);
    EXPECT_LE(f.console.Video().CursorCol(), 79);
    // 80 Lefts from the end cursor of 99 leave 19, and the view steps back by tens to index 10,
    // which is the 'a'.
    for (int i = 0; i < 80; ++i) f.fm->DispatchKey(key::kLeft);
    EXPECT_EQ(f.fm->CommandCursor(), 19u);
    EXPECT_EQ(f.fm->CommandFirstVisible(), 10u) << "Left scrolls back by tens";
    EXPECT_EQ(f.Row(25).substr(0, 8), "c:\\>\xAE" "abc");
    // 18 more Lefts reach position 1 and the rest stay there; the view returns to the start, with
    // no mark.
    for (int i = 0; i < 20; ++i) f.fm->DispatchKey(key::kLeft);
    EXPECT_EQ(f.fm->CommandCursor(), 1u);
    EXPECT_EQ(f.Row(25).substr(0, 8), "c:\\>0123");

    // Eight levels of eight letters: the prompt alone would fill the row.
    std::string host = "", dos = "C:";
    for (char c = 'A'; c < 'I'; ++c) {
        host += std::string(host.empty() ? "" : "/") + std::string(8, c);
        dos += '\\';
        dos.append(8, c);
        f.dir.MakeDir(host);
    }
    // The DOS layer's current directory is set to the deepest directory made above, so the prompt
    // shows all eight levels.
    ASSERT_EQ(f.dos->ChangeDir(dos), kDosOk);
    f.fm->SetCommandLine(line, line.size() + 1);
    f.fm->DispatchKey(key::kCtrlEnd);
    row = f.Row(25);
    // The prompt's start is cut and marked at column 0, while its end is still shown.
    EXPECT_EQ(row[0], '\xAE');
    EXPECT_NE(row.find("hhhhhhhh>"), std::string::npos);
    EXPECT_GE(f.console.Video().CursorCol(), 60);
    EXPECT_LE(f.console.Video().CursorCol(), 80);
}

TEST(FmCommandLine, EditingKeys) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    // After typing 12 characters the 1-based cursor stands at 13.
    f.Type("copy a.txt b");
    f.fm->DispatchKey(127);  // Ctrl-Backspace: the last word and the blank before it
    EXPECT_EQ(f.fm->CommandLineText(), "copy a.txt");
    EXPECT_EQ(f.fm->CommandCursor(), 11u);
    // Word starts follow the dot too: from 11, Ctrl-Left gives 8 ("txt"), then 6 ("a"); Ctrl-Right
    // returns to 8 and then to the end.
    f.fm->DispatchKey(key::kCtrlLeft);
    EXPECT_EQ(f.fm->CommandCursor(), 8u);
    f.fm->DispatchKey(key::kCtrlLeft);
    EXPECT_EQ(f.fm->CommandCursor(), 6u);
    f.fm->DispatchKey(key::kCtrlRight);
    EXPECT_EQ(f.fm->CommandCursor(), 8u);
    f.fm->DispatchKey(key::kCtrlRight);
    EXPECT_EQ(f.fm->CommandCursor(), 11u) << "after the last word's start: the end";
    f.fm->DispatchKey(key::kCtrlHome);
    f.fm->DispatchKey(key::kDel);
    EXPECT_EQ(f.fm->CommandLineText(), "opy a.txt");
    f.fm->DispatchKey(key::kRight);
    f.fm->DispatchKey(key::kBackspace);
    EXPECT_EQ(f.fm->CommandLineText(), "py a.txt");
    // Backspace at position 1 has nothing to delete.
    f.fm->DispatchKey(key::kBackspace);
    EXPECT_EQ(f.fm->CommandLineText(), "py a.txt");
    f.fm->DispatchKey(1);  // an unbound Ctrl key types nothing
    // F11 inserts its own code at the cursor, moving the cursor to 2.
    f.fm->DispatchKey(key::kF11);  // an unassigned extended key is typed
    EXPECT_EQ(f.fm->CommandLineText(), "\x8Bpy a.txt");
    f.fm->DispatchKey(key::kHome);  // Home moves the panel cursor, never the line's
    EXPECT_EQ(f.fm->CommandCursor(), 2u);
    f.fm->DispatchKey(key::kCtrlEnd);
    // Ctrl-J appends the name under the panel cursor, SUB, and a blank at the end of the line.
    f.fm->DispatchKey(10);  // Ctrl-J: the highlighted name and a blank
    EXPECT_EQ(f.fm->CommandLineText(), "\x8Bpy a.txtSUB ");
    // Esc empties the line and resets the cursor to 1.
    f.fm->DispatchKey(key::kEsc);
    EXPECT_EQ(f.fm->CommandLineText(), "");
    EXPECT_EQ(f.fm->CommandCursor(), 1u);
}

// --- mouse ---

TEST(FmMouse, ClicksAndDoubleClicks) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    // Row 4 holds the first entry, so a click on row 5 puts the cursor on the second.
    f.Click(10, 5);  // notes.txt
    EXPECT_EQ(f.fm->Active().cursor, 2);
    f.Click(10, 4);  // SUB
    EXPECT_EQ(f.fm->Active().cursor, 1);
    f.clock.Advance(600);
    // 600 ms after the last click is too slow, so the directory stays C:\; 400 ms after this one
    // counts as a double click, which enters SUB.
    f.Click(10, 4);  // too slow for a double click
    EXPECT_EQ(f.fm->Active().path, "C:\\");
    f.clock.Advance(400);
    f.Click(10, 4);  // within half a second: entered
    EXPECT_EQ(f.fm->Active().path, "C:\\SUB\\");

    f.fm->ExecuteCommand(51);
    f.fm->ExecuteCommand(60);
    f.fm->DispatchKey(key::kTab);
    ASSERT_TRUE(f.fm->Active().isLeft);
    // A click in the right panel's list makes that panel active and moves its cursor to the entry
    // on row 6, the third.
    f.Click(40, 6);  // the right list: that panel becomes active
    EXPECT_FALSE(f.fm->Active().isLeft);
    EXPECT_EQ(f.fm->Active().cursor, 3);
    // Three rows above the window bottom is the left panel's scroll-down row; a click there
    // activates the left panel and moves its cursor to 2.
    f.Click(10, f.fm->WindowBottom() - 3);  // the left panel's scroll-down row
    EXPECT_TRUE(f.fm->Active().isLeft);
    EXPECT_EQ(f.fm->Active().cursor, 2);
    // Row 3, above the first entry row, brings the cursor back to 1.
    f.Click(10, 3);
    EXPECT_EQ(f.fm->Active().cursor, 1);
}

}  // namespace
}  // namespace wyn
