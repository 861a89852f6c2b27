#include "setup/setup_app.h"

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/headless_console.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace wyn {
namespace {

struct SetupFixture {
    test::TempDir dir;
    ManualClock clock;
    HeadlessConsole console{25, &clock};
    Environment env{{"WYN=C:\\CFG", "XDG_RUNTIME_DIR=/nonexistent"}};
    std::unique_ptr<Dos> dos;
    std::unique_ptr<Host> host;
    std::string out;

    SetupFixture() {
        dir.MakeDir("CFG");
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', dir.path()}, {'Z', "/"}}, dir.path());
        host = std::make_unique<Host>(Host{console, clock, env});
        console.SetCloseWhenEmpty(true);
    }
    int Run(const std::string& programDir = wyn::TestBinaryDir()) {
        return RunSetupWyn(*host, *dos, programDir, {}, [this](std::string_view t) { out += t; });
    }
};

TEST(SetupWyn, MissingMenuEndsWithTheFourLines) {
    SetupFixture f;
    test::TempDir empty;
    EXPECT_EQ(f.Run(empty.path()), 1);
    EXPECT_NE(f.out.find("\xFE Unable to load menu!\n\xFE Menu File Name: KESTRAL.LIB\n\xFE Menu ID: SETUP\n"
                         "\xFE Program terminating.\n"),
              std::string::npos);
}

TEST(SetupWyn, EscAsksToLeaveAndNoChangesWritesNothingMore) {
    SetupFixture f;
    f.console.PushKey(0x01, 27);  // Esc in the menu
    f.console.PushText("n");      // stay
    f.console.PushKey(0x01, 27);
    f.console.PushText("y");
    EXPECT_EQ(f.Run(), 0);
    EXPECT_NE(f.out.find("SetupWyn v0.05"), std::string::npos);
    // The configuration lives where WYN points, and nothing asked to save it.
    EXPECT_TRUE(f.dir.Exists("CFG/WYNFM.CFG"));
    EXPECT_FALSE(f.dir.Exists("WYNFM.CFG"));
    EXPECT_EQ(f.console.PendingInput(), 0u);
    EXPECT_EQ(f.console.Video().RowText(1), std::string(80, ' ')) << "the screen from before is back";
}

TEST(SetupWyn, DesktopTitleAndStatus) {
    SetupFixture f;
    std::string row1, row3, row25;
    SetupApplication app(*f.host, *f.dos, wyn::TestBinaryDir());
    ASSERT_TRUE(app.LoadMenu("KESTRAL.LIB", "SETUP"));
    app.Prepare();
    row1 = f.console.Video().RowText(1);
    row3 = f.console.Video().RowText(3);
    row25 = f.console.Video().RowText(25);
    EXPECT_EQ(row1.substr(0, 37), " Kestral Shell Configuration Utility ");
    EXPECT_EQ(row3, std::string(80, '\xB1'));
    EXPECT_EQ(row25.substr(0, 25), " Hit enter when finished.");
    EXPECT_EQ(f.console.Video().Get(1, 1).attr, 0x1F);
    EXPECT_EQ(f.console.Video().Get(1, 3).attr, 0x70);
    EXPECT_FALSE(app.HandleCommand(2));
    EXPECT_TRUE(app.HandleCommand(102));
}

}  // namespace
}  // namespace wyn
