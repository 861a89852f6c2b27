/*
 * Converts WynFM's session state between its typed fields and the 3423-byte block shared with the
 * launcher, at fixed offsets. SetFreshSession builds the record used when no launcher block
 * exists, and HasSessionSignature tells whether a buffer holds one. Decoding clamps the history
 * counts, the input mode, the panel flag and the saved-state flag into the ranges the rest of the
 * program expects. Encoding writes over the existing buffer without clearing it, so the launcher's
 * free-memory bytes at 3..6 are kept. The launcher's "ds:$" start parameter is parsed here, and
 * its paragraph is formatted back for display.
 */
#include "common/config/session_record.h"

#include <algorithm>
#include <cstdio>

#include "common/byte_fields.h"

namespace wyn {
namespace {

// Twenty 128-byte history slots run from 311 to 2870. The recall byte at 2871 comes before the
// count at 2872, the reverse of the struct's order. The panels take 2874..3069 and 3070..3265, and
// the last field, mouseRow at 3422, ends the 3423 bytes.
constexpr size_t kOffSignature = 0, kOffFreeMemory = 3, kOffNeedsInit = 7, kOffMayEnd = 8, kOffProgram = 9,
                 kOffTail = 137, kOffReservedWord = 265, kOffRestart = 267, kOffReserved268 = 268,
                 kOffReserved269 = 269, kOffReserved309 = 309, kOffRunning = 310, kOffHistory = 311,
                 kHistorySlotSize = 128, kOffRecall = 2871, kOffCount = 2872, kOffPanelsShown = 2873,
                 kOffActivePanel = 2874, kOffOtherPanel = 3070, kOffSpeedSearch = 3266, kOffWildcard = 3279,
                 kOffInputMode = 3292, kOffReserved3293 = 3293, kOffTarget = 3294, kOffPrint = 3375,
                 kOffSavedFlag = 3416, kOffSavedHandle = 3417, kOffReservedWord3419 = 3419, kOffMouseCol = 3421,
                 kOffMouseRow = 3422;

// Any other stored mode is read back as normal input.
bool KnownInputMode(uint8_t m) { return m == 0 || m == 2 || m == 3 || m == 7 || m == 99; }

}  // namespace

void SetFreshSession(SessionRecord& s) {
    s = SessionRecord{};
    s.signature = {'W', 'y', 'n'};
    s.needsInitialising = 1;
    s.launcherMayEnd = 0;
    s.panelsShown = 1;
    s.wildcardPattern = "*.*";
    s.printDestination = "PRN";
    s.savedStateFlag = SessionRecord::kNothingSaved;
    s.mouseCol = 80;
    s.mouseRow = 1;
}

bool HasSessionSignature(std::span<const uint8_t> bytes) {
    // A buffer shorter than three bytes has no signature.
    return bytes.size() >= 3 && bytes[0] == 'W' && bytes[1] == 'y' && bytes[2] == 'n';
}

void DecodeSessionRecord(std::span<const uint8_t, SessionRecord::kSize> in, SessionRecord& s) {
    std::span<const uint8_t> b(in);
    s = SessionRecord{};
    for (size_t i = 0; i < 3; ++i) s.signature[i] = Get8(b, kOffSignature + i);
    s.freeMemory = Get32(b, kOffFreeMemory);
    s.needsInitialising = Get8(b, kOffNeedsInit);
    s.launcherMayEnd = Get8(b, kOffMayEnd);
    s.pendingProgram = GetPString(b, kOffProgram, SessionRecord::kCommandLen);
    s.pendingTail = GetPString(b, kOffTail, SessionRecord::kCommandLen);
    s.reservedWord265 = Get16(b, kOffReservedWord);
    s.restartAfterQuit = Get8(b, kOffRestart);
    s.reserved268 = Get8(b, kOffReserved268);
    for (size_t i = 0; i < s.reserved269.size(); ++i) s.reserved269[i] = Get8(b, kOffReserved269 + i);
    s.reserved309 = Get8(b, kOffReserved309);
    s.running = Get8(b, kOffRunning);
    for (size_t i = 0; i < SessionRecord::kHistorySlots; ++i)
        s.history[i] = GetPString(b, kOffHistory + i * kHistorySlotSize, SessionRecord::kCommandLen);
    // Count is clamped first, and recall is clamped to the clamped count: a stored count of 25
    // with recall 30 becomes 20 and 20.
    s.historyCount = std::min<uint8_t>(Get8(b, kOffCount), SessionRecord::kHistorySlots);
    s.historyRecall = std::min(Get8(b, kOffRecall), s.historyCount);
    // Any non-zero byte reads as 1.
    s.panelsShown = Get8(b, kOffPanelsShown) != 0 ? 1 : 0;
    // The panel bytes are copied raw, since their layout belongs to the panel code.
    std::copy_n(b.begin() + kOffActivePanel, SessionRecord::kPanelSize, s.activePanel.begin());
    std::copy_n(b.begin() + kOffOtherPanel, SessionRecord::kPanelSize, s.otherPanel.begin());
    s.speedSearch = GetPString(b, kOffSpeedSearch, SessionRecord::kSearchLen);
    s.wildcardPattern = GetPString(b, kOffWildcard, SessionRecord::kSearchLen);
    const uint8_t mode = Get8(b, kOffInputMode);
    s.inputMode = KnownInputMode(mode) ? mode : SessionRecord::kInputNormal;
    s.reserved3293 = Get8(b, kOffReserved3293);
    s.TargetPath = GetPString(b, kOffTarget, SessionRecord::kTargetLen);
    s.printDestination = GetPString(b, kOffPrint, SessionRecord::kPrintLen);
    // Anything but "saved" means there is no block to restore from.
    s.savedStateFlag =
        Get8(b, kOffSavedFlag) == SessionRecord::kStateSaved ? SessionRecord::kStateSaved : SessionRecord::kNothingSaved;
    s.savedStateHandle = Get16(b, kOffSavedHandle);
    s.reservedWord3419 = Get16(b, kOffReservedWord3419);
    s.mouseCol = Get8(b, kOffMouseCol);
    s.mouseRow = Get8(b, kOffMouseRow);
}

void EncodeSessionRecord(const SessionRecord& s, std::span<uint8_t, SessionRecord::kSize> out) {
    // The buffer is not cleared, so any byte without a field here keeps what the launcher or an
    // earlier write left in it.
    std::span<uint8_t> b(out);
    for (size_t i = 0; i < 3; ++i) Put8(b, kOffSignature + i, s.signature[i]);
    Put8(b, kOffNeedsInit, s.needsInitialising);
    Put8(b, kOffMayEnd, s.launcherMayEnd);
    PutPString(b, kOffProgram, SessionRecord::kCommandLen, s.pendingProgram);
    PutPString(b, kOffTail, SessionRecord::kCommandLen, s.pendingTail);
    Put16(b, kOffReservedWord, s.reservedWord265);
    Put8(b, kOffRestart, s.restartAfterQuit);
    Put8(b, kOffReserved268, s.reserved268);
    for (size_t i = 0; i < s.reserved269.size(); ++i) Put8(b, kOffReserved269 + i, s.reserved269[i]);
    Put8(b, kOffReserved309, s.reserved309);
    Put8(b, kOffRunning, s.running);
    for (size_t i = 0; i < SessionRecord::kHistorySlots; ++i)
        PutPString(b, kOffHistory + i * kHistorySlotSize, SessionRecord::kCommandLen, s.history[i]);
    // Applies the same clamps as decoding, so a record that is out of range is still written in
    // range.
    const uint8_t count = std::min<uint8_t>(s.historyCount, SessionRecord::kHistorySlots);
    Put8(b, kOffRecall, std::min(s.historyRecall, count));
    Put8(b, kOffCount, count);
    // Written as held; only decoding folds it to 0 or 1.
    Put8(b, kOffPanelsShown, s.panelsShown);
    std::copy(s.activePanel.begin(), s.activePanel.end(), b.begin() + kOffActivePanel);
    std::copy(s.otherPanel.begin(), s.otherPanel.end(), b.begin() + kOffOtherPanel);
    PutPString(b, kOffSpeedSearch, SessionRecord::kSearchLen, s.speedSearch);
    PutPString(b, kOffWildcard, SessionRecord::kSearchLen, s.wildcardPattern);
    Put8(b, kOffInputMode, s.inputMode);
    Put8(b, kOffReserved3293, s.reserved3293);
    PutPString(b, kOffTarget, SessionRecord::kTargetLen, s.TargetPath);
    PutPString(b, kOffPrint, SessionRecord::kPrintLen, s.printDestination);
    Put8(b, kOffSavedFlag, s.savedStateFlag);
    Put16(b, kOffSavedHandle, s.savedStateHandle);
    Put16(b, kOffReservedWord3419, s.reservedWord3419);
    Put8(b, kOffMouseCol, s.mouseCol);
    Put8(b, kOffMouseRow, s.mouseRow);
}

std::optional<uint16_t> ParseLauncherParameter(std::string_view param) {
    // Any length other than 8 or a wrong prefix gives nullopt, which is kept apart from the 0
    // returned for a bad digit.
    if (param.size() != 8 || param.substr(0, 4) != "ds:$") return std::nullopt;
    uint16_t value = 0;
    for (char c : param.substr(4)) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            // Lower-case hex digits are rejected here too, so "ds:$1a2f" gives 0.
            return uint16_t{0};
        }
        // Four digits never exceed FFFFh, so the value fits in 16 bits: "ds:$1A2F" gives
        // 4096+2560+32+15=6703.
        value = static_cast<uint16_t>(value * 16 + digit);
    }
    return value;
}

std::string CalculatedDsegLine(uint16_t paragraph) {
    char hex[5];
    // Four digits and the terminator fill the five bytes, so 6703 gives "1A2F" and 0 gives "0000".
    std::snprintf(hex, sizeof hex, "%04X", paragraph);
    return std::string("Calculated DSeg is at $") + hex;
}

}  // namespace wyn
