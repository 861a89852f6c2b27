// setup.sh as an ordinary user on a machine that lacks packages: "run" asks only
// for what building and running WynFM needs, "test" for everything the tests use.
// dpkg, id and the build are stand-ins, so nothing is installed or built here.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tmux_session.h"  // ShellQuoteForTest

namespace wyn {
namespace WYN_FILE_LOCAL {

namespace fs = std::filesystem;
using test::ShellQuoteForTest;

using Packages = std::set<std::string>;

const Packages kForRunning = {"g++",   "cmake", "ninja-build", "pkg-config", "libdeflate-dev", "libarchive-dev",
                              "zip",   "unzip", "arj",         "arc"};
const Packages kOnlyForTests = {"libgtest-dev", "libgmock-dev", "libbenchmark-dev", "tmux", "ccache",
                                "lhasa", "nomarch", "dbview", "default-jdk-headless"};

// A copy of the script in a folder of its own, with stand-ins on PATH: dpkg knows
// the packages in `installed`, id says user 1000, cmake logs its calls, and the
// built WynFM says it started.
struct SetupSandbox {
    test::TempDir t;
    explicit SetupSandbox(const Packages& installed) {
        t.MakeDir("src");
        t.MakeDir("src/.ci");
        fs::copy_file(TestSourceDir() + "/setup.sh", t / "src/setup.sh");
        fs::copy_file(TestSourceDir() + "/.ci/test-packages", t / "src/.ci/test-packages");
        t.MakeDir("src/build");
        t.MakeDir("src/build/release");
        Script("src/build/release/wynfm", "echo wynfm-started");
        t.MakeDir("bin");
        std::string known;
        for (const std::string& p : installed) known += " " + p;
        Script("bin/dpkg", "for p in" + known + "; do [ \"$p\" = \"$2\" ] && exit 0; done; exit 1");
        Script("bin/id", "echo 1000");
        Script("bin/cmake", "echo \"cmake $*\" >> " + ShellQuoteForTest(t / "cmake.log"));
    }
    void Script(const std::string& rel, const std::string& body) {
        t.WriteFile(rel, "#!/bin/sh\n" + body + "\n");
        chmod((t / rel).c_str(), 0755);
    }
    std::string Run(const std::string& mode, int* rc) const {
        const std::string command = "PATH=" + ShellQuoteForTest(t / "bin") + ":/usr/bin:/bin bash " +
                                    ShellQuoteForTest(t / "src/setup.sh") + " " + mode + " 2>&1";
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        if (!p) return out;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        const int status = pclose(p);
        *rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return out;
    }
};

// The packages of the "sudo apt-get install ..." line.
Packages AskedFor(const std::string& out) {
    const std::string head = "sudo apt-get install ";
    const size_t at = out.find(head);
    if (at == std::string::npos) return {};
    std::istringstream words(out.substr(at + head.size(), out.find('\n', at) - at - head.size()));
    Packages asked;
    for (std::string w; words >> w;) asked.insert(w);
    return asked;
}

TEST(SetupScript, RunAsksOnlyForWhatBuildingAndRunningNeeds) {
    SetupSandbox box({});
    int rc = 0;
    const std::string out = box.Run("run", &rc);
    EXPECT_EQ(rc, 1) << out;
    EXPECT_EQ(AskedFor(out), kForRunning) << out;
}

TEST(SetupScript, RunGoesOnWithoutTheTestPackages) {
    SetupSandbox box(kForRunning);
    int rc = 0;
    const std::string out = box.Run("run", &rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("wynfm-started"), std::string::npos) << out;
    EXPECT_EQ(out.find("Missing packages"), std::string::npos) << out;
    EXPECT_NE(box.t.ReadFile("cmake.log").find("-DWYN_TESTS=OFF"), std::string::npos);
}

TEST(SetupScript, TestAsksForEverythingTheTestsUse) {
    SetupSandbox box(kForRunning);
    int rc = 0;
    const std::string out = box.Run("test", &rc);
    EXPECT_EQ(rc, 1) << out;
    const Packages asked = AskedFor(out);
    for (const std::string& p : kOnlyForTests) EXPECT_EQ(asked.count(p), 1u) << p << "\n" << out;
    for (const std::string& p : asked) EXPECT_EQ(kForRunning.count(p), 0u) << p << " is installed already\n" << out;
}

}  // namespace
}  // namespace wyn
