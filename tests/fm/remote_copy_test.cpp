// Copies to and from a remote drive through the copy engine: trees go there and
// come back whole, and a copy whose server goes away in the middle ends in the
// one failure question instead of waiting for ever, with no file half written
// under its real name.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "common/config/config_record.h"
#include "common/config/session_record.h"
#include "fm/operation/op_context.h"
#include "fm/ops/copy_engine.h"
#include "fm/ops/copy_tree.h"
#include "fm/ops/scripted_op_ui.h"
#include "fm/panels/panel.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_copy.h"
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

class RemoteCopy : public ::testing::Test {
protected:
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

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
