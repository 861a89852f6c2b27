// Copies to and from a remote drive through the copy engine: trees go there and
// come back whole, and a copy whose server goes away in the middle ends in the
// one failure question instead of waiting for ever, with no file half written
// under its real name.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/config/config_record.h"
#include "common/config/session_record.h"
#include "fm/operation_support/op_context.h"
#include "fm/operations/copy_engine.h"
#include "fm/operations/copy_tree.h"
#include "fm/operations/scripted_op_ui.h"
#include "fm/panels/panel.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_copy.h"
#include "platform/dos/dos_temp_names.h"
#include "platform/environment.h"
#include "platform/proc/sshfs_mounts.h"
#include "support/ssh_server.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Pulls the plug the third time the copy asks whether to show its progress.
class PlugPullingUi final : public test::ScriptedOpUi {
public:
    std::function<void()> pull;
    bool ProgressDue() override {
        if (++calls_ == 3 && pull) pull();
        return true;
    }

private:
    int calls_ = 0;
};

// The names in a directory as the server holds it.
std::vector<std::string> NamesIn(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

class RemoteCopy : public ::testing::Test {
public:
    void SetUp() override {
        const std::string why = test::SshServer::Unusable();
        if (!why.empty()) GTEST_SKIP() << why;
        t.MakeDir("run");
        chmod((t / "run").c_str(), 0700);
        t.MakeDir("local");
        t.MakeDir("far");
        ASSERT_TRUE(server.Start());
        server.TrustHostKey();
        const char* path = std::getenv("PATH");
        mounts = std::make_unique<SshfsMounts>(
            Environment({"PATH=" + server.BinDir() + ":" + (path ? path : "/usr/bin:/bin"),
                         "XDG_RUNTIME_DIR=" + (t / "run"), "HOME=" + t.path()}),
            TestBinaryDir() + "/wynfm");
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', t / "local"}, {'R', "", server.Address(t / "far")}},
                                    t / "local");
        dos->SetDriveMounter(mounts.get());
        SetDefaultConfig(config);
        SetFreshSession(session);
        left.path = right.path = "C:\\";
    }
    void TearDown() override {
        if (!mounts) return;
        mounts->ReleaseAll();
        EXPECT_FALSE(IsMountPoint(mounts->MountPointOf(*ParseRemoteAddress(server.Address(t / "far")))));
    }
    OpContext Context(OpUi& ui) { return OpContext{*dos, config, session, left, right, abort, ui}; }

    test::TempDir t;
    test::SshServer server;
    std::unique_ptr<SshfsMounts> mounts;
    std::unique_ptr<Dos> dos;
    ConfigRecord config;
    SessionRecord session;
    Panel left, right;
    bool abort = false;
};

TEST_F(RemoteCopy, TreesGoToTheRemoteDriveAndComeBackWhole) {
    t.MakeDir("local/tree/sub/deeper");
    t.WriteFile("local/tree/a.txt", "alpha");
    t.WriteFile("local/tree/sub/b.dat", std::string(300000, 'b'));
    t.WriteFile("local/tree/sub/deeper/Long Name.txt", "long");
    t.WriteFile("local/tree/run.sh", "#!/bin/sh\n");
    t.WriteFile("local/tree/secret", "s");
    // The bits each file must arrive with (as cp gives them: the umask applies).
    const mode_t mask = umask(022);
    umask(mask);
    const std::pair<const char*, mode_t> modes[] = {
        {"a.txt", 0644}, {"run.sh", 0755}, {"secret", 0600}, {"sub/b.dat", 0666}};
    for (const auto& [name, mode] : modes) ASSERT_EQ(chmod((t / (std::string("local/tree/") + name)).c_str(), mode), 0);
    const struct timespec stamp[2] = {{1600000000, 0}, {1600000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (t / "local/tree/a.txt").c_str(), stamp, 0), 0);
    t.MakeDir("local/back");
    test::ScriptedOpUi ui;
    OpContext ctx = Context(ui);
    const TreeServices tree{[](const std::string&) {}, [](const std::string&) {},
                            [](const std::string&) { return TreeCount{}; }, {}};
    {
        CopyRun run(ctx);
        run.Start();
        EXPECT_FALSE(CopyTreeLevel(run, tree, false, "C:\\TREE", "R:\\"));  // a copy: the source stays
    }
    EXPECT_EQ(t.ReadFile("far/tree/sub/b.dat"), std::string(300000, 'b'));
    EXPECT_EQ(t.ReadFile("far/tree/sub/deeper/Long Name.txt"), "long");
    // Each file with its bits and time, and no private name left beside it
    // (the server sees what the copy left, whatever sshfs caches).
    for (const auto& [name, mode] : modes) {
        struct stat st {};
        ASSERT_EQ(stat((t / (std::string("far/tree/") + name)).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 07777, mode & ~mask) << name;
    }
    struct stat a {};
    ASSERT_EQ(stat((t / "far/tree/a.txt").c_str(), &a), 0);
    EXPECT_EQ(a.st_mtim.tv_sec, 1600000000);
    for (const char* dir : {"far/tree", "far/tree/sub", "far/tree/sub/deeper"})
        for (const std::string& name : NamesIn(t / dir)) EXPECT_NE(name[0], '~') << dir << "/" << name;
    {
        CopyRun run(ctx);
        run.Start();
        EXPECT_FALSE(CopyTreeLevel(run, tree, false, "R:\\TREE", "C:\\BACK"));
    }
    EXPECT_EQ(t.ReadFile("local/back/tree/a.txt"), "alpha");
    EXPECT_EQ(t.ReadFile("local/back/tree/sub/b.dat"), std::string(300000, 'b'));
    EXPECT_EQ(t.ReadFile("local/back/tree/sub/deeper/Long Name.txt"), "long");
    EXPECT_TRUE(ui.failures.empty()) << testing::PrintToString(ui.failures);
}

// sshfs can neither rename onto a free name only nor make a hard link: a name
// another writer takes on the server while a file is copied into a directory
// the copy made is still never overwritten, for the first file and for the
// next ones, which no longer ask for what the mount refused.
TEST_F(RemoteCopy, ANameTakenOnTheServerMeanwhileIsNotOverwritten) {
    t.MakeDir("far/new");
    test::ScriptedOpUi ui;
    DosHostDir into;
    ASSERT_EQ(ResolveDosDir(*dos, "R:\\NEW", into), kDosOk);
    for (const char* name : {"a.txt", "b.txt"}) {
        SCOPED_TRACE(name);
        t.WriteFile(std::string("local/") + name, "ours");
        DosCopySource src;
        ASSERT_EQ(LocateCopySource(*dos, std::string("C:\\") + name, src), kDosOk);
        DosCopyTarget target = NewCopyTarget(into, src);
        target.freshDirectory = true;
        DosFileCopy copy(*dos);
        ASSERT_EQ(copy.Open(src, target, false), kDosOk);
        t.WriteFile(std::string("far/new/") + name, "theirs");
        uint64_t n = 0;
        do ASSERT_EQ(copy.Step(n), kDosOk);
        while (n > 0);
        EXPECT_EQ(copy.Finish(false), kDosFileExists);
        EXPECT_EQ(t.ReadFile(std::string("far/new/") + name), "theirs");
    }
    for (const std::string& name : NamesIn(t / "far/new")) EXPECT_NE(name[0], '~') << name;
}

TEST_F(RemoteCopy, AServerGoneMidCopyEndsInTheFailureQuestionAndLeavesNoHalfFile) {
    {
        // Not sparse: every byte has to cross the connection.
        std::ofstream big(t / "local/big.dat", std::ios::binary);
        const std::string block(1 << 20, 'b');
        for (int i = 0; i < 64; ++i) big << block;
    }
    PlugPullingUi ui;
    ui.pull = [&] { server.KillAll(); };
    ui.failAnswers = {FailAnswer::Stop};
    OpContext ctx = Context(ui);
    CopyRun run(ctx);
    run.Start();
    DosHostDir into;
    DosCopyTarget target;
    ASSERT_EQ(run.SetSource("C:\\BIG.DAT"), kDosOk);
    ASSERT_EQ(ResolveDosDir(*dos, "R:\\", into), kDosOk);
    ASSERT_EQ(LocateCopyTarget(*dos, into, run.source, true, target), kDosOk);

    const auto started = std::chrono::steady_clock::now();
    const FileStep step = CopyStep(
        run, [&](bool asked) { return CopyOneFile(run, target, false, asked); },
        [](const CopyOutcome&) { return std::string("BIG.DAT"); });
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_NE(step, FileStep::Done);
    EXPECT_EQ(ui.failures.size(), 1u);
    EXPECT_FALSE(t.Exists("far/big.dat"));
    EXPECT_FALSE(t.Exists("far/BIG.DAT"));
}

// Files copied side by side (as to and from every remote drive) when the
// server goes away: one failure question, Stop ends the copy in good time,
// and on neither side is a file half written under its real name (a private
// name may stay on the server for the next run's sweep: the connection that
// would remove it is gone).
void PullThePlugMidTree(RemoteCopy& f, bool up) {
    test::TempDir& t = f.t;
    const std::string from = up ? "local/tree" : "far/tree", into = up ? "far/tree" : "local/back/tree";
    t.MakeDir(from);
    t.MakeDir("local/back");
    const std::string content(256 << 10, up ? 'u' : 'd');
    for (int i = 0; i < 24; ++i) t.WriteFile(from + "/f" + std::to_string(i) + ".dat", content);
    PlugPullingUi ui;
    ui.pull = [&] { f.server.KillAll(); };
    ui.failAnswers = {FailAnswer::Stop};
    OpContext ctx = f.Context(ui);
    const TreeServices tree{[](const std::string&) {}, [](const std::string&) {},
                            [](const std::string&) { return TreeCount{}; }, {}};
    const auto started = std::chrono::steady_clock::now();
    {
        CopyRun run(ctx);
        run.Start();
        EXPECT_FALSE(CopyTreeLevel(run, tree, false, up ? "C:\\TREE" : "R:\\TREE", up ? "R:\\" : "C:\\BACK"));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_EQ(ui.failures.size(), 1u) << testing::PrintToString(ui.failures);
    for (const std::string& name : NamesIn(t / into)) {
        if (up && DosTempKindOf(name)) continue;
        EXPECT_FALSE(DosTempKindOf(name)) << name;
        EXPECT_EQ(t.ReadFile(into + "/" + name).size(), content.size()) << name;
    }
}

TEST_F(RemoteCopy, AServerGoneWhileFilesGoSideBySideToItLeavesOnlyWholeFiles) { PullThePlugMidTree(*this, true); }

TEST_F(RemoteCopy, AServerGoneWhileFilesComeSideBySideFromItLeavesOnlyWholeFiles) { PullThePlugMidTree(*this, false); }

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
