// wynlaunch in a real terminal: tmux runs it over a private drive C:, WynFM
// hands typed commands, programs and function-key templates to it, and comes
// back each time with its panels and history.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "common/config/colour_table.h"
#include "common/config/config_file.h"
#include "common/config/config_record.h"
#include "platform/dos/dos.h"
#include "support/screen_lines.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/test_paths.h"

namespace WYN_FILE_LOCAL {

namespace fs = std::filesystem;

using wyn::test::PromptLine;
using wyn::test::TmuxSession;

bool WaitForFile(const std::string& path, int ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// A shell's ">>" makes the file before it writes to it: wait for the whole text.
bool WaitForText(const std::string& path, const std::string& text, int ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::string got(text.size() + 1, '\0');
            got.resize(std::fread(got.data(), 1, got.size(), f));
            std::fclose(f);
            if (got == text) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// Whether a panel row (a line inside the panel frame) shows the text.
bool PanelShows(const std::string& screen, const std::string& text) {
    size_t pos = 0;
    while (pos < screen.size()) {
        size_t end = screen.find('\n', pos);
        if (end == std::string::npos) end = screen.size();
        const std::string line = screen.substr(pos, end - pos);
        if (line.rfind("\u2551", 0) == 0 && line.find(text) != std::string::npos) return true;
        pos = end + 1;
    }
    return false;
}

TEST(WynlaunchEndToEnd, HandsCommandsOverAndBringsWynFmBack) {
    if (!wyn::test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string launcher = wyn::TestBinaryDir() + "/wynlaunch";
    ASSERT_EQ(access(launcher.c_str(), X_OK), 0) << launcher << " is not built";
    ASSERT_EQ(access((wyn::TestBinaryDir() + "/wynfm").c_str(), X_OK), 0);

    wyn::test::TempDir dir;
    wyn::test::TempDir runtime;  // the session file's folder, off drive C:
    // Sorted first: a program whose name a shell would take as three commands.
    const std::string hostile = dir / "a;touch PWNED;.sh";
    dir.WriteFile("a;touch PWNED;.sh", "#!/bin/sh\necho ran >> ran.out\n");
    fs::permissions(hostile, fs::perms::owner_exec, fs::perm_options::add);
    // Sorted last: a text file with shell syntax in its name, which the F2 template refuses.
    dir.WriteFile("~`id`.txt", "template\n");
    {
        wyn::Dos dos({{'C', dir.path()}}, dir.path());
        wyn::ConfigRecord rec;
        wyn::SetDefaultConfig(rec);
        wyn::FunctionKeyEntry* f2 = rec.FunctionKey(2, wyn::kKeyAlone);
        f2->label = "Cat";
        f2->command = 0;
        f2->externalCommand = "cat @\\!.# >> seen.out";
        wyn::ColourTable colours;
        wyn::ApplyColours(rec, colours);
        wyn::DosConfigStore store(dos);
        ASSERT_EQ(wyn::SaveConfig(wyn::ConfigFiles{store, "C:\\WYNFM.CFG", nullptr}, rec, colours), wyn::kDosOk);
    }

    TmuxSession tmux;
    const std::string env = "env WYN='C:\\' WYNDRIVES=" + wyn::test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") +
                            " XDG_RUNTIME_DIR=" + wyn::test::ShellQuoteForTest(runtime.path()) + " HOME=" + wyn::test::ShellQuoteForTest(dir.path());
    ASSERT_TRUE(tmux.Start("cd " + wyn::test::ShellQuoteForTest(dir.path()) + " && " + env + " " + launcher +
                           "; echo LAUNCHER-ENDED=$?; sleep 30"))
        << "tmux could not start";
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("Files", &screen)) << screen;
    ASSERT_TRUE(tmux.WaitFor("c:\\>", &screen)) << screen;

    // A typed command: WynFM ends, the launcher runs it, WynFM comes back.
    tmux.SendText("echo handed > marker.out");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(WaitForFile(dir / "marker.out")) << tmux.Screen();
    EXPECT_TRUE(tmux.WaitUntil([](const std::string& t) { return PanelShows(t, "marker.out"); }, &screen))
        << "the panels are back with the new file\n" << screen;
    EXPECT_TRUE(tmux.WaitFor("Files", &screen)) << screen;
    tmux.SendKeys("C-e");
    EXPECT_TRUE(tmux.WaitUntil([](const std::string& s) { return PromptLine(s) == "c:\\>echo handed > marker.out"; },
                             &screen))
        << "the history survived the restart\n" << screen;
    std::string erase;
    for (int i = 0; i < 30; ++i) erase += " BSpace";
    tmux.SendKeys(erase);
    EXPECT_TRUE(tmux.WaitUntil([](const std::string& s) { return PromptLine(s) == "c:\\>"; }, &screen)) << screen;

    // Enter on the hostile program: that very file runs, nothing else.
    tmux.SendKeys("Home");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(WaitForText(dir / "ran.out", "ran\n")) << dir.ReadFile("ran.out") << tmux.Screen();
    EXPECT_TRUE(tmux.WaitUntil([](const std::string& t) { return PanelShows(t, "ran.out"); }, &screen)) << screen;

    // F2's template: a name full of shell syntax is refused, a plain one is handed over.
    tmux.SendKeys("End");
    tmux.SendKeys("F2");
    ASSERT_TRUE(tmux.WaitFor("holds characters", &screen)) << screen;
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitUntil([](const std::string& t) { return t.find("holds characters") == std::string::npos; },
                             &screen))
        << screen;
    tmux.SendKeys("Home");
    tmux.SendKeys("Down");
    tmux.SendKeys("F2");
    ASSERT_TRUE(WaitForText(dir / "seen.out", "handed\n")) << dir.ReadFile("seen.out") << tmux.Screen();
    EXPECT_TRUE(tmux.WaitUntil([](const std::string& t) { return PanelShows(t, "seen.out"); }, &screen)) << screen;
    EXPECT_FALSE(fs::exists(dir / "PWNED"));

    // Quitting ends the launcher, which removes its session file.
    tmux.SendKeys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
    tmux.SendKeys("y");
    EXPECT_TRUE(tmux.WaitFor("LAUNCHER-ENDED=0", &screen)) << screen;
    for (const auto& e : fs::directory_iterator(runtime / "wyn"))
        ADD_FAILURE() << "left behind: " << e.path();
}

// Someone cuts the session file short while WynFM runs: neither program crashes on it
// (WynFM writes the whole record again when it hands a command over), and the
// launcher leaves no session file behind.
TEST(WynlaunchEndToEnd, ASessionFileCutShortCrashesNeitherProgram) {
    if (!wyn::test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string launcher = wyn::TestBinaryDir() + "/wynlaunch";
    ASSERT_EQ(access(launcher.c_str(), X_OK), 0) << launcher << " is not built";
    for (const off_t size : {off_t{0}, off_t{1000}}) {
        SCOPED_TRACE(size);
        wyn::test::TempDir dir;
        wyn::test::TempDir runtime;
        dir.WriteFile("alpha.txt", "x");
        TmuxSession tmux;
        const std::string env = "env WYN='C:\\' WYNDRIVES=" + wyn::test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") +
                                " XDG_RUNTIME_DIR=" + wyn::test::ShellQuoteForTest(runtime.path()) +
                                " HOME=" + wyn::test::ShellQuoteForTest(dir.path());
        ASSERT_TRUE(tmux.Start("cd " + wyn::test::ShellQuoteForTest(dir.path()) + " && " + env + " " + launcher +
                               "; echo LAUNCHER-ENDED=$?; sleep 30"));
        std::string screen;
        ASSERT_TRUE(tmux.WaitFor("alpha.txt", &screen)) << screen;
        std::string record;
        for (const auto& e : fs::directory_iterator(runtime / "wyn"))
            if (e.is_regular_file() && e.path().filename().string().find('.') == std::string::npos)
                record = e.path();
        ASSERT_FALSE(record.empty());
        ASSERT_EQ(truncate(record.c_str(), size), 0);
        tmux.SendText("touch ran.out");
        tmux.SendKeys("Enter");
        EXPECT_TRUE(WaitForFile(dir / "ran.out")) << tmux.Screen();
        ASSERT_TRUE(tmux.WaitUntil([](const std::string& t) { return PanelShows(t, "ran.out"); }, &screen)) << screen;
        // Cut again, then quit.
        ASSERT_EQ(truncate(record.c_str(), size), 0);
        tmux.SendKeys("C-q");
        ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
        tmux.SendKeys("y");
        ASSERT_TRUE(tmux.WaitFor("LAUNCHER-ENDED=", &screen)) << screen;
        EXPECT_NE(screen.find("LAUNCHER-ENDED=0"), std::string::npos) << screen;
        EXPECT_EQ(screen.find("Bus error"), std::string::npos) << screen;
        for (const auto& e : fs::directory_iterator(runtime / "wyn"))
            ADD_FAILURE() << "left behind: " << e.path();
    }
}

}  // namespace
