// Copy Tree with several files copied side by side, as on a remote drive (here
// asked for on local folders): the same copy as one file at a time, a failure
// at any file-system call of any thread loses nothing and leaves no private
// name, Retry completes the copy, and Esc while files are in hand leaves only
// whole files.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "fm/file_services/descriptions.h"
#include "fm/operations/copy_fixture.h"
#include "fm/operations/copy_tree.h"
#include "platform/dos/dos_temp_names.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::CopyFixture;
using test::TreeSnapshot;

const TreeServices kPlainTree{[](const std::string&) {}, [](const std::string&) {},
                              [](const std::string&) { return TreeCount{}; }, {}};


// A tree of files in two levels with a read-only file and a link; the full
// one has a dozen files, a larger one and a description (whose lines are
// written through the safe writer: slow enough to leave out where the tree
// is copied a hundred times).
void MakeTree(CopyFixture& f, bool full = true) {
    f.tmp.MakeDir("src/TREE/A");
    f.tmp.MakeDir("src/TREE/B");
    for (int i = 0; i < (full ? 5 : 2); ++i) {
        f.tmp.WriteFile("src/TREE/A/a" + std::to_string(i) + ".txt", std::string(1000 + i * 777, char('a' + i)));
        if (full || i == 0) f.tmp.WriteFile("src/TREE/B/b" + std::to_string(i) + ".txt", std::string(50 + i, char('k' + i)));
    }
    f.tmp.WriteFile("src/TREE/ro.txt", "read-only");
    EXPECT_EQ(f.dos.SetAttr("C:\\SRC\\TREE\\RO.TXT", kAttrReadOnly), kDosOk);
    EXPECT_EQ(symlink("a0.txt", (f.tmp / "src/TREE/A/link").c_str()), 0);
    if (!full) return;
    f.tmp.WriteFile("src/TREE/big.dat", std::string(300000, 'z'));
    EXPECT_EQ(SetDescription(f.dos, "C:\\SRC\\TREE\\A\\A3.TXT", "third"), kDosOk);
}

// Copy Tree of C:\SRC\TREE into C:\DST with `side` files at once, through ctx.
void CopyTree(OpContext& ctx, int side) {
    CopyRun run(ctx);
    run.Start();
    run.parallelFiles = side;
    IgnoreError(CopyTreeLevel(run, kPlainTree, false, "C:\\SRC\\TREE", "C:\\DST"));  // a copy: the source stays
}

// What the copy left: the source as it was, and below the target only whole
// copies of source files (or directories), never a private name.
void ExpectNothingLost(const CopyFixture& f, const std::map<std::string, std::string>& source) {
    EXPECT_EQ(TreeSnapshot(f.tmp / "src/TREE"), source);
    for (const auto& [rel, content] : TreeSnapshot(f.tmp / "dst/TREE")) {
        EXPECT_FALSE(DosTempKindOf(std::filesystem::path(rel).filename().string())) << rel;
        if (rel.ends_with("/") || rel == "DESCRIPT.ION" || rel == "A/DESCRIPT.ION") continue;
        const auto it = source.find(rel);
        ASSERT_NE(it, source.end()) << rel;
        EXPECT_EQ(content.size(), it->second.size()) << rel;
        EXPECT_TRUE(content == it->second) << rel;
    }
}

TEST(CopySideBySide, GivesTheCopyThatOneFileAtATimeGives) {
    for (const int side : {1, 4}) {
        SCOPED_TRACE(std::to_string(side) + " at once");
        CopyFixture f;
        MakeTree(f);
        // One target there already: asked about, the others are new. The
        // description file is met after a file wrote its line there.
        f.tmp.MakeDir("dst/TREE/B");
        f.tmp.WriteFile("dst/TREE/B/b2.txt", "old");
        const auto before = TreeSnapshot(f.tmp / "src/TREE");
        f.ui.answers = {OpAnswer::Yes, OpAnswer::Yes};
        CopyTree(f.ctx, side);
        EXPECT_TRUE(TreeSnapshot(f.tmp / "dst/TREE") == before);
        EXPECT_TRUE(TreeSnapshot(f.tmp / "src/TREE") == before);
        EXPECT_EQ(f.ui.questions.size(), 2u) << testing::PrintToString(f.ui.questions);
        EXPECT_TRUE(f.ui.failures.empty()) << testing::PrintToString(f.ui.failures);
        EXPECT_EQ(GetDescription(f.dos, "C:\\DST\\TREE\\A\\A3.TXT"), "third");
        uint8_t attr = 0;
        ASSERT_EQ(f.dos.GetAttr("C:\\DST\\TREE\\RO.TXT", attr), kDosOk);
        EXPECT_TRUE(attr & kAttrReadOnly);
        struct stat a {}, b {};
        ASSERT_EQ(stat((f.tmp / "src/TREE/A/a4.txt").c_str(), &a), 0);
        ASSERT_EQ(stat((f.tmp / "dst/TREE/A/a4.txt").c_str(), &b), 0);
        EXPECT_EQ(a.st_mtim.tv_sec, b.st_mtim.tv_sec);
        EXPECT_EQ(a.st_mtim.tv_nsec, b.st_mtim.tv_nsec);
        EXPECT_FALSE(f.abortRequested);
    }
}

// Every call of every kind made to fail once, on whichever thread meets it:
// answered Skip, the rest of the tree goes and nothing is lost; answered
// Retry, the copy is complete.
TEST(CopySideBySide, AFailureAtAnyCallLosesNothingAndRetryCompletesTheCopy) {
    std::array<int, kDosCallKinds> counts{};
    {
        CopyFixture f;
        MakeTree(f, false);
        f.dos.Faults().Reset();
        CopyTree(f.ctx, 4);
        for (size_t k = 0; k < kDosCallKinds; ++k) counts[k] = f.dos.Faults().Calls(static_cast<DosCall>(k));
    }
    for (const FailAnswer answer : {FailAnswer::Skip, FailAnswer::Retry}) {
        for (size_t k = 0; k < kDosCallKinds; ++k) {
            for (int n = 1; n <= counts[k]; ++n) {
                SCOPED_TRACE(std::string(answer == FailAnswer::Skip ? "skip" : "retry") + ", call kind " +
                             std::to_string(k) + " #" + std::to_string(n));
                CopyFixture f;
                MakeTree(f, false);
                const auto before = TreeSnapshot(f.tmp / "src/TREE");
                f.dos.Faults().Reset();
                const DosCall call = static_cast<DosCall>(k);
                f.dos.Faults().FailNth(call, n, call == DosCall::Write ? ENOSPC : EIO);
                f.ui.failAnswers = {answer};
                CopyTree(f.ctx, 4);
                ExpectNothingLost(f, before);
                if (answer == FailAnswer::Retry) {
                    EXPECT_EQ(TreeSnapshot(f.tmp / "dst/TREE"), before);
                }
                EXPECT_LE(f.ui.failures.size(), 1u) << testing::PrintToString(f.ui.failures);
            }
        }
    }
}

// Esc pressed while a thread is half-way through a file, answered Yes: the
// files in hand stop where they are and go, the copy ends, what is there is whole.
class EscMidFileUi final : public test::ScriptedOpUi {
public:
    std::atomic<bool> esc{false}, answered{false};
    uint8_t PollKey() override { return esc.exchange(false) ? 27 : 0; }
    uint8_t Ask(const Question& q) override {
        const uint8_t a = ScriptedOpUi::Ask(q);
        answered = true;
        return a;
    }
};

TEST(CopySideBySide, EscWhileFilesAreInHandLeavesOnlyWholeFiles) {
    for (const int nth : {1, 4, 9}) {
        SCOPED_TRACE("at write #" + std::to_string(nth));
        CopyFixture f;
        MakeTree(f);
        const auto before = TreeSnapshot(f.tmp / "src/TREE");
        EscMidFileUi ui;
        ui.answers = {OpAnswer::Yes, OpAnswer::Yes};  // the abort, and the description file met after a line
        OpContext ctx{f.dos, f.config, f.session, f.left, f.right, f.abortRequested, ui};
        f.dos.Faults().Reset();
        // The thread writing holds on until the question is answered (or 5 s pass);
        // a write of the operation's own thread (a description line) only presses Esc.
        const std::thread::id main = std::this_thread::get_id();
        f.dos.Faults().BeforeNth(DosCall::Write, nth, [&ui, main] {
            ui.esc = true;
            if (std::this_thread::get_id() == main) return;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!ui.answered && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        });
        CopyTree(ctx, 4);
        EXPECT_TRUE(ui.answered);
        ExpectNothingLost(f, before);
        EXPECT_LT(TreeSnapshot(f.tmp / "dst/TREE").size(), before.size());
        EXPECT_TRUE(ui.failures.empty()) << testing::PrintToString(ui.failures);
    }
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
