/*
 * Tests CryptTransfer's encryption, its check of stored data and its decryption over an in-memory
 * MemoryCryptIo, whose switches make reads, writes, read-backs or the return to the source's start
 * fail, or ask for a stop. Most tests encrypt, check the header fields against the plain and
 * stored bytes, run CheckStored on the stored bytes, then decrypt and compare with the plain
 * input. The other tests vary the method, the input, the header and the injected faults, and pin
 * the Outcome and IoCode each case yields. Every transfer runs on a fresh CryptTransfer and a
 * fresh io.
 */
#include "fm/crypt/crypt_transfer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "common/crc32.h"
#include "fm/crypt/cipher.h"
#include "fm/crypt/memory_crypt_io.h"
#include "fm/crypt/password.h"
#include "fm/crypt/test_bytes.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using Outcome = CryptTransfer::Outcome;
using test::MemoryCryptIo;

// Result of one encryption: its outcome, the header Encrypt filled, the bytes the sink received,
// and the WrittenCheck the transfer reports afterwards.
struct Encrypted {
    Outcome outcome;
    CryptHeader header;
    std::vector<uint8_t> stored;
    CryptTransfer::WrittenCheck writtenCheck = CryptTransfer::WrittenCheck::None;
};

// Passes plain.size() as the size the caller took, so the source never looks changed; readBack
// false makes the sink unable to give written bytes back.
Encrypted Encrypt(const std::vector<uint8_t>& plain, uint8_t method, const char* password = "Secret",
                  bool readBack = true) {
    MemoryCryptIo io(plain);
    io.readBack = readBack;
    CryptTransfer t;
    Encrypted e;
    e.outcome = t.Encrypt(io, Password(password), method, static_cast<uint32_t>(plain.size()), e.header);
    e.stored = io.output;
    e.writtenCheck = t.WrittenDataChecked();
    return e;
}

// Runs the stored-data check alone, with no password, on a fresh transfer, so damage caught here
// is caught without deciphering.
Outcome CheckStored(const std::vector<uint8_t>& stored, const CryptHeader& header) {
    MemoryCryptIo io(stored);
    CryptTransfer t;
    return t.CheckStored(io, header);
}

TEST(CryptTransfer, RoundTripsAndDescribesTheDataInTheHeader) {
    struct Input {
        std::vector<uint8_t> plain;
        bool compresses;  // asked to, the transfer compresses it
    };
    // Empty, one byte, text at and just past 10240 bytes, random bytes and every byte value; only
    // the two texts are expected to shrink.
    const Input inputs[] = {{{}, false},
                            {test::Bytes("x"), false},
                            {test::TextBytes(10240), true},
                            {test::TextBytes(10241), true},
                            {test::RandomBytes(30000), false},
                            {test::AllByteValues(), false}};
    // Each method is run once with a sink that can read back and once with one that cannot.
    for (const auto& [asked, readBack] : {std::pair{kMethodQuick, true}, std::pair{kMethodQuick, false},
                                          std::pair{kMethodCompress, true}, std::pair{kMethodCompress, false}}) {
        for (const auto& [plain, compresses] : inputs) {
            SCOPED_TRACE(testing::Message() << "method " << int(asked) << ", " << plain.size() << " bytes"
                                            << (readBack ? "" : ", no read-back"));
            const Encrypted e = Encrypt(plain, asked, "Secret", readBack);
            ASSERT_EQ(e.outcome, Outcome::Done);
            // The header keeps Compress only when it was asked for and the input shrinks; e.g.
            // 30000 random bytes asked to compress are stored as Quick at exactly 30000 bytes.
            const uint8_t method = asked == kMethodCompress && compresses ? kMethodCompress : kMethodQuick;
            EXPECT_EQ(e.header.method, method);
            EXPECT_EQ(e.header.plainSize, plain.size());
            EXPECT_EQ(e.header.plainCrc, Crc32Update(plain, 0xFFFFFFFFu));
            EXPECT_EQ(e.header.storedCrc, Crc32Update(e.stored, 0xFFFFFFFFu));
            // The header's data length must match what was written, so a reader knows where the
            // stored data ends.
            EXPECT_EQ(e.header.DataBytes(), e.stored.size());
            EXPECT_EQ(e.header.passwordCheck, PasswordCheck("Secret"));
            if (method == kMethodQuick) {
                EXPECT_EQ(e.stored.size(), plain.size());
            } else {
                EXPECT_LT(e.stored.size(), plain.size());
            }
            // Compressed data is decoded again as it is written; the disk need only give it back.
            // Quick data is read back as it is written, where the sink allows.
            EXPECT_EQ(e.writtenCheck, method == kMethodCompress ? CryptTransfer::WrittenCheck::Passed
                                      : readBack                ? CryptTransfer::WrittenCheck::ReadBack
                                                                : CryptTransfer::WrittenCheck::None);
            // Correctly written data must also pass the check that needs no password.
            EXPECT_EQ(CheckStored(e.stored, e.header), Outcome::Done);

            MemoryCryptIo io(e.stored);
            io.readBack = readBack;
            CryptTransfer t;
            EXPECT_EQ(t.Decrypt(io, Password("Secret"), e.header), Outcome::Done);
            EXPECT_TRUE(io.output == plain);
            // Decryption never reports Passed: it reports ReadBack only for Quick data on a sink
            // that reads back, and None for compressed data even when the sink could read back.
            EXPECT_EQ(t.WrittenDataChecked(), method == kMethodQuick && readBack ? CryptTransfer::WrittenCheck::ReadBack
                                                                                 : CryptTransfer::WrittenCheck::None);
        }
    }
}

// Asked to compress data the codec cannot shrink, the transfer stores it as
// Quick stores it, byte for byte: judged from its first blocks, or, where
// those compress, as soon as the rest shows that compressing will not pay;
// the source is then read again from its start.
TEST(CryptTransfer, DataThatDoesNotCompressIsStoredAsQuickStoresIt) {
    // restarts counts how often the source was read again from its start.
    struct Case {
        const char* name;
        std::vector<uint8_t> plain;
        int restarts;
    };
    // Noise is judged from its first blocks, so there is no restart; 64 KiB of seven-bit bytes
    // compress at first, then 1 MiB of noise forces exactly one restart.
    const Case cases[] = {
        {"noise", test::RandomBytes(300000), 0},
        {"a header that compresses a little, then noise",
         test::Joined(test::SevenBitBytes(64 * 1024), test::RandomBytes(1u << 20)), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryCryptIo io(c.plain);
        CryptTransfer t;
        CryptHeader h;
        ASSERT_EQ(t.Encrypt(io, Password("Secret"), kMethodCompress, static_cast<uint32_t>(c.plain.size()), h),
                  Outcome::Done);
        EXPECT_EQ(io.restarts, c.restarts);
        EXPECT_EQ(h.method, kMethodQuick);
        const Encrypted quick = Encrypt(c.plain, kMethodQuick);
        // The bytes stored after giving up compression are identical to a plain Quick encryption
        // of the same input.
        EXPECT_TRUE(io.output == quick.stored);
        EXPECT_EQ(h.storedSize, c.plain.size());
        EXPECT_EQ(h.storedCrc, quick.header.storedCrc);
        EXPECT_EQ(h.plainCrc, quick.header.plainCrc);
        // The sink reads back by default, so the Quick copy is read back as it is written.
        EXPECT_EQ(t.WrittenDataChecked(), CryptTransfer::WrittenCheck::ReadBack);
    }
}

// A failure once compressing has been given up is reported like any other.
TEST(CryptTransfer, FailuresAfterCompressingWasGivenUpAreReported) {
    // The same input that needs one restart in the test above, so each fault below strikes after
    // compression was abandoned.
    const std::vector<uint8_t> plain = test::Joined(test::SevenBitBytes(64 * 1024), test::RandomBytes(1u << 20));
    struct Case {
        const char* name;
        bool failRestart;
        std::optional<size_t> failWriteAt, stopAt;
        Outcome expected;
    };
    // A failed restart is a write failure; the 800 KiB write fault and stop both lie past the
    // point where the restart happens.
    const Case cases[] = {
        {"no way back to the start", true, {}, {}, Outcome::WriteFailed},
        {"disk full", false, 800 * 1024, {}, Outcome::WriteFailed},
        {"Esc", false, {}, 800 * 1024, Outcome::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryCryptIo io(plain);
        io.failRestart = c.failRestart;
        io.failWriteAt = c.failWriteAt;
        io.stopAt = c.stopAt;
        CryptTransfer t;
        CryptHeader h;
        EXPECT_EQ(t.Encrypt(io, Password("Secret"), kMethodCompress, static_cast<uint32_t>(plain.size()), h),
                  c.expected);
        // When the restart itself fails, no restart is counted.
        EXPECT_EQ(io.restarts, c.failRestart ? 0 : 1);
    }
}

// A sink that gives back other bytes than it was given, or cannot give them
// back, fails the transfer: in the first piece, a middle one and the last.
TEST(CryptTransfer, QuickCopyThatReadsBackWrongIsRefused) {
    // 700000 random bytes span many pieces, so the first, a middle and the last piece can each be
    // hit.
    const std::vector<uint8_t> plain = test::RandomBytes(700000);
    const Encrypted e = Encrypt(plain, kMethodQuick);
    ASSERT_EQ(e.outcome, Outcome::Done);
    struct Case {
        const char* name;
        std::optional<size_t> failAt, flipAt;
    };
    // flipAt changes one byte the sink gives back, at the start, middle or end; failAt makes
    // reading back fail at an offset in the first or last piece.
    const Case cases[] = {
        {"first byte changed", {}, 0},
        {"a middle byte changed", {}, 333333},
        {"last byte changed", {}, 699999},
        {"first piece unreadable", 10, {}},
        {"last piece unreadable", 699999, {}},
    };
    // Both directions write Quick data, so both read it back.
    for (const bool encrypt : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (encrypt ? ", encrypting" : ", decrypting"));
            MemoryCryptIo io(encrypt ? plain : e.stored);
            io.failReadBackAt = c.failAt;
            io.flipReadBackAt = c.flipAt;
            CryptTransfer t;
            CryptHeader h;
            const Outcome got = encrypt ? t.Encrypt(io, Password("Secret"), kMethodQuick, 700000, h)
                                        : t.Decrypt(io, Password("Secret"), e.header);
            EXPECT_EQ(got, Outcome::CopyDiffers);
            // A failed read-back must not be reported as a passed one.
            EXPECT_NE(t.WrittenDataChecked(), CryptTransfer::WrittenCheck::ReadBack);
            if (c.failAt) {
                // Only an unreadable read-back sets an IoCode; a changed byte leaves it unchecked.
                EXPECT_EQ(t.IoCode(), kDosGeneralFailure);
            }
        }
    }
}

// 10241 bytes make one full 10240-byte piece and one byte more.
TEST(CryptTransfer, QuickDataIsEnciphered10240BytesAtATime) {
    const std::vector<uint8_t> plain = test::TextBytes(10241);
    const Encrypted e = Encrypt(plain, kMethodQuick, "PassWord");
    CipherKey key;
    SetupKey("password", key);  // the data key is the lower-cased password
    std::vector<uint8_t> expected = plain;
    // The expected bytes come from two cipher calls, 10240 bytes then 1, on one key object;
    // matching them pins the piece size.
    ApplyCipher(key, std::span(expected).first(10240));
    ApplyCipher(key, std::span(expected).subspan(10240));
    EXPECT_TRUE(e.stored == expected);
}

// The password check in the header follows the password's case, but the data key does not:
// decrypting with "SECRET" still restores data written with "Secret".
TEST(CryptTransfer, PasswordCaseDoesNotChangeTheDataKey) {
    const std::vector<uint8_t> plain = test::TextBytes(5000);
    const Encrypted e = Encrypt(plain, kMethodCompress, "Secret");
    MemoryCryptIo io(e.stored);
    CryptTransfer t;
    EXPECT_EQ(t.Decrypt(io, Password("SECRET"), e.header), Outcome::Done);
    EXPECT_TRUE(io.output == plain);
    EXPECT_NE(PasswordCheck("SECRET"), e.header.passwordCheck);
}

TEST(CryptTransfer, DamagedStoredDataIsRefused) {
    const std::vector<uint8_t> plain = test::TextBytes(25000);
    for (uint8_t method : {kMethodQuick, kMethodCompress}) {
        const Encrypted e = Encrypt(plain, method);
        struct Case {
            const char* name;
            std::vector<uint8_t> stored;
            CryptHeader header;
            const char* password;
        };
        // Variants: one bit flipped a third of the way in, one byte cut off the end, one zero byte
        // appended, plainSize one too big, and storedSize far beyond the data.
        std::vector<uint8_t> flipped = e.stored;
        flipped[flipped.size() / 3] ^= 0x40;
        std::vector<uint8_t> cut(e.stored.begin(), e.stored.end() - 1);
        std::vector<uint8_t> longer = e.stored;
        longer.push_back(0);
        CryptHeader bigger = e.header;
        bigger.plainSize += 1;
        CryptHeader hugeStored = e.header;
        hugeStored.storedSize = 0xFFFFFFF0u;
        // All five must decrypt as Damaged, including a key that differs in its last letter only.
        const Case cases[] = {
            {"a flipped bit", flipped, e.header, "Secret"},
            {"cut short", cut, e.header, "Secret"},
            {"a wrong key", e.stored, e.header, "Secrex"},
            {"plain size off by one", e.stored, bigger, "Secret"},
            {"stored size far beyond the data", e.stored, hugeStored, "Secret"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", method " << int(method));
            MemoryCryptIo io(c.stored);
            CryptTransfer t;
            EXPECT_EQ(t.Decrypt(io, Password(c.password), c.header), Outcome::Damaged);
        }
        // Stored bytes other than those written fail the read-back of their CRC alone.
        for (const auto& [stored, header] : {std::pair{flipped, e.header}, std::pair{cut, e.header},
                                             std::pair{e.stored, hugeStored}}) {
            // Only the changed bytes and the oversized stored length are caught by the CRC check;
            // a wrong key or plain size needs deciphering.
            EXPECT_EQ(CheckStored(stored, header), Outcome::Damaged);
        }
        // A trailing extra byte passes, because only the header's count of bytes is checked.
        EXPECT_EQ(CheckStored(longer, e.header), Outcome::Done);
        // Bytes after the stored data are never read.
        MemoryCryptIo io(longer);
        CryptTransfer t;
        EXPECT_EQ(t.Decrypt(io, Password("Secret"), e.header), Outcome::Done);
        // The read position stops exactly at the header's data length.
        EXPECT_EQ(io.pos, e.stored.size());
    }
}

// Each fault is run on noise as Quick, text compressed, and noise asked to compress but stored as
// Quick.
TEST(CryptTransfer, FailuresAndStopsAreReported) {
    const std::vector<uint8_t> noise = test::RandomBytes(50000);
    const std::vector<uint8_t> text = test::TextBytes(50000);
    struct Case {
        const char* name;
        bool encrypt;
        std::optional<size_t> failReadAt, failWriteAt, stopAt;
        uint32_t plainSize;  // encrypting: the size the caller took
        Outcome expected;
        DosCode ioCode;
    };
    // "file grew" passes 40000 as the size taken while the source holds 50000, giving
    // SourceChanged; stops and that case leave IoCode unchecked.
    const Case cases[] = {
        {"encrypt, read error", true, 20480, {}, {}, 50000, Outcome::ReadFailed, kDosGeneralFailure},
        {"encrypt, disk full", true, {}, 10241, {}, 50000, Outcome::WriteFailed, kDosDiskWriteError},
        {"encrypt, Esc", true, {}, {}, 20000, 50000, Outcome::Stopped, kDosOk},
        {"encrypt, file grew", true, {}, {}, {}, 40000, Outcome::SourceChanged, kDosOk},
        {"decrypt, Esc", false, {}, {}, 10000, 0, Outcome::Stopped, kDosOk},
        {"decrypt, disk full", false, {}, 30000, {}, 0, Outcome::WriteFailed, kDosDiskWriteError},
        {"decrypt, read error", false, 10240, {}, {}, 0, Outcome::ReadFailed, kDosGeneralFailure},
    };
    // Compressed, and asked to compress but stored as Quick.
    for (const auto& [method, plain] : {std::pair{kMethodQuick, noise}, std::pair{kMethodCompress, text},
                                        std::pair{kMethodCompress, noise}}) {
        const Encrypted e = Encrypt(plain, method);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", method " << int(method) << ", "
                                            << (plain == text ? "text" : "noise"));
            MemoryCryptIo io(c.encrypt ? plain : e.stored);
            io.failReadAt = c.failReadAt;
            io.failWriteAt = c.failWriteAt;
            io.stopAt = c.stopAt;
            CryptTransfer t;
            CryptHeader h;
            const Outcome got = c.encrypt ? t.Encrypt(io, Password("Secret"), method, c.plainSize, h)
                                          : t.Decrypt(io, Password("Secret"), e.header);
            EXPECT_EQ(got, c.expected);
            if (c.ioCode != kDosOk) {
                EXPECT_EQ(t.IoCode(), c.ioCode);
            }
        }
    }
}

}  // namespace
}  // namespace wyn
