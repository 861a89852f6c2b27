// The DOS directory commands WynFM serves itself, and following a host
// directory into the drive map.
#include "fm/shell/directory_commands.h"

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

class DirectoryCommands : public ::testing::Test {
protected:
    DirectoryCommands() {
        tmp.MakeDir("c/SUB/DEEP");
        tmp.MakeDir("d/OND");
        tmp.MakeDir("outside");
        // Drives C and D map onto their own temp folders; "outside" sits under the temp root but
        // inside no drive.
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', tmp / "c"}, {'D', tmp / "d"}}, tmp / "c");
    }
    test::TempDir tmp;
    std::unique_ptr<Dos> dos;
};

TEST_F(DirectoryCommands, WhatIsServedHereAndWhatGoesToTheShell) {
    struct Case {
        const char* command;
        bool here;
    };
    // Served here are only a bare drive letter and CD or CHDIR with at most one DOS-style
    // argument. Shell operators, quotes, host paths, '~', '$', two arguments or a longer command
    // word go to the shell.
    const Case cases[] = {
        {"D:", true},          {"  c:  ", true},        {"CD", true},         {"cd SUB", true},
        {"CD..", true},        {"cd\\", true},          {"chdir C:\\SUB", true}, {"CD D:", true},
        {"cd SUB && ls", false}, {"cd SUB; ls", false}, {"cd /tmp", false},    {"cd ~", false},
        {"cd $HOME", false},   {"cd a b", false},       {"cdrecord x", false}, {"chdirx", false},
        {"D:x", false},        {"DD:", false},          {"echo CD", false},   {"cd 'SUB'", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsDirectoryCommand(c.command), c.here) << c.command;
}

TEST_F(DirectoryCommands, ChangeAndShowLikeCommandCom) {
    struct Step {
        const char* command;
        const char* printed;
        const char* currentAfter;
    };
    // The steps share one Dos in order, so each starts where the previous one left the current
    // directory. "cd D:" prints D's directory without switching drives.
    const Step steps[] = {
        {"cd sub", "", "C:\\SUB"},
        {"CD", "C:\\SUB\r\n", "C:\\SUB"},
        {"cd deep", "", "C:\\SUB\\DEEP"},
        {"CD..", "", "C:\\SUB"},
        {"cd nosuch", "Invalid directory\r\n", "C:\\SUB"},
        {"D:", "", "D:\\"},
        {"cd OND", "", "D:\\OND"},
        {"c:", "", "C:\\SUB"},  // each drive keeps its own directory
        {"cd D:", "D:\\OND\r\n", "C:\\SUB"},
        {"cd D:\\", "", "C:\\SUB"},  // another drive's directory changes, the drive stays
        {"D:", "", "D:\\"},
        {"Q:", "Invalid drive specification\r\n", "D:\\"},
        {"cd Q:\\X", "Invalid drive specification\r\n", "D:\\"},
        {"cd C:\\SUB\\DEEP", "", "D:\\"},
        {"C:", "", "C:\\SUB\\DEEP"},
        {"cd\\", "", "C:\\"},
    };
    for (const Step& s : steps) {
        const std::optional<std::string> printed = RunDirectoryCommand(*dos, s.command);
        ASSERT_TRUE(printed.has_value()) << s.command;
        EXPECT_EQ(*printed, s.printed) << s.command;
        EXPECT_EQ(dos->CurrentDir(), s.currentAfter) << s.command;
    }
    // A command not served here gives nullopt rather than an empty printout.
    EXPECT_FALSE(RunDirectoryCommand(*dos, "cd SUB && ls").has_value());
}

TEST_F(DirectoryCommands, AHostDirectoryIsEnteredThroughTheDriveMap) {
    // A host path inside a drive's folder becomes that drive and directory. Outside every drive,
    // or gone, it returns false and leaves the current directory as it was.
    EXPECT_TRUE(EnterHostDirectory(*dos, tmp / "d/OND"));
    EXPECT_EQ(dos->CurrentDir(), "D:\\OND");
    EXPECT_TRUE(EnterHostDirectory(*dos, tmp / "c/SUB/DEEP"));
    EXPECT_EQ(dos->CurrentDir(), "C:\\SUB\\DEEP");
    // Outside every drive, or gone: nothing changes.
    EXPECT_FALSE(EnterHostDirectory(*dos, tmp / "outside"));
    EXPECT_FALSE(EnterHostDirectory(*dos, tmp / "c/gone"));
    EXPECT_EQ(dos->CurrentDir(), "C:\\SUB\\DEEP");
}

}  // namespace
}  // namespace wyn
