// Every file-system call of a copy, an overwrite and a move failed in turn:
// the source keeps its bytes and name, a target is either absent (or the old
// one) or complete, no temporary file stays, and a failure is reported.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "fm/operations/copy_commands.h"
#include "fm/operations/copy_fixture.h"
#include "fm/file_services/descriptions.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::CopyFixture;

// A folder on another file system (tmpfs), for moves that cannot rename.
class OtherFileSystemDir {
public:
    OtherFileSystemDir() {
        char tmpl[] = "/dev/shm/wyncopy.XXXXXX";
        if (mkdtemp(tmpl)) path_ = tmpl;
    }
    ~OtherFileSystemDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // Empty when there is no such folder or it is on the same file system as `than`.
    std::string PathIfOther(const std::string& than) const {
        struct stat a {}, b {};
        if (path_.empty() || stat(path_.c_str(), &a) != 0 || stat(than.c_str(), &b) != 0 || a.st_dev == b.st_dev)
            return {};
        return path_;
    }

private:
    std::string path_;
};

const std::string kNew(300 * 1024, 'n');  // more than one buffer of the fallback loop
const std::string kOld = "old contents";

// OverwriteShared: the old target has a second name elsewhere, so it is written in place.
enum class Op { Copy, Overwrite, OverwriteShared, Move, MoveOver, MoveAcross };

const char* NameOf(Op op) {
    switch (op) {
        case Op::Copy: return "copy";
        case Op::Overwrite: return "overwrite";
        case Op::OverwriteShared: return "overwrite a file with two names";
        case Op::Move: return "move";
        case Op::MoveOver: return "move over";
        case Op::MoveAcross: return "move across";
    }
    return "";
}

struct Outcome {
    std::string source;  // "" when gone
    std::string target;  // "" when absent
    std::vector<std::string> targetFolder;
    std::vector<std::string> messages;
    std::string targetDescription;
    std::string sourceDescription;
    std::string otherName;  // the old target's second name (OverwriteShared)
};

// Runs one operation, with a planned failure when `call` is given.
Outcome RunOp(Op op, const std::string& otherFs, std::optional<DosCall> call = {}, int nth = 0, int* counts = nullptr,
              int err = 0) {
    CopyFixture f;
    std::string dstDir = "C:\\DST";
    std::string dstHost = f.tmp / "dst";
    std::optional<Dos> across;
    if (op == Op::MoveAcross) {
        across.emplace(std::vector<Dos::Drive>{{'C', f.tmp.path()}, {'D', otherFs}}, f.tmp.path());
        dstDir = "D:\\";
        dstHost = otherFs;
        for (const auto& e : std::filesystem::directory_iterator(otherFs)) std::filesystem::remove_all(e.path());
    }
    Dos& dos = across ? *across : f.dos;
    OpContext ctx{dos, f.config, f.session, f.left, f.right, f.abortRequested, f.ui};
    f.tmp.WriteFile("src/a.txt", kNew);
    EXPECT_EQ(SetDescription(dos, "C:\\SRC\\A.TXT", "the file"), kDosOk);
    if (op == Op::Overwrite || op == Op::OverwriteShared || op == Op::MoveOver) {
        f.tmp.WriteFile("dst/a.txt", kOld);
        f.ui.answers = {OpAnswer::Yes};
    }
    if (op == Op::OverwriteShared) {
        f.tmp.MakeDir("other");
        EXPECT_EQ(link((f.tmp / "dst/a.txt").c_str(), (f.tmp / "other/b.txt").c_str()), 0);
    }
    {
        ReadOptions o;
        ReadDirectoryPanel(dos, f.left, o);
    }
    f.Highlight("a.txt");
    f.dialogs.destination = dstDir;
    dos.Faults().Reset();
    if (call) dos.Faults().FailNth(*call, nth, err != 0 ? err : *call == DosCall::Write ? ENOSPC : EIO);
    if (op == Op::Copy || op == Op::Overwrite || op == Op::OverwriteShared)
        CopyFiles(ctx, f.dialogs);
    else
        RenameMoveFiles(ctx, f.dialogs);
    if (counts)
        for (size_t k = 0; k < kDosCallKinds; ++k) counts[k] = dos.Faults().Calls(static_cast<DosCall>(k));
    dos.Faults().Reset();

    Outcome out;
    if (f.tmp.Exists("src/a.txt")) out.source = f.tmp.ReadFile("src/a.txt");
    const std::string target = dstHost + "/a.txt";
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0) {
        std::ifstream in(target, std::ios::binary);
        out.target.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const auto& e : std::filesystem::directory_iterator(dstHost)) out.targetFolder.push_back(e.path().filename());
    // Told either way: a plain message or the failure question.
    out.messages = f.ui.messages;
    out.messages.insert(out.messages.end(), f.ui.failures.begin(), f.ui.failures.end());
    out.targetDescription = GetDescription(dos, dstDir + (dstDir.back() == '\\' ? "" : "\\") + "A.TXT");
    out.sourceDescription = GetDescription(dos, "C:\\SRC\\A.TXT");
    if (op == Op::OverwriteShared) out.otherName = f.tmp.ReadFile("other/b.txt");
    return out;
}

TEST(CopyFaults, NoFailureAnywhereLosesOrCutsAFile) {
    OtherFileSystemDir shm;
    test::TempDir probe;
    const std::string otherFs = shm.PathIfOther(probe.path());
    for (Op op : {Op::Copy, Op::Overwrite, Op::OverwriteShared, Op::Move, Op::MoveOver, Op::MoveAcross}) {
        if (op == Op::MoveAcross && otherFs.empty()) continue;  // no second file system here
        int counts[kDosCallKinds] = {};
        const Outcome clean = RunOp(op, otherFs, {}, 0, counts);
        const bool move = op != Op::Copy && op != Op::Overwrite && op != Op::OverwriteShared;
        ASSERT_TRUE(clean.messages.empty()) << NameOf(op);
        ASSERT_EQ(clean.target, kNew) << NameOf(op);
        EXPECT_EQ(clean.targetDescription, "the file") << NameOf(op);
        EXPECT_EQ(clean.source.empty(), move) << NameOf(op);
        if (op == Op::MoveAcross) {
            EXPECT_GT(counts[static_cast<size_t>(DosCall::Flush)], 0) << "a move makes its copy durable";
        }

        for (size_t k = 0; k < kDosCallKinds; ++k) {
            for (int n = 1; n <= counts[k]; ++n) {
                const DosCall call = static_cast<DosCall>(k);
                const Outcome o = RunOp(op, otherFs, call, n);
                const std::string where = std::string(NameOf(op)) + ", call kind " + std::to_string(k) + " #" +
                                          std::to_string(n);
                const bool moved = o.source.empty();
                // The file is somewhere whole: at the source, or (moved) at the target.
                if (moved) {
                    EXPECT_TRUE(move) << where;
                    EXPECT_EQ(o.target, kNew) << where;
                } else {
                    EXPECT_EQ(o.source, kNew) << where;
                }
                // A target is old, absent or whole: never cut.
                const bool oldTarget = op == Op::Overwrite || op == Op::OverwriteShared || op == Op::MoveOver;
                EXPECT_TRUE(o.target == kNew || o.target == (oldTarget ? kOld : "")) << where << ": " << o.target.size();
                // Both names of a shared target show one whole version.
                if (op == Op::OverwriteShared) {
                    EXPECT_EQ(o.otherName, o.target) << where;
                }
                for (const std::string& name : o.targetFolder)
                    EXPECT_TRUE(name == "a.txt" || name == "DESCRIPT.ION" || name == "descript.ion") << where << ": " << name;
                // A file that did not get there was reported.
                if (o.target != kNew) {
                    EXPECT_FALSE(o.messages.empty()) << where;
                }
                // A description is never lost with its file.
                if (moved) {
                    EXPECT_EQ(o.targetDescription.empty() ? o.sourceDescription : o.targetDescription, "the file")
                        << where;
                }
            }
        }
    }
}

// A move copies only when the rename says the target is on another file system;
// a rename refused for any other reason leaves both places as they were and
// says why, where a copy would have left the file twice or failed half-way.
TEST(CopyFaults, AMoveCopiesOnlyWhenTheRenameCrossesFileSystems) {
    struct Case {
        const char* name;
        int err;
        const char* message;  // "" when the move goes through as a copy
    };
    const Case cases[] = {
        {"no right", EACCES, "Unable to move file|C:\\SRC\\a.txt"},
        {"not permitted", EPERM, "Unable to move file|C:\\SRC\\a.txt"},
        {"busy", EBUSY, "Unable to move file|C:\\SRC\\a.txt"},
        {"read-only file system", EROFS, "Unable to move file|C:\\SRC\\a.txt"},
        {"another file system", EXDEV, ""},
    };
    for (Op op : {Op::Move, Op::MoveOver}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(NameOf(op)) + ", " + c.name);
            const Outcome o = RunOp(op, "", DosCall::Rename, 1, nullptr, c.err);
            if (*c.message == '\0') {
                EXPECT_TRUE(o.messages.empty());
                EXPECT_EQ(o.source, "");
                EXPECT_EQ(o.target, kNew);
                EXPECT_EQ(o.targetDescription, "the file");
                continue;
            }
            EXPECT_EQ(o.source, kNew);
            EXPECT_EQ(o.target, op == Op::MoveOver ? kOld : "");
            EXPECT_EQ(o.sourceDescription, "the file");
            ASSERT_EQ(o.messages.size(), 1u);
            EXPECT_EQ(o.messages[0].rfind(c.message, 0), 0u) << o.messages[0];
        }
    }
}

}  // namespace
}  // namespace wyn
