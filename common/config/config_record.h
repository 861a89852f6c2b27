// The settings record shared by WynFM and SetupWyn, and its fixed 11828-byte
// form as stored in WYNFM.CFG. The record is held as typed fields; the byte
// form is produced and read field by field at the fixed offsets.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace wyn {

// One binding of F2..F9 alone or with a shift key (138 bytes).
struct FunctionKeyEntry {
    std::string label;            // String[8]; empty: the key is unassigned
    uint8_t command = 0;          // CommandCode; 0 runs externalCommand
    std::string externalCommand;  // String[127]
    bool operator==(const FunctionKeyEntry&) const = default;
};

// The binding of Ctrl plus a letter (130 bytes).
struct CtrlKeyEntry {
    int16_t command = -1;  // -1 unassigned, 0 run text, positive CommandCode
    std::string text;      // String[127]
    bool operator==(const CtrlKeyEntry&) const = default;
};

// The command lines of one external archiver (942 bytes).
struct ArchiverEntry {
    enum Command { kAdd, kAddDirs, kMove, kMoveDirs, kExtract, kExtractDirs, kDelete, kCommandCount };
    enum Modifier { kBest, kFastest, kAuto, kResponse, kModifierCount };
    std::array<std::string, kCommandCount> commands;    // String[127] each
    std::array<std::string, kModifierCount> modifiers;  // String[10] each
    uint16_t minimumRamK = 0;                           // "Minimum RAM Needed (in K)"
    bool operator==(const ArchiverEntry&) const = default;
};

enum ArchiverKind { kArchiverArc = 0, kArchiverArj = 1, kArchiverLzh = 2, kArchiverZip = 3 };

// Shift states of the function-key table.
enum FunctionKeyShift { kKeyAlone = 1, kKeyWithCtrl = 2, kKeyWithAlt = 3, kKeyWithShift = 4 };

struct ConfigRecord {
    static constexpr size_t kSize = 11828;
    static constexpr size_t kFunctionKeyCount = 32;
    static constexpr size_t kCtrlKeyCount = 26;
    static constexpr size_t kArchiverCount = 4;
    // String capacities.
    static constexpr size_t kPathLen = 127, kMaskLen = 12, kSaverCommandLen = 40, kLabelLen = 8,
                            kModifierLen = 10;

    uint8_t LeftSortKey = 0;
    uint8_t RightSortKey = 0;
    uint8_t AllowFileToggling = 0;
    uint8_t AllowChDir = 0;
    uint8_t ShowHiddenFiles = 0;
    uint8_t ToggleMovesDown = 0;
    uint8_t DeleteDefaultsToYes = 0;
    uint8_t UnzipWithDirectories = 0;
    std::string UnzipOutputPath;  // String[127]
    uint8_t reserved136 = 0;      // written as 1, read by nothing
    uint8_t UseBuiltinDir = 0;
    uint8_t reserved138 = 0;
    uint8_t EncryptWipeMethod = 0;
    uint8_t reserved140 = 0;
    std::string IncludeMask;       // String[12]
    std::string ExcludeMask;       // String[12]
    std::string SpareIncludeMask;  // String[12]
    std::string SpareExcludeMask;  // String[12]
    uint8_t SaverType = 0;
    uint8_t SaverMinutes = 0;
    uint8_t SaverSnakeLength = 0;
    std::string SaverCommand;  // String[40]
    uint8_t TallScreenFlag = 0;
    uint8_t PanelSize = 0;
    std::array<uint8_t, 25> Colours{};
    std::array<FunctionKeyEntry, kFunctionKeyCount> FunctionKeys{};
    std::array<CtrlKeyEntry, kCtrlKeyCount> CtrlKeys{};
    std::array<ArchiverEntry, kArchiverCount> Archivers{};

    // The entry of Fk (k = 2..9) in a shift state (FunctionKeyShift); nullptr outside the table.
    FunctionKeyEntry* FunctionKey(int k, int shift);
    const FunctionKeyEntry* FunctionKey(int k, int shift) const;
    // The entry of Ctrl plus the n-th letter (n = 1..26); nullptr outside.
    CtrlKeyEntry* CtrlKey(int n);
    const CtrlKeyEntry* CtrlKey(int n) const;

    bool operator==(const ConfigRecord&) const = default;
};

// Zeroes the record and sets every default.
void SetDefaultConfig(ConfigRecord& rec);

// The fixed byte form. Encoding cuts strings to their fields and zero-fills the
// bytes after them; decoding clamps every length byte to its field.
void EncodeConfigRecord(const ConfigRecord& rec, std::span<uint8_t, ConfigRecord::kSize> out);
void DecodeConfigRecord(std::span<const uint8_t, ConfigRecord::kSize> in, ConfigRecord& rec);

}  // namespace wyn
