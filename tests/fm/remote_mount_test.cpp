// Remote drives against a real sshd and sshfs on 127.0.0.1: mounting with ssh's
// questions answered through our own boxes (here: scripted), sharing a mount
// between runs, unmounting after the last one, clearing what a killed run left,
// and every way a connection can fail ending in a clear message, never a hang.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/environment.h"
#include "platform/proc/sshfs_mounts.h"
#include "support/ssh_server.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::SshServer;
using test::TempDir;

// Answers the mount's prompts from values the test sets beforehand and keeps every question,
// host-key question and failure message so the test can check them afterwards; one object can
// serve several Mount calls, and its lists then hold the entries of all of them in order.
class ScriptedPrompts final : public MountPrompts {
public:
    // Only calls with on set are counted, so connecting tells how many times a connection was
    // shown starting; zero means the mount was reused without connecting.
    void ShowConnecting(std::string_view, bool on) override { connecting += on ? 1 : 0; }
    // The question is recorded before any answer is chosen, so a question asked after the secrets
    // run out still shows in questions; the front secret is consumed, so a queue of three answers
    // exactly three questions and a fourth gets false.
    bool AskSecret(std::string_view, std::string_view question, std::string& answer) override {
        questions.emplace_back(question);
        if (secrets.empty()) return false;
        answer = secrets.front();
        secrets.pop_front();
        return true;
    }
    // The question is kept for inspection and the answer is whatever trustHostKey holds at that
    // moment, so a test can refuse on one Mount and accept on the next with the same object.
    bool AcceptHostKey(std::string_view, std::string_view question) override {
        hostKeyQuestions.emplace_back(question);
        return trustHostKey;
    }
    // Never asks for a stop, so whatever ends a mount early in these tests comes from the mount
    // itself.
    bool StopRequested() override { return false; }
    // Each message is appended; the tests expect exactly one per failed Mount.
    void Failed(std::string_view text) override { failures.emplace_back(text); }

    bool trustHostKey = false;
    std::deque<std::string> secrets;
    std::vector<std::string> questions, hostKeyQuestions, failures;
    int connecting = 0;
};

// Gives each test a fresh temporary directory holding run, used as XDG_RUNTIME_DIR, and files, the
// folder served over ssh, plus a started private sshd; a test is skipped where SshServer reports a
// reason it cannot run.
class RemoteMount : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty string means the server can be used; anything else is the reason shown with the
        // skip.
        const std::string why = SshServer::Unusable();
        if (!why.empty()) GTEST_SKIP() << why;
        runtime.MakeDir("run");
        // Owner only, as the XDG base directory rules ask of a runtime directory.
        chmod((runtime / "run").c_str(), 0700);
        runtime.MakeDir("files");
        ASSERT_TRUE(server.Start());
    }
    // The environment a WynFM of this user would have, with the private ssh first on PATH.
    Environment Env(const std::string& path = "") const {
        // Falls back to /usr/bin:/bin when the process has no PATH.
        const char* real = std::getenv("PATH");
        // With path empty, PATH becomes the server's bin directory followed by the real PATH, so
        // that directory's ssh is found first; a non-empty path replaces PATH whole, which is how
        // one failure case hides sshfs. XDG_RUNTIME_DIR and HOME both point into the test's
        // temporary directory.
        return Environment({"PATH=" + (path.empty() ? server.BinDir() + ":" + (real ? real : "/usr/bin:/bin") : path),
                            "XDG_RUNTIME_DIR=" + (runtime / "run"), "HOME=" + runtime.path()});
    }
    std::unique_ptr<SshfsMounts> Mounts(const std::string& path = "") const {
        // Each call makes an independent SshfsMounts over the same environment and the built wynfm
        // binary's path; two of them act as two runs sharing one runtime directory.
        auto m = std::make_unique<SshfsMounts>(Env(path), TestBinaryDir() + "/wynfm");
        // Fifteen seconds, above the twelve-second bound the failure cases check, so a failure
        // case that meets that bound cannot be one that merely waited out this timeout.
        m->SetTimeoutMs(15000);
        return m;
    }
    // The parse result is dereferenced unchecked, so this relies on the server's address for files
    // always parsing.
    RemoteAddress Files() const { return *ParseRemoteAddress(server.Address(runtime / "files")); }

    TempDir runtime;
    SshServer server;
};

TEST_F(RemoteMount, AHostKeyIsTrustedOnlyByTheAnswerAndTheMountIsSharedUntilTheLastRunEnds) {
    ScriptedPrompts prompts;
    auto first = Mounts();
    first->SetPrompts(&prompts);
    std::string root;
    // Answered No: ssh refuses, the user is told why, nothing is mounted.
    EXPECT_EQ(first->Mount('R', Files(), root), kDosNotReady);
    // Exactly one host-key question, carrying the key's SHA256 fingerprint as checked next.
    ASSERT_EQ(prompts.hostKeyQuestions.size(), 1u);
    EXPECT_NE(prompts.hostKeyQuestions[0].find("SHA256:"), std::string::npos);
    ASSERT_EQ(prompts.failures.size(), 1u);
    EXPECT_NE(prompts.failures[0].find("Host key verification failed"), std::string::npos) << prompts.failures[0];
    // MountPointOf gives the path even when nothing is mounted, so this checks that the refused
    // mount left no mount there.
    EXPECT_FALSE(IsMountPoint(first->MountPointOf(Files())));

    // The same SshfsMounts and prompts are used again, so a message from this attempt would be
    // failures[1], which is what the assertion prints.
    prompts.trustHostKey = true;
    ASSERT_EQ(first->Mount('R', Files(), root), kDosOk) << (prompts.failures.size() > 1 ? prompts.failures[1] : "");
    // The mount point follows from the address alone, which is what lets a second SshfsMounts find
    // the same mount later.
    EXPECT_EQ(root, first->MountPointOf(Files()));
    EXPECT_TRUE(IsMountPoint(root));
    struct stat st {};
    // lstat does not follow a symlink, so a link in place of the folder would report its own mode
    // bits and not pass the 0700 check.
    ASSERT_EQ(lstat(first->Folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Files go both ways through the DOS layer.
    Dos dos({{'C', runtime.path()}, {'R', "", server.Address(runtime / "files")}}, runtime.path());
    // Drive R has no host folder, only a remote address, so Create on R goes through the mounter,
    // here the one already holding the mount.
    dos.SetDriveMounter(first.get());
    DosFile f;
    ASSERT_EQ(dos.Create("R:\\SENT.TXT", 0, f), kDosOk);
    // 13 is the length of the text, so the whole string is written.
    ASSERT_EQ(f.Write("over the wire", 13), kDosOk);
    ASSERT_EQ(f.Close(), kDosOk);
    // Read from the local folder sshd serves, so the bytes must have crossed the connection.
    EXPECT_EQ(runtime.ReadFile("files/SENT.TXT"), "over the wire");

    // A second run uses the same mount without connecting again.
    ScriptedPrompts secondPrompts;
    auto second = Mounts();
    second->SetPrompts(&secondPrompts);
    std::string secondRoot;
    // A different drive letter still gives the same root, since the mount is found by address.
    ASSERT_EQ(second->Mount('S', Files(), secondRoot), kDosOk);
    EXPECT_EQ(secondRoot, root);
    // connecting staying zero shows no new connection was started.
    EXPECT_EQ(secondPrompts.connecting, 0);

    first->ReleaseAll();
    EXPECT_TRUE(IsMountPoint(root));  // the second still uses it
    // Releasing the last holder unmounts.
    second->ReleaseAll();
    EXPECT_FALSE(IsMountPoint(root));
    // The per-mount folder under run/wyn/remote, named by the last component of root, must be gone
    // as well.
    EXPECT_FALSE(runtime.Exists("run/wyn/remote/" + root.substr(root.rfind('/') + 1)));
}

TEST_F(RemoteMount, AMountLeftByAKilledRunIsClearedAtTheNextStart) {
    // With the host key trusted the mount needs no prompts, which the child never sets.
    server.TrustHostKey();
    // The child mounts and then dies by SIGKILL, which runs no destructor and no ReleaseAll,
    // leaving the mount behind as a killed run would.
    const pid_t child = fork();
    if (child == 0) {
        auto m = Mounts();
        std::string root;
        // _exit on failure ends the child normally, so the WIFSIGNALED check below tells a failed
        // mount apart from the intended kill.
        if (m->Mount('R', Files(), root) != kDosOk) _exit(1);
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not mount";
    // A new SshfsMounts over the same runtime directory acts as the next start.
    auto next = Mounts();
    const std::string mountPoint = next->MountPointOf(Files());
    ASSERT_TRUE(IsMountPoint(mountPoint));
    // The first cleanup finds and unmounts the one leftover; the second finds none, so cleaning
    // twice is harmless.
    EXPECT_EQ(next->CleanUpLeftovers(), 1);
    EXPECT_FALSE(IsMountPoint(mountPoint));
    EXPECT_EQ(next->CleanUpLeftovers(), 0);
}

TEST_F(RemoteMount, FailuresEndInAClearMessageAndMountNothing) {
    server.TrustHostKey();
    struct Case {
        const char* name;
        std::string address;
        std::string path;  // PATH for the run ("" the usual one)
        const char* says;
    };
    // Port 1 on loopback, where nothing is expected to listen.
    const std::string closed = "ssh://" + SshServer::UserName() + "@127.0.0.1:1/";
    // In the third case PATH holds only the server's bin directory, so ssh is found but sshfs is
    // not.
    const Case cases[] = {
        {"nobody listens", closed, "", "Connection refused"},
        {"no such folder there", server.Address(runtime / "missing"), "", "No such file"},
        {"sshfs missing", server.Address(runtime / "files"), server.BinDir(), "sshfs is not installed (Debian package sshfs)"},
    };
    // Each case gets its own prompts and SshfsMounts so no failure message carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        auto m = Mounts(c.path);
        m->SetPrompts(&prompts);
        std::string root;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_NE(m->Mount('R', *ParseRemoteAddress(c.address), root), kDosOk);
        // Twelve seconds is under the fifteen-second timeout, so the failure has to be recognised
        // rather than waited out.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(12));
        // root must stay empty when the mount fails.
        EXPECT_EQ(root, "");
        ASSERT_EQ(prompts.failures.size(), 1u);
        EXPECT_NE(prompts.failures[0].find(c.says), std::string::npos) << prompts.failures[0];
        EXPECT_FALSE(IsMountPoint(m->MountPointOf(*ParseRemoteAddress(c.address))));
    }
}

TEST_F(RemoteMount, AServerThatGoesAwayMidWriteGivesAnErrorNotAHang) {
    server.TrustHostKey();
    auto m = Mounts();
    Dos dos({{'C', runtime.path()}, {'R', "", server.Address(runtime / "files")}}, runtime.path());
    dos.SetDriveMounter(m.get());
    DosFile f;
    ASSERT_EQ(dos.Create("R:\\BIG.DAT", 0, f), kDosOk);
    // 1 << 16 is 65536 bytes per write.
    const std::string block(1 << 16, 'x');
    // This first write happens while the server is still up.
    ASSERT_EQ(f.Write(block.data(), block.size()), kDosOk);
    server.KillAll();
    const auto started = std::chrono::steady_clock::now();
    DosCode rc = kDosOk;
    // Up to 64 more blocks, 4 MiB in all, stopping at the first error; an error may only surface
    // when buffered data is flushed, so Close is tried when every write succeeded.
    for (int i = 0; i < 64 && rc == kDosOk; ++i) rc = f.Write(block.data(), block.size());
    if (rc == kDosOk) rc = f.Close();
    EXPECT_NE(rc, kDosOk);
    // Thirty seconds bounds the whole failing tail, the writes and the close included.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    // Releasing must still unmount a mount whose server is gone.
    m->ReleaseAll();
    EXPECT_FALSE(IsMountPoint(m->MountPointOf(Files())));
}

// The sshfs serving a mount point (found by its command line).
pid_t SshfsOf(const std::string& mountPoint) {
    // Scans every /proc entry; entries that are not processes have no cmdline, so the read gives
    // an empty string and they are passed over.
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(e.path() / "cmdline");
        // cmdline holds the arguments separated by NUL bytes, so a search for the mount point
        // works across them.
        std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // rfind with position 0 is a prefix test: only processes whose first argument starts with
        // sshfs match.
        if (args.rfind("sshfs", 0) == 0 && args.find(mountPoint) != std::string::npos)
            return static_cast<pid_t>(std::stoi(e.path().filename()));
    }
    // -1 when no sshfs names that mount point.
    return -1;
}

// Each case takes the mount away in its own way, a lazy unmount with fusermount3 or killing the
// sshfs process, and the next Create on R must mount again at the same place and write to the
// server.
TEST_F(RemoteMount, AMountGoneBehindOurBackIsMadeAgainAndItsEmptyFolderTakesNothing) {
    server.TrustHostKey();
    const struct {
        const char* what;
        std::function<void(const std::string&)> takeAway;
    } cases[] = {
        {"unmounted by hand",
         [](const std::string& mp) { ASSERT_EQ(std::system(("fusermount3 -u -z " + mp).c_str()), 0); }},
        {"sshfs ended", [](const std::string& mp) {
             const pid_t pid = SshfsOf(mp);
             // -1 means no sshfs was found for the mount point.
             ASSERT_GT(pid, 0);
             kill(pid, SIGKILL);
             // Up to 200 polls of 10 ms, about two seconds, until kill with signal 0 reports the
             // process gone.
             for (int i = 0; i < 200 && kill(pid, 0) == 0; ++i) usleep(10000);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = Mounts();
        Dos dos({{'C', runtime.path()}, {'R', "", server.Address(runtime / "files")}}, runtime.path());
        dos.SetDriveMounter(m.get());
        // DriveReady mounts R through the mounter, so the mount point exists before it is taken
        // away.
        ASSERT_TRUE(dos.DriveReady('R'));
        const std::string mountPoint = m->MountPointOf(Files());
        c.takeAway(mountPoint);
        DosFile f;
        // Create runs with the mount gone; the checks below show it was mounted again and the file
        // reached the server.
        ASSERT_EQ(dos.Create("R:\\LATER.TXT", 0, f), kDosOk);
        ASSERT_EQ(f.Close(), kDosOk);
        EXPECT_TRUE(runtime.Exists("files/LATER.TXT"));
        EXPECT_TRUE(IsMountPoint(mountPoint));
        m->ReleaseAll();
        EXPECT_FALSE(IsMountPoint(mountPoint));
        // The file must not sit in the bare mount point folder, which would mean it was written
        // there locally instead of through sshfs.
        EXPECT_FALSE(runtime.Exists("run/wyn/remote/" + mountPoint.substr(mountPoint.rfind('/') + 1) + "/LATER.TXT"));
        // Removed so the next case's Exists check cannot pass on this case's file.
        std::remove((runtime / "files/LATER.TXT").c_str());
    }
}

// ssh's password question in our box: only where a throw-away account may be
// made (as root in CI), since sshd checks passwords against the system's.
TEST_F(RemoteMount, APasswordIsAskedInOurBoxAndAWrongOneIsRefused) {
    const char* ci = std::getenv("CI");
    // Runs only as root with CI set and non-empty.
    if (geteuid() != 0 || !ci || !*ci) GTEST_SKIP() << "makes an account: only as root in CI";
    const std::string user = "wynsshpw";
    // Removes an account an earlier run may have left; its result is ignored.
    std::system(("userdel " + user + " >/dev/null 2>&1").c_str());
    // -M makes no home directory and chpasswd sets the password; any failure in the chain skips
    // the test.
    if (std::system(("useradd -M -d /tmp -s /bin/sh " + user + " >/dev/null 2>&1 && echo '" + user +
                     ":Right-Horse-42' | chpasswd").c_str()) != 0)
        GTEST_SKIP() << "cannot make an account";
    // The destructor deletes the account however the test ends, including after a failed ASSERT
    // returns from the function.
    struct AccountGone {
        std::string user;
        ~AccountGone() { std::system(("userdel " + user + " >/dev/null 2>&1").c_str()); }
    } gone{user};
    // The server is restarted so it accepts the new account.
    server.Stop();
    ASSERT_TRUE(server.Start(user));
    server.TrustHostKey();
    // The account reaches the folder through the test's own.
    chmod(runtime.path().c_str(), 0711);
    chmod((runtime / "files").c_str(), 0777);
    const RemoteAddress address = *ParseRemoteAddress(server.Address(runtime / "files", user));

    ScriptedPrompts wrong;
    // Three wrong answers; once they run out, AskSecret returns false.
    wrong.secrets = {"wrong", "wrong", "wrong"};
    auto m = Mounts();
    m->SetPrompts(&wrong);
    std::string root;
    EXPECT_NE(m->Mount('R', address, root), kDosOk);
    // At least one question was asked, and the first one names a password.
    ASSERT_FALSE(wrong.questions.empty());
    EXPECT_NE(wrong.questions[0].find("password"), std::string::npos) << wrong.questions[0];
    // The refused login ends in exactly one message.
    ASSERT_EQ(wrong.failures.size(), 1u);
    EXPECT_NE(wrong.failures[0].find("Permission denied"), std::string::npos) << wrong.failures[0];

    ScriptedPrompts right;
    right.secrets = {"Right-Horse-42"};
    // The same SshfsMounts is tried again with new prompts.
    m->SetPrompts(&right);
    ASSERT_EQ(m->Mount('R', address, root), kDosOk) << (right.failures.empty() ? "" : right.failures[0]);
    // Exactly one question, answered right on the first try.
    EXPECT_EQ(right.questions.size(), 1u);
    m->ReleaseAll();
    EXPECT_FALSE(IsMountPoint(root));
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
