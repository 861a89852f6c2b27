/*
 * Runs CryptJob end to end on a temporary drive C: and checks the results. It checks each file's
 * header, contents, stamp, attributes and permission bits, what the user was told, and that the
 * folder ends with only the expected names. Every Job() call also replaces the fixture's
 * RecordingEraser, so eraser->calls holds only the latest job's erases. Faults and hooks are
 * planned through dos->Faults() (FailNth, BeforeNth, Watch, PretendNoExchange). They are cleared
 * with Reset before the folder is inspected through dos, so the checks themselves meet no planned
 * fault or hook.
 */
#include "fm/crypt/crypt_job.h"

#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/crc32.h"
#include "fm/crypt/cipher.h"
#include "fm/crypt/crypt_constants.h"
#include "fm/crypt/crypt_job_fixture.h"
#include "fm/crypt/crypt_probe.h"
#include "fm/crypt/test_bytes.h"
#include "platform/dos/dos_temp_names.h"
#include "support/file_size_limit.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::CryptJobFixture;

// Copies bytes into a std::string, so file contents can be compared with == and written with
// WriteFile.
std::string Text(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }
// Views a string's bytes as unsigned bytes for Crc32Update, without copying them.
std::span<const uint8_t> Span(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Bytes 100..134 of an encrypted file, deciphered with the fixed header key.
std::string DecipheredFields(const std::string& file) {
    // Works on a copy of the part after the banner; the file string passed in stays as read.
    std::string fields = file.substr(kCryptBannerSize, kCryptHeaderSize - kCryptBannerSize);
    CipherKey key;
    SetupKey(std::string_view(reinterpret_cast<const char*>(crypt::kHeaderKey.data()), crypt::kHeaderKey.size()), key);
    ApplyCipher(key, std::span(reinterpret_cast<uint8_t*>(fields.data()), fields.size()));
    return fields;
}

// Each test gets its own temporary folder, Dos, scripted UI and eraser from CryptJobFixture.
class CryptJobTest : public ::testing::Test, public CryptJobFixture {};

// What the user was told: the messages, then the failure questions without
// their reason line.
std::vector<std::string> Told(const test::ScriptedOpUi& ui) {
    std::vector<std::string> out = ui.messages;
    // A failure question is recorded with its reason as the last '|' part, and rfind cuts that
    // part off. For example, "File changed while it was read:|C:\\F.DAT|File left
    // unchanged.|Changed while it was copied" keeps its first three parts. A failure with no '|'
    // would be kept whole, because substr(0, npos) takes everything.
    for (const std::string& f : ui.failures) out.push_back(f.substr(0, f.rfind('|')));
    return out;
}

TEST_F(CryptJobTest, RoundTripsKeepContentsStampAndAttributes) {
    struct Case {
        const char* name;
        std::string bytes;
        bool compresses;  // with Quick w/Compress, stored compressed
    };
    // Lengths 10239, 10240 and 10241 sit on each side of 10240. Random and all-byte-value data are
    // expected to be stored as Quick even under method 2.
    const Case cases[] = {
        {"empty", "", false},
        {"one byte", "x", false},
        {"10239", Text(test::TextBytes(10239)), true},
        {"10240", Text(test::TextBytes(10240)), true},
        {"10241", Text(test::TextBytes(10241)), true},
        {"1 MiB random", Text(test::RandomBytes(1 << 20)), false},
        {"1 MiB text", Text(test::TextBytes(1 << 20)), true},
        {"00-FF", Text(test::AllByteValues()), false},
    };
    // One fixed stamp is set on every plain file, so the header and the decrypted file can both be
    // compared with it.
    const DosStamp stamp{0x5A8C, 0x6000};
    for (int method : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", method " << method);
            dir.WriteFile("plain.dat", c.bytes);
            ASSERT_EQ(dos->SetStamp("C:\\PLAIN.DAT", stamp), kDosOk);
            // Hidden and Archive are set before encrypting, so both the header's attr and the
            // restored entry must carry them.
            ASSERT_EQ(dos->SetAttr("C:\\PLAIN.DAT", kAttrHidden | kAttrArchive), kDosOk);

            ASSERT_EQ(Job(1, 1, method)->EncryptFile(Password("Secret"), "PLAIN.DAT"), CryptFileResult::Done);
            const std::string enc = dir.ReadFile("plain.dat");
            ASSERT_GE(enc.size(), kCryptHeaderSize);
            const CryptHeader h = DecodeCryptHeader(std::span<const uint8_t, kCryptHeaderSize>(
                reinterpret_cast<const uint8_t*>(enc.data()), kCryptHeaderSize));
            EXPECT_TRUE(h.Recognised());
            // Under method 2 the header says compressed only for data that compresses; method 1
            // always records Quick.
            EXPECT_EQ(h.method, method == 2 && c.compresses ? kMethodCompress : kMethodQuick);
            EXPECT_EQ(h.plainSize, c.bytes.size());
            EXPECT_EQ(h.plainCrc, Crc32Update(Span(c.bytes), 0xFFFFFFFFu));
            // plainCrc covers the plain bytes and storedCrc everything after the header; both
            // start from 0xFFFFFFFF.
            EXPECT_EQ(h.storedCrc, Crc32Update(Span(enc).subspan(kCryptHeaderSize), 0xFFFFFFFFu));
            // The file's length is the header plus DataBytes, with nothing before or after.
            EXPECT_EQ(enc.size(), kCryptHeaderSize + h.DataBytes());
            EXPECT_EQ(h.stamp, stamp);
            EXPECT_EQ(h.attr, kAttrHidden | kAttrArchive);
            // Four fixed bytes at offset 15 of the deciphered fields must be the same for every
            // content and method.
            EXPECT_EQ(DecipheredFields(enc).substr(15, 4), std::string("\x05\x00\x05\x00", 4));
            EXPECT_TRUE(IsEncryptedFile(*dos, "C:\\PLAIN.DAT"));
            // Both probes read the file directly, with no job involved.
            EXPECT_TRUE(PasswordMatches(*dos, "Secret", "C:\\PLAIN.DAT"));

            // Decryption runs with the default job whatever method encrypted the file, so
            // decryption follows the header, not SetMethod.
            ASSERT_EQ(Job()->DecryptFile(Password("Secret"), "PLAIN.DAT"), CryptFileResult::Done);
            EXPECT_TRUE(dir.ReadFile("plain.dat") == c.bytes);
            DosDirEntry e;
            ASSERT_EQ(dos->GetEntry("C:\\PLAIN.DAT", e), kDosOk);
            EXPECT_EQ(e.stamp, stamp);
            EXPECT_EQ(e.attr, kAttrHidden | kAttrArchive);
            // Only the one name is left, so no $WC copy or $WO original stayed behind.
            EXPECT_EQ(Names(), std::vector<std::string>{"plain.dat"});
            EXPECT_TRUE(ui.messages.empty());
            // Clears Hidden so the next case starts from an entry that carries Archive only.
            ASSERT_EQ(dos->SetAttr("C:\\PLAIN.DAT", kAttrArchive), kDosOk);
        }
    }
}

// Handles of the process that still hold a file whose name is gone.
int HandlesOfErasedFiles() {
    int n = 0;
    // Each /proc/self/fd entry is a link to the file the descriptor holds. On Linux a file with no
    // name left reads as its old path followed by " (deleted)".
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // The error_code form returns an empty path instead of throwing when a descriptor closes
        // between listing and reading.
        if (std::filesystem::read_symlink(e.path(), ec).string().ends_with(" (deleted)")) ++n;
    }
    return n;
}

// A big original's last handle is closed on a helper thread once its name is
// erased: both ways the job ends with the one new file, and soon no handle
// holds an erased file (its blocks go back to the file system).
TEST_F(CryptJobTest, ABigOriginalIsLetGoOf) {
    // 9u << 20 is 9,437,184 random bytes, enough to count as a big original.
    const std::vector<uint8_t> plain = test::RandomBytes(9u << 20);
    dir.WriteFile("big.dat", Text(plain));
    ASSERT_EQ(HandlesOfErasedFiles(), 0);
    ASSERT_EQ(Job()->EncryptFile(Password("Secret"), "BIG.DAT"), CryptFileResult::Done);
    ASSERT_EQ(Job()->DecryptFile(Password("Secret"), "BIG.DAT"), CryptFileResult::Done);
    EXPECT_EQ(Names(), std::vector<std::string>{"big.dat"});
    EXPECT_TRUE(dir.ReadFile("big.dat") == Text(plain));
    // Waits at most 200 × 10 ms = 2 s for the helper thread to close the last handle, and stops
    // early once none is left.
    for (int i = 0; i < 200 && HandlesOfErasedFiles() > 0; ++i) usleep(10000);
    EXPECT_EQ(HandlesOfErasedFiles(), 0);
}

// A ZIP archive of one member, deflated as zip tools store it.
std::string ZipOf(const std::string& name, const std::vector<uint8_t>& content) {
    // The buffer has 64 KiB of room beyond the content for the ZIP headers. If the archive
    // outgrows it, a write fails and the function returns an empty string.
    std::vector<char> out(content.size() + 65536);
    size_t used = 0;
    archive* a = archive_write_new();
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name.c_str());
    archive_entry_set_size(e, static_cast<la_int64_t>(content.size()));
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    // The && chain stops at the first libarchive call that fails, and made stays false.
    const bool made = archive_write_set_format_zip(a) == ARCHIVE_OK &&
                      archive_write_set_options(a, "zip:compression=deflate") == ARCHIVE_OK &&
                      archive_write_open_memory(a, out.data(), out.size(), &used) == ARCHIVE_OK &&
                      archive_write_header(a, e) == ARCHIVE_OK &&
                      archive_write_data(a, content.data(), content.size()) == static_cast<la_ssize_t>(content.size()) &&
                      archive_write_close(a) == ARCHIVE_OK;
    archive_entry_free(e);
    archive_write_free(a);
    // The caller asserts on the size, so an archive that could not be built shows up there, not
    // later.
    if (!made) return {};
    // used holds the byte count that archive_write_open_memory reported as written.
    return {out.begin(), out.begin() + static_cast<long>(used)};
}

// Quick w/Compress compresses a file only where that makes it smaller; the
// rest is stored as Quick stores it (method 01h, the plain size), and every
// file decrypts back as it was.
TEST_F(CryptJobTest, QuickWithCompressStoresWhatDoesNotCompressAsQuick) {
    const std::string zip = ZipOf("notes.txt", test::TextBytes(1 << 20));
    // A deflated 1 MiB text this large is still long enough to span many blocks as an
    // already-compressed input.
    ASSERT_GT(zip.size(), 100000u);
    struct Case {
        const char* name;
        std::string bytes;
        bool compresses;
    };
    const Case cases[] = {
        {"random bytes", Text(test::RandomBytes(1 << 20)), false},
        {"a ZIP", zip, false},
        {"a short text", "Call the shop about the printer ribbon.\r\n", false},
        {"a long text", Text(test::TextBytes(1 << 20)), true},
        {"an empty file", "", false},
        // What the text saves outweighs what the noise costs.
        {"a first MiB that compresses, then noise",
         Text(test::Joined(test::TextBytes(1 << 20), test::RandomBytes(2 << 20))), true},
        // The first blocks compress a little; once the noise shows that the
        // whole will not, the file is stored as Quick after all.
        {"first blocks that compress a little, then noise",
         Text(test::Joined(test::SevenBitBytes(64 * 1024), test::RandomBytes(2 << 20))), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.WriteFile("f.dat", c.bytes);
        ASSERT_EQ(Job(1, 1, 2)->EncryptFile(Password("Secret"), "F.DAT"), CryptFileResult::Done);
        const std::string enc = dir.ReadFile("f.dat");
        ASSERT_GE(enc.size(), kCryptHeaderSize);
        const CryptHeader h = DecodeCryptHeader(
            std::span<const uint8_t, kCryptHeaderSize>(reinterpret_cast<const uint8_t*>(enc.data()), kCryptHeaderSize));
        EXPECT_EQ(h.method, c.compresses ? kMethodCompress : kMethodQuick);
        EXPECT_EQ(enc.size(), kCryptHeaderSize + h.DataBytes());
        // A compressed file must be smaller than header plus plain bytes. Any other file must be
        // exactly that size, because Quick stores the data at its plain size.
        if (c.compresses) {
            EXPECT_LT(enc.size(), kCryptHeaderSize + c.bytes.size());
        } else {
            EXPECT_EQ(enc.size(), kCryptHeaderSize + c.bytes.size());
        }
        ASSERT_EQ(Job()->DecryptFile(Password("Secret"), "F.DAT"), CryptFileResult::Done);
        EXPECT_TRUE(dir.ReadFile("f.dat") == c.bytes);
        EXPECT_EQ(Names(), std::vector<std::string>{"f.dat"});
        // Giving compression up is silent: no case tells the user anything.
        EXPECT_TRUE(ui.messages.empty()) << testing::PrintToString(ui.messages);
    }
}

TEST_F(CryptJobTest, EmptyFilesAreTheHeaderAloneEitherWay) {
    dir.WriteFile("a.txt", "");
    dir.WriteFile("b.txt", "");
    ASSERT_EQ(Job(1, 1, 1)->EncryptFile(Password("Secret"), "A.TXT"), CryptFileResult::Done);
    ASSERT_EQ(Job(1, 1, 2)->EncryptFile(Password("Secret"), "B.TXT"), CryptFileResult::Done);
    // Both methods give the same size, so method 2 stores an empty file as Quick.
    EXPECT_EQ(dir.ReadFile("a.txt").size(), 135u);
    // The codec's length prefix alone would make it larger than Quick stores it.
    EXPECT_EQ(dir.ReadFile("b.txt").size(), 135u);
}

TEST_F(CryptJobTest, TheWipeMethodIsPassedOn) {
    dir.WriteFile("f.txt", "secret text");
    // Wipe value 3 must reach the eraser as WipeMethod::Dod, through WipeMethodFrom in the
    // fixture's Job().
    auto job = Job(1, 3, 1);
    ASSERT_EQ(job->EncryptFile(Password("Secret"), "F.TXT"), CryptFileResult::Done);
    EXPECT_EQ(eraser->Method(), WipeMethod::Dod);
    // The original is wiped under the private name it was set aside to.
    const auto setAside = [this] { return eraser->calls.size() == 1 && eraser->calls[0].starts_with("C:\\$WO"); };
    EXPECT_TRUE(setAside()) << testing::PrintToString(eraser->calls);
    // Decryption with wipe value 2 is checked the same way against its own fresh eraser.
    ASSERT_EQ(Job(1, 2, 1)->DecryptFile(Password("Secret"), "F.TXT"), CryptFileResult::Done);
    EXPECT_TRUE(setAside()) << testing::PrintToString(eraser->calls);
    EXPECT_EQ(Names(), std::vector<std::string>{"f.txt"});
}

mode_t ModeOf(const std::filesystem::path& p) {
    struct stat st {};
    // Keeps the permission bits and the setuid, setgid and sticky bits. It returns 0 when stat
    // fails, so a missing file reads as mode 0.
    return stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Notes the permission bits of every temporary copy each time the job looks at the keyboard.
struct TempModeWatcher : test::ScriptedOpUi {
    const test::TempDir* dir = nullptr;
    std::vector<mode_t> seen;
    // Looks before handing over to the scripted keys, so Esc scripting still works. Because the
    // job polls while it copies, seen holds the modes of copies in progress.
    uint8_t PollKey() override {
        for (const auto& e : std::filesystem::directory_iterator(dir->path()))
            if (e.path().filename().string().starts_with("$WC")) seen.push_back(ModeOf(e.path()));
        return ScriptedOpUi::PollKey();
    }
};

TEST_F(CryptJobTest, TheCopyIsPrivateWhileWrittenAndThenKeepsTheFilesPermissions) {
    struct Case {
        const char* name;
        mode_t mode;
        // A 0444 source is encrypted to a 0644 file, and decryption brings 0444 back from the
        // header.
        mode_t encrypted;  // read-only is kept in the header, not on the encrypted file
    };
    const Case cases[] = {
        {"executable", 0755, 0755},
        {"group readable", 0640, 0640},
        {"private", 0600, 0600},
        {"read-only", 0444, 0644},
    };
    const std::string plain = Text(test::TextBytes(30000));
    for (int method : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", method " << method);
            dir.WriteFile("f.txt", plain);
            ASSERT_EQ(chmod((dir / "f.txt").c_str(), c.mode), 0);
            TempModeWatcher watcher;
            watcher.dir = &dir;
            // Only the read-only case asks, so the one Yes is used there and left unused in the
            // other cases.
            watcher.answers = {OpAnswer::Yes};  // the read-only question
            // The eraser reports to the watcher, so everything the job shows goes through one UI.
            test::RecordingEraser quietEraser(*dos, watcher);
            {
                // The block scope ends the job before the file's mode is checked.
                CryptJob job(*dos, watcher, quietEraser, 1, false);
                job.SetMethod(method);
                ASSERT_EQ(job.EncryptFile(Password("Secret"), "F.TXT"), CryptFileResult::Done);
            }
            EXPECT_EQ(ModeOf(dir / "f.txt"), c.encrypted);
            {
                CryptJob job(*dos, watcher, quietEraser, 1, false);
                ASSERT_EQ(job.DecryptFile(Password("Secret"), "F.TXT"), CryptFileResult::Done);
            }
            EXPECT_EQ(ModeOf(dir / "f.txt"), c.mode);
            EXPECT_TRUE(dir.ReadFile("f.txt") == plain);
            EXPECT_EQ(Names(), std::vector<std::string>{"f.txt"});
            ASSERT_FALSE(watcher.seen.empty());
            // Every copy seen while being written is 0600, whatever mode the file ends with.
            for (mode_t m : watcher.seen) EXPECT_EQ(m, 0600u);
            // Makes a 0444 file writable again so the next case's WriteFile can replace it.
            ASSERT_EQ(chmod((dir / "f.txt").c_str(), 0644), 0);
        }
    }
}

TEST_F(CryptJobTest, APermissionsFailureLeavesTheSourceAndIsReported) {
    dir.WriteFile("f.txt", "plain words");
    ASSERT_EQ(chmod((dir / "f.txt").c_str(), 0750), 0);
    for (bool encrypt : {true, false}) {
        SCOPED_TRACE(encrypt ? "encrypt" : "decrypt");
        if (!encrypt) {
            // The decrypt pass needs an encrypted source; this encryption runs before any fault is
            // planned.
            ASSERT_EQ(Job()->EncryptFile(Password("Secret"), "F.TXT"), CryptFileResult::Done);
        }
        const std::string before = dir.ReadFile("f.txt");
        ui = {};
        // The job's first SetAttr is the one that gives the copy the source's permissions, and it
        // fails with EPERM.
        dos->Faults().FailNth(DosCall::SetAttr, 1, EPERM);
        auto job = Job();
        const CryptFileResult r =
            encrypt ? job->EncryptFile(Password("Secret"), "F.TXT") : job->DecryptFile(Password("Secret"), "F.TXT");
        EXPECT_TRUE(dos->Faults().Fired());
        dos->Faults().Reset();
        EXPECT_EQ(r, CryptFileResult::LeftAlone);
        EXPECT_TRUE(dir.ReadFile("f.txt") == before);
        EXPECT_EQ(ModeOf(dir / "f.txt"), 0750u);
        EXPECT_EQ(Names(), std::vector<std::string>{"f.txt"});
        // Nothing was erased, so the source was never set aside for wiping.
        EXPECT_TRUE(eraser->calls.empty());
        EXPECT_EQ(Told(ui),
                  std::vector<std::string>{"Unable to give the new copy the permissions of|C:\\F.TXT|File left unchanged."});
    }
}

TEST_F(CryptJobTest, PasswordInOtherCaseIsRefusedAndTheFileKept) {
    dir.WriteFile("f.txt", "contents");
    ASSERT_EQ(Job()->EncryptFile(Password("Secret"), "F.TXT"), CryptFileResult::Done);
    const std::string enc = dir.ReadFile("f.txt");
    // The probe refuses "SECRET" for a file made with "Secret", which matches the case-sensitive
    // PasswordCheck.
    EXPECT_FALSE(PasswordMatches(*dos, "SECRET", "C:\\F.TXT"));
    EXPECT_EQ(Job()->DecryptFile(Password("SECRET"), "F.TXT"), CryptFileResult::Refused);
    // A refusal is a message, not a failure question, so there is no Retry.
    EXPECT_EQ(ui.messages, std::vector<std::string>{"File not encrypted, or invalid|password entered.  File skipped."});
    EXPECT_TRUE(dir.ReadFile("f.txt") == enc);
}

TEST_F(CryptJobTest, PlainFilesAreRefusedForDecryption) {
    // 134 bytes is too short for a header, and 500 bytes of 'x' are long enough but carry none.
    dir.WriteFile("short.txt", std::string(134, 'x'));
    dir.WriteFile("plain.txt", std::string(500, 'x'));
    EXPECT_FALSE(IsEncryptedFile(*dos, "C:\\SHORT.TXT"));
    EXPECT_FALSE(IsEncryptedFile(*dos, "C:\\PLAIN.TXT"));
    EXPECT_FALSE(IsEncryptedFile(*dos, "C:\\MISSING.TXT"));
    EXPECT_EQ(Job()->DecryptFile(Password("Secret"), "PLAIN.TXT"), CryptFileResult::Refused);
    EXPECT_EQ(Job()->DecryptFile(Password("Secret"), "SHORT.TXT"), CryptFileResult::Refused);
    // A missing file is Skipped without a message, so the two messages counted are the two
    // refusals.
    EXPECT_EQ(Job()->DecryptFile(Password("Secret"), "MISSING.TXT"), CryptFileResult::Skipped);
    EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(CryptJobTest, EncryptedTwiceNeedsTwoDecryptionsShowingTheInnerBanner) {
    dir.WriteFile("f.txt", "inner text");
    // The inner layer uses method 2 and the outer method 1, each under its own password.
    ASSERT_EQ(Job(1, 1, 2)->EncryptFile(Password("first"), "F.TXT"), CryptFileResult::Done);
    ASSERT_EQ(Job(1, 1, 1)->EncryptFile(Password("second"), "F.TXT"), CryptFileResult::Done);
    ASSERT_EQ(Job()->DecryptFile(Password("second"), "F.TXT"), CryptFileResult::Done);
    // Removing the outer layer leaves the inner encrypted file, which starts with the readable
    // banner.
    EXPECT_EQ(dir.ReadFile("f.txt").substr(0, 44), "The Kestral Shell v0.05\n\rEncrypted File\n\r\n\r\x1A");
    ASSERT_EQ(Job()->DecryptFile(Password("first"), "F.TXT"), CryptFileResult::Done);
    EXPECT_EQ(dir.ReadFile("f.txt"), "inner text");
}

TEST_F(CryptJobTest, DamagedFilesAreReportedAndKept) {
    dir.WriteFile("f.txt", Text(test::TextBytes(30000)));
    ASSERT_EQ(Job(1, 1, 2)->EncryptFile(Password("Secret"), "F.TXT"), CryptFileResult::Done);
    const std::string good = dir.ReadFile("f.txt");
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string flipped = good;
    // One bit is flipped halfway through the file. The other cases take 10 bytes off the end or
    // add 4 bytes.
    flipped[good.size() / 2] ^= 0x01;
    const Case cases[] = {
        {"a flipped bit", flipped},
        {"cut short", good.substr(0, good.size() - 10)},
        {"longer", good + "tail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        ui.failures.clear();
        dir.WriteFile("f.txt", c.bytes);
        EXPECT_EQ(Job()->DecryptFile(Password("Secret"), "F.TXT"), CryptFileResult::LeftAlone);
        ASSERT_EQ(Told(ui).size(), 1u);
        // Every kind of damage is reported once with the same text, and the file keeps its damaged
        // bytes.
        EXPECT_EQ(Told(ui)[0], "Encrypted data is damaged in|C:\\F.TXT|File left unchanged.");
        EXPECT_TRUE(dir.ReadFile("f.txt") == c.bytes);
        EXPECT_EQ(Names(), std::vector<std::string>{"f.txt"});
    }
}

TEST_F(CryptJobTest, EscDuringAFileLeavesItAloneAndStopsTheJob) {
    // Enough blocks that Esc can come at the first read, in the middle and at the very end.
    const std::string plain = Text(test::RandomBytes(100000));
    for (int method : {1, 2}) {
        for (int at : {1, 2, 5, 10}) {
            SCOPED_TRACE(testing::Message() << "method " << method << ", Esc at poll " << at);
            dir.WriteFile("f.txt", plain);
            ui = {};
            // EscAtPoll fills n−1 keys of 0 before Esc; at = 5 gives {0, 0, 0, 0, 27}, so Esc is
            // the fifth poll's answer.
            EscAtPoll(at);
            auto job = Job(1, 1, method);
            EXPECT_EQ(job->EncryptFile(Password("Secret"), "F.TXT"), CryptFileResult::LeftAlone);
            // Esc stops the whole job, not just this file.
            EXPECT_TRUE(job->Stopped());
            EXPECT_TRUE(dir.ReadFile("f.txt") == plain);
            EXPECT_EQ(Names(), std::vector<std::string>{"f.txt"});
            EXPECT_EQ(ui.messages, std::vector<std::string>{"Stopped by Esc:|C:\\F.TXT|File left unchanged."});

            ui = {};
            // ui was reset, so no Esc is queued, and this encryption makes the encrypted file the
            // decrypt half needs.
            ASSERT_EQ(Job(1, 1, method)->EncryptFile(Password("Secret"), "F.TXT"), CryptFileResult::Done);
            const std::string enc = dir.ReadFile("f.txt");
            EscAtPoll(at);
            EXPECT_EQ(Job()->DecryptFile(Password("Secret"), "F.TXT"), CryptFileResult::LeftAlone);
            EXPECT_TRUE(dir.ReadFile("f.txt") == enc);
            EXPECT_EQ(Names(), std::vector<std::string>{"f.txt"});
        }
    }
}

TEST_F(CryptJobTest, AFullDiskLeavesTheSourceAndNoTemporaryFile) {
    const std::string plain = Text(test::RandomBytes(200000));
    for (int method : {1, 2}) {
        SCOPED_TRACE(method);
        dir.WriteFile("f.txt", plain);
        ui = {};
        {
            // The limit lasts only for this scope. 200,000 random bytes cannot all be written
            // under a 50,000-byte limit, so the copy fails part way.
            test::FileSizeLimit limit(50000);
            EXPECT_EQ(Job(1, 1, method)->EncryptFile(Password("Secret"), "F.TXT"), CryptFileResult::LeftAlone);
        }
        EXPECT_TRUE(dir.ReadFile("f.txt") == plain);
        EXPECT_EQ(Names(), std::vector<std::string>{"f.txt"});
        EXPECT_EQ(Told(ui),
                  std::vector<std::string>{"Unable to write the copy (disk full?) of|C:\\F.TXT|File left unchanged."});

        // With the limit gone the same file encrypts, giving the source for the decrypt half.
        ASSERT_EQ(Job(1, 1, method)->EncryptFile(Password("Secret"), "F.TXT"), CryptFileResult::Done);
        const std::string enc = dir.ReadFile("f.txt");
        ui = {};
        {
            test::FileSizeLimit limit(50000);
            EXPECT_EQ(Job()->DecryptFile(Password("Secret"), "F.TXT"), CryptFileResult::LeftAlone);
        }
        EXPECT_TRUE(dir.ReadFile("f.txt") == enc);
        EXPECT_EQ(Names(), std::vector<std::string>{"f.txt"});
        // The decrypt half checks only that exactly one thing was told.
        EXPECT_EQ(Told(ui).size(), 1u);
    }
}

TEST_F(CryptJobTest, ReadOnlyQuestionAnswers) {
    struct Case {
        const char* name;
        OpAnswer answer;
        CryptFileResult expected;
        bool stopped;
    };
    const Case cases[] = {
        {"Yes", OpAnswer::Yes, CryptFileResult::Done, false},
        {"No", OpAnswer::No, CryptFileResult::Skipped, false},
        {"Cancel", OpAnswer::Cancel, CryptFileResult::Skipped, true},
        {"All", OpAnswer::All, CryptFileResult::Done, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.WriteFile("ro.txt", "read only");
        dir.WriteFile("ro2.txt", "read only too");
        ASSERT_EQ(dos->SetAttr("C:\\RO.TXT", kAttrReadOnly), kDosOk);
        ASSERT_EQ(dos->SetAttr("C:\\RO2.TXT", kAttrReadOnly), kDosOk);
        ui = {};
        // The case's answer is for RO.TXT. The No is taken only if RO2.TXT asks again.
        ui.answers = {c.answer, OpAnswer::No};
        // Two files, so an All answer can carry over to RO2.TXT within the same job.
        auto job = Job(2);
        EXPECT_EQ(job->EncryptFile(Password("Secret"), "RO.TXT"), c.expected);
        EXPECT_EQ(job->Stopped(), c.stopped);
        ASSERT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(ui.questions[0], "\"C:\\RO.TXT\"|is marked as read only.|Do you still wish to encrypt it?");
        // All covers the next read-only file; the others ask again (and get No).
        const CryptFileResult second = job->EncryptFile(Password("Secret"), "RO2.TXT");
        EXPECT_EQ(second, c.answer == OpAnswer::All ? CryptFileResult::Done : CryptFileResult::Skipped);
        // Yes and No leave the second file to ask again. Cancel stops the job, so RO2.TXT is never
        // asked, and All covers it.
        EXPECT_EQ(ui.questions.size(), c.answer == OpAnswer::Yes || c.answer == OpAnswer::No ? 2u : 1u);
        EXPECT_EQ(IsEncryptedFile(*dos, "C:\\RO.TXT"), c.expected == CryptFileResult::Done);
        // Read-only is cleared before deleting so the deletes are not refused. IgnoreError lets
        // cleanup go on whatever each call returns.
        IgnoreError(dos->SetAttr("C:\\RO.TXT", 0));
        IgnoreError(dos->SetAttr("C:\\RO2.TXT", 0));
        IgnoreError(dos->Delete("C:\\RO.TXT"));
        IgnoreError(dos->Delete("C:\\RO2.TXT"));
    }
}

TEST_F(CryptJobTest, AFailedEraseLeavesTheCopyNamedAndTheOriginalAsideUnderAToldName) {
    dir.WriteFile("f.txt", "plain words");
    auto job = Job();
    // fail is set after Job(), because Job() replaces the eraser and a flag set earlier would be
    // lost.
    eraser->fail = true;
    EXPECT_EQ(job->EncryptFile(Password("Secret"), "F.TXT"), CryptFileResult::OriginalKept);
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 2u);
    // Names are sorted, and '$' sorts before 'f', so the set-aside original comes first.
    EXPECT_EQ(names[1], "f.txt");
    EXPECT_TRUE(names[0].starts_with("$WO") && names[0].ends_with(".$_$")) << names[0];
    EXPECT_TRUE(IsEncryptedFile(*dos, "C:\\F.TXT"));
    EXPECT_EQ(dir.ReadFile(names[0]), "plain words");
    ASSERT_EQ(eraser->calls.size(), 1u);
    // The erase was asked for under the private name, not F.TXT, which by then holds the copy.
    EXPECT_EQ(eraser->calls[0], "C:\\" + names[0]) << "the original is erased under its private name";
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Unable to erase the original of|C:\\F.TXT|It is kept as " + names[0]);
}

TEST_F(CryptJobTest, AFileReplacedWhileItWasReadIsNotTakenForTheSource) {
    dir.WriteFile("f.txt", "plain words");
    // Someone else's file under the name by the time the copy is to take it.
    auto job = Job();
    // done makes the swap happen only at the first SetAttr, so later calls find the replacement
    // left in place.
    dos->Faults().Watch([this, done = false](DosCall c) mutable {
        if (c != DosCall::SetAttr || done) return;
        done = true;
        std::filesystem::remove(dir.path() + "/f.txt");
        dir.WriteFile("f.txt", "someone else's");
    });
    EXPECT_EQ(job->EncryptFile(Password("Secret"), "F.TXT"), CryptFileResult::LeftAlone);
    dos->Faults().Reset();
    EXPECT_EQ(Names(), std::vector<std::string>{"f.txt"});
    EXPECT_EQ(dir.ReadFile("f.txt"), "someone else's");
    // Nothing was erased, so neither the source nor the other file was wiped.
    EXPECT_TRUE(eraser->calls.empty());
    ASSERT_EQ(Told(ui).size(), 1u);
    EXPECT_EQ(Told(ui)[0], "File changed while it was read:|C:\\F.TXT|File left unchanged.");
}

// Another program writes the source while it is encrypted or decrypted: the
// copy is of no version, so nothing takes the name and nothing is wiped; the
// failure question says why, and its Retry treats the newest version.
TEST_F(CryptJobTest, ASourceChangedWhileItIsReadKeepsItsNewestVersion) {
    const std::string plain = Text(test::RandomBytes(600000));  // written in more than one piece
    struct Change {
        const char* name;
        std::function<void(const std::string& host)> apply;
    };
    const Change changes[] = {
        {"rewritten in place", [](const std::string& h) {
             FILE* f = std::fopen(h.c_str(), "r+b");
             std::fwrite("NEWER", 1, 5, f);
             std::fclose(f);
         }},
        {"cut short", [](const std::string& h) { ASSERT_EQ(truncate(h.c_str(), 1000), 0); }},
        {"appended to", [](const std::string& h) {
             FILE* f = std::fopen(h.c_str(), "ab");
             std::fwrite("a new line", 1, 10, f);
             std::fclose(f);
         }},
        {"replaced by another file", [](const std::string& h) {
             const std::string other = h + ".new";
             FILE* f = std::fopen(other.c_str(), "wb");
             std::fwrite("someone else's", 1, 14, f);
             std::fclose(f);
             ASSERT_EQ(std::rename(other.c_str(), h.c_str()), 0);
         }},
    };
    // Between two writes of the copy, and after the last one, before it is flushed.
    const std::pair<DosCall, int> steps[] = {{DosCall::Write, 2}, {DosCall::Flush, 1}};
    for (const bool encrypting : {true, false}) {
        for (const Change& change : changes) {
            for (const auto& [call, nth] : steps) {
                SCOPED_TRACE(testing::Message() << (encrypting ? "encrypt, " : "decrypt, ") << change.name << ", call "
                                                << static_cast<int>(call));
                dir.WriteFile("f.dat", plain);
                if (!encrypting) {
                    ASSERT_EQ(Job(1, 1, 1)->EncryptFile(Password("Secret"), "F.DAT"), CryptFileResult::Done);
                }
                ui = {};
                std::string newest;
                // The change runs just before the chosen call. newest records what the name holds
                // afterwards, which is what must be left.
                dos->Faults().BeforeNth(call, nth, [&] {
                    change.apply(dir / "f.dat");
                    newest = dir.ReadFile("f.dat");
                });
                auto job = Job(1, 1, 1);
                const CryptFileResult r = encrypting ? job->EncryptFile(Password("Secret"), "F.DAT")
                                                     : job->DecryptFile(Password("Secret"), "F.DAT");
                dos->Faults().Reset();
                // An empty newest means the chosen call was never made, so the case proved
                // nothing.
                ASSERT_FALSE(newest.empty()) << "the change was never made";
                EXPECT_EQ(r, CryptFileResult::LeftAlone);
                EXPECT_TRUE(dir.ReadFile("f.dat") == newest);
                EXPECT_EQ(Names(), std::vector<std::string>{"f.dat"});
                EXPECT_TRUE(eraser->calls.empty());
                // The reason line after the last '|' is checked too, since ui.failures is compared
                // whole.
                EXPECT_EQ(ui.failures, std::vector<std::string>{
                                           "File changed while it was read:|C:\\F.DAT|File left unchanged.|"
                                           "Changed while it was copied"});
            }
        }
    }
    // Retry: the version the name holds by then is the one treated.
    dir.WriteFile("f.dat", plain);
    ui = {};
    ui.failAnswers = {FailAnswer::Retry};
    // The name is rewritten before the first flush. The Retry answer then runs the job again on
    // "the newest words".
    dos->Faults().BeforeNth(DosCall::Flush, 1, [&] { dir.WriteFile("f.dat", "the newest words"); });
    EXPECT_EQ(Job(1, 1, 1)->EncryptFile(Password("Secret"), "F.DAT"), CryptFileResult::Done);
    dos->Faults().Reset();
    EXPECT_EQ(ui.failures.size(), 1u);
    // Decrypting proves the encrypted file holds the newest version, not the one first read.
    ASSERT_EQ(Job()->DecryptFile(Password("Secret"), "F.DAT"), CryptFileResult::Done);
    EXPECT_EQ(dir.ReadFile("f.dat"), "the newest words");
}

// Changed between the last look and the swap: the copy has the name, and the
// original, which holds what is newest, is kept under a told name, not wiped.
TEST_F(CryptJobTest, ASourceChangedAtTheSwapIsKeptAside) {
    dir.WriteFile("f.txt", "plain words");
    // Appends to the source just before the first Rename, the swap, after the copy was made from
    // the shorter text.
    dos->Faults().BeforeNth(DosCall::Rename, 1, [&] {
        FILE* f = std::fopen((dir / "f.txt").c_str(), "ab");
        std::fwrite(" and more", 1, 9, f);
        std::fclose(f);
    });
    EXPECT_EQ(Job()->EncryptFile(Password("Secret"), "F.TXT"), CryptFileResult::OriginalKept);
    dos->Faults().Reset();
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 2u);
    // Finds the kept name whichever way it sorts against f.txt.
    const std::string& kept = names[0] == "f.txt" ? names[1] : names[0];
    EXPECT_EQ(dir.ReadFile(kept), "plain words and more");
    // The changed original is not wiped, since it holds the only copy of the appended words.
    EXPECT_TRUE(eraser->calls.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "File changed while it was read:|C:\\F.TXT|The original is kept as " + kept);
}

TEST_F(CryptJobTest, WithoutSwapsANameTakenMeanwhileKeepsBothVersionsUnderToldNames) {
    dir.WriteFile("f.txt", "plain words");
    auto job = Job();
    // No swap on this file system; the name is taken between the original stepping aside and the copy coming in.
    dos->Faults().PretendNoExchange();
    dos->Faults().Watch([this, renames = 0](DosCall c) mutable {
        // The write happens before the second Rename, so the name is taken just before the copy
        // would move in.
        if (c == DosCall::Rename && ++renames == 2) dir.WriteFile("f.txt", "someone else's");
    });
    EXPECT_EQ(job->EncryptFile(Password("Secret"), "F.TXT"), CryptFileResult::KeptAside);
    dos->Faults().Reset();
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(dir.ReadFile("f.txt"), "someone else's");
    // Sorted order puts $WC before $WO ('C' < 'O'), and both before f.txt.
    EXPECT_TRUE(names[0].starts_with("$WC"));
    EXPECT_TRUE(IsEncryptedFile(*dos, "C:\\" + names[0]));
    EXPECT_TRUE(names[1].starts_with("$WO"));
    EXPECT_EQ(dir.ReadFile(names[1]), "plain words");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Unable to give the new copy the name|C:\\F.TXT|New copy: " + names[0] +
                                  "  original: " + names[1]);
}

TEST_F(CryptJobTest, ALongHostNameShownAsAnAliasKeepsItsRealName) {
    dir.WriteFile("Quarterly report 2026.txt", "numbers");
    DosDirEntry e;
    // The assertion confirms that the alias resolves to the long host name before the job is given
    // the alias.
    ASSERT_EQ(dos->GetEntry("C:\\QUARTE~1.TXT", e), kDosOk);
    ASSERT_EQ(Job()->EncryptFile(Password("Secret"), "QUARTE~1.TXT"), CryptFileResult::Done);
    // Encrypting through the alias leaves the real long name in place, not the alias.
    EXPECT_EQ(Names(), std::vector<std::string>{"Quarterly report 2026.txt"});
    ASSERT_EQ(Job()->DecryptFile(Password("Secret"), "QUARTE~1.TXT"), CryptFileResult::Done);
    EXPECT_EQ(dir.ReadFile("Quarterly report 2026.txt"), "numbers");
}

TEST_F(CryptJobTest, MissingFilesAndDirectoriesArePassedOverSilently) {
    dir.MakeDir("SUB");
    EXPECT_EQ(Job()->EncryptFile(Password("Secret"), "NOPE.TXT"), CryptFileResult::Skipped);
    EXPECT_EQ(Job()->EncryptFile(Password("Secret"), "SUB"), CryptFileResult::Skipped);
    EXPECT_TRUE(ui.messages.empty());
    // The eraser is never reached, so nothing is wiped for a missing name or a directory.
    EXPECT_TRUE(eraser->calls.empty());
}

// What a link or a second name would keep decides what may be done: the file a
// link names is encrypted where it lies and the link kept; a file with other
// names, or a link to nothing, is left alone with the reason.
TEST_F(CryptJobTest, LinksAndOtherNames) {
    const std::string plain = "the plain words";
    enum class Setup { LinkToFile, LinkToLink, DanglingLink, LinkOutsideTheDrives, TwoNames, ThreeNames };
    struct Case {
        const char* name;
        Setup setup;
        CryptFileResult result;
        const char* message;  // part of the one message, or "" for none
    };
    const Case cases[] = {
        {"link to a file", Setup::LinkToFile, CryptFileResult::Done, ""},
        {"link to a link", Setup::LinkToLink, CryptFileResult::Done, ""},
        {"dangling link", Setup::DanglingLink, CryptFileResult::LeftAlone, "The link leads to no file:"},
        {"link outside the drives", Setup::LinkOutsideTheDrives, CryptFileResult::LeftAlone,
         "The link leads outside every drive:"},
        {"file with two names", Setup::TwoNames, CryptFileResult::LeftAlone,
         "has 1 other name that would keep|the plain text."},
        {"file with three names", Setup::ThreeNames, CryptFileResult::LeftAlone,
         "has 2 other names that would keep|the plain text."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears everything, the data directory included, so every case starts from an empty
        // drive.
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e.path());
        ui.messages.clear();
        ui.failures.clear();
        dir.MakeDir("data");
        dir.WriteFile("data/file.txt", plain);
        // 0640 lets the mode check after each case show whether the target's permissions survived.
        ASSERT_EQ(chmod((dir / "data/file.txt").c_str(), 0640), 0);
        std::string linkText;
        test::TempDir outside;
        switch (c.setup) {
            case Setup::LinkToFile: linkText = "data/file.txt"; break;
            case Setup::LinkToLink:
                // hop.txt holds a relative text, so it resolves inside data to file.txt.
                ASSERT_EQ(symlink("file.txt", (dir / "data/hop.txt").c_str()), 0);
                linkText = "data/hop.txt";
                break;
            case Setup::DanglingLink: linkText = "data/gone.txt"; break;
            case Setup::LinkOutsideTheDrives:
                outside.WriteFile("far.txt", plain);
                // An absolute path into a separate temporary folder, outside every drive the Dos
                // knows.
                linkText = outside / "far.txt";
                break;
            // For hard links linkText stays empty, so link.txt is a second name of the file, not a
            // symlink.
            case Setup::TwoNames: ASSERT_EQ(link((dir / "data/file.txt").c_str(), (dir / "link.txt").c_str()), 0); break;
            case Setup::ThreeNames:
                ASSERT_EQ(link((dir / "data/file.txt").c_str(), (dir / "link.txt").c_str()), 0);
                ASSERT_EQ(link((dir / "data/file.txt").c_str(), (dir / "data/more.txt").c_str()), 0);
                break;
        }
        if (!linkText.empty()) {
            ASSERT_EQ(symlink(linkText.c_str(), (dir / "link.txt").c_str()), 0);
        }

        EXPECT_EQ(Job()->EncryptFile(Password("Secret"), "LINK.TXT"), c.result);
        // An empty message in the table means nothing may be told at all.
        if (*c.message == '\0') {
            EXPECT_TRUE(Told(ui).empty());
        } else {
            ASSERT_EQ(Told(ui).size(), 1u);
            EXPECT_NE(Told(ui)[0].find(c.message), std::string::npos) << Told(ui)[0];
        }
        // The link is still a link and says what it said.
        if (!linkText.empty()) {
            ASSERT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
            EXPECT_EQ(std::filesystem::read_symlink(dir / "link.txt").string(), linkText);
        }
        // The target's mode holds in every case, both refused and done.
        EXPECT_EQ(ModeOf(dir / "data/file.txt"), 0640u);
        if (c.setup == Setup::LinkOutsideTheDrives) {
            EXPECT_EQ(outside.ReadFile("far.txt"), plain);
        }
        if (c.result != CryptFileResult::Done) {
            EXPECT_EQ(dir.ReadFile("data/file.txt"), plain);
            EXPECT_TRUE(eraser->calls.empty());
            continue;
        }
        // Encrypted in its own directory, and nothing left there but it and the hop.
        EXPECT_TRUE(IsEncryptedFile(*dos, "C:\\DATA\\FILE.TXT"));
        std::vector<std::string> names;
        // Lists data itself to show no temporary copy or set-aside original was left beside the
        // file.
        for (const auto& e : std::filesystem::directory_iterator(dir / "data")) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        const std::vector<std::string> expected =
            c.setup == Setup::LinkToLink ? std::vector<std::string>{"file.txt", "hop.txt"}
                                         : std::vector<std::string>{"file.txt"};
        EXPECT_EQ(names, expected);
        ASSERT_EQ(Job()->DecryptFile(Password("Secret"), "LINK.TXT"), CryptFileResult::Done);
        EXPECT_EQ(dir.ReadFile("data/file.txt"), plain);
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
        EXPECT_EQ(ModeOf(dir / "data/file.txt"), 0640u);
    }
}

TEST_F(CryptJobTest, DecryptingAFileWithOtherNamesLeavesItAlone) {
    dir.WriteFile("file.txt", "plain");
    ASSERT_EQ(Job()->EncryptFile(Password("Secret"), "FILE.TXT"), CryptFileResult::Done);
    const std::string encrypted = dir.ReadFile("file.txt");
    ASSERT_EQ(link((dir / "file.txt").c_str(), (dir / "copy.txt").c_str()), 0);
    // Decryption is refused just as encryption is, since copy.txt would keep the encrypted bytes.
    EXPECT_EQ(Job()->DecryptFile(Password("Secret"), "FILE.TXT"), CryptFileResult::LeftAlone);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("has 1 other name that would keep|the encrypted text."), std::string::npos);
    EXPECT_EQ(dir.ReadFile("file.txt"), encrypted);
    EXPECT_EQ(dir.ReadFile("copy.txt"), encrypted);
}

// What an encryption or decryption stopped after its swap left beside the file:
// the next job in that directory finishes it as the stopped one would have
// (wiped and erased) only beside its whole new version; anything in doubt is
// kept and named.
TEST_F(CryptJobTest, AnOriginalLeftSetAsideIsFinishedOnlyBesideItsWholeNewVersion) {
    const std::string plain = "a user's plain text, set aside";
    dir.WriteFile("a.txt", plain);
    ASSERT_EQ(Job()->EncryptFile(Password("Secret"), "A.TXT"), CryptFileResult::Done);
    const std::string encrypted = dir.ReadFile("a.txt");
    struct Case {
        const char* what;
        // DosAsideJob::Unknown stands for a set-aside file that carries no mark at all.
        DosAsideJob job;  // Unknown: no mark
        std::string aside, named;
        bool finished;
    };
    const Case cases[] = {
        {"encrypted whole", DosAsideJob::Encrypt, plain, encrypted, true},
        {"decrypted whole", DosAsideJob::Decrypt, encrypted, plain, true},
        {"a plain text of another size", DosAsideJob::Encrypt, plain + "!", encrypted, false},
        {"the name holds no encrypted file", DosAsideJob::Encrypt, plain, plain, false},
        {"the name holds a cut encrypted file", DosAsideJob::Encrypt, plain, encrypted.substr(0, 140), false},
        {"no mark", DosAsideJob::Unknown, plain, encrypted, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& n : Names()) std::filesystem::remove(dir / n);
        dir.WriteFile("a.txt", c.named);
        dir.WriteFile("$WO1A2B3.$_$", c.aside);
        if (c.job != DosAsideJob::Unknown) {
            // The mark records which job set the file aside and which name it came from. The next
            // job checks that name's contents against it.
            ASSERT_EQ(MarkSetAside(*dos, "C:\\$WO1A2B3.$_$", c.job, "a.txt"), kDosOk);
        }
        dir.WriteFile("b.txt", "another file");
        ui.messages.clear();
        auto job = Job();
        // Encrypting an unrelated b.txt in the same folder is the next job that meets the
        // leftover.
        ASSERT_EQ(job->EncryptFile(Password("Secret"), "B.TXT"), CryptFileResult::Done);
        const std::vector<std::string> left{"$WO1A2B3.$_$", "a.txt", "b.txt"};
        if (c.finished) {
            EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
            // The first erase is the finished set-aside file, made before b.txt's own original is
            // wiped.
            EXPECT_EQ(eraser->calls.front(), "C:\\$WO1A2B3.$_$");
            EXPECT_TRUE(ui.messages.empty());
        } else {
            EXPECT_EQ(Names(), left);
            EXPECT_EQ(dir.ReadFile("$WO1A2B3.$_$"), c.aside);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0], std::string("An earlier run that was stopped left|C:\\$WO1A2B3.$_$|It is kept: ") +
                                          (c.job == DosAsideJob::Unknown ? "it may be a file's only copy."
                                                                         : "the original of A.TXT"));
        }
        // In every case the name keeps exactly what it held.
        EXPECT_EQ(dir.ReadFile("a.txt"), c.named);
    }
}

}  // namespace
}  // namespace wyn
