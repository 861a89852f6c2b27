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
namespace WYN_FILE_LOCAL {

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
    tree.t.MakeDir("home/settings");
    const ProgramPlaces p =
        FindProgramPlaces(*tree.dos, tree.Env({"WYN=C:\\SETTINGS"}), tree.t / "usr/bin", "KESTRAL.LIB");
    EXPECT_EQ(AsciiUpper(p.programDir), "D:\\BIN\\");
    EXPECT_EQ(AsciiUpper(p.dataDir), "D:\\SHARE\\WYN\\");
    EXPECT_EQ(p.homeDir, "C:\\SETTINGS\\");
    EXPECT_EQ(p.homeProblem, "");
    EXPECT_FALSE(tree.t.Exists("home/.config"));
}

// A WYN that cannot hold the configuration is said at once, with where the
// configuration goes instead (where it goes without WYN), and --help says it too.
TEST(ProgramDosPlaces, AnUnusableWynIsNamedAndThePerUserDirectoryTakesItsPlace) {
    PlacesTree tree;
    tree.t.WriteFile("home/plain", "x");
    struct Case {
        std::string wyn;
        std::string why;
    };
    for (const Case& c : {Case{"E:\\WYN", "drive E: is not in the drive map"}, Case{"C:\\MISSING", "no such directory"},
                          Case{"relcfg", "no DOS path or /host path"},
                          Case{tree.t / "home/plain/wyn", "the directory cannot be made"}}) {
        SCOPED_TRACE(c.wyn);
        const Environment env = tree.Env({"WYN=" + c.wyn});
        const ProgramPlaces p = FindProgramPlaces(*tree.dos, env, tree.t / "usr/bin", "KESTRAL.LIB");
        EXPECT_NE(p.homeProblem.find("cannot be used: " + c.why), std::string::npos) << p.homeProblem;
        EXPECT_NE(p.homeProblem.find("Configuration now in"), std::string::npos) << p.homeProblem;
        EXPECT_EQ(tree.dos->HostPath(p.homeDir + "WYNFM.CFG"), tree.t / "home/.config/wyn/WYNFM.CFG");
        const std::string help = DescribeProgramPlaces(*tree.dos, env, tree.t / "usr/bin", "KESTRAL.LIB");
        EXPECT_NE(help.find("configuration is in " + (tree.t / "home/.config/wyn")), std::string::npos) << help;
        EXPECT_NE(help.find("cannot be used: " + c.why), std::string::npos) << help;
    }
    EXPECT_FALSE(tree.t.Exists("relcfg"));
    EXPECT_FALSE(tree.t.Exists("home/relcfg"));
}

TEST(ProgramDosPlaces, AWritableProgramDirectoryIsTheHome) {
    PlacesTree tree;
    tree.t.WriteFile("usr/bin/KESTRAL.LIB", "x");
    const ProgramPlaces p = FindProgramPlaces(*tree.dos, tree.Env(), tree.t / "usr/bin", "KESTRAL.LIB");
    EXPECT_EQ(AsciiUpper(p.dataDir), "D:\\BIN\\");
    EXPECT_EQ(AsciiUpper(p.homeDir), "D:\\BIN\\");
    EXPECT_FALSE(tree.t.Exists("home/.config"));
}

TEST(ProgramDosPlaces, AnInstalledCopyUsesThePerUserDirectoryEvenWhenItsDirectoryIsWritable) {
    PlacesTree tree;
    const ProgramPlaces p = FindProgramPlaces(*tree.dos, tree.Env(), tree.t / "usr/bin", "KESTRAL.LIB");
    EXPECT_TRUE(tree.t.Exists("home/.config/wyn"));
    // ".config" is no DOS name: the drive map gives it an alias, and the path leads back.
    ASSERT_EQ(p.homeDir.substr(0, 3), "C:\\") << p.homeDir;
    EXPECT_EQ(tree.dos->HostPath(p.homeDir + "WYNFM.CFG"), tree.t / "home/.config/wyn/WYNFM.CFG");

    // With XDG_CONFIG_HOME the directory is made there.
    const ProgramPlaces x = FindProgramPlaces(*tree.dos, tree.Env({"XDG_CONFIG_HOME=" + (tree.t / "home/conf")}),
                                              tree.t / "usr/bin", "KESTRAL.LIB");
    EXPECT_EQ(AsciiUpper(x.homeDir), "C:\\CONF\\WYN\\");
}

TEST(ProgramDosPlaces, AHostPathInWynIsMadeAndNamedInDos) {
    PlacesTree tree;
    const ProgramPlaces p =
        FindProgramPlaces(*tree.dos, tree.Env({"WYN=" + (tree.t / "home/settings/wyn")}), tree.t / "usr/bin", "KESTRAL.LIB");
    EXPECT_EQ(AsciiUpper(p.homeDir), "C:\\SETTINGS\\WYN\\");
    EXPECT_TRUE(tree.t.Exists("home/settings/wyn"));
    EXPECT_FALSE(tree.t.Exists("home/.config"));
}

// A drive map that holds none of the program's directories (C: a stick, say): each is
// still found by its host path, on a drive of its own that no list of drives shows.
TEST(ProgramDosPlaces, DirectoriesOffTheDriveMapGetUnlistedDrives) {
    PlacesTree tree;
    tree.t.MakeDir("stick");
    Dos dos(std::vector<Dos::Drive>{{'C', tree.t / "stick"}}, tree.t / "stick");
    struct Case {
        std::string name;
        std::vector<std::string> env;
        std::string configHost;
    };
    const std::vector<Case> cases = {
        {"per-user directory", {"HOME=" + (tree.t / "home")}, tree.t / "home/.config/wyn"},
        {"WYN as a host path", {"HOME=" + (tree.t / "home"), "WYN=" + (tree.t / "home/mine")}, tree.t / "home/mine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramPlaces p = FindProgramPlaces(dos, Environment(c.env), tree.t / "usr/bin", "KESTRAL.LIB");
        EXPECT_EQ(dos.HostPath(p.dataDir + "KESTRAL.LIB"), tree.t / "usr/share/wyn/KESTRAL.LIB");
        EXPECT_EQ(dos.HostPath(p.homeDir + "WYNFM.CFG"), c.configHost + "/WYNFM.CFG");
        EXPECT_NE(p.homeDir.substr(0, 1), "C");
        EXPECT_EQ(dos.Drives(), std::vector<char>{'C'});
    }
}

}  // namespace
}  // namespace wyn
