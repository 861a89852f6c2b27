// The screen saver inside WynFM: the command, the idle timer and its guards,
// and the External saver's way through the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/command_table.h"
#include "fm_fixture.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

namespace fs = std::filesystem;

struct SaverFixture : FmFixture {
    SaverFixture() : FmFixture(wyn::TestBinaryDir(), false) {
        dir.MakeDir("bin");
        // Each run of the saver program leaves a line behind.
        dir.WriteFile("bin/marker", "#!/bin/sh\necho ran >> '" + (dir / "marks") + "'\n");
        fs::permissions(dir / "bin/marker", fs::perms::owner_exec, fs::perm_options::add);
        env = Environment({"WYN=C:\\", "PROMPT=$p$g", "XDG_RUNTIME_DIR=" + dir.path(),
                           "PATH=" + (dir / "bin") + ":/usr/bin:/bin", "HOME=" + dir.path()});
    }
    void Start(const std::function<void(ConfigRecord&)>& change) {
        ASSERT_EQ(WriteStartConfig(*dos, change), kDosOk);
        ASSERT_FALSE(fm->Start({}).has_value()) << console_out;
    }
    int Marks() const {
        if (!dir.Exists("marks")) return 0;
        const std::string s = dir.ReadFile("marks");
        return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    }
    // A pass of the main loop's wait: the idle tasks run once.
    void Idle() { fm->GetInput().RunIdleTasks(); }
    void AfterSeconds(int s) {
        clock.Advance(s * 1000);
        Idle();
    }
    // The screen as text rows with the attribute of each cell after it, so that a
    // difference is readable; the clock, which goes on, is left out.
    std::vector<std::string> Screen() {
        std::vector<std::string> rows;
        for (int r = 1; r <= 25; ++r) {
            std::string row;
            for (int c = 1; c <= 80; ++c) {
                if (r == 1 && c >= 71 && c <= 78) continue;
                const Cell cell = console.Video().Get(c, r);
                row += static_cast<char>(cell.ch);
                row += static_cast<char>(cell.attr);
            }
            rows.push_back(row);
        }
        return rows;
    }
};

void ExternalMarker(ConfigRecord& rec, int minutes) {
    rec.SaverType = 3;
    rec.SaverMinutes = static_cast<uint8_t>(minutes);
    rec.SaverCommand = "C:\\bin\\marker";
}

TEST(WynFmSaver, StartsAfterTheConfiguredMinutesWithoutInput) {
    SaverFixture f;
    f.Start([](ConfigRecord& r) { ExternalMarker(r, 1); });
    f.AfterSeconds(59);
    EXPECT_EQ(f.Marks(), 0);
    f.AfterSeconds(1);
    EXPECT_EQ(f.Marks(), 1);
    f.AfterSeconds(30);
    EXPECT_EQ(f.Marks(), 1) << "the time starts again when the saver ends";
    f.AfterSeconds(30);
    EXPECT_EQ(f.Marks(), 2);
}

// The main loop as the user leaves it: time passes while it waits for input.
TEST(WynFmSaver, AKeyOrAMovedPointerStartsTheTimeAgain) {
    SaverFixture f;
    f.Start([](ConfigRecord& r) { ExternalMarker(r, 1); });
    uint64_t markedAt = 0;
    bool keyed = false, moved = false, quitting = false;
    f.fm->GetInput().AddIdleTask([&] {
        const uint64_t now = f.clock.MonotonicMs();
        if (markedAt == 0 && f.Marks() > 0) markedAt = now;
        if (!keyed && now >= 50000) keyed = true, f.console.PushKey(0x50, 0);  // Down
        if (!moved && now >= 100000) moved = true, f.console.Pointer().col = 30;
        if (!quitting && now >= 165000) quitting = true, f.console.PushKey(0x10, 17), f.console.PushText("y");
    });
    EXPECT_EQ(f.fm->Run(), 0);
    EXPECT_GE(markedAt, 160000u);
    EXPECT_LE(markedAt, 160200u);
}

TEST(WynFmSaver, NeverWithZeroMinutesOverTheUserScreenOrDuringAChild) {
    {
        SaverFixture f;
        f.Start([](ConfigRecord& r) { ExternalMarker(r, 0); });
        f.AfterSeconds(3600);
        EXPECT_EQ(f.Marks(), 0) << "0 minutes: never";
    }
    {
        SaverFixture f;
        f.Start([](ConfigRecord& r) { ExternalMarker(r, 1); });
        f.fm->ExecuteCommand(CommandCode::PanelsOnOff);
        f.AfterSeconds(600);
        EXPECT_EQ(f.Marks(), 0) << "the panels are hidden";
    }
    {
        SaverFixture f;
        f.Start([](ConfigRecord& r) { ExternalMarker(r, 1); });
        f.fm->SetInputMode(2);
        f.AfterSeconds(600);
        EXPECT_EQ(f.Marks(), 0) << "a long operation waits";
        f.fm->SetInputMode(0);
    }
    {
        SaverFixture f;
        f.Start([](ConfigRecord& r) { ExternalMarker(r, 1); });
        // Even were the idle tasks to run while a child has the terminal, time spent there does not count.
        ASSERT_EQ(f.fm->RunProgram("echo busy", true, [&](std::string_view) { f.AfterSeconds(600); }), kDosOk);
        EXPECT_EQ(f.Marks(), 0);
        f.AfterSeconds(59);
        EXPECT_EQ(f.Marks(), 0);
        f.AfterSeconds(1);
        EXPECT_EQ(f.Marks(), 1);
    }
}

TEST(WynFmSaver, TheCommandRunsTheSaverAndTheScreenComesBack) {
    SaverFixture f;
    f.Start([](ConfigRecord& r) {
        r.SaverType = 1;
        r.SaverMinutes = 0;
    });
    const std::vector<std::string> before = f.Screen();
    const int pointerShown = f.console.Pointer().showCount;
    f.console.PushText("x");
    f.fm->ExecuteCommand(CommandCode::ScreenSaver);
    EXPECT_EQ(f.console.PendingInput(), 0u) << "the key ended the saver and went nowhere else";
    EXPECT_EQ(f.Screen(), before);
    EXPECT_EQ(f.console.Pointer().showCount, pointerShown);
}

TEST(WynFmSaver, AnExternalProgramNotFoundRunsThroughTheInterpreter) {
    SaverFixture f;
    f.Start([](ConfigRecord& r) {
        r.SaverType = 3;
        r.SaverCommand = "marker";  // no such file in C:\, but the interpreter finds it on PATH
    });
    f.fm->SetCommandLine("typed", 6);
    const std::vector<std::string> before = f.Screen();
    f.fm->ExecuteCommand(CommandCode::ScreenSaver);
    EXPECT_EQ(f.Marks(), 1);
    EXPECT_EQ(f.fm->Session().history[0], "marker");
    EXPECT_EQ(f.fm->CommandLineText(), "typed") << "what the user typed is still there";
    EXPECT_EQ(f.Screen(), before);
    EXPECT_GE(f.console.SuspendCount(), 2) << "the program, then the interpreter, had the terminal";
}

// A Linux path is the very file, whatever the drive map; one that is not there is
// reported instead of running the Snake or the interpreter in its place.
TEST(WynFmSaver, AHostPathRunsThatFileAndAMissingOneSaysSo) {
    struct Case {
        const char* name;
        std::string hostPath;
        int marks;
        bool message;
    };
    test::TempDir elsewhere;
    elsewhere.MakeDir("bin");
    elsewhere.WriteFile("bin/saver.sh", "#!/bin/sh\necho ran >> \"$MARKS\"\n");
    fs::permissions(elsewhere / "bin/saver.sh", fs::perms::owner_exec, fs::perm_options::add);
    const Case cases[] = {
        {"a program off every drive", elsewhere / "bin/saver.sh", 1, false},
        {"a missing program", elsewhere / "bin/gone.sh", 0, true},
        {"a missing directory", elsewhere / "nodir/saver.sh", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaverFixture f;
        f.env.Set("MARKS", f.dir / "marks");
        f.Start([&](ConfigRecord& r) {
            r.SaverType = 3;
            r.SaverCommand = c.hostPath;
        });
        f.AnswerBoxes(0x01, 27);
        f.fm->ExecuteCommand(CommandCode::ScreenSaver);
        f.StopAnswering();
        EXPECT_EQ(f.Marks(), c.marks);
        EXPECT_EQ(f.boxScreen.find("Screen saver program not found:") != std::string::npos, c.message) << f.boxScreen;
        EXPECT_TRUE(f.fm->Session().history[0].empty()) << "nothing went through the command line";
    }
}

}  // namespace
}  // namespace wyn
