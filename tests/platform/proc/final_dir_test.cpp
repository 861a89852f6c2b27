// Where an interpreter run ended: reported by the shell's exit trap, with the
// command's own exit status kept.
#include "platform/proc/final_dir.h"

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/proc/process.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(FinalDirReport, TheShellReportsWhereItEnded) {
    test::TempDir tmp;
    tmp.MakeDir("runtime");
    tmp.MakeDir("start/a b");
    const Environment env({"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + tmp / "runtime"});
    struct Case {
        std::string command;
        int exitCode;
        std::optional<std::string> ended;
    };
    const std::vector<Case> cases = {
        {"true", 0, tmp / "start"},
        {"cd 'a b' && false", 1, tmp / "start/a b"},
        {"cd 'a b'; exit 7", 7, tmp / "start/a b"},
        {"cd / # a comment ends the line", 0, std::string("/")},
        {"exec true", 0, std::nullopt},  // the shell is gone before it could say
    };
    for (const Case& c : cases) {
        HostCommand cmd = InterpreterCommand(env, c.command);
        cmd.cwd = tmp / "start";
        const FinalDirReport report(env);
        ASSERT_TRUE(report.Attach(cmd)) << c.command;
        const ProgramResult r = RunHostProgram(nullptr, cmd);
        EXPECT_EQ(r.code, kDosOk) << c.command;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.command;
        EXPECT_EQ(report.Read(), c.ended) << c.command;
    }
    // Only a POSIX shell's "-c" command takes the trap.
    const FinalDirReport report(env);
    HostCommand interactive = InterpreterCommand(env, "");
    EXPECT_FALSE(report.Attach(interactive));
    HostCommand other{"/usr/bin/env", {"-c", "x"}, {}, ""};
    EXPECT_FALSE(report.Attach(other));
    EXPECT_EQ(other.args[1], "x");
}

}  // namespace
}  // namespace wyn
