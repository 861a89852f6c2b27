// The DOS directories a program works with: its data files beside it or in
// ../share/wyn, and its home, where WYNFM.CFG and WYNFM.EXT go. The drive map
// spells names as the host has them; DOS does not mind the case.
#include "common/config/program_places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace wyn {
namespace {

struct PlacesTree {
    test::TempDir t;
    std::unique_ptr<Dos> dos;
    PlacesTree() {
        t.MakeDir("usr");
        t.MakeDir("usr/bin");
        t.MakeDir("usr/share");
        t.MakeDir("usr/share/wyn");
        t.WriteFile("usr/share/wyn/KESTRAL.LIB", "x");
        t.MakeDir("home");
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', t / "home"}, {'D', t / "usr"}}, t / "home");
    }
    Environment Env(std::vector<std::string> more = {}) const {
        more.push_back("HOME=" + (t / "home"));
        return Environment(std::move(more));
    }
};

TEST(ProgramDosPlaces, WynNamesTheHomeAndNothingIsMade) {
    PlacesTree tree;
    const ProgramPlaces p =
        FindProgramPlaces(*tree.dos, tree.Env({"WYN=C:\\SETTINGS"}), tree.t / "usr/bin", "KESTRAL.LIB");
    EXPECT_EQ(AsciiUpper(p.programDir), "D:\\BIN\\");
    EXPECT_EQ(AsciiUpper(p.dataDir), "D:\\SHARE\\WYN\\");
    EXPECT_EQ(p.homeDir, "C:\\SETTINGS\\");
    EXPECT_FALSE(tree.t.Exists("home/.config"));
}

TEST(ProgramDosPlaces, AWritableProgramDirectoryIsTheHome) {
    PlacesTree tree;
    tree.t.WriteFile("usr/bin/KESTRAL.LIB", "x");
    const ProgramPlaces p = FindProgramPlaces(*tree.dos, tree.Env(), tree.t / "usr/bin", "KESTRAL.LIB");
    EXPECT_EQ(AsciiUpper(p.dataDir), "D:\\BIN\\");
    EXPECT_EQ(AsciiUpper(p.homeDir), "D:\\BIN\\");
    EXPECT_FALSE(tree.t.Exists("home/.config"));
}

TEST(ProgramDosPlaces, OtherwiseThePerUserDirectoryIsMadeAndNamedInDos) {
    if (test::RunningAsRoot()) GTEST_SKIP() << "root may write anywhere";
    PlacesTree tree;
    ASSERT_EQ(chmod((tree.t / "usr/bin").c_str(), 0555), 0);
    const ProgramPlaces p = FindProgramPlaces(*tree.dos, tree.Env(), tree.t / "usr/bin", "KESTRAL.LIB");
    chmod((tree.t / "usr/bin").c_str(), 0755);
    EXPECT_TRUE(tree.t.Exists("home/.config/wyn"));
    // ".config" is no DOS name: the drive map gives it an alias, and the path leads back.
    ASSERT_EQ(p.homeDir.substr(0, 3), "C:\\") << p.homeDir;
    EXPECT_EQ(tree.dos->HostPath(p.homeDir + "WYNFM.CFG"), tree.t / "home/.config/wyn/WYNFM.CFG");

    // With XDG_CONFIG_HOME the directory is made there.
    ASSERT_EQ(chmod((tree.t / "usr/bin").c_str(), 0555), 0);
    const ProgramPlaces x = FindProgramPlaces(*tree.dos, tree.Env({"XDG_CONFIG_HOME=" + (tree.t / "home/conf")}),
                                              tree.t / "usr/bin", "KESTRAL.LIB");
    chmod((tree.t / "usr/bin").c_str(), 0755);
    EXPECT_EQ(AsciiUpper(x.homeDir), "C:\\CONF\\WYN\\");
}

TEST(ProgramDosPlaces, DirectoriesOffTheDriveMapFallBack) {
    test::TempDir t;
    t.MakeDir("c");
    t.MakeDir("prog");
    Dos dos(std::vector<Dos::Drive>{{'C', t / "c"}}, t / "c");
    // Neither the program directory nor the per-user one has a drive letter.
    const ProgramPlaces p = FindProgramPlaces(dos, Environment({"HOME=" + (t / "prog")}), t / "prog", "KESTRAL.LIB");
    EXPECT_EQ(p.programDir, "C:\\");
    EXPECT_EQ(p.dataDir, "C:\\");
    EXPECT_EQ(p.homeDir, "C:\\");
}

}  // namespace
}  // namespace wyn
