#include "fm/crypt/cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/crc32.h"
#include "fm/crypt/test_bytes.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(CipherKey, RingHoldsTheKeyBytesAndClosesOnItself) {
    struct Case {
        std::string key;
        bool lower;
        std::string expected;  // the ring's values in order
    };
    const Case cases[] = {
        {"Secret", false, "Secret"},
        {"Secret", true, "secret"},
        {"AZ@[az\xC4", true, "az@[az\xC4"},  // only A-Z change
        {"abcdefghijklmnopqrstuvwxyz", false, "abcdefghijklmnopqrst"},  // cut to 20
        {"", false, std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CipherKey k;
        SetupKey(c.key, k, c.lower);
        ASSERT_EQ(k.length, c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(k.ring[i].value, static_cast<uint8_t>(c.expected[i]));
            EXPECT_EQ(k.ring[i].next, i + 1 == c.expected.size() ? 1 : i + 2);
        }
    }
}

TEST(CipherKey, ClearLeavesNoKeyBytes) {
    CipherKey k;
    SetupKey("hunter2!", k);
    k.Clear();
    for (const auto& e : k.ring) EXPECT_EQ(e.value, 0);
    EXPECT_EQ(k.length, 1);
}

TEST(ApplyCipher, IsItsOwnInverseAndRestartsOnEveryCall) {
    CipherKey k;
    SetupKey("password", k);
    const std::vector<uint8_t> plain = test::RandomBytes(10241);
    std::vector<uint8_t> data = plain;
    ApplyCipher(k, data);
    EXPECT_NE(data, plain);
    ApplyCipher(k, data);
    EXPECT_EQ(data, plain);

    // Two calls of 10240 and 1 byte: the last byte gets the stream's first byte again.
    std::vector<uint8_t> split = plain;
    ApplyCipher(k, std::span(split).first(10240));
    ApplyCipher(k, std::span(split).subspan(10240));
    std::vector<uint8_t> first(1, plain[10240]);
    ApplyCipher(k, first);
    EXPECT_EQ(split[10240], first[0]);
}

TEST(ApplyCipher, KeyStreamIsPinned) {
    // Files written by every earlier build depend on this stream: the rings and
    // their combination must never change.
    CipherKey k;
    SetupKey("abcd", k);
    std::vector<uint8_t> zeros(1000, 0);
    ApplyCipher(k, zeros);
    EXPECT_EQ(zeros[0], 0x3A ^ 0x6D ^ 'a');
    EXPECT_EQ(zeros[13], 0x3A ^ 0x56 ^ 'b');  // P wraps after 13, Q is at its 14th entry
    EXPECT_EQ(Crc32Update(zeros, 0xFFFFFFFFu), 0x48460DBEu);
}

TEST(CipherStream, GivesWhatApplyCipherGives) {
    CipherKey k;
    SetupKey("Quick Brown Fox", k, true);
    const CipherStream stream(k);
    for (size_t n : {0u, 1u, 221u, 10239u, 10240u, 10241u, 30000u}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> a = test::RandomBytes(n, static_cast<uint32_t>(n));
        std::vector<uint8_t> b = a;
        ApplyCipher(k, a);
        stream.Apply(b);
        EXPECT_EQ(a, b);
    }
}

// The register stepped over a block of the stream alone, from any register, is
// what running it over the block's bytes gives: whole blocks come from tables.
TEST(CipherStream, StreamCrcStepsOverTheStreamOfOneBlock) {
    CipherKey k;
    SetupKey("Quick Brown Fox", k, true);
    const CipherStream stream(k);
    for (size_t n : {0u, 1u, 221u, 10239u, 10240u, 10241u, 30000u}) {
        std::vector<uint8_t> block(n, 0);
        ApplyCipher(k, block);
        for (uint32_t reg : {0u, 0xFFFFFFFFu, 0x80000001u, 0x12345678u}) {
            SCOPED_TRACE(testing::Message() << n << " bytes from " << reg);
            EXPECT_EQ(stream.StreamCrc(reg, n), Crc32Update(block, reg));
        }
    }
}

}  // namespace
}  // namespace wyn
