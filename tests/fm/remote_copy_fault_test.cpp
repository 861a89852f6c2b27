// A copy to a remote drive whose server goes away in the middle: it ends in the
// one failure question instead of waiting for ever, and the file never stands
// half written under its real name.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "common/config/config_record.h"
#include "common/config/session_record.h"
#include "fm/operation/op_context.h"
#include "fm/ops/copy_engine.h"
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

TEST(RemoteCopyFault, AServerGoneMidCopyEndsInTheFailureQuestionAndLeavesNoHalfFile) {
    const std::string why = test::SshServer::Unusable();
    if (!why.empty()) GTEST_SKIP() << why;
    test::TempDir t;
    t.MakeDir("run");
    chmod((t / "run").c_str(), 0700);
    t.MakeDir("local");
    t.MakeDir("far");
    {
        // Not sparse: every byte has to cross the connection.
        std::ofstream big(t / "local/big.dat", std::ios::binary);
        const std::string block(1 << 20, 'b');
        for (int i = 0; i < 64; ++i) big << block;
    }
    test::SshServer server;
    ASSERT_TRUE(server.Start());
    server.TrustHostKey();
    const char* path = std::getenv("PATH");
    SshfsMounts mounts(Environment({"PATH=" + server.BinDir() + ":" + (path ? path : "/usr/bin:/bin"),
                                    "XDG_RUNTIME_DIR=" + (t / "run"), "HOME=" + t.path()}),
                       TestBinaryDir() + "/wynfm");
    Dos dos({{'C', t / "local"}, {'R', "", server.Address(t / "far")}}, t / "local");
    dos.SetDriveMounter(&mounts);

    ConfigRecord config;
    SetDefaultConfig(config);
    SessionRecord session;
    SetFreshSession(session);
    Panel left, right;
    left.path = right.path = "C:\\";
    bool abort = false;
    PlugPullingUi ui;
    ui.pull = [&] { server.KillAll(); };
    ui.failAnswers = {FailAnswer::Stop};
    OpContext ctx{dos, config, session, left, right, abort, ui};
    CopyRun run(ctx);
    run.Start();
    DosHostDir into;
    DosCopyTarget target;
    ASSERT_EQ(run.SetSource("C:\\BIG.DAT"), kDosOk);
    ASSERT_EQ(ResolveDosDir(dos, "R:\\", into), kDosOk);
    ASSERT_EQ(LocateCopyTarget(dos, into, run.source, true, target), kDosOk);

    const auto started = std::chrono::steady_clock::now();
    const FileStep step = CopyStep(
        run, [&](bool asked) { return CopyOneFile(run, target, false, asked); },
        [](const CopyOutcome&) { return std::string("BIG.DAT"); });
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_NE(step, FileStep::Done);
    EXPECT_EQ(ui.failures.size(), 1u);
    EXPECT_FALSE(t.Exists("far/big.dat"));
    EXPECT_FALSE(t.Exists("far/BIG.DAT"));
    mounts.ReleaseAll();
    EXPECT_FALSE(IsMountPoint(mounts.MountPointOf(*ParseRemoteAddress(server.Address(t / "far")))));
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
