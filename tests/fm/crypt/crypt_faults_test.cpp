// Every DOS call of an encryption and a decryption failed in turn: the user is
// told, no temporary file stays behind, and the data survives: either the source
// is exactly as it was, or (when it was already erased or partly wiped) the
// checked new copy is kept under the name the message gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "fm/crypt/crypt_job.h"
#include "fm/crypt/crypt_job_fixture.h"
#include "fm/crypt/crypt_probe.h"
#include "fm/crypt/test_bytes.h"

namespace wyn {
namespace {

using test::CryptJobFixture;

// Several transfer blocks, so a failure can come at the first, a middle and the last one.
const std::string kPlain = [] {
    const std::vector<uint8_t> v = test::TextBytes(50000);
    return std::string(v.begin(), v.end());
}();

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
};

class CryptFaults : public ::testing::TestWithParam<Scenario>, public CryptJobFixture {
protected:
    // The file as the job finds it: plain, or encrypted with the scenario's method.
    void Prepare() {
        for (const std::string& n : Names()) (void)std::filesystem::remove(dir / n);
        dir.WriteFile("f.txt", kPlain);
        if (!GetParam().encrypt) {
            ASSERT_EQ(Job(1, 1, GetParam().method)->EncryptFile(pw_, "F.TXT"), CryptFileResult::Done);
        }
        source_ = dir.ReadFile("f.txt");
        ui = {};
        dos->Faults().Reset();
    }
    CryptFileResult Run() {
        const Scenario& s = GetParam();
        auto job = Job(1, s.wipe, s.method);
        return s.encrypt ? job->EncryptFile(pw_, "F.TXT") : job->DecryptFile(pw_, "F.TXT");
    }
    // Whether a file in the folder holds the data in its new form (checked with no faults planned).
    bool HoldsNewForm(const std::string& name) {
        const std::string bytes = dir.ReadFile(name);
        if (!GetParam().encrypt) return bytes == kPlain;
        if (!IsEncryptedFile(*dos, "C:\\" + name)) return false;
        test::TempDir other;
        other.WriteFile("x.enc", bytes);
        Dos otherDos({{'C', other.path()}}, other.path());
        test::ScriptedOpUi quiet;
        DeleteProgress otherEraser(otherDos, quiet, 1, WipeMethod::None, false);
        CryptJob job(otherDos, quiet, otherEraser, 1, false);
        return job.DecryptFile(pw_, "X.ENC") == CryptFileResult::Done && other.ReadFile("x.enc") == kPlain;
    }

    const Password pw_{"Secret"};
    std::string source_;
};

TEST_P(CryptFaults, AFailureAtAnyCallLosesNothingAndLeavesNoTemporaryFile) {
    Prepare();
    ASSERT_EQ(Run(), CryptFileResult::Done);
    int counts[std::size(kCalls)];
    for (size_t k = 0; k < std::size(kCalls); ++k) counts[k] = dos->Faults().Calls(kCalls[k]);

    int fired = 0;
    for (size_t k = 0; k < std::size(kCalls); ++k) {
        for (int nth = 1; nth <= counts[k]; ++nth) {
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
            ASSERT_FALSE(ui.messages.empty()) << "the user was not told";
            if (r == CryptFileResult::LeftAlone) {
                EXPECT_EQ(names, std::vector<std::string>{"f.txt"});
                EXPECT_TRUE(dir.ReadFile("f.txt") == source_) << "the source changed";
                continue;
            }
            ASSERT_EQ(r, CryptFileResult::KeptAside);
            // The source is gone or partly wiped: the checked copy is what holds the data, under the told name.
            std::vector<std::string> kept;
            for (const std::string& n : names)
                if (n != "f.txt") kept.push_back(n);
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_TRUE(HoldsNewForm(kept[0]));
            EXPECT_NE(ui.messages.back().find(kept[0]), std::string::npos) << ui.messages.back();
            if (std::find(names.begin(), names.end(), "f.txt") != names.end() && GetParam().wipe == 1) {
                EXPECT_TRUE(dir.ReadFile("f.txt") == source_) << "an unwiped source changed";
            }
        }
    }
    EXPECT_GT(fired, 10);
}

INSTANTIATE_TEST_SUITE_P(Crypt, CryptFaults,
                         ::testing::Values(Scenario{"EncryptQuick", true, 1, 1},
                                           Scenario{"EncryptCompressWiped", true, 2, 2},
                                           Scenario{"DecryptQuick", false, 1, 1},
                                           Scenario{"DecryptCompressWiped", false, 2, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wyn
