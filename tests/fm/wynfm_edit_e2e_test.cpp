// The editor in a real terminal: F4 on a text file, typing, F2 to save and
// Alt-F2 to leave; the file on disk holds exactly what was typed.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tmux_session.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// WynFM in the folder, which is drive C:.
bool StartOn(test::TmuxSession& tmux, const std::string& binary, const test::TempDir& dir) {
    const std::string command = "cd " + test::ShellQuoteForTest(dir.path()) + " && WYN='C:\\' WYNDRIVES=" +
                                test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " exec " + binary;
    return tmux.Start(command);
}

// Ctrl-Q and Yes: the program ends.
void Leave(test::TmuxSession& tmux) {
    std::string screen;
    tmux.SendKeys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
    tmux.SendKeys("y");
    EXPECT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
}

TEST(WynFmEditEndToEnd, TypedTextIsSavedByteForByte) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string binary = wyn::TestBinaryDir() + "/wynfm";
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";
    test::TempDir dir;
    dir.WriteFile("a-note.txt", "first line\r\nsecond\r\n");

    test::TmuxSession tmux;
    ASSERT_TRUE(StartOn(tmux, binary, dir));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("a-note.txt", &screen)) << screen;

    tmux.SendKeys("F4");
    ASSERT_TRUE(tmux.WaitFor("Wyn Text Editor", &screen)) << screen;
    EXPECT_NE(screen.find(" C:\\A-NOTE.TXT     (2 lines)"), std::string::npos) << screen;
    tmux.SendText("Hi, ");
    tmux.SendKeys("End Enter");
    tmux.SendText("\xC3\xA9t\xC3\xA9");  // typed as UTF-8, kept as CP437
    ASSERT_TRUE(tmux.WaitFor("*C:\\A-NOTE.TXT     (3 lines)", &screen)) << screen;
    EXPECT_NE(screen.find("Line: 2"), std::string::npos) << screen;
    tmux.SendKeys("F2");
    ASSERT_TRUE(tmux.WaitFor(" C:\\A-NOTE.TXT     (3 lines)", &screen)) << screen;
    EXPECT_EQ(dir.ReadFile("a-note.txt"), "Hi, first line\r\n\x82t\x82\r\nsecond\r\n");

    tmux.SendKeys("M-F2");
    ASSERT_TRUE(tmux.WaitGone("Wyn Text Editor", &screen)) << screen;
    ASSERT_TRUE(tmux.WaitFor("a-note.txt", &screen)) << screen;

    Leave(tmux);
}

// A file of exactly the most lines the editor takes, ending with a line end,
// opens; a line added to it is refused with a message and never saved.
TEST(WynFmEditEndToEnd, AFileOfTheMostLinesOpensAndCannotGrowPastThem) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string binary = wyn::TestBinaryDir() + "/wynfm";
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";
    test::TempDir dir;
    std::string lines;
    for (int i = 0; i < 1'000'000; ++i) lines += "x\n";
    dir.WriteFile("many.txt", lines);

    test::TmuxSession tmux;
    ASSERT_TRUE(StartOn(tmux, binary, dir));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("many.txt", &screen)) << screen;
    tmux.SendKeys("F4");
    ASSERT_TRUE(tmux.WaitFor(" C:\\MANY.TXT     (1000000 lines)", &screen)) << screen;
    EXPECT_EQ(screen.find("File too large"), std::string::npos) << screen;

    tmux.SendKeys("C-NPage");  // Ctrl-PgDn: the end of the text, the empty line after the last end
    tmux.SendText("y");
    ASSERT_TRUE(tmux.WaitFor("Too many lines.", &screen)) << screen;
    EXPECT_NE(screen.find("An edited file holds at most 1,000,000 lines."), std::string::npos) << screen;
    EXPECT_NE(screen.find("Line: 1000001 Col: 1"), std::string::npos) << "the line number whole: " << screen;
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitGone("Too many lines.", &screen)) << screen;
    EXPECT_NE(screen.find(" C:\\MANY.TXT     (1000000 lines)"), std::string::npos) << "nothing changed: " << screen;

    tmux.SendKeys("M-F2");
    ASSERT_TRUE(tmux.WaitGone("Wyn Text Editor", &screen)) << screen;
    EXPECT_EQ(dir.ReadFile("many.txt"), lines);
    Leave(tmux);
}

// Another program appends to a log while it is open in the editor: F2 asks
// before it saves over those lines. No keeps them on the disk; Yes saves the
// text as edited, as the user chose.
TEST(WynFmEditEndToEnd, ASaveOverAFileAppendedToMeanwhileAsksFirst) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string binary = wyn::TestBinaryDir() + "/wynfm";
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";
    test::TempDir dir;
    dir.WriteFile("app.log", "started\r\n");

    test::TmuxSession tmux;
    ASSERT_TRUE(StartOn(tmux, binary, dir));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("app.log", &screen)) << screen;
    tmux.SendKeys("F4");
    ASSERT_TRUE(tmux.WaitFor(" C:\\APP.LOG     (1 lines)", &screen)) << screen;
    tmux.SendText("note: ");
    ASSERT_TRUE(tmux.WaitFor("*C:\\APP.LOG", &screen)) << screen;

    const std::string appended = "started\r\nrequest served\r\n";
    dir.WriteFile("app.log", appended);  // the other program's line, after the load
    tmux.SendKeys("F2");
    ASSERT_TRUE(tmux.WaitFor("The file has been changed since it was loaded.", &screen)) << screen;
    EXPECT_NE(screen.find("Save anyway?"), std::string::npos) << screen;
    tmux.SendKeys("n");
    ASSERT_TRUE(tmux.WaitGone("Save anyway?", &screen)) << screen;
    EXPECT_NE(screen.find("*C:\\APP.LOG"), std::string::npos) << "still modified: " << screen;
    EXPECT_EQ(dir.ReadFile("app.log"), appended);

    tmux.SendKeys("F2");
    ASSERT_TRUE(tmux.WaitFor("Save anyway?", &screen)) << screen;
    tmux.SendKeys("y");
    ASSERT_TRUE(tmux.WaitFor(" C:\\APP.LOG     (1 lines)", &screen)) << screen;
    EXPECT_EQ(dir.ReadFile("app.log"), "note: started\r\n");

    tmux.SendKeys("M-F2");
    ASSERT_TRUE(tmux.WaitGone("Wyn Text Editor", &screen)) << screen;
    Leave(tmux);
}

}  // namespace
}  // namespace wyn
