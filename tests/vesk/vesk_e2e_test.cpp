// The built vesk program, run the way a batch file or a shell runs it: standard
// output and error through pipes (no terminal, so screen commands do not paint),
// standard input at its end. Checks the exact UTF-8 text and the exit code.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/dos.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace WYN_FILE_LOCAL {

// Path of the built program; SetUp skips every test when this file is not executable.
const std::string kVesk = wyn::TestBinaryDir() + "/vesk";
// Expected at the start of many outputs; the cases show which runs print it and which do not.
const std::string kBanner =
    "\nVESK v0.04\xCE\xB1 - Veskora\nBatch command language: screen, timing and program commands for scripts.\n\n\n";
// The message marker as the program writes it, in UTF-8, to a pipe.
const std::string kBullet = "\xE2\x96\xA0 ";

struct Result {
    std::string out, err;
    // Stays -1 when the pipes cannot be made or the child does not exit normally.
    int code = -1;
};

// Runs vesk with args in dir; extraEnv entries (NAME=VALUE) come on top of a small fixed environment.
Result RunVesk(const std::vector<std::string>& args, const std::string& dir = "/",
               const std::vector<std::string>& extraEnv = {}) {
    Result r;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return r;
    // A fixed environment keeps the host's variables out of the results, and the C.UTF-8 locale
    // matches the UTF-8 text being checked.
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=/", "LANG=C.UTF-8"};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    const pid_t pid = fork();
    if (pid == 0) {
        // Standard input is /dev/null, so any read sees end of input at once instead of waiting.
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        // Exit codes 126 and 127 mark a bad directory and a failed exec.
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(kVesk.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        // execve takes non-const char pointers. env outlives the call because execve either
        // replaces the process or _exit follows.
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        execve(kVesk.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // The parent must drop its write ends, or read would never return 0 and the loop would run
    // until the timeout.
    close(outPipe[1]);
    close(errPipe[1]);
    // Both pipes are polled together, so a child blocked on a full error pipe cannot stall the
    // read of standard output.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, 10000) <= 0) break;  // a hung child fails the test instead of the run
        for (int i = 0; i < 2; ++i) {
            // Closed entries carry fd -1, which poll ignores. POLLHUP and POLLERR also lead to a
            // read, so end of file is seen.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0) close(p.fd);
    int status = 0;
    // Pipes still open mean poll timed out, so the child is killed first; otherwise waitpid would
    // block.
    if (open > 0) kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    // A child ended by a signal, including that kill, gives -1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Every line ends in a newline, the last one included, so an empty first entry yields a leading
// blank line.
std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string s;
    for (std::string_view l : lines) {
        s += l;
        s += '\n';
    }
    return s;
}

const std::string kExecUsage = Lines({"", "Usage:", "", " VESK EXEC \"DOS Command\"", "",
                                      "  Runs a DOS command through the command interpreter.  The command must",
                                      "  be in double quotes.  VESK keeps about 70k of memory while the command",
                                      "  runs.", ""});
const std::string kDelayUsage = Lines({"", "Usage:", "", " DELAY hundredths_of_seconds", "",
                                       "  Pauses for the given number of hundredths of seconds (1 to 8639999),",
                                       "  giving up the processor to a multitasker while it waits.", "",
                                       " See Also:  DELAYKEY", ""});
const std::string kUnknownTail = "\nUse:  \"VESK /?\" for a usage summary.\n";

class VeskProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(kVesk.c_str(), X_OK) != 0) GTEST_SKIP() << kVesk << " is not built";
    }
};

// Each case runs the binary once with no terminal and compares the whole standard output and the
// exit code. GOTO is unknown outside a script, and its label then counts as an excess parameter.
// An unclosed quote ends with code 1 even when /QUIET hides the message. /quiet also works after
// the command, and /debug replaces the banner with a parameter listing.
TEST_F(VeskProgram, CommandLinesGiveTheirTextAndExitCode) {
    // 4294967396 is 2^32 + 100, so a 32-bit wrap would read it as 100; the case expects the usage
    // text instead. EXEC's exit code stays 0 whatever the command returns, so "exit 3" gives 0.
    // 99999999999 fails as a colour name rather than as a colour code.
    const struct {
        std::vector<std::string> args;
        std::string out;
        int code;
    } cases[] = {
        // Splitter, switches and dispatch.
        {{"bogus"}, kBanner + "?Unknown command: BOGUS\n" + kUnknownTail, 0},
        {{"goto", "x"}, kBanner + "?Unknown command: GOTO\n" + kUnknownTail + kBullet + "Excess paramaters ignored\n", 0},
        {{"\"ab"}, kBanner + kBullet + "Error - No Closing Quote\n", 1},
        {{"/QUIET", "\"ab"}, "", 1},
        {{"bogus", "/quiet"}, "", 0},
        {{"beep", "extra"}, kBullet + "BEEP - Excess Paramaters Ignored\n" + kBullet + "Excess paramaters ignored\n", 0},
        {{"/debug", "cursor"},
         Lines({kBullet + "Debug Mode On - Paramater Listing", kBullet + "Total parsed commands: 1",
                kBullet + "Paramater  1 - cursor", kBullet + "CURSOR -    Scan Top: 6",
                kBullet + "         Scan Bottom: 7"}),
         0},
        // Help topics.
        {{"show", "cls"},
         kBanner + Lines({"", "Usage:", "", " VESK CLS", "",
                          "  Clears the screen in the current text colour and puts the cursor in the",
                          "  top left corner.  CLS takes no arguments.", ""}),
         0},
        {{"show", "exec"}, kBanner + kExecUsage, 0},
        // Delays: the limits and numbers that are none (too large for 32 bits included).
        {{"delay", "1"}, "", 0},
        {{"delay", "8640000"}, kBullet + "Maximum delay time is 8639999 hundredths of seconds.\n", 0},
        {{"delay", "0"}, kBanner + kDelayUsage, 0},
        {{"delay", "-5"}, kBanner + kDelayUsage, 0},
        {{"delaykey", "x"}, kBanner + kDelayUsage, 0},
        {{"delay", "4294967396"}, kBanner + kDelayUsage, 0},
        // EXEC: quoting errors, and the host interpreter's output before VESK's own.
        {{"exec"}, kBanner + "Missing DOS command.\n" + kExecUsage, 0},
        {{"exec", "echo"}, kBanner + "DOS command must be in double quotes.\n" + kExecUsage, 0},
        {{"exec", "echo a", "echo b"},
         kBanner + "Too many arguments.\n" + kExecUsage + kBullet + "Excess paramaters ignored\n",
         0},
        {{"exec", "echo hi"}, "hi\n", 0},
        {{"exec", "exit 3"}, "", 0},  // the interpreter started: error level 0
        {{"/debug", "exec", "echo hi"},
         Lines({kBullet + "Debug Mode On - Paramater Listing", kBullet + "Total parsed commands: 2",
                kBullet + "Paramater  1 - exec", kBullet + "Paramater  2 - \"echo hi\"", "hi",
                kBullet + "EXEC returned error level 0"}),
         0},
        // Colours: a negative number is no colour.
        {{"color", "-1"}, kBullet + "Invalid color code specified: -1\n", 0},
        {{"color", "99999999999"}, kBullet + "Invalid color specified: 99999999999\n", 0},
        // Screen commands do not paint into a pipe, and write nothing of their own.
        {{"write", "10", "5", "hi there"}, "", 0},
        {{"box", "1", "1", "20", "5", "shadow"}, "", 0},
        {{"cls"}, "", 0},
        {{"gotoxy", "1", "1"}, "", 0},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        const Result r = RunVesk(c.args);
        EXPECT_EQ(r.out, c.out) << line;
        EXPECT_EQ(r.code, c.code) << line;
    }
}

TEST_F(VeskProgram, UsageSummaryDoesNotWaitAtTheEndOfInput) {
    // No arguments, /? and ? all print the summary. Standard input is at its end, so the -more-
    // pause must not wait for a key.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"/?"}, {"?"}}) {
        const Result r = RunVesk(args);
        EXPECT_EQ(r.code, 0);
        ASSERT_EQ(r.out.find(kBanner + "Usage:\n"), 0u) << r.out;
        // The prompt is erased with real backspaces; nothing else is a control byte.
        EXPECT_NE(r.out.find(" OR use\n\n  VESK COMMAND\n\n-more-\b\b\b\b\b\b      \b\b\b\b\b\b Where command is"),
                  std::string::npos)
            << r.out;
        // The last 41 bytes must be exactly the closing line: 40 characters plus its newline.
        EXPECT_EQ(r.out.substr(r.out.size() - 41), "where COMMAND is any valid VESK command.\n");
    }
}

TEST_F(VeskProgram, ExecResultsAndConsoleMessages) {
    // COMSPEC naming no file: DOS EXEC's "file not found" is the error level.
    Result r = RunVesk({"exec", "echo hi"}, "/", {"COMSPEC=/nonexistent/shell"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.code, 2);
    // A file name in the command reaches the shell quoted, never as shell syntax.
    wyn::test::TempDir dir;
    // The host name holds a ';' that a shell would take as a command separator. The entry FindNext
    // returns, from a Dos over the same folder, gives the DOS name the command uses.
    dir.WriteFile("a;echo INJECTED", "contents");
    wyn::Dos dos({{'C', dir.path()}}, dir.path());
    wyn::DosFindState found;
    wyn::DosDirEntry entry;
    ASSERT_EQ(dos.FindFirst("C:\\*.*", 0x37, found), wyn::kDosOk);
    ASSERT_EQ(dos.FindNext(found, entry), wyn::kDosOk);
    // WYNDRIVES maps drive C to the folder. Output of only the file's contents shows that no
    // second command ran.
    r = RunVesk({"exec", "cat C:\\" + entry.name}, dir.path(), {"WYNDRIVES=C=" + dir.path()});
    EXPECT_EQ(r.out, "contents");

    // Messages that go through the console have no screen in a pipe: they go to standard error.
    r = RunVesk({"box", "10", "5", "10", "8"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kBullet + "Starting X coordinate must be smaller than ending X coordinate\n");
}

TEST_F(VeskProgram, ScriptsWithGosubChainAndLineEnds) {
    wyn::test::TempDir dir;
    dir.WriteFile("demo.bcl",
                  "exec \"echo one\"\r\nGOSUB sub\r\nCHAIN other GOTO two\r\nexec \"echo back\"\r\nEXIT\r\n"
                  ":sub\r\nexec \"echo in sub\"\r\nRETURN\r\n");
    // LF-only and CR-only line ends; a mixed-case name found without regard to case.
    dir.WriteFile("Other.Bcl", ":one\nexec \"echo not this\"\n:two\nexec \"echo two\"\nEXIT\nexec \"echo never\"\n");
    // CR-only line ends. With no extension, the name is given with a trailing dot.
    dir.WriteFile("plain", "exec \"echo plain\"\rexec \"echo cr\"\r");
    const std::vector<std::string> env = {"WYNDRIVES=C=" + dir.path()};

    Result r = RunVesk({"@demo"}, dir.path(), env);
    EXPECT_EQ(r.out, kBanner + Lines({kBullet + "Begin Script File Processing.  File: C:\\DEMO.BCL", "one", "in sub",
                                      kBullet + "Chaining other...",
                                      kBullet + "Begin Script File Processing.  File: C:\\OTHER.BCL", "two", "back"}));
    EXPECT_EQ(r.code, 0);

    // /quiet after the script name still drops the banner and the begin line.
    r = RunVesk({"@plain.", "/quiet"}, dir.path(), env);
    EXPECT_EQ(r.out, "plain\ncr\n");

    r = RunVesk({"@demo", "goto", "SUB"}, dir.path(), env);
    EXPECT_EQ(r.out, kBanner + Lines({kBullet + "Begin Script File Processing.  File: C:\\DEMO.BCL", "in sub",
                                      kBullet + "RETURN command encountered without a GOSUB.",
                                      kBullet + "Offending line number - 8"}));

    // A missing script is reported, but the program still exits with 0.
    r = RunVesk({"@missing"}, dir.path(), env);
    EXPECT_EQ(r.out, kBanner + kBullet + "VESK Script file not found: C:\\MISSING.BCL\n");
    EXPECT_EQ(r.code, 0);
}

// Whether the process has ended (gone, or a zombie nobody has reaped yet).
bool ProcessEnded(pid_t pid) {
    // A stat file that cannot be read means the process is gone.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    // The state letter follows ") ". rfind finds the last ')' because the command name in
    // parentheses may itself contain one.
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// Stopped during EXEC, VESK passes the stop on to all the command started and
// ends by the same signal once the command has ended; nothing is left running.
TEST_F(VeskProgram, AStopDuringExecEndsTheCommandAndAllItStarted) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        wyn::test::TempDir dir;
        // The shell starts sleep in the background and waits for it. The pid is written under a
        // temporary name and renamed, so the test never reads a half-written file.
        dir.WriteFile("child.sh", "sleep 300 &\necho $! > sleep.new\nmv sleep.new sleep.pid\nwait\n");
        const pid_t vesk = fork();
        if (vesk == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            if (chdir(dir.path().c_str()) != 0) _exit(126);
            std::string wyndrives = "WYNDRIVES=C=" + dir.path();
            char* envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), wyndrives.data(), nullptr};
            // The quoted command travels as one argument, as a shell would pass it.
            char* argv[] = {const_cast<char*>(kVesk.c_str()), const_cast<char*>("exec"),
                            const_cast<char*>("\"sh child.sh\""), nullptr};
            execve(kVesk.c_str(), argv, envp);
            _exit(127);
        }
        ASSERT_GT(vesk, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!dir.Exists("sleep.pid") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(dir.Exists("sleep.pid"));
        const pid_t sleeper = static_cast<pid_t>(std::stol(dir.ReadFile("sleep.pid")));
        // sleep.pid exists only once the command is running, so the signal arrives during EXEC.
        kill(vesk, sig);
        int status = 0;
        pid_t r = 0;
        while ((r = waitpid(vesk, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // If vesk is still running after the deadline, both it and the sleeper are killed so no
        // process outlives the failed test.
        if (r == 0) {
            kill(vesk, SIGKILL);
            waitpid(vesk, &status, 0);
            kill(sleeper, SIGKILL);
            FAIL() << "vesk did not end";
        }
        // vesk must end by the signal it received, not by exiting.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        bool ended = ProcessEnded(sleeper);
        // Up to 500 waits of 10 ms, five seconds in all, for the sleeper to disappear or become a
        // zombie.
        for (int i = 0; i < 500 && !ended; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ended = ProcessEnded(sleeper);
        }
        EXPECT_TRUE(ended) << "the command's own child was left running";
        if (!ended) kill(sleeper, SIGKILL);
    }
}

}  // namespace
