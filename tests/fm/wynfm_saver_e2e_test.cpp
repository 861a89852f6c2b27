// The External screen saver in a real terminal, given a Linux path: the program
// runs with the terminal, and the panels come back when it ends; a program that
// is not there is reported, never replaced by the Snake in silence.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fm_fixture.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tmux_session.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(WynFmSaverEndToEnd, AHostPathRunsAndAMissingProgramIsReported) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    // The saver lives off every drive: C: is the panel's folder only.
    test::TempDir elsewhere;
    elsewhere.WriteFile("saver.sh", "#!/bin/sh\nclear; echo 'my saver runs'; read -r x\n");
    chmod((elsewhere / "saver.sh").c_str(), 0755);
    struct Case {
        const char* name;
        std::string program;
        const char* shown;
    };
    const Case cases[] = {
        {"present", elsewhere / "saver.sh", "my saver runs"},
        {"missing", elsewhere / "gone.sh", "Screen saver program not found:"},
    };
    for (const int rows : {25, 50}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(rows) + " rows");
            test::TempDir dir;
            dir.WriteFile("alpha.txt", "x");
            Dos dos(std::vector<Dos::Drive>{{'C', dir.path()}}, dir.path());
            ASSERT_EQ(WriteStartConfig(dos, [&](ConfigRecord& r) {
                          r.SaverType = 3;
                          r.SaverMinutes = 0;
                          r.SaverCommand = c.program;
                      }),
                      kDosOk);
            test::TmuxSession tmux;
            ASSERT_TRUE(tmux.Start("cd " + test::ShellQuoteForTest(dir.path()) + " && WYN='C:\\' WYNDRIVES=" +
                                       test::ShellQuoteForTest("C=" + dir.path()) + " exec " + TestBinaryDir() + "/wynfm",
                                   80, rows));
            std::string screen;
            ASSERT_TRUE(tmux.WaitFor("alpha.txt", &screen)) << screen;
            tmux.SendKeys("C-s");
            ASSERT_TRUE(tmux.WaitFor(c.shown, &screen)) << screen;
            tmux.SendKeys("Enter");
            ASSERT_TRUE(tmux.WaitGone(c.shown, &screen)) << screen;
            ASSERT_TRUE(tmux.WaitFor("alpha.txt", &screen)) << screen;
        }
    }
}

}  // namespace
}  // namespace wyn
