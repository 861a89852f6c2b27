/*
 * Tests the fixed-size byte layout of the session record shared with the launcher. A fresh record
 * and a record with a distinct value in every field are each encoded into a buffer, checked at
 * fixed offsets and decoded back. Out-of-range bytes are checked for clamping on both decoding and
 * encoding, and the launcher parameter parser and its DSeg line are tested by table.
 */
#include "common/config/session_record.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace wyn {
namespace WYN_FILE_LOCAL {

using Buffer = std::array<uint8_t, SessionRecord::kSize>;

// At copies n raw bytes from offset off so a field can be compared as a string; PStr builds a
// length-prefixed string, so PStr("*.*") is the byte 3 followed by "*.*".
std::string At(const Buffer& b, size_t off, size_t n) { return std::string(b.begin() + off, b.begin() + off + n); }
std::string PStr(std::string_view s) { return std::string(1, static_cast<char>(s.size())) + std::string(s); }

// Offsets follow the layout: signature at 0..2, launcher-owned free memory at 3..6, 128-byte
// program and tail strings at 9 and 137, and twenty 128-byte history slots from 311, so slot 20
// starts at 311 + 19 * 128 = 2743 and 2871 comes right after the last one.
TEST(SessionRecord, FreshStartValuesAtTheirOffsets) {
    SessionRecord s;
    SetFreshSession(s);
    Buffer b;
    b.fill(0xCC);  // encoding must set every field it owns, whatever lay there
    EncodeSessionRecord(s, b);
    struct Row {
        size_t offset;
        std::string bytes;
    } rows[] = {
        {0, "Wyn"},
        {7, "\x01"},
        {8, std::string(1, '\0')},
        {9, std::string(1, '\0')},
        {137, std::string(1, '\0')},
        {265, std::string(2, '\0')},
        {267, std::string(3, '\0')},
        {309, std::string(3, '\0')},   // reserved, running flag, history slot 1 empty
        {311 + 19 * 128, std::string(1, '\0')},  // history slot 20
        {2871, std::string("\0\0\x01", 3)},      // recall, count, panels shown
        {3266, std::string(1, '\0')},
        {3279, PStr("*.*")},
        {3292, std::string(3, '\0')},  // input mode, reserved, TargetPath length
        {3375, PStr("PRN")},
        {3416, "\xFF"},
        {3421, "\x50\x01"},
    };
    for (const Row& r : rows) EXPECT_EQ(At(b, r.offset, r.bytes.size()), r.bytes) << "offset " << r.offset;
    EXPECT_EQ(At(b, 3, 4), std::string(4, '\xCC')) << "free memory belongs to the launcher";
    EXPECT_TRUE(HasSessionSignature(b));
}

// Every field gets a value unlike its fresh one and unlike its neighbours, so a swapped or shifted
// offset shows up in the round trip; pendingTail is 3 + 124 = 127 characters, the longest a
// 128-byte slot keeps after its length byte.
SessionRecord Distinctive() {
    SessionRecord s;
    s.signature = {'W', 'y', 'n'};
    s.freeMemory = 0x00098765;
    s.needsInitialising = 0;
    s.launcherMayEnd = 1;
    s.pendingProgram = "C:\\COMMAND.COM";
    s.pendingTail = "/c " + std::string(124, 'x');
    s.reservedWord265 = 0x1234;
    s.restartAfterQuit = 1;
    s.reserved268 = 2;
    for (size_t i = 0; i < 40; ++i) s.reserved269[i] = static_cast<uint8_t>(i + 1);
    s.reserved309 = 3;
    s.running = 1;
    for (size_t i = 0; i < 20; ++i) s.history[i] = "cmd " + std::to_string(i + 1);
    s.historyCount = 20;
    s.historyRecall = 17;
    s.panelsShown = 0;
    for (size_t i = 0; i < 196; ++i) {
        s.activePanel[i] = static_cast<uint8_t>(i);
        s.otherPanel[i] = static_cast<uint8_t>(255 - i);
    }
    s.speedSearch = "ABCDEFGHIJKL";
    s.wildcardPattern = "*.EXE";
    s.inputMode = 7;
    s.reserved3293 = 4;
    s.TargetPath = "D:\\BACKUP\\" + std::string(70, 'T');
    s.printDestination = "LPT2";
    s.savedStateFlag = 1;
    s.savedStateHandle = 0xBEEF;
    s.reservedWord3419 = 0x5555;
    s.mouseCol = 40;
    s.mouseRow = 12;
    return s;
}

// The pinned bytes are history slot 20 holding "cmd 20", recall 17 and count 20 at 2871 and 2872,
// the panel arrays starting at 2874 and 3070 (otherPanel[0] is 255 - 0), a TargetPath length of 10
// + 70 = 80 at 3294, and the handle 0xBEEF stored low byte first at 3417.
TEST(SessionRecord, RoundTripsEveryField) {
    const SessionRecord s = Distinctive();
    Buffer b{};
    // The launcher's own count is there already; encoding keeps it.
    b[3] = 0x65;
    b[4] = 0x87;
    b[5] = 0x09;
    EncodeSessionRecord(s, b);
    SessionRecord back;
    DecodeSessionRecord(b, back);
    EXPECT_EQ(back, s);
    // A few fields at their offsets, to pin the layout.
    EXPECT_EQ(At(b, 311 + 19 * 128, 7), PStr("cmd 20"));
    EXPECT_EQ(b[2871], 17);
    EXPECT_EQ(b[2872], 20);
    EXPECT_EQ(b[2874], 0);
    EXPECT_EQ(b[2874 + 195], 195);
    EXPECT_EQ(b[3070], 255);
    EXPECT_EQ(b[3292], 7);
    EXPECT_EQ(b[3294], 80);
    EXPECT_EQ(At(b, 3417, 2), "\xEF\xBE");
}

// A buffer of all 0xFF puts 255 in every length and count byte. Decoding cuts each one to its
// field's capacity: 127 for the 128-byte strings, and 12, 80 and 40 for the others. It also turns
// the unknown mode and saved-state flag into their defaults.
TEST(SessionRecord, HostileValuesAreClamped) {
    Buffer b;
    b.fill(0xFF);
    SessionRecord s;
    DecodeSessionRecord(b, s);
    EXPECT_EQ(s.pendingProgram.size(), 127u);
    EXPECT_EQ(s.pendingTail.size(), 127u);
    for (const std::string& h : s.history) EXPECT_EQ(h.size(), 127u);
    EXPECT_EQ(s.historyCount, 20);
    EXPECT_EQ(s.historyRecall, 20);
    EXPECT_EQ(s.panelsShown, 1);
    EXPECT_EQ(s.speedSearch.size(), 12u);
    EXPECT_EQ(s.wildcardPattern.size(), 12u);
    EXPECT_EQ(s.inputMode, SessionRecord::kInputNormal);
    EXPECT_EQ(s.TargetPath.size(), 80u);
    EXPECT_EQ(s.printDestination.size(), 40u);
    EXPECT_EQ(s.savedStateFlag, SessionRecord::kNothingSaved);

    struct Case {
        uint8_t count, recall, expectCount, expectRecall;
    } cases[] = {{3, 9, 3, 3}, {0, 1, 0, 0}, {21, 21, 20, 20}, {5, 2, 5, 2}};
    // Once the count is cut to 20, the recall index is kept no higher than the count: count 3 with
    // recall 9 decodes as 3 and 3, while 5 with 2 stays as given.
    for (const Case& c : cases) {
        Buffer z{};
        z[2872] = c.count;
        z[2871] = c.recall;
        DecodeSessionRecord(z, s);
        EXPECT_EQ(s.historyCount, c.expectCount);
        EXPECT_EQ(s.historyRecall, c.expectRecall);
    }
    // Only modes 0, 2, 3, 7 and 99 survive decoding; any other byte, here 1, 8 and 100, comes back
    // as 0.
    for (uint8_t mode : {0, 2, 3, 7, 99, 1, 8, 100}) {
        Buffer z{};
        z[3292] = mode;
        DecodeSessionRecord(z, s);
        const bool known = mode == 0 || mode == 2 || mode == 3 || mode == 7 || mode == 99;
        EXPECT_EQ(s.inputMode, known ? mode : 0) << int(mode);
    }
}

// Encoding clamps the same way decoding does: a count of 40 and a recall of 33 are both written as
// 20, and a 200-character first entry gets length byte 127, while the next slot keeps its own
// bytes.
TEST(SessionRecord, EncodingKeepsCountsInsideTheHistory) {
    SessionRecord s = Distinctive();
    s.historyCount = 40;
    s.historyRecall = 33;
    s.history[0] = std::string(200, 'h');
    Buffer b{};
    EncodeSessionRecord(s, b);
    EXPECT_EQ(b[2872], 20);
    EXPECT_EQ(b[2871], 20);
    EXPECT_EQ(b[311], 127);
    EXPECT_EQ(At(b, 311 + 128, 6), PStr("cmd 2")) << "slot 2 untouched";
}

// The first three bytes must match exactly, case included; trailing bytes are allowed, and a
// two-byte buffer fails.
TEST(SessionRecord, SignatureCheck) {
    EXPECT_TRUE(HasSessionSignature(std::vector<uint8_t>{'W', 'y', 'n', 0}));
    EXPECT_FALSE(HasSessionSignature(std::vector<uint8_t>{'W', 'Y', 'N'}));
    EXPECT_FALSE(HasSessionSignature(std::vector<uint8_t>{'W', 'y'}));
}

// Only the exact lowercase prefix "ds:$" followed by exactly four characters yields a value.
// Within that shape, characters that are not uppercase hex digits, such as "1a2f" or "12G4", give
// 0 rather than no value. The DSeg line always prints four uppercase hex digits, padded with
// zeros.
TEST(LauncherParameter, Forms) {
    struct Case {
        const char* param;
        std::optional<uint16_t> expected;
    } cases[] = {
        {"ds:$1A2F", 0x1A2F}, {"ds:$0000", 0},       {"ds:$FFFF", 0xFFFF},     {"ds:$1a2f", 0},
        {"ds:$12G4", 0},      {"ds:$ 123", 0},       {"ds:$123", std::nullopt}, {"ds:$12345", std::nullopt},
        {"DS:$1234", std::nullopt}, {"", std::nullopt}, {"/ds:$123", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLauncherParameter(c.param), c.expected) << c.param;
    EXPECT_EQ(CalculatedDsegLine(0), "Calculated DSeg is at $0000");
    EXPECT_EQ(CalculatedDsegLine(0xBEEF), "Calculated DSeg is at $BEEF");
    EXPECT_EQ(CalculatedDsegLine(0x00A0), "Calculated DSeg is at $00A0");
}

}  // namespace
}  // namespace wyn
