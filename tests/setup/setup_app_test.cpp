#include "setup/setup_app.h"

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/headless_console.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <filesystem>

namespace wyn {
namespace WYN_FILE_LOCAL {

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
                         "\xFE Not found: " + (empty / "KESTRAL.LIB") + "\n\xFE Program terminating.\n"),
              std::string::npos)
        << f.out;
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

namespace wyn {
namespace WYN_FILE_LOCAL {

// A save that fails keeps this run's edits: SetupWyn says so and stays, and a
// later try writes them.
TEST(SetupWyn, FailedSaveKeepsTheEditsForAnotherTry) {
    SetupFixture f;
    SetupApplication app(*f.host, *f.dos, wyn::TestBinaryDir());
    ASSERT_TRUE(app.LoadMenu("KESTRAL.LIB", "SETUP"));
    app.Prepare();
    f.console.PushText("n");
    f.console.PushKey(0x18, 0);  // Alt-O
    app.HandleCommand(100);
    ASSERT_EQ(app.Working().AllowChDir, 0);
    std::filesystem::remove_all(f.dir / "CFG");

    // Keys come in stages: each time the queue runs dry the screen is kept and the next stage goes in.
    f.console.SetCloseWhenEmpty(false);
    std::vector<std::string> screens;
    int stage = 0;
    app.GetInput().AddIdleTask([&] {
        if (f.console.PendingInput() != 0) return;
        std::string text;
        for (int r = 1; r <= 25; ++r) text += f.console.Video().RowText(r) + "\n";
        screens.push_back(text);
        switch (stage++) {
            case 0:  // the save error is shown
                f.console.PushText("\r");
                break;
            case 1:  // the edits are still here; the folder comes back and the user leaves again
                f.dir.MakeDir("CFG");
                f.console.PushText("\r");
                f.console.PushKey(0x01, 27);
                f.console.PushText("yy");
                break;
            default: f.console.PushKey(0x01, 27); break;
        }
    });
    f.console.PushKey(0x01, 27);  // leave the menu
    f.console.PushText("yy");     // exit setup, save
    EXPECT_EQ(app.Run(), 0);
    ASSERT_GE(screens.size(), 2u);
    EXPECT_NE(screens[0].find("Error saving configuration file."), std::string::npos) << screens[0];
    EXPECT_NE(screens[1].find("Your changes are still here."), std::string::npos) << screens[1];
    EXPECT_EQ(stage, 2) << "nothing else was asked";
    ASSERT_TRUE(f.dir.Exists("CFG/WYNFM.CFG"));
    const std::string file = f.dir.ReadFile("CFG/WYNFM.CFG");
    ASSERT_EQ(file.size(), 11913u);
    EXPECT_EQ(file[85 + 3], 0) << "AllowChDir as edited";
}

}  // namespace
}  // namespace wyn
