// Where the programs find their shipped files, where the user's files go when
// WYN does not say, and the directory file a shell function follows.
#include "platform/program_places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/last_dir_file.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(ProgramPlaces, DataFilesBesideTheProgramElseInShareWyn) {
    test::TempDir t;
    t.MakeDir("prefix");
    t.MakeDir("prefix/bin");
    t.MakeDir("prefix/share");
    t.MakeDir("prefix/share/wyn");
    const std::string bin = t / "prefix/bin";
    const std::string share = t / "prefix/share/wyn";
    EXPECT_EQ(SharedDataHostDir(bin), share);
    EXPECT_EQ(SharedDataHostDir(bin + "/"), share);
    EXPECT_EQ(SharedDataHostDir("/bin"), "/share/wyn");

    // Found nowhere: the program directory, where a message will name it.
    EXPECT_EQ(DataHostDir(bin, "KESTRAL.LIB"), bin);
    t.WriteFile("prefix/share/wyn/KESTRAL.LIB", "x");
    EXPECT_EQ(DataHostDir(bin, "KESTRAL.LIB"), share);
    // A build tree keeps its files beside the programs, and those win.
    t.WriteFile("prefix/bin/KESTRAL.LIB", "x");
    EXPECT_EQ(DataHostDir(bin, "KESTRAL.LIB"), bin);
    // A directory of that name is no data file.
    t.MakeDir("prefix/bin/WYNFM.HLP");
    t.WriteFile("prefix/share/wyn/WYNFM.HLP", "x");
    EXPECT_EQ(DataHostDir(bin, "WYNFM.HLP"), share);
}

TEST(ProgramPlaces, HelpersBesideTheProgramElseInLibexecWyn) {
    test::TempDir t;
    t.MakeDir("bin");
    EXPECT_EQ(HelperHostPath(t / "bin", "wynarc"), t / "libexec/wyn/wynarc");
    t.WriteFile("bin/wynarc", "");
    EXPECT_EQ(HelperHostPath(t / "bin", "wynarc"), t / "bin/wynarc");
}

TEST(ProgramPlaces, PerUserConfigurationDirectory) {
    EXPECT_EQ(UserConfigHostDir(Environment({"HOME=/home/ann", "XDG_CONFIG_HOME=/srv/conf"})), "/srv/conf/wyn");
    EXPECT_EQ(UserConfigHostDir(Environment({"HOME=/home/ann", "XDG_CONFIG_HOME=/srv/conf/"})), "/srv/conf/wyn");
    // Empty or relative values are to be ignored.
    EXPECT_EQ(UserConfigHostDir(Environment({"HOME=/home/ann", "XDG_CONFIG_HOME="})), "/home/ann/.config/wyn");
    EXPECT_EQ(UserConfigHostDir(Environment({"HOME=/home/ann", "XDG_CONFIG_HOME=conf"})), "/home/ann/.config/wyn");
    EXPECT_EQ(UserConfigHostDir(Environment({"HOME=/home/ann"})), "/home/ann/.config/wyn");
    // Without HOME the password database knows the home directory.
    EXPECT_EQ(UserConfigHostDir(Environment()).substr(0, 1), "/");
}

TEST(ProgramPlaces, UserFilesBesideAWritableBuildTreeElsePerUser) {
    test::TempDir t;
    // A build tree: the data file beside the program.
    t.MakeDir("build");
    t.WriteFile("build/KESTRAL.LIB", "x");
    // An installation: the program in bin, its data in share/wyn.
    t.MakeDir("usr");
    t.MakeDir("usr/bin");
    t.MakeDir("usr/share");
    t.MakeDir("usr/share/wyn");
    t.WriteFile("usr/share/wyn/KESTRAL.LIB", "x");
    const Environment env({"HOME=" + t.path(), "XDG_CONFIG_HOME=" + (t / "conf")});
    EXPECT_TRUE(HostDirWritable(t / "build"));
    EXPECT_EQ(ConfigHostDir(env, t / "build", "KESTRAL.LIB"), t / "build");
    // Writable or not (root may write anywhere), an installed copy never keeps them beside its programs.
    EXPECT_TRUE(HostDirWritable(t / "usr/bin"));
    EXPECT_EQ(ConfigHostDir(env, t / "usr/bin", "KESTRAL.LIB"), t / "conf/wyn");
    EXPECT_FALSE(HostDirWritable(t / "missing"));
    EXPECT_EQ(ConfigHostDir(env, t / "missing", "KESTRAL.LIB"), t / "conf/wyn");
    if (test::RunningAsRoot()) GTEST_SKIP() << "root may write anywhere";
    ASSERT_EQ(chmod((t / "build").c_str(), 0555), 0);
    EXPECT_FALSE(HostDirWritable(t / "build"));
    EXPECT_EQ(ConfigHostDir(env, t / "build", "KESTRAL.LIB"), t / "conf/wyn");
    chmod((t / "build").c_str(), 0755);
}

TEST(ProgramPlaces, MakesMissingDirectoriesPrivately) {
    test::TempDir t;
    EXPECT_TRUE(MakeHostDirectories(t / "a/b/c"));
    struct stat st {};
    ASSERT_EQ(stat((t / "a/b/c").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(MakeHostDirectories(t / "a/b/c")) << "an existing directory is fine";
    EXPECT_TRUE(MakeHostDirectories(t / "a/b/c/"));
    // A file in the way is reported, and stays as it was.
    t.WriteFile("file", "keep");
    EXPECT_FALSE(MakeHostDirectories(t / "file/sub"));
    EXPECT_EQ(t.ReadFile("file"), "keep");
}

TEST(LastDirFile, WrittenOnlyWhenTheVariableNamesAFile) {
    test::TempDir t;
    EXPECT_TRUE(WriteLastDirFile(Environment(), "/somewhere"));
    EXPECT_TRUE(WriteLastDirFile(Environment({"WYNLASTDIR="}), "/somewhere"));

    t.WriteFile("last", "an older and longer directory name");
    EXPECT_TRUE(WriteLastDirFile(Environment({"WYNLASTDIR=" + (t / "last")}), "/home/ann/src"));
    EXPECT_EQ(t.ReadFile("last"), "/home/ann/src");
    // A name with blanks or a newline is written as it is; the reader takes the whole file.
    EXPECT_TRUE(WriteLastDirFile(Environment({"WYNLASTDIR=" + (t / "last")}), "/tmp/a b\nc"));
    EXPECT_EQ(t.ReadFile("last"), "/tmp/a b\nc");

    EXPECT_FALSE(WriteLastDirFile(Environment({"WYNLASTDIR=" + (t / "no/such/dir/last")}), "/"));
}

}  // namespace
}  // namespace wyn
