// WynFM's state block: what must survive a restart under the resident
// launcher. Its 3423-byte form has fixed offsets shared with the launcher, so
// it is read and written field by field over a byte buffer, which may be a
// mapping the launcher holds. Every value read is clamped to its field.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wyn {

struct SessionRecord {
    static constexpr size_t kSize = 3423;
    static constexpr size_t kPanelSize = 196;
    static constexpr int kHistorySlots = 20;
    static constexpr size_t kCommandLen = 127, kSearchLen = 12, kTargetLen = 80, kPrintLen = 40;
    static constexpr uint8_t kNothingSaved = 255, kStateSaved = 1;

    // Input modes: 0 normal, 7 speed search; 2, 3 and 99 during long file operations.
    static constexpr uint8_t kInputNormal = 0, kInputSpeedSearch = 7;

    std::array<uint8_t, 3> signature{};  // "Wyn"
    uint32_t freeMemory = 0;             // written by the launcher only
    uint8_t needsInitialising = 0;
    uint8_t launcherMayEnd = 0;
    std::string pendingProgram;  // String[127]
    std::string pendingTail;     // String[127]
    uint16_t reservedWord265 = 0;
    uint8_t restartAfterQuit = 0;
    uint8_t reserved268 = 0;
    std::array<uint8_t, 40> reserved269{};
    uint8_t reserved309 = 0;
    uint8_t running = 0;
    std::array<std::string, kHistorySlots> history{};  // String[127] each; slot 1 at index 0
    uint8_t historyRecall = 0;                          // 0..historyCount
    uint8_t historyCount = 0;                           // 0..20
    uint8_t panelsShown = 0;
    // The two panel records, active first; their layout belongs to the panels.
    std::array<uint8_t, kPanelSize> activePanel{};
    std::array<uint8_t, kPanelSize> otherPanel{};
    std::string speedSearch;        // String[12]
    std::string wildcardPattern;    // String[12]
    uint8_t inputMode = 0;
    uint8_t reserved3293 = 0;
    std::string TargetPath;         // String[80]
    std::string printDestination;   // String[40]
    uint8_t savedStateFlag = kNothingSaved;
    uint16_t savedStateHandle = 0;
    uint16_t reservedWord3419 = 0;
    uint8_t mouseCol = 0;
    uint8_t mouseRow = 0;

    bool operator==(const SessionRecord&) const = default;
};

// The record WynFM builds when it starts without the launcher's.
void SetFreshSession(SessionRecord& s);

// Whether the buffer starts with the signature "Wyn".
bool HasSessionSignature(std::span<const uint8_t> bytes);

void DecodeSessionRecord(std::span<const uint8_t, SessionRecord::kSize> in, SessionRecord& s);
// Writes every field WynFM owns; the launcher's free-memory count is left as it is.
void EncodeSessionRecord(const SessionRecord& s, std::span<uint8_t, SessionRecord::kSize> out);

// The launcher's start parameter: exactly 8 characters beginning "ds:$"; the
// other four are the paragraph in upper-case hexadecimal, and any other
// character there makes the whole number 0. nullopt when the parameter does
// not have that form.
std::optional<uint16_t> ParseLauncherParameter(std::string_view param);
// "Calculated DSeg is at $" and the paragraph in four upper-case hex digits.
std::string CalculatedDsegLine(uint16_t paragraph);

}  // namespace wyn
