// Every DOS call of an encryption and a decryption failed in turn, or the program
// stopped dead just before it: the user is told, no temporary file stays behind,
// and the file's name holds one whole version at every moment, the source as it
// was or the checked new copy; an original that could not be wiped stays under
// the private name the message gives.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fm/crypt/crypt_job.h"
#include "fm/crypt/crypt_job_fixture.h"
#include "fm/crypt/crypt_probe.h"
#include "fm/crypt/test_bytes.h"
#include "platform/dos/dos_temp_names.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::CryptJobFixture;

// What the file holds. Text compresses; noise is stored as Quick stores it
// even when compression is asked for; a file that gives compression up turns
// out not to compress only after its first blocks did, and is then stored
// afresh as Quick stores it.
enum class Data : uint8_t { Text, Noise, GivesCompressionUp };

std::string Text(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

// Several transfer blocks, so a failure can come at the first, a middle and the last one.
const std::string& Plain(Data d) {
    static const std::string text = Text(test::TextBytes(50000));
    static const std::string noise = Text(test::RandomBytes(50000));
    static const std::string givesUp =
        Text(test::Joined(test::SevenBitBytes(64 * 1024), test::RandomBytes(700 * 1024)));
    switch (d) {
        case Data::Text: return text;
        case Data::Noise: return noise;
        case Data::GivesCompressionUp: return givesUp;
    }
    return text;
}

constexpr DosCall kCalls[] = {DosCall::Open,   DosCall::Read,   DosCall::Write,  DosCall::Close, DosCall::Flush,
                              DosCall::Rename, DosCall::Delete, DosCall::SetAttr, DosCall::SetStamp,
                              DosCall::OpenDir};

const char* NameOf(DosCall c) {
    switch (c) {
        case DosCall::Open: return "open";
        case DosCall::Read: return "read";
        case DosCall::Write: return "write";
        case DosCall::Close: return "close";
        case DosCall::Flush: return "flush";
        case DosCall::Rename: return "rename";
        case DosCall::Delete: return "delete";
        case DosCall::MakeDir: return "mkdir";
        case DosCall::RemoveDir: return "rmdir";
        case DosCall::SetAttr: return "setattr";
        case DosCall::SetStamp: return "setstamp";
        case DosCall::OpenDir: return "opendir";
    }
    return "";
}

// A full disk where writing fails, a device error elsewhere.
int ErrnoFor(DosCall c) { return c == DosCall::Write || c == DosCall::Flush ? ENOSPC : EIO; }

struct Scenario {
    const char* name;
    bool encrypt;
    int method;  // 1 Quick, 2 Quick w/Compress
    uint8_t wipe;
    bool swaps = true;  // false: a file system that cannot swap two names
    Data data = Data::Text;
    // Where not 0, failures are tried only at the first two and the last this
    // many calls of each kind, and not retried: a long file's many reads and
    // writes of one kind differ only in where they fall.
    int lastCalls = 0;
};

class CryptFaults : public ::testing::TestWithParam<Scenario>, public CryptJobFixture {
protected:
    // The file as the job finds it: plain, or encrypted with the scenario's method.
    void Prepare() {
        for (const std::string& n : Names()) (void)std::filesystem::remove(dir / n);
        dir.WriteFile("f.txt", Plain(GetParam().data));
        if (!GetParam().encrypt) {
            ASSERT_EQ(Job(1, 1, GetParam().method)->EncryptFile(pw_, "F.TXT"), CryptFileResult::Done);
        }
        source_ = dir.ReadFile("f.txt");
        ui = {};
        dos->Faults().Reset();
        if (!GetParam().swaps) dos->Faults().PretendNoExchange();
    }
    CryptFileResult Run() {
        const Scenario& s = GetParam();
        auto job = Job(1, s.wipe, s.method);
        return s.encrypt ? job->EncryptFile(pw_, "F.TXT") : job->DecryptFile(pw_, "F.TXT");
    }
    // Whether a file in the folder holds the data in its new form (checked with no faults planned).
    bool HoldsNewForm(const std::string& name) { return IsNewForm(dir.ReadFile(name)); }
    bool IsNewForm(const std::string& bytes) {
        if (!GetParam().encrypt) return bytes == Plain(GetParam().data);
        test::TempDir other;
        other.WriteFile("x.enc", bytes);
        Dos otherDos({{'C', other.path()}}, other.path());
        test::ScriptedOpUi quiet;
        bool otherEraserStop = false;
        DeleteProgress otherEraser(otherDos, quiet, otherEraserStop, 1, WipeMethod::None, false);
        CryptJob job(otherDos, quiet, otherEraser, 1, false);
        return IsEncryptedFile(otherDos, "C:\\X.ENC") && job.DecryptFile(pw_, "X.ENC") == CryptFileResult::Done &&
               other.ReadFile("x.enc") == Plain(GetParam().data);
    }
    // Whether a name is one of the job's own: $WC?????.$_$ (a new copy), $WO?????.$_$ (an original set aside).
    static bool Private(const std::string& name) {
        return name.size() == 12 && (name.starts_with("$WC") || name.starts_with("$WO")) && name.ends_with(".$_$");
    }
    std::vector<std::string> Others(const std::vector<std::string>& names) {
        std::vector<std::string> others;
        for (const std::string& n : names)
            if (n != "f.txt") others.push_back(n);
        return others;
    }

    const Password pw_{"Secret"};
    std::string source_;
};

TEST_P(CryptFaults, AFailureAtAnyCallLosesNothingAndLeavesNoTemporaryFile) {
    Prepare();
    ASSERT_EQ(Run(), CryptFileResult::Done);
    if (GetParam().encrypt) {
        // The path the scenario is about was taken: only text is stored compressed.
        CryptHeader header;
        ASSERT_EQ(ReadCryptHeader(*dos, "C:\\F.TXT", header), kDosOk);
        EXPECT_EQ(header.Compressed(), GetParam().method == 2 && GetParam().data == Data::Text);
    }
    int counts[std::size(kCalls)];
    for (size_t k = 0; k < std::size(kCalls); ++k) counts[k] = dos->Faults().Calls(kCalls[k]);

    int fired = 0;
    for (size_t k = 0; k < std::size(kCalls); ++k) {
        for (int nth = 1; nth <= counts[k]; ++nth) {
            if (GetParam().lastCalls > 0 && nth > 2 && nth <= counts[k] - GetParam().lastCalls) continue;
            SCOPED_TRACE(testing::Message() << NameOf(kCalls[k]) << " #" << nth);
            Prepare();
            dos->Faults().FailNth(kCalls[k], nth, ErrnoFor(kCalls[k]));
            const CryptFileResult r = Run();
            if (!dos->Faults().Fired()) continue;
            ++fired;
            dos->Faults().Reset();
            const std::vector<std::string> names = Names();
            if (r == CryptFileResult::Done) {
                // The failed call did not matter (closing the source it had read, say).
                EXPECT_EQ(names, std::vector<std::string>{"f.txt"});
                EXPECT_TRUE(HoldsNewForm("f.txt"));
                continue;
            }
            ASSERT_FALSE(ui.messages.empty() && ui.failures.empty()) << "the user was not told";
            if (r == CryptFileResult::LeftAlone) {
                EXPECT_EQ(names, std::vector<std::string>{"f.txt"});
                EXPECT_TRUE(dir.ReadFile("f.txt") == source_) << "the source changed";
                // Asked, the user may try again: the fault has cleared, and the file is treated whole.
                // (Tried on the short files: a retry is the same whatever the file holds.)
                if (ui.failures.empty() || GetParam().lastCalls > 0) continue;
                Prepare();
                dos->Faults().FailNth(kCalls[k], nth, ErrnoFor(kCalls[k]));
                ui.failAnswers = {FailAnswer::Retry};
                EXPECT_EQ(Run(), CryptFileResult::Done) << "after Retry";
                dos->Faults().Reset();
                EXPECT_EQ(Names(), std::vector<std::string>{"f.txt"});
                EXPECT_TRUE(HoldsNewForm("f.txt"));
                continue;
            }
            // The name holds the checked copy; the original, perhaps partly wiped,
            // is kept under the private name the message gives.
            ASSERT_EQ(r, CryptFileResult::OriginalKept);
            EXPECT_TRUE(HoldsNewForm("f.txt"));
            const std::vector<std::string> kept = Others(names);
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_TRUE(Private(kept[0])) << kept[0];
            EXPECT_NE(ui.messages.back().find(kept[0]), std::string::npos) << ui.messages.back();
            if (GetParam().wipe == 1) {
                EXPECT_TRUE(dir.ReadFile(kept[0]) == source_) << "an unwiped original changed";
            }
        }
    }
    EXPECT_GT(fired, 10);
}

// What a kill just before each call would leave: the folder as it is then.
struct Moment {
    std::string call;
    std::optional<std::string> named;  // f.txt's bytes, none while the name is free
    std::vector<std::pair<std::string, std::string>> others;
};

TEST_P(CryptFaults, AStopAtAnyMomentLeavesTheNameHoldingOneWholeVersion) {
    // On a file system without the swap of names, the copy is renamed in after the original stepped aside.
    const bool swaps = GetParam().swaps;
    Prepare();
    std::vector<Moment> moments;
    dos->Faults().Watch([&](DosCall c) {
        Moment m{NameOf(c), std::nullopt, {}};
        for (const std::string& n : Names()) {
            if (n == "f.txt") m.named = dir.ReadFile(n);
            else m.others.emplace_back(n, dir.ReadFile(n));
        }
        moments.push_back(std::move(m));
    });
    ASSERT_EQ(Run(), CryptFileResult::Done);
    dos->Faults().Reset();
    EXPECT_EQ(Names(), std::vector<std::string>{"f.txt"});
    EXPECT_TRUE(HoldsNewForm("f.txt"));
    ASSERT_GT(moments.size(), 10u);
    bool sawNew = false;
    for (size_t i = 0; i < moments.size(); ++i) {
        const Moment& m = moments[i];
        SCOPED_TRACE(testing::Message() << "before call " << i << " (" << m.call << ")");
        for (const auto& [n, bytes] : m.others) EXPECT_TRUE(Private(n)) << n;
        if (m.named) {
            const bool old = *m.named == source_;
            const bool now = !old && IsNewForm(*m.named);
            EXPECT_TRUE(old || now) << "the name holds neither version whole";
            EXPECT_FALSE(old && sawNew) << "the name went back to the old version";
            sawNew = sawNew || now;
            continue;
        }
        // Only without a swap is the name ever free, and then both versions are whole beside it.
        EXPECT_FALSE(swaps) << "the name stood free";
        bool original = false, copy = false;
        for (const auto& [n, bytes] : m.others) {
            original = original || (n.starts_with("$WO") && bytes == source_);
            copy = copy || (n.starts_with("$WC") && IsNewForm(bytes));
        }
        EXPECT_TRUE(original && copy);
    }
    EXPECT_TRUE(sawNew);
}

// What a kill at any moment left, met by the next job in that folder: a copy
// that was never finished goes, an original set aside is finished only when
// the name holds its whole new version, and anything else is kept and named;
// the name itself is never touched.
TEST_P(CryptFaults, TheNextJobFinishesOrNamesWhatAStopLeft) {
    Prepare();
    struct Left {
        std::string name, bytes, mark, ours;  // ours: the private mark a file of ours carries
        mode_t mode = 0;
    };
    struct Kill {
        std::optional<std::string> named;
        std::vector<Left> others;
    };
    std::vector<Kill> kills;
    dos->Faults().Watch([&](DosCall) {
        Kill k;
        for (const std::string& n : Names()) {
            if (n == "f.txt") {
                k.named = dir.ReadFile(n);
                continue;
            }
            Left l{n, dir.ReadFile(n), {}, {}, 0};
            char mark[512];
            const ssize_t got = lgetxattr((dir / n).c_str(), "user.WynFM.aside", mark, sizeof mark);
            if (got > 0) l.mark.assign(mark, static_cast<size_t>(got));
            const ssize_t own = lgetxattr((dir / n).c_str(), std::string(kDosTempMarkXattr).c_str(), mark, sizeof mark);
            if (own > 0) l.ours.assign(mark, static_cast<size_t>(own));
            struct stat st {};
            if (lstat((dir / n).c_str(), &st) == 0) l.mode = st.st_mode & 07777;
            k.others.push_back(std::move(l));
        }
        if (!k.others.empty()) kills.push_back(std::move(k));
    });
    ASSERT_EQ(Run(), CryptFileResult::Done);
    dos->Faults().Reset();
    ASSERT_FALSE(kills.empty());
    int finished = 0, named = 0;
    for (size_t i = 0; i < kills.size(); ++i) {
        const Kill& k = kills[i];
        SCOPED_TRACE(testing::Message() << "killed at moment " << i);
        for (const std::string& n : Names()) std::filesystem::remove(dir / n);
        if (k.named) dir.WriteFile("f.txt", *k.named);
        for (const Left& l : k.others) {
            dir.WriteFile(l.name, l.bytes);
            ASSERT_EQ(chmod((dir / l.name).c_str(), l.mode), 0);
            if (!l.mark.empty()) {
                ASSERT_EQ(lsetxattr((dir / l.name).c_str(), "user.WynFM.aside", l.mark.data(), l.mark.size(), 0), 0);
            }
            if (!l.ours.empty()) {
                ASSERT_EQ(lsetxattr((dir / l.name).c_str(), std::string(kDosTempMarkXattr).c_str(), l.ours.data(),
                                    l.ours.size(), 0),
                          0);
            }
        }
        dir.WriteFile("g.txt", "another file");
        ui = {};
        ASSERT_EQ(Job(1, GetParam().wipe, GetParam().method)->EncryptFile(pw_, "G.TXT"), CryptFileResult::Done);
        const std::vector<std::string> names = Names();
        EXPECT_EQ(std::count(names.begin(), names.end(), "f.txt"), k.named ? 1 : 0);
        if (k.named) {
            EXPECT_TRUE(dir.ReadFile("f.txt") == *k.named) << "the name was touched";
        }
        for (const Left& l : k.others) {
            if (std::filesystem::exists(dir / l.name)) {
                EXPECT_TRUE(std::any_of(ui.messages.begin(), ui.messages.end(),
                                        [&](const std::string& m) { return m.find(l.name) != std::string::npos; }))
                    << l.name << " was kept without a word";
                ++named;
                continue;
            }
            const bool unfinishedCopy = l.name.starts_with("$WC") && !l.ours.empty() && l.mark.empty();
            const bool finishedOriginal = !l.mark.empty() && k.named && IsNewForm(*k.named);
            EXPECT_TRUE(unfinishedCopy || finishedOriginal) << l.name << " went";
            finished += finishedOriginal;
        }
    }
    // Both ways were taken: some original was finished, and where two names
    // cannot be swapped something in doubt was named (elsewhere a copy of ours
    // carries its mark in whatever mode it reached, and goes).
    EXPECT_GT(finished, 0);
    if (!GetParam().swaps) {
        EXPECT_GT(named, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Crypt, CryptFaults,
                         ::testing::Values(Scenario{"EncryptQuick", true, 1, 1},
                                           Scenario{"EncryptCompressWiped", true, 2, 2},
                                           Scenario{"DecryptQuick", false, 1, 1},
                                           Scenario{"DecryptCompressWiped", false, 2, 2},
                                           Scenario{"EncryptWithoutSwaps", true, 1, 2, false},
                                           Scenario{"DecryptWithoutSwaps", false, 2, 1, false},
                                           Scenario{"EncryptCompressNoise", true, 2, 2, true, Data::Noise},
                                           Scenario{"EncryptCompressGivenUp", true, 2, 1, true,
                                                    Data::GivesCompressionUp, 6}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wyn
