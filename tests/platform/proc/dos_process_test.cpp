// Host processes, the command interpreter call and the translation of DOS command text.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/proc/command_translate.h"
#include "platform/dos/dos.h"
#include "platform/proc/dos_run.h"
#include "platform/environment.h"
#include "platform/headless_console.h"
#include "platform/proc/process.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::TempDir;

HostCommand Sh(const std::string& script, std::string cwd = "") {
    return HostCommand{"/bin/sh", {"-c", script}, {"PATH=/usr/bin:/bin"}, std::move(cwd)};
}

TEST(HostProcess, ReportsExitCodesAndStartFailuresAsDos) {
    TempDir tmp;
    tmp.WriteFile("script.txt", "not a program\n");
    chmod((tmp / "script.txt").c_str(), 0755);
    tmp.WriteFile("noexec", "#!/bin/sh\n");
    chmod((tmp / "noexec").c_str(), 0644);

    HeadlessConsole console;
    ProgramResult r = RunHostProgram(&console, HostCommand{"/bin/true", {}, {}, ""});
    EXPECT_EQ(r.code, kDosOk);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(console.SuspendCount(), 1);  // the terminal was handed over
    EXPECT_EQ(RunHostProgram(nullptr, Sh("exit 7")).exitCode, 7);
    EXPECT_EQ(RunHostProgram(nullptr, Sh("kill -TERM $$")).exitCode, 128 + 15);
    EXPECT_EQ(RunHostProgram(nullptr, HostCommand{"true", {}, {"PATH=/usr/bin:/bin"}, ""}).code, kDosOk);

    struct Fail {
        HostCommand cmd;
        DosCode code;
    };
    const Fail fails[] = {
        {{"/no/such/program", {}, {}, ""}, kDosFileNotFound},
        {{"no-such-program-anywhere", {}, {"PATH=/usr/bin:/bin"}, ""}, kDosFileNotFound},
        {{"/bin/true", {}, {}, tmp / "missing-folder"}, kDosPathNotFound},
        {{tmp / "noexec", {}, {}, ""}, kDosAccessDenied},
        {{tmp / "script.txt/x", {}, {}, ""}, kDosPathNotFound},
    };
    for (const Fail& f : fails) EXPECT_EQ(RunHostProgram(nullptr, f.cmd).code, f.code) << f.cmd.program;
    // A file the kernel cannot run: the DOS "bad format".
    tmp.WriteFile("bad.bin", std::string("\x7f" "ELF\x01garbage", 12));
    chmod((tmp / "bad.bin").c_str(), 0755);
    EXPECT_EQ(RunHostProgram(nullptr, HostCommand{tmp / "bad.bin", {}, {}, ""}).code, kDosBadFormat);
    // The working directory is the one asked for.
    RunHostProgram(nullptr, Sh("pwd > out.txt", tmp.path()));
    EXPECT_EQ(tmp.ReadFile("out.txt"), tmp.path() + "\n");
}

TEST(HostProcess, InterpreterFromComspecWithSlashCAsDashC) {
    Environment env({"PATH=/bin"});
    HostCommand c = InterpreterCommand(env, "/C echo hi");
    EXPECT_EQ(c.program, "/bin/sh");
    EXPECT_EQ(c.args, (std::vector<std::string>{"-c", "echo hi"}));
    EXPECT_EQ(InterpreterCommand(env, "/c  ls").args, (std::vector<std::string>{"-c", "ls"}));
    EXPECT_EQ(InterpreterCommand(env, "ls /C").args, (std::vector<std::string>{"-c", "ls /C"}));
    EXPECT_TRUE(InterpreterCommand(env, "").args.empty());  // an interactive shell
    env.Set("COMSPEC", "/bin/bash");
    EXPECT_EQ(InterpreterCommand(env, "/C x").program, "/bin/bash");
}

class Translate : public ::testing::Test {
protected:
    Translate() {
        tmp.MakeDir("c/doc");
        tmp.MakeDir("bin");
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', tmp / "c"}, {'B', tmp / "bin"}}, tmp / "c/doc");
    }
    std::string DosNameOf(const std::string& host) {
        DosFindState st;
        DosDirEntry e;
        if (dos->FindFirst("C:\\DOC\\*.*", 0x16, st) != kDosOk) return "<missing>";
        while (dos->FindNext(st, e) == kDosOk)
            if (e.hostName == host) return e.name;
        return "<missing>";
    }
    // Runs translated text with the host shell in the DOS current directory; its output.
    std::string RunShell(std::string_view dosCommand) {
        const std::string host = TranslateCommand(*dos, dosCommand, tmp / "bin");
        RunHostProgram(nullptr, HostCommand{"/bin/sh", {"-c", host + " > " + ShellQuote(tmp / "out")},
                                            {"PATH=/usr/bin:/bin"}, tmp / "c/doc"});
        return tmp.ReadFile("out");
    }
    TempDir tmp;
    std::unique_ptr<Dos> dos;
};

TEST_F(Translate, HostileFileNamesNeverBecomeShellSyntax) {
    const std::vector<std::string> hostile = {
        "a;touch PWNED1",   "$(touch PWNED2)", "`touch PWNED3`", "x'$(touch PWNED4)'", "q\"uote\".txt",
        "sp ace && touch PWNED5", "new\nline;touch PWNED6", "$(X).T", "it's.txt", "-rf",
    };
    for (const std::string& name : hostile) {
        tmp.WriteFile("c/doc/" + name, "content of " + name);
        const std::string dosName = DosNameOf(name);
        ASSERT_NE(dosName, "<missing>") << name;
        SCOPED_TRACE(name + " shown as " + dosName);
        // An alias stands for the host name; a name shown as itself is typed text like any other.
        if (dosName != name) {
            EXPECT_EQ(RunShell("cat " + dosName), "content of " + name);
        }
        EXPECT_EQ(RunShell("cat C:\\DOC\\" + dosName), "content of " + name);
        EXPECT_EQ(RunShell("cat ..\\doc\\" + dosName), "content of " + name);
    }
    for (int i = 1; i <= 6; ++i) {
        EXPECT_FALSE(tmp.Exists("c/doc/PWNED" + std::to_string(i))) << i;
        EXPECT_FALSE(tmp.Exists("PWNED" + std::to_string(i))) << i;
    }
    // A DOS path to a file not there yet is quoted too.
    EXPECT_EQ(TranslateCommand(*dos, "copy x C:\\NEW\\$(RM).ZIP", ""),
              "copy x " + ShellQuote(tmp / "c/NEW/$(RM).ZIP"));
}

TEST_F(Translate, OnlyWhatIsPlainlyDosIsTranslated) {
    tmp.WriteFile("c/doc/readme.txt", "r");
    tmp.WriteFile("c/doc/notes.txt", "n");
    tmp.WriteFile("c/doc/Mixed.Txt", "m");
    tmp.WriteFile("c/doc/a long name.text", "l");
    tmp.WriteFile("c/doc/longfilename.txt", "f");
    tmp.MakeDir("c/doc/SUB");
    tmp.MakeDir("c/doc/Sub2");
    tmp.WriteFile("bin/wyncopy", "#!/bin/sh\necho copytool \"$@\"\n");
    chmod((tmp / "bin/wyncopy").c_str(), 0755);
    tmp.WriteFile("bin/SetupWyn", "#!/bin/sh\necho setup\n");
    chmod((tmp / "bin/SetupWyn").c_str(), 0755);
    const std::string bin = tmp / "bin";
    const std::string doc = tmp / "c/doc";

    struct Case {
        std::string dos, host;
    };
    const std::vector<Case> cases = {
        // Plain words pass as typed, whatever files or folders exist in any letter case.
        {"grep sub notes.txt", "grep sub notes.txt"},
        {"echo sub Sub SUB arc", "echo sub Sub SUB arc"},
        {"echo sub mixed.txt MIXED.TXT sub2", "echo sub mixed.txt MIXED.TXT sub2"},
        {"type README.TXT", "type README.TXT"},
        {"zip $(RM).ZIP", "zip $(RM).ZIP"},
        {"cat longfilename.txt LONGFILENAME.TXT", "cat longfilename.txt LONGFILENAME.TXT"},
        {"WYNCOPY.EXE", "WYNCOPY.EXE"},
        {"make test && ./configure --prefix=/usr", "make test && ./configure --prefix=/usr"},
        {"echo $HOME", "echo $HOME"},
        // An alias that differs from its host name is the file it stands for.
        {"less ALONGN~1.TEX", "less 'a long name.text'"},
        {"cat longfi~1.txt", "cat longfilename.txt"},
        // A drive letter and colon, or a backslash: a DOS path.
        {"wc C:\\DOC\\README.TXT", "wc " + doc + "/readme.txt"},
        {"cd D:", "cd D:"},  // not a mapped drive: left alone
        {"cd C:", "cd " + doc},
        {"ls ..\\doc\\SUB", "ls " + doc + "/SUB"},
        {"ls C:\\DOC\\*.TXT", "ls " + doc + "/*.[tT][xX][tT]"},
        {"ls C:\\DOC\\*.*", "ls " + doc + "/*"},
        {"grep -i foo README.TXT|sort>C:\\OUT.TXT", "grep -i foo README.TXT|sort>" + tmp.path() + "/c/OUT.TXT"},
        {"Q:\\X", "Q:\\X"},  // not a mapped drive: left alone
        {"B:\\WYNCOPY.EXE /x", bin + "/wyncopy /x"},
        {"B:\\SetupWyn.exe", bin + "/SetupWyn"},
        {"B:\\WYNFMT.EXE", bin + "/WYNFMT.EXE"},  // no such tool: the path as it is
        {"echo B:\\WYNCOPY.EXE", "echo " + bin + "/WYNCOPY.EXE"},  // only in command position
    };
    for (const Case& c : cases) EXPECT_EQ(TranslateCommand(*dos, c.dos, bin), c.host) << c.dos;
    EXPECT_EQ(RunShell("B:\\WYNCOPY.EXE notes.txt"), "copytool notes.txt\n");
    EXPECT_EQ(RunShell("echo sub Sub SUB arc"), "sub Sub SUB arc\n");
}

// The program that runs commands may stand a program of its own in for a program
// word (a DOS archiver served by a helper): only in command position, only for the
// words it knows, its words quoted as any other host text.
TEST_F(Translate, AStandInReplacesOnlyTheProgramWordsItKnows) {
    const ProgramStandIn standIn = [](std::string_view word) -> std::optional<std::vector<std::string>> {
        if (word != "oldtool") return std::nullopt;
        return std::vector<std::string>{"/opt/new tool/run", "old"};
    };
    struct Case {
        std::string dos, host;
    };
    const std::vector<Case> cases = {
        {"oldtool C:\\A.ZIP", "'/opt/new tool/run' old " + tmp.path() + "/c/A.ZIP"},
        {"ls | oldtool -x", "ls | '/opt/new tool/run' old -x"},
        {"echo oldtool", "echo oldtool"},
        {"oldtool2 a", "oldtool2 a"},
    };
    for (const Case& c : cases) EXPECT_EQ(TranslateCommand(*dos, c.dos, "", standIn), c.host) << c.dos;
    // Without one, the word is the user's text.
    EXPECT_EQ(TranslateCommand(*dos, "oldtool a", ""), "oldtool a");
    using Words = std::vector<std::string>;
    EXPECT_EQ(CommandWords(*dos, " oldtool  -o ", "", standIn), (Words{"/opt/new tool/run", "old", "-o"}));
    EXPECT_EQ(CommandWords(*dos, "x oldtool", "", standIn), (Words{"x", "oldtool"}));
}

TEST_F(Translate, CommandWordsForARunWithoutAShell) {
    const std::string bin = tmp / "bin";
    using Words = std::vector<std::string>;
    EXPECT_EQ(CommandWords(*dos, "arj e", bin), (Words{"arj", "e"}));
    EXPECT_EQ(CommandWords(*dos, "unzip -d C:\\DOC", bin), (Words{"unzip", "-d", tmp.path() + "/c/doc"}));
    // What only a shell could carry out is not run without one.
    for (const char* shellOnly : {"", "  ", "arj e; rm x", "arj e > log", "arj e $HOME", "a|b", "x `y`"})
        EXPECT_FALSE(CommandWords(*dos, shellOnly, bin)) << shellOnly;
}

TEST_F(Translate, RunsDosProgramsInTheCurrentDirectory) {
    tmp.WriteFile("c/doc/note.txt", "hi");
    Environment env({"PATH=/usr/bin:/bin"});
    ProgramResult r = RunDosProgram(nullptr, *dos, env, "test -f note.txt && test -f C:\\DOC\\NOTE.TXT", true, "");
    EXPECT_EQ(r.code, kDosOk);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(RunDosProgram(nullptr, *dos, env, "exit 4", true, "").exitCode, 4);
    // Without the interpreter: a program path and its tail, word by word, no shell.
    r = RunDosProgram(nullptr, *dos, env, "Z:\\bin\\true", false, "");
    EXPECT_EQ(r.code, kDosPathNotFound);  // Z: is not mapped here
    Dos withZ({{'C', tmp / "c"}, {'Z', "/"}}, tmp / "c/doc");
    r = RunDosProgram(nullptr, withZ, env, "Z:\\usr\\bin\\test -f C:\\DOC\\NOTE.TXT", false, "");
    EXPECT_EQ(r.code, kDosOk);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(RunDosProgram(nullptr, withZ, env, "Z:\\usr\\bin\\nosuchprog", false, "").code, kDosFileNotFound);
}

}  // namespace
}  // namespace wyn
