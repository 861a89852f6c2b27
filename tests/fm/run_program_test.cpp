// Running programs from WynFM: typed commands, Enter on directories, programs
// and associated files, the built-in DIR, the hand-off to the launcher, the
// window painter and windowed runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <span>

#include "common/config/colour_table.h"
#include "common/config/config_file.h"
#include "common/config/session_record.h"
#include "fm/shell/run_env.h"
#include "fm/shell/run_handoff.h"
#include "fm/shell/run_window.h"
#include "fm/shell/session_screen.h"
#include "fm/shell/window_painter.h"
#include "fm/wynfm.h"
#include "platform/dos/dos.h"
#include "platform/headless_console.h"
#include "platform/proc/session_file.h"
#include "platform/mem/xms.h"
#include "fm_fixture.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

namespace fs = std::filesystem;

// Adds only the owner's execute bit; the file's other permission bits stay as written.
void MakeExecutable(const std::string& path) {
    fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
}

// WynFM over a scripted console; drive C: is a temporary folder whose WYN
// subfolder is the program directory (menu, association file).
struct RunFixture {
    // The folder behind drive C:, filled by the constructor before WynFm starts.
    test::TempDir dir;
    ManualClock clock;
    // 25 rows, driven by the manual clock.
    HeadlessConsole console{25, &clock};
    Environment env;
    // Held by pointer so a second fixture can swap in a Dos over another fixture's folder before
    // starting.
    std::unique_ptr<Dos> dos;
    ExtendedMemory xms;
    // Built in the constructor after env has been assigned.
    std::unique_ptr<Host> host;
    // Gathers the text WynFm writes through its output callback, printed when Start fails.
    std::string consoleOut;
    std::unique_ptr<WynFm> fm;

    // extensionFile, when given, is written as WYNFM.EXT at C:\, the folder WYN names.
    explicit RunFixture(std::string_view extensionFile = {}) {
        // The CRLF content is compared byte for byte after a cp run through an association.
        dir.WriteFile("readme.txt", "hello\r\n");
        dir.MakeDir("SUB");
        dir.MakeDir("WYN");
        // Copied from the build output; one test deletes it to check that WynFm goes on without
        // it.
        fs::copy_file(wyn::TestBinaryDir() + "/KESTRAL.LIB", dir / "WYN/KESTRAL.LIB");
        // WYNFM.EXT lives beside the configuration: in WYN, C:\ here.
        if (!extensionFile.empty()) dir.WriteFile("WYNFM.EXT", extensionFile);
        // bin comes first on PATH, so a same-named program there would win a path search.
        dir.MakeDir("bin");
        env = Environment({"WYN=C:\\", "PROMPT=$p$g", "XDG_RUNTIME_DIR=" + dir.path(),
                           "PATH=" + (dir / "bin") + ":/usr/bin:/bin", "HOME=" + dir.path()});
        // C: is the temporary folder and Z: the host root; the temporary folder is also the
        // current host directory.
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', dir.path()}, {'Z', "/"}}, dir.path());
        host = std::make_unique<Host>(Host{console, clock, env});
        host->dos = dos.get();
        host->xms = &xms;
        // A box nobody expected ends with Esc instead of waiting for ever.
        console.SetCloseWhenEmpty(true);
    }
    // The configuration the program finds at start.
    void WriteConfig(const std::function<void(ConfigRecord&)>& change) { ASSERT_EQ(WriteStartConfig(*dos, change), kDosOk); }
    // The configuration is read during Start, so WriteConfig must come before it; Start returns a
    // value only on failure, and that fails the test with whatever was written so far.
    void Start(const std::vector<std::string>& args = {}) {
        fm = std::make_unique<WynFm>(
            WynFmServices{*host, *dos, xms, dir / "WYN", [this](std::string_view t) { consoleOut += t; }});
        ASSERT_FALSE(fm->Start(args).has_value()) << consoleOut;
    }
    void Type(std::string_view text) {
        // Each character is sent as its byte value, cast through uint8_t so characters above 127
        // do not become negative key codes.
        for (char c : text) fm->DispatchKey(static_cast<uint8_t>(c));
    }
    // Puts the active panel's cursor on the entry with that DOS name.
    void PointAt(std::string_view name) {
        // cursor counts one above the entries index, so entry 0 gives cursor 1.
        Panel& a = fm->Active();
        for (int i = 0; i < a.Count(); ++i)
            if (a.entries[static_cast<size_t>(i)].name == name) {
                a.cursor = i + 1;
                return;
            }
        // FAIL records the failure and returns from this void function.
        FAIL() << "no entry " << name;
    }
    // Runs action; whatever box it opens is read and closed with Esc.
    std::string ScreenOfBox(const std::function<void()>& action) {
        std::string seen;
        // The idle task runs while WynFm waits for a key; the first time it copies all 25 rows and
        // pushes Esc, and the early return keeps later idle calls from pushing more keys or
        // overwriting the copy.
        const int slot = fm->GetInput().AddIdleTask([&] {
            if (!seen.empty()) return;
            for (int r = 1; r <= 25; ++r) seen += console.Video().RowText(r) + "\n";
            console.PushKey(0x01, 27);
        });
        // Automatic Esc is turned off during the action so the box waits for input and the idle
        // task gets to run; it is turned back on afterwards.
        console.SetCloseWhenEmpty(false);
        action();
        console.SetCloseWhenEmpty(true);
        // The task is removed so it cannot read or close a later box; seen stays empty if no box
        // ever waited for input.
        fm->GetInput().RemoveIdleTask(slot);
        return seen;
    }
    std::string Row(int r) { return console.Video().RowText(r); }
    std::string ScreenText() {
        std::string s;
        // Joins every console row, each followed by a newline.
        for (int r = 1; r <= console.Video().Rows(); ++r) s += Row(r) + "\n";
        return s;
    }
};

// --- the window painter -------------------------------------------------------

struct PaintCase {
    // Printed with each failed check.
    const char* name;
    // The bytes written from the window's top-left corner.
    std::string bytes;
    std::vector<std::string> rows;  // the three window rows afterwards
    // Zero-based offsets of the painter's cursor from the window's top-left cell.
    int col, row;                   // window cursor, relative to the window
};

// WindowPainter takes zero-based corners, 10,1 to 19,3, while VideoModel rows and columns are
// one-based. In "abc\tX" the tab moves from column 3 to the next multiple of 8, so X lands at 8
// and the cursor ends at 9; in "abcdefgh\tX" the tab from 8 reaches 16, past the 10-wide window,
// so blanks fill columns 8 and 9 and it goes on to 6 on the next row, where X is written.
TEST(WindowPainter, ControlCharactersWrappingAndScrolling) {
    // A window of 10 columns and 3 rows at screen columns 11-20, rows 2-4.
    const std::vector<PaintCase> cases = {
        {"text", "abc", {"abc       ", "          ", "          "}, 3, 0},
        {"bell ignored", "a\ab", {"ab        ", "          ", "          "}, 2, 0},
        {"backspace erases", "abc\b", {"ab        ", "          ", "          "}, 2, 0},
        {"backspace at the left edge", "\bx", {"x         ", "          ", "          "}, 1, 0},
        {"tab from 3 to 8", "abc\tX", {"abc     X ", "          ", "          "}, 9, 0},
        {"tab at the edge goes to 8", "\tX", {"        X ", "          ", "          "}, 9, 0},
        {"tab wraps as blanks", "abcdefgh\tX", {"abcdefgh  ", "      X   ", "          "}, 7, 1},
        {"line feed keeps the column", "ab\ncd", {"ab        ", "  cd      ", "          "}, 4, 1},
        {"carriage return", "abc\rX", {"Xbc       ", "          ", "          "}, 1, 0},
        {"wrap at the right edge", "0123456789A", {"0123456789", "A         ", "          "}, 1, 1},
        {"line feeds scroll at the bottom", "1\r\n2\r\n3\r\n4", {"2         ", "3         ", "4         "}, 1, 2},
        {"wrapping scrolls at the bottom", "\n\n0123456789Z", {"          ", "0123456789", "Z         "}, 1, 2},
        {"full last cell scrolls", "\n\n0123456789", {"          ", "0123456789", "          "}, 0, 2},
    };
    for (const PaintCase& c : cases) {
        VideoModel v(25);
        // Dots everywhere and blanks inside the window, so any write outside it shows up as a
        // changed dot.
        v.Fill(1, 1, 80, 25, '.', 0x07);
        v.Fill(11, 2, 20, 4, ' ', 0x07);
        WindowPainter p(v, 10, 1, 19, 3, 0x1E);
        // The window's top-left cell, zero-based.
        p.SetCursor(10, 1);
        p.Write(c.bytes);
        // RowText with a column range reads one-based columns 11 to 20.
        for (int r = 0; r < 3; ++r) EXPECT_EQ(v.RowText(2 + r, 11, 20), c.rows[static_cast<size_t>(r)]) << c.name;
        EXPECT_EQ(p.Col() - 10, c.col) << c.name;
        EXPECT_EQ(p.Row() - 1, c.row) << c.name;
        // The screen cursor is one-based, one more than the painter's zero-based position on both
        // axes.
        EXPECT_EQ(v.CursorCol(), p.Col() + 1) << c.name;
        EXPECT_EQ(v.CursorRow(), p.Row() + 1) << c.name;
        // Nothing outside the window is touched.
        EXPECT_EQ(v.RowText(1), std::string(80, '.')) << c.name;
        EXPECT_EQ(v.RowText(5), std::string(80, '.')) << c.name;
        for (int r = 2; r <= 4; ++r) {
            EXPECT_EQ(v.RowText(r, 1, 10), std::string(10, '.')) << c.name;
            EXPECT_EQ(v.RowText(r, 21, 80), std::string(60, '.')) << c.name;
        }
    }
}

TEST(WindowPainter, PaintsInTheWindowAttributeAndTakesTheCursorIntoTheWindow) {
    VideoModel v(25);
    // Screen cursor at column 1, row 25, below the window.
    v.SetCursor(1, 25);
    WindowPainter p(v, 10, 1, 19, 3, 0x1E);
    // TakeScreenCursor pulls it inside, giving column 10 and row 3: the window's left column and
    // bottom row.
    p.TakeScreenCursor();
    EXPECT_EQ(p.Col(), 10);
    EXPECT_EQ(p.Row(), 3);
    // "x" then backspace leaves a blank in the bottom-left cell, with the cursor back there.
    p.Write("x\b");
    EXPECT_EQ(v.Get(11, 4).attr, 0x1E) << "the blank a backspace leaves has the window attribute";
    // A line feed on the bottom row scrolls the window up by one.
    p.Write("\n");
    EXPECT_EQ(v.Get(11, 3).attr, 0x1E) << "a scrolled-in line has it too";
}

TEST(WindowPainter, ThirtyLinesInRowsTwoToTwentyFourLeaveTheOtherRowsAlone) {
    VideoModel v(25);
    v.WriteText(1, 1, "top", 0x07);
    v.WriteText(1, 25, "bottom", 0x07);
    // Zero-based rows 1 to 23 are one-based screen rows 2 to 24.
    WindowPainter p(v, 0, 1, 79, 23, 0x07);
    for (int i = 1; i <= 30; ++i) p.Write("line " + std::to_string(i) + "\r\n");
    EXPECT_EQ(v.RowText(1).substr(0, 3), "top");
    EXPECT_EQ(v.RowText(25).substr(0, 6), "bottom");
    EXPECT_EQ(v.RowText(23).substr(0, 7), "line 30");
    EXPECT_EQ(v.RowText(2).substr(0, 7), "line 9 ");
    EXPECT_EQ(v.RowText(24), std::string(80, ' '));
}

// --- rules -------------------------------------------------------------------

TEST(RunRules, GetEnvValueMatchesUpperCasedNamesAsTheyStand) {
    // Both COMSPEC and comspec are set; the lookup upper-cases the asked name and matches stored
    // entries as they stand, so comspec finds COMSPEC and an entry stored in lower case alone is
    // never found.
    const Environment env({"COMSPEC=/bin/bash", "comspec=/bin/false", "PROMPT=$p$g", "PATHX=1", "PATH=/bin", "EMPTY="});
    EXPECT_EQ(GetEnvValue(env, "comspec", "C:\\WYN\\WYNFM.EXE"), "/bin/bash");
    // A name given with a trailing = still finds the entry.
    EXPECT_EQ(GetEnvValue(env, "PROMPT=", ""), "$p$g");
    // The name must match up to the =, so PATHX is not taken for PATH.
    EXPECT_EQ(GetEnvValue(env, "PATH", ""), "/bin") << "PATHX is another variable";
    EXPECT_EQ(GetEnvValue(env, "EMPTY", ""), "");
    EXPECT_EQ(GetEnvValue(env, "WYN", ""), "");
    // A name that is only = finds nothing, and the default comes back.
    EXPECT_EQ(GetEnvValue(env, "=", "C:\\WYN\\WYNFM.EXE"), "C:\\WYN\\WYNFM.EXE");
    EXPECT_EQ(GetEnvValue(Environment({"comspec=/bin/false"}), "COMSPEC", ""), "")
        << "an entry in lower case is not the upper-cased name";
}

TEST(RunRules, TheBuiltinListerTakesDirButNotOtherCommands) {
    // DIR is taken in any case, with blanks around it, or directly followed by a switch,
    // backslash, wildcard or dot; a longer word starting with dir, a dash after it, a shorter
    // word, or dir as another command's argument is not taken.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"DIR", true},       {"dir /w", true},    {"  Dir/W  ", true}, {"DIR\\SUB", true}, {"dir *.txt", true},
        {"dir*.txt", true},  {"dir.", true},      {"dirname x", false}, {"dirs", false},  {"dir-x", false},
        {"di", false},       {"echo dir", false}, {"", false},
    };
    for (const auto& [text, taken] : cases) EXPECT_EQ(IsBuiltinDirCommand(text), taken) << text;
}

TEST(RunRules, AHandOffMustFitTheRecordWhole) {
    SessionRecord s;
    SetFreshSession(s);
    s.launcherMayEnd = 1;
    // "/c " plus 124 characters makes 127, which fits; the stored tail gets the /c prefix and
    // launcherMayEnd is cleared.
    EXPECT_TRUE(StoreHandOff(s, "/bin/sh", std::string(124, 'x')));
    EXPECT_EQ(s.pendingTail, "/c " + std::string(124, 'x'));
    EXPECT_EQ(s.launcherMayEnd, 0);
    ClearHandOff(s);
    // 125 characters would make 128 and are refused, as is a 128-character program name.
    EXPECT_FALSE(StoreHandOff(s, "/bin/sh", std::string(125, 'x')));
    EXPECT_FALSE(StoreHandOff(s, std::string(128, 'p'), "ls"));
    EXPECT_EQ(s.pendingProgram, "") << "a refused hand-off leaves the record alone";
    EXPECT_EQ(s.pendingTail, "");
    EXPECT_EQ(s.launcherMayEnd, 1);
    // Without COMSPEC the interpreter is /bin/sh; a set COMSPEC is used as it stands.
    EXPECT_EQ(InterpreterPath(Environment()), "/bin/sh");
    EXPECT_EQ(InterpreterPath(Environment({"COMSPEC=/bin/bash"})), "/bin/bash");
}

TEST(RunRules, PendingCommandsRunInTheSessionDirectoryWithFileNamesQuoted) {
    test::TempDir dir;
    dir.MakeDir("DOCS");
    // The file name holds ; and $( ), which a shell would treat as syntax if left unquoted.
    dir.WriteFile("DOCS/a;b $(x).txt", "");
    Dos dos({{'C', dir.path()}}, dir.path());
    SessionRecord s;
    SetFreshSession(s);
    PanelRecord active;
    // The active panel's path is encoded into the record for EnterSessionDirectory to read.
    active.path = "C:\\DOCS\\";
    EncodePanelRecord(active, std::span<uint8_t, PanelRecord::kSize>(s.activePanel));
    ASSERT_TRUE(EnterSessionDirectory(dos, s));
    // The current directory comes back without the trailing backslash.
    EXPECT_EQ(dos.CurrentDir(), "C:\\DOCS");
    DosDirEntry e;
    // The alias of the hostile name, as a panel shows it.
    DosFindState st;
    ASSERT_EQ(dos.FindFirst("C:\\DOCS\\*.*", 0, st), kDosOk);
    // The second entry found is the file, and its name is what the command line uses.
    ASSERT_EQ(dos.FindNext(st, e), kDosOk);
    const Environment env({"PATH=/bin"});
    // "/c " becomes the -c argument and the alias is replaced by the host name, single-quoted so
    // the shell sees it as one word.
    const HostCommand cmd = PendingHostCommand(dos, env, "/bin/sh", "/c cat " + e.name, "");
    EXPECT_EQ(cmd.program, "/bin/sh");
    ASSERT_EQ(cmd.args.size(), 2u);
    EXPECT_EQ(cmd.args[0], "-c");
    EXPECT_EQ(cmd.args[1], "cat 'a;b $(x).txt'");
    // The command runs in the host folder behind C:\DOCS.
    EXPECT_EQ(cmd.cwd, dir / "DOCS");
    const HostCommand shell = PendingHostCommand(dos, env, "/bin/sh", "/c", "");
    EXPECT_TRUE(shell.args.empty()) << "an empty command is an interactive interpreter";
    // A tail without /c is split at blanks into separate arguments for the program, with no
    // interpreter.
    const HostCommand plain = PendingHostCommand(dos, env, "/bin/echo", " one two", "");
    EXPECT_EQ(plain.args, (std::vector<std::string>{"one", "two"}));
}

// --- direct mode -------------------------------------------------------------

TEST(RunDirect, ATypedCommandRunsAndLandsInTheHistory) {
    RunFixture f;
    f.Start();
    f.Type("echo hi > typed.out");
    f.fm->DispatchKey(key::kEnter);
    EXPECT_EQ(f.dir.ReadFile("typed.out"), "hi\n");
    EXPECT_EQ(f.console.SuspendCount(), 1) << "the terminal is handed to the child";
    EXPECT_EQ(f.fm->CommandLineText(), "");
    // The command goes into the history as typed.
    EXPECT_EQ(f.fm->Session().historyCount, 1);
    EXPECT_EQ(f.fm->Session().history[0], "echo hi > typed.out");
    EXPECT_NE(f.ScreenText().find("typed.out"), std::string::npos) << "the panels are read again:\n" << f.ScreenText();
    // Row 25 shows the prompt again with the emptied command line.
    EXPECT_EQ(f.Row(25).substr(0, 5), "c:\\> ");
    // The last history entry comes back to the command line.
    f.fm->DispatchKey(5);  // Ctrl-E
    EXPECT_EQ(f.fm->CommandLineText(), "echo hi > typed.out");
}

TEST(RunDirect, NothingRunsInACurrentDirectoryThatIsGone) {
    RunFixture f;
    f.dir.WriteFile("SUB/tool.sh", "#!/bin/sh\necho ran >> /dev/null\n");
    MakeExecutable(f.dir / "SUB/tool.sh");
    f.Start();
    f.PointAt("SUB");
    f.fm->DispatchKey(key::kEnter);
    ASSERT_EQ(f.fm->Active().path, "C:\\SUB\\");
    // SUB is deleted on the host while it is the active panel's directory.
    fs::remove_all(f.dir / "SUB");
    f.Type("echo hi > typed.out");
    // Enter opens a box instead of running; ScreenOfBox reads it and closes it.
    const std::string box = f.ScreenOfBox([&] { f.fm->DispatchKey(key::kEnter); });
    EXPECT_NE(box.find("The current directory no longer exists:"), std::string::npos) << box;
    EXPECT_NE(box.find("Path not found (DOS error 3)."), std::string::npos) << box;
    EXPECT_EQ(f.console.SuspendCount(), 0) << "nothing was started";
    EXPECT_EQ(f.fm->CommandLineText(), "echo hi > typed.out") << "kept for the user";
    EXPECT_EQ(f.fm->Session().historyCount, 0);
    EXPECT_FALSE(f.dir.Exists("typed.out"));
    // A directory command still takes the user somewhere that exists.
    for (size_t i = 0; i < std::string("echo hi > typed.out").size(); ++i) f.fm->DispatchKey(key::kBackspace);
    f.Type("cd \\");
    f.fm->DispatchKey(key::kEnter);
    EXPECT_EQ(f.dos->CurrentDir(), "C:\\");
}

TEST(RunDirect, EnterOnADirectoryEntersIt) {
    RunFixture f;
    f.Start();
    f.PointAt("SUB");
    f.fm->DispatchKey(key::kEnter);
    EXPECT_EQ(f.fm->Active().path, "C:\\SUB\\");
    // Entering a directory starts no child and adds no history.
    EXPECT_EQ(f.console.SuspendCount(), 0);
    EXPECT_EQ(f.fm->Session().historyCount, 0);
}

TEST(RunDirect, EnterOnAProgramRunsThatVeryFileNotOneOnThePath) {
    RunFixture f;
    f.dir.WriteFile("tool.sh", "#!/bin/sh\necho here >> ran.out\n");
    MakeExecutable(f.dir / "tool.sh");
    f.dir.WriteFile("bin/tool.sh", "#!/bin/sh\necho path >> ran.out\n");
    MakeExecutable(f.dir / "bin/tool.sh");
    f.dir.WriteFile("data.sh", "#!/bin/sh\necho data >> ran.out\n");  // no execute bit: not a program
    f.Start();
    f.PointAt("data.sh");
    f.fm->DispatchKey(key::kEnter);
    // Without the execute bit, and with no association for .sh, Enter runs nothing.
    EXPECT_FALSE(f.dir.Exists("ran.out"));
    EXPECT_EQ(f.fm->Session().historyCount, 0);
    f.PointAt("tool.sh");
    f.fm->DispatchKey(key::kEnter);
    // "here" proves the file under the cursor ran, not the one found on PATH.
    EXPECT_EQ(f.dir.ReadFile("ran.out"), "here\n");
    // The history records the program's full DOS path.
    EXPECT_EQ(f.fm->Session().history[0], "C:\\tool.sh");
    EXPECT_EQ(f.fm->Active().Current()->name, "tool.sh") << "the cursor stays on the file";
}

TEST(RunDirect, HostileProgramNamesRunAsThemselvesAndInjectNothing) {
    RunFixture f;
    // Names holding shell syntax, quotes, blanks and a newline.
    const std::vector<std::string> names = {"a;touch PWNED;.sh", "$(id).sh", "`id`.sh", "it's.sh",
                                            "sp ace.sh",         "new\nline.sh", "a&b.sh", "\"q\".sh"};
    for (const std::string& n : names) {
        f.dir.WriteFile(n, "#!/bin/sh\necho ran >> ran.out\n");
        MakeExecutable(f.dir / n);
    }
    f.Start();
    std::vector<std::string> dosNames;
    // The panel's DOS names, which may differ from the host names, are used to point at each file;
    // readme.txt and wynfm.cfg are left out.
    for (const FileEntry& e : f.fm->Active().entries)
        if (!e.IsDirectory() && e.name != "readme.txt" && e.name != "wynfm.cfg") dosNames.push_back(e.name);
    // Every hostile file must appear once in the panel.
    ASSERT_EQ(dosNames.size(), names.size());
    for (const std::string& n : dosNames) {
        f.PointAt(n);
        f.fm->DispatchKey(key::kEnter);
    }
    std::string expected;
    for (size_t i = 0; i < names.size(); ++i) expected += "ran\n";
    // Each script appends one line, so eight lines mean each file ran exactly once.
    EXPECT_EQ(f.dir.ReadFile("ran.out"), expected) << "each file ran once, as itself";
    EXPECT_FALSE(f.dir.Exists("PWNED"));
}

TEST(RunDirect, EnterOnAnAssociatedFileRunsItsCommand) {
    // TXT and LOG associations; "!.#" turns into the file's name and extension, as the history
    // entry "cp readme.txt copied.out" shows.
    RunFixture f("TXT: cp !.# copied.out\r\nLOG: cat @\\!.# >> seen.out\r\n");
    f.dir.WriteFile("$(id).log", "bad\n");
    f.dir.WriteFile("plain.log", "good\n");
    f.Start();
    f.PointAt("readme.txt");
    f.fm->DispatchKey(key::kEnter);
    EXPECT_EQ(f.dir.ReadFile("copied.out"), "hello\r\n");
    EXPECT_EQ(f.fm->Session().history[0], "cp readme.txt copied.out");

    f.PointAt("plain.log");
    f.fm->DispatchKey(key::kEnter);
    EXPECT_EQ(f.dir.ReadFile("seen.out"), "good\n");
    // A name with shell syntax in it is refused with a message; nothing runs.
    f.PointAt("$(id).log");
    const std::string box = f.ScreenOfBox([&] { f.fm->DispatchKey(key::kEnter); });
    EXPECT_NE(box.find("The file name holds characters"), std::string::npos) << box;
    EXPECT_EQ(f.dir.ReadFile("seen.out"), "good\n");
    // The refused run adds nothing, so the history holds only the two earlier commands.
    EXPECT_EQ(f.fm->Session().historyCount, 2);
}

TEST(RunDirect, FunctionKeyTemplatesRunForPlainNamesAndRefuseHostileOnes) {
    RunFixture f;
    f.dir.WriteFile("plain.txt", "one\n");
    f.dir.WriteFile("`id`.txt", "two\n");
    f.dir.WriteFile("it's.txt", "three\n");
    // F2 alone gets the label Cat and an external template using the same placeholders as an
    // association.
    f.WriteConfig([](ConfigRecord& c) {
        FunctionKeyEntry* e = c.FunctionKey(2, kKeyAlone);
        e->label = "Cat";
        e->command = 0;
        e->externalCommand = "cat @\\!.# >> seen.out";
    });
    f.Start();
    f.PointAt("plain.txt");
    f.fm->DispatchKey(key::kF2);
    EXPECT_EQ(f.dir.ReadFile("seen.out"), "one\n");
    // A backtick and a single quote in the name each make the template refuse.
    for (const char* n : {"`id`.txt", "it's.txt"}) {
        f.PointAt(n);
        const std::string box = f.ScreenOfBox([&] { f.fm->DispatchKey(key::kF2); });
        EXPECT_NE(box.find("holds characters"), std::string::npos) << n << "\n" << box;
    }
    // seen.out still holds only the plain file's line.
    EXPECT_EQ(f.dir.ReadFile("seen.out"), "one\n");
}

TEST(RunDirect, ALongCommandIsNeverCut) {
    // 150 characters, past the 127 a launcher hand-off allows, yet direct mode runs it whole.
    const std::string words(150, 'w');
    RunFixture f("TXT: echo " + words + " > long.out\r\n");
    f.Start();
    f.PointAt("readme.txt");
    f.fm->DispatchKey(key::kEnter);
    EXPECT_EQ(f.dir.ReadFile("long.out"), words + "\n");
}

TEST(RunDirect, TheBuiltinDirListsOnTheUserScreenWithoutAnInterpreter) {
    RunFixture f;
    f.Start();
    // Leading blanks before dir are allowed.
    f.Type("  dir /b");
    f.fm->DispatchKey(key::kEnter);
    EXPECT_EQ(f.console.SuspendCount(), 0) << "no child ran";
    f.fm->DispatchKey(15);  // Ctrl-O: the user screen
    const std::string screen = f.ScreenText();
    // The prompt line keeps the command as typed, leading blanks included.
    EXPECT_NE(screen.find("c:\\>  dir /b  "), std::string::npos) << screen;
    // One file name per line under /b.
    EXPECT_NE(screen.find("\nreadme.txt "), std::string::npos) << screen;

    RunFixture off;
    // With UseBuiltinDir 0 the same kind of command goes to the interpreter.
    off.WriteConfig([](ConfigRecord& c) { c.UseBuiltinDir = 0; });
    off.Start();
    off.Type("dir > dir.out");
    off.fm->DispatchKey(key::kEnter);
    EXPECT_EQ(off.console.SuspendCount(), 1) << "with the option off the interpreter runs DIR";
}

TEST(RunDirect, ASavedConfigurationIsTakenAfterTheRunAndAMissingMenuIsSurvived) {
    RunFixture f;
    f.Start();
    // The default configuration has the built-in DIR on.
    ASSERT_EQ(f.fm->Config().UseBuiltinDir, 1);
    // What SetupWyn would do while it runs: save a changed file.
    f.dir.MakeDir("NEW");
    {
        // A default record with UseBuiltinDir 0 is saved to C:\NEW together with its colours.
        ConfigRecord rec;
        SetDefaultConfig(rec);
        rec.UseBuiltinDir = 0;
        ColourTable colours;
        ApplyColours(rec, colours);
        DosConfigStore store(*f.dos);
        ASSERT_EQ(SaveConfig(ConfigFiles{store, "C:\\NEW\\WYNFM.CFG", nullptr}, rec, colours), kDosOk);
    }
    // One shell command copies it over C:\WYNFM.CFG, where WYN points, and removes KESTRAL.LIB.
    f.Type("cp NEW/WYNFM.CFG WYNFM.CFG && rm WYN/KESTRAL.LIB");
    f.fm->DispatchKey(key::kEnter);
    EXPECT_EQ(f.fm->Config().UseBuiltinDir, 0) << "the changed file was loaded";
    EXPECT_FALSE(f.fm->QuitRequested()) << "without the menu WynFM goes on";
    f.fm->DispatchKey(key::kF10);  // nothing to open
    f.Type("echo again > again.out");
    f.fm->DispatchKey(key::kEnter);
    // Commands still run after the menu file is gone.
    EXPECT_EQ(f.dir.ReadFile("again.out"), "again\n");
}

// --- launcher mode -----------------------------------------------------------

struct LauncherSession {
    SessionFile file;
    std::string param;
    // Makes a fresh session file in the runtime folder from env, writes a fresh record into it,
    // creates its store folder, and keeps the argument that names the session for WynFm's command
    // line.
    explicit LauncherSession(RunFixture& f) {
        EXPECT_EQ(SessionFile::CreateFresh(f.env, file), kDosOk);
        SessionRecord rec;
        SetFreshSession(rec);
        // Only the first kSize bytes of the file's data hold the record.
        EncodeSessionRecord(rec, std::span<uint8_t, SessionRecord::kSize>(file.Data(), SessionRecord::kSize));
        EXPECT_EQ(file.Store(), kDosOk);
        fs::create_directory(SessionStoreDir(file));
        param = SessionParameter(file.Paragraph());
    }
    ~LauncherSession() {
        RemoveSessionCompanions(file);
        std::error_code ec;
        fs::remove_all(SessionStoreDir(file), ec);
        IgnoreError(file.Remove());  // a test leftover in the runtime folder harms nothing
    }
    // Loads the file again on each call, so the result reflects what WynFm has written since.
    SessionRecord Record() {
        SessionRecord rec;
        EXPECT_EQ(file.Load(), kDosOk);
        DecodeSessionRecord(std::span<const uint8_t, SessionRecord::kSize>(file.Data(), SessionRecord::kSize), rec);
        return rec;
    }
};

TEST(RunLauncher, ATypedCommandIsHandedOffAndWynFmComesBackWithItsState) {
    RunFixture f;
    LauncherSession session(f);
    // Starting with the session parameter puts WynFm in launcher mode.
    f.Start({session.param});
    ASSERT_TRUE(f.fm->LauncherMode());
    f.PointAt("readme.txt");
    // Ins on readme.txt selects it.
    f.fm->DispatchKey(key::kIns);  // selected, and kept across the restart
    // The cursor is left on SUB, which the restarted WynFm must show as current.
    f.PointAt("SUB");
    f.Type("echo hi");
    f.fm->DispatchKey(key::kEnter);
    EXPECT_TRUE(f.fm->HandedOff());
    EXPECT_EQ(f.console.SuspendCount(), 0) << "nothing runs inside WynFM";
    // After Run the record and store hold the state checked below.
    EXPECT_EQ(f.fm->Run(), 0);
    SessionRecord rec = session.Record();
    EXPECT_EQ(rec.pendingProgram, "/bin/sh");
    // The typed command is stored behind /c for the launcher's interpreter.
    EXPECT_EQ(rec.pendingTail, "/c echo hi");
    EXPECT_EQ(rec.launcherMayEnd, 0);
    EXPECT_EQ(rec.running, 1);
    // State saved, the memory store file written, and the user screen and host directory kept
    // beside the record.
    EXPECT_EQ(rec.savedStateFlag, SessionRecord::kStateSaved);
    EXPECT_TRUE(fs::exists(SessionStoreDir(session.file) + "/" + ExtendedMemory::kStoreFileName));
    EXPECT_TRUE(LoadDosScreenBytes(session.file).has_value()) << "the user screen is kept for the launcher";
    EXPECT_EQ(LoadCurrentHostDir(session.file), f.dir.path());

    // The launcher runs the command and starts WynFM again on the same record.
    RunFixture again;
    // A second fixture over the first one's folder, with the same environment, acts as the run the
    // launcher starts after the command.
    again.dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', f.dir.path()}, {'Z', "/"}}, f.dir.path());
    again.host->dos = again.dos.get();
    again.env = f.env;
    // No output callback this time.
    again.fm = std::make_unique<WynFm>(WynFmServices{*again.host, *again.dos, again.xms, f.dir / "WYN", nullptr});
    ASSERT_FALSE(again.fm->Start({session.param}).has_value());
    EXPECT_EQ(again.fm->Session().history[0], "echo hi");
    EXPECT_NE(again.ScreenText().find("c:\\>echo hi"), std::string::npos)
        << "the panels are drawn over the kept user screen\n"
        << again.ScreenText();
    const Panel& a = again.fm->Active();
    ASSERT_NE(a.Current(), nullptr);
    EXPECT_EQ(a.Current()->name, "SUB");
    // Only readme.txt is still selected.
    for (const FileEntry& e : a.entries) EXPECT_EQ(e.selected, e.name == "readme.txt") << e.name;
    EXPECT_EQ(a.selectedCount, 1);
    // Panel sides and the right panel's info mode come back too.
    EXPECT_TRUE(again.fm->LeftPanel().isLeft && !again.fm->RightPanel().isLeft);
    EXPECT_EQ(again.fm->RightPanel().mode, kPanelInfo);
    again.fm->DispatchKey(5);  // Ctrl-E
    EXPECT_EQ(again.fm->CommandLineText(), "echo hi");
    EXPECT_FALSE(fs::exists(SessionStoreDir(session.file) + "/" + ExtendedMemory::kStoreFileName))
        << "what was restored is not kept for another restart";
}

TEST(RunLauncher, DirectoryCommandsAreServedInPlaceAndTheFullDirectoryGoesBesideTheRecord) {
    RunFixture f;
    LauncherSession session(f);
    f.Start({session.param});
    // cd is served inside WynFm with no hand-off.
    f.Type("cd SUB");
    f.fm->DispatchKey(key::kEnter);
    EXPECT_FALSE(f.fm->HandedOff());
    EXPECT_EQ(f.console.SuspendCount(), 0) << "no shell for cd";
    EXPECT_EQ(f.fm->Active().path, "C:\\SUB\\");
    // With nothing pending the launcher may still end.
    EXPECT_EQ(session.Record().launcherMayEnd, 1);
    f.Type("echo hi");
    f.fm->DispatchKey(key::kEnter);
    EXPECT_TRUE(f.fm->HandedOff());
    // The hand-off saves the host folder behind SUB, so the launcher runs the command there.
    EXPECT_EQ(LoadCurrentHostDir(session.file), f.dir / "SUB");
}

TEST(RunLauncher, EnterOnAProgramHandsOffItsFullPath) {
    RunFixture f;
    f.dir.WriteFile("tool.sh", "#!/bin/sh\n");
    MakeExecutable(f.dir / "tool.sh");
    LauncherSession session(f);
    f.Start({session.param});
    f.PointAt("tool.sh");
    f.fm->DispatchKey(key::kEnter);
    EXPECT_EQ(f.fm->Run(), 0);
    // The program's full DOS path is handed off behind /c.
    EXPECT_EQ(session.Record().pendingTail, "/c C:\\tool.sh");
}

TEST(RunLauncher, ACommandThatDoesNotFitIsRefusedNotCut) {
    RunFixture f;
    LauncherSession session(f);
    f.Start({session.param});
    const std::string text = "echo " + std::string(120, 'x');  // 125 characters: "/c " makes 128
    f.Type(text);
    const std::string box = f.ScreenOfBox([&] { f.fm->DispatchKey(key::kEnter); });
    EXPECT_NE(box.find("The command is too long to be"), std::string::npos) << box;
    EXPECT_FALSE(f.fm->HandedOff());
    EXPECT_FALSE(f.fm->QuitRequested());
    EXPECT_EQ(f.fm->CommandLineText(), text) << "kept to be shortened";
    EXPECT_EQ(f.fm->Session().historyCount, 0);
    // Nothing was stored in the record.
    EXPECT_EQ(session.Record().pendingTail, "");
}

TEST(RunLauncher, DirIsListedInPlaceAndNothingIsLeftForTheLauncher) {
    RunFixture f;
    LauncherSession session(f);
    f.Start({session.param});
    // DIR /W is taken by the built-in lister and served in place.
    f.Type("DIR /W");
    f.fm->DispatchKey(key::kEnter);
    EXPECT_FALSE(f.fm->HandedOff());
    EXPECT_FALSE(f.fm->QuitRequested());
    EXPECT_EQ(f.fm->Run(), 0);
    const SessionRecord rec = session.Record();
    EXPECT_EQ(rec.pendingProgram, "");
    EXPECT_EQ(rec.pendingTail, "");
    EXPECT_EQ(rec.launcherMayEnd, 1);
    // After Run, running is 0 and launcherMayEnd is 1, so the launcher has nothing to run.
    EXPECT_EQ(rec.running, 0);
}

// --- windowed runs -----------------------------------------------------------

TEST(RunInWindow, AnInvalidWindowRunsNothing) {
    RunFixture f;
    f.Start();
    // Each window breaks one bound: a zero column or row, bottom above top, right edge left of the
    // left, column 81 or row 26.
    for (const auto& [x1, y1, x2, y2] : std::vector<std::array<int, 4>>{
             {0, 2, 80, 24}, {1, 0, 80, 24}, {5, 10, 80, 9}, {50, 2, 40, 24}, {1, 2, 81, 24}, {1, 2, 80, 26}}) {
        // badWindow is set in every case, and win.out never appears, so nothing ran.
        EXPECT_TRUE(f.fm->RunInWindow("echo x > win.out", true, x1, y1, x2, y2, 7).badWindow);
    }
    EXPECT_FALSE(f.dir.Exists("win.out"));
}

TEST(RunInWindow, OutputIsPaintedInTheWindowAndKeysReachTheChild) {
    RunFixture f;
    f.Start();
    VideoModel& v = f.console.Video();
    v.Fill(1, 1, 80, 25, '.', 0x07);
    // The window is columns 11 to 40 and rows 3 to 6, one-based as RunInWindow takes them, blank
    // on a dotted screen.
    v.Fill(11, 3, 40, 6, ' ', 0x07);
    v.SetCursor(1, 1);
    // "yes" and Enter are queued before the run so the child's read gets them.
    f.console.PushText("yes\r");
    const WindowRun run =
        f.fm->RunInWindow("printf 'a\\tb\\n'; read answer; echo \"got $answer\"", true, 11, 3, 40, 6, 0x1F);
    EXPECT_EQ(run.code, kDosOk);
    EXPECT_FALSE(run.badWindow);
    // a sits in the window's first column and the tab jumps to column 8, where b is written.
    EXPECT_EQ(v.RowText(3, 11, 40), "a       b                     ");
    std::string window;
    for (int r = 3; r <= 6; ++r) window += v.RowText(r, 11, 40) + "\n";
    EXPECT_NE(window.find("got yes"), std::string::npos) << window;
    // Text in the window carries the attribute passed to RunInWindow.
    EXPECT_EQ(v.Get(11, 3).attr, 0x1F);
    // The rows just above and below the window and the columns to its left stay untouched.
    EXPECT_EQ(v.RowText(2), std::string(80, '.'));
    EXPECT_EQ(v.RowText(7), std::string(80, '.'));
    EXPECT_EQ(v.RowText(4, 1, 10), std::string(10, '.'));
    EXPECT_EQ(f.console.SuspendCount(), 0) << "the screen stays WynFM's";
    // A DOS path to a missing program gives kDosFileNotFound.
    EXPECT_EQ(f.fm->RunInWindow("C:\\NOSUCH.EXE", false, 1, 2, 80, 24, 7).code, kDosFileNotFound);
}

TEST(RunInWindow, KeysBecomeTerminalBytes) {
    // Enter gives a carriage return and Backspace gives the DEL byte 0x7f.
    EXPECT_EQ(ChildKeyBytes(KeyEvent{0x1C, 13}), "\r");
    EXPECT_EQ(ChildKeyBytes(KeyEvent{0x0E, 8}), "\x7f");
    // Ctrl-C's control byte passes through unchanged.
    EXPECT_EQ(ChildKeyBytes(KeyEvent{0x2E, 3}), "\x03");
    // A character byte of 0 or 0xE0 leaves the scan code to decide, so both give the same
    // sequence.
    EXPECT_EQ(ChildKeyBytes(KeyEvent{0x48, 0}), "\x1b[A");
    EXPECT_EQ(ChildKeyBytes(KeyEvent{0x48, 0xE0}), "\x1b[A");
    // A CP437 character byte is sent as its UTF-8 encoding.
    EXPECT_EQ(ChildKeyBytes(KeyEvent{0, 0x82}), "\xC3\xA9");  // é
    // When the event carries a Unicode character, that character is encoded as UTF-8 instead of
    // the '?' byte.
    EXPECT_EQ(ChildKeyBytes(KeyEvent{0, '?', U'\u20ac'}), "\xE2\x82\xAC") << "a character CP437 lacks";
    // A plain ASCII character is sent as itself.
    EXPECT_EQ(ChildKeyBytes(KeyEvent{0, '?', U'?'}), "?");
    // A key with no terminal meaning gives no bytes.
    EXPECT_EQ(ChildKeyBytes(KeyEvent{0x3B, 0}), "");
}

}  // namespace
}  // namespace wyn
