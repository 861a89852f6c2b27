/*
 * Converts the settings record between its typed fields and its fixed 11828-byte form, and fills
 * in a fresh default record. SetDefaultConfig clears the record, sets the scalar defaults, binds
 * each command's default keys from kCommandTable into the function-key and Ctrl-key tables, and
 * copies the four archiver defaults. EncodeConfigRecord and DecodeConfigRecord walk the same fixed
 * offsets in the same order through the byte_fields helpers. Any change to an offset or size must
 * be made in both, and the totals must still add up to ConfigRecord::kSize.
 */
#include "common/config/config_record.h"

#include <algorithm>

#include "common/byte_fields.h"
#include "common/command_table.h"

namespace wyn {
namespace {

// Byte offsets of the record.
constexpr size_t kOffUnzipOutputPath = 8;
// Each mask field is a length byte plus 12 characters, so the fields are 13 bytes apart: 141, 154,
// 167, 180. The last one ends at 192, just before SaverType at 193.
constexpr size_t kOffIncludeMask = 141, kOffExcludeMask = 154, kOffSpareIncludeMask = 167,
                 kOffSpareExcludeMask = 180;
constexpr size_t kOffSaverCommand = 196;
constexpr size_t kOffColours = 239;
// A function-key entry is the label (1+8 bytes), the command byte at +9 and the external command
// (1+127) at +10, which makes 138 bytes. The 32 entries end at 264+4416=4680, where the Ctrl keys
// begin.
constexpr size_t kOffFunctionKeys = 264, kFunctionKeySize = 138;
// A Ctrl-key entry is a 2-byte command and a 128-byte string. The 26 entries end at
// 4680+3380=8060, the first archiver.
constexpr size_t kOffCtrlKeys = 4680, kCtrlKeySize = 130;
constexpr size_t kOffArchivers = 8060, kArchiverSize = 942;
// Seven commands of 128 bytes end at 896, where the modifiers begin. Four modifiers of 11 bytes
// end at 940, where the RAM word begins, and that word ends the 942-byte entry. Four entries end
// at 8060+3768=11828, the record size.
constexpr size_t kArchiverCommandSize = 128, kOffArchiverModifiers = 896, kArchiverModifierSize = 11,
                 kOffArchiverRam = 940;

struct ArchiverDefault {
    const char* commands[ArchiverEntry::kCommandCount];
    const char* modifiers[ArchiverEntry::kModifierCount];
    uint16_t minimumRamK;
};

// Rows follow ArchiverKind (Arc, Arj, Lzh, Zip). The columns follow ArchiverEntry::Command and
// ArchiverEntry::Modifier in their enum order.
constexpr ArchiverDefault kArchiverDefaults[4] = {
    {{"pkpak", "pkpak -r", "pkpak -m", "pkpak -r -m", "pkunpak", "pkunpak -d", "pkpak -d"}, {"", "", "", "@"}, 0},
    {{"arj a", "arj a -r", "arj m", "arj m -r", "arj e", "arj x", "arj d"}, {"-m4", "-m1", "", "!"}, 250},
    // The add command keeps its trailing blank.
    {{"lha ", "lha a -r", "lha m", "lha m -r", "lha e", "lha x", "lha d"}, {"", "", "", "@"}, 200},
    {{"pkzip", "pkzip -P", "pkzip -m", "pkzip -m -P", "pkunzip", "pkunzip -d", "pkzip -d"},
     {"-ex", "-es", "-en", "@"},
     150},
};

constexpr uint8_t kDefaultColours[25] = {
    0x1F, 0x17, 0x4F, 0x13, 0x0F, 0x0E, 0x1E, 0x1F, 0x4F, 0x4E, 0x3E, 0x3F, 0x3E,
    0x30, 0x4F, 0x4E, 0x1F, 0x38, 0x30, 0x0F, 0x0E, 0x9F, 0x9F, 0xB0, 0xB8,
};

}  // namespace

FunctionKeyEntry* ConfigRecord::FunctionKey(int k, int shift) {
    // Entries are grouped by key, four shift states each: F2 alone is index 0, F3 with Ctrl is
    // (3-2)*4+(2-1)=5, and F9 with Shift is 7*4+3=31, the last of 32.
    if (k < 2 || k > 9 || shift < 1 || shift > 4) return nullptr;
    return &FunctionKeys[static_cast<size_t>((k - 2) * 4 + (shift - 1))];
}

const FunctionKeyEntry* ConfigRecord::FunctionKey(int k, int shift) const {
    // Shares the range check of the non-const overload.
    return const_cast<ConfigRecord*>(this)->FunctionKey(k, shift);
}

CtrlKeyEntry* ConfigRecord::CtrlKey(int n) {
    // Letter n maps to index n-1, so n=1 is index 0 and n=26 is index 25.
    if (n < 1 || n > 26) return nullptr;
    return &CtrlKeys[static_cast<size_t>(n - 1)];
}

const CtrlKeyEntry* ConfigRecord::CtrlKey(int n) const { return const_cast<ConfigRecord*>(this)->CtrlKey(n); }

void SetDefaultConfig(ConfigRecord& rec) {
    rec = ConfigRecord{};
    for (CtrlKeyEntry& c : rec.CtrlKeys) c.command = -1;

    rec.LeftSortKey = 1;
    rec.RightSortKey = 1;
    rec.AllowFileToggling = 1;
    rec.AllowChDir = 1;
    rec.ShowHiddenFiles = 1;
    rec.ToggleMovesDown = 1;
    rec.DeleteDefaultsToYes = 0;
    rec.UnzipWithDirectories = 1;
    rec.reserved136 = 1;
    rec.UseBuiltinDir = 1;
    rec.reserved138 = 1;
    rec.EncryptWipeMethod = 2;
    rec.reserved140 = 1;
    rec.IncludeMask = "*.*";
    rec.SpareIncludeMask = "*.*";
    rec.SaverType = 1;
    rec.SaverMinutes = 5;
    rec.SaverSnakeLength = 60;
    rec.TallScreenFlag = 0;
    rec.PanelSize = 2;
    for (size_t i = 0; i < 25; ++i) rec.Colours[i] = kDefaultColours[i];

    // The keys of a fresh configuration are the default keys of the command table.
    for (const CommandRow& row : kCommandTable) {
        // A row's key list ends at the first empty name. When two rows name the same slot, the
        // later row's binding overwrites the earlier one.
        for (size_t i = 0; !KeyNameAt(row.keys, i).empty(); ++i) {
            const KeySlot slot = KeySlotOf(KeyNameAt(row.keys, i));
            if (slot.kind == KeySlotKind::FunctionKey) {
                FunctionKeyEntry* e = rec.FunctionKey(slot.number, slot.shift);
                e->label = row.keyLabel;
                // A function-key entry stores the command in one byte, while a Ctrl-key entry
                // stores it in 16 bits.
                e->command = static_cast<uint8_t>(row.code);
            } else if (slot.kind == KeySlotKind::CtrlKey) {
                rec.CtrlKey(slot.number)->command = static_cast<int16_t>(row.code);
            }
        }
    }

    for (size_t a = 0; a < 4; ++a) {
        const ArchiverDefault& d = kArchiverDefaults[a];
        ArchiverEntry& e = rec.Archivers[a];
        for (size_t i = 0; i < ArchiverEntry::kCommandCount; ++i) e.commands[i] = d.commands[i];
        for (size_t i = 0; i < ArchiverEntry::kModifierCount; ++i) e.modifiers[i] = d.modifiers[i];
        e.minimumRamK = d.minimumRamK;
    }
}

void EncodeConfigRecord(const ConfigRecord& rec, std::span<uint8_t, ConfigRecord::kSize> out) {
    std::span<uint8_t> b(out);
    // Every byte is cleared first, so nothing from the buffer's earlier contents survives in the
    // record.
    std::fill(b.begin(), b.end(), uint8_t{0});
    Put8(b, 0, rec.LeftSortKey);
    Put8(b, 1, rec.RightSortKey);
    Put8(b, 2, rec.AllowFileToggling);
    Put8(b, 3, rec.AllowChDir);
    Put8(b, 4, rec.ShowHiddenFiles);
    Put8(b, 5, rec.ToggleMovesDown);
    Put8(b, 6, rec.DeleteDefaultsToYes);
    Put8(b, 7, rec.UnzipWithDirectories);
    // The path takes 128 bytes, from 8 to 135, so the single bytes continue at 136.
    PutPString(b, kOffUnzipOutputPath, ConfigRecord::kPathLen, rec.UnzipOutputPath);
    Put8(b, 136, rec.reserved136);
    Put8(b, 137, rec.UseBuiltinDir);
    Put8(b, 138, rec.reserved138);
    Put8(b, 139, rec.EncryptWipeMethod);
    Put8(b, 140, rec.reserved140);
    PutPString(b, kOffIncludeMask, ConfigRecord::kMaskLen, rec.IncludeMask);
    PutPString(b, kOffExcludeMask, ConfigRecord::kMaskLen, rec.ExcludeMask);
    PutPString(b, kOffSpareIncludeMask, ConfigRecord::kMaskLen, rec.SpareIncludeMask);
    PutPString(b, kOffSpareExcludeMask, ConfigRecord::kMaskLen, rec.SpareExcludeMask);
    Put8(b, 193, rec.SaverType);
    Put8(b, 194, rec.SaverMinutes);
    Put8(b, 195, rec.SaverSnakeLength);
    // The saver command takes 1+40 bytes, from 196 to 236, and is followed by TallScreenFlag at
    // 237.
    PutPString(b, kOffSaverCommand, ConfigRecord::kSaverCommandLen, rec.SaverCommand);
    Put8(b, 237, rec.TallScreenFlag);
    Put8(b, 238, rec.PanelSize);
    for (size_t i = 0; i < 25; ++i) Put8(b, kOffColours + i, rec.Colours[i]);

    for (size_t i = 0; i < ConfigRecord::kFunctionKeyCount; ++i) {
        // For example, entry 1 starts at 264+138=402: its label is at 402..410, its command at 411
        // and its external command at 412..539.
        const size_t o = kOffFunctionKeys + i * kFunctionKeySize;
        const FunctionKeyEntry& e = rec.FunctionKeys[i];
        PutPString(b, o, ConfigRecord::kLabelLen, e.label);
        Put8(b, o + 9, e.command);
        PutPString(b, o + 10, ConfigRecord::kPathLen, e.externalCommand);
    }
    for (size_t i = 0; i < ConfigRecord::kCtrlKeyCount; ++i) {
        const size_t o = kOffCtrlKeys + i * kCtrlKeySize;
        const CtrlKeyEntry& e = rec.CtrlKeys[i];
        // An unassigned -1 is stored as FFFFh. The int16_t cast in DecodeConfigRecord turns it
        // back into -1.
        Put16(b, o, static_cast<uint16_t>(e.command));
        PutPString(b, o + 2, ConfigRecord::kPathLen, e.text);
    }
    for (size_t a = 0; a < ConfigRecord::kArchiverCount; ++a) {
        const size_t o = kOffArchivers + a * kArchiverSize;
        const ArchiverEntry& e = rec.Archivers[a];
        for (size_t i = 0; i < ArchiverEntry::kCommandCount; ++i)
            PutPString(b, o + i * kArchiverCommandSize, ConfigRecord::kPathLen, e.commands[i]);
        for (size_t i = 0; i < ArchiverEntry::kModifierCount; ++i)
            PutPString(b, o + kOffArchiverModifiers + i * kArchiverModifierSize, ConfigRecord::kModifierLen,
                       e.modifiers[i]);
        // The RAM word takes bytes 940..941 of the entry, so the entry ends at 942.
        Put16(b, o + kOffArchiverRam, e.minimumRamK);
    }
}

void DecodeConfigRecord(std::span<const uint8_t, ConfigRecord::kSize> in, ConfigRecord& rec) {
    std::span<const uint8_t> b(in);
    rec = ConfigRecord{};
    rec.LeftSortKey = Get8(b, 0);
    rec.RightSortKey = Get8(b, 1);
    rec.AllowFileToggling = Get8(b, 2);
    rec.AllowChDir = Get8(b, 3);
    rec.ShowHiddenFiles = Get8(b, 4);
    rec.ToggleMovesDown = Get8(b, 5);
    rec.DeleteDefaultsToYes = Get8(b, 6);
    rec.UnzipWithDirectories = Get8(b, 7);
    rec.UnzipOutputPath = GetPString(b, kOffUnzipOutputPath, ConfigRecord::kPathLen);
    rec.reserved136 = Get8(b, 136);
    rec.UseBuiltinDir = Get8(b, 137);
    rec.reserved138 = Get8(b, 138);
    rec.EncryptWipeMethod = Get8(b, 139);
    rec.reserved140 = Get8(b, 140);
    rec.IncludeMask = GetPString(b, kOffIncludeMask, ConfigRecord::kMaskLen);
    rec.ExcludeMask = GetPString(b, kOffExcludeMask, ConfigRecord::kMaskLen);
    rec.SpareIncludeMask = GetPString(b, kOffSpareIncludeMask, ConfigRecord::kMaskLen);
    rec.SpareExcludeMask = GetPString(b, kOffSpareExcludeMask, ConfigRecord::kMaskLen);
    rec.SaverType = Get8(b, 193);
    rec.SaverMinutes = Get8(b, 194);
    rec.SaverSnakeLength = Get8(b, 195);
    rec.SaverCommand = GetPString(b, kOffSaverCommand, ConfigRecord::kSaverCommandLen);
    rec.TallScreenFlag = Get8(b, 237);
    rec.PanelSize = Get8(b, 238);
    for (size_t i = 0; i < 25; ++i) rec.Colours[i] = Get8(b, kOffColours + i);

    for (size_t i = 0; i < ConfigRecord::kFunctionKeyCount; ++i) {
        const size_t o = kOffFunctionKeys + i * kFunctionKeySize;
        FunctionKeyEntry& e = rec.FunctionKeys[i];
        e.label = GetPString(b, o, ConfigRecord::kLabelLen);
        e.command = Get8(b, o + 9);
        e.externalCommand = GetPString(b, o + 10, ConfigRecord::kPathLen);
    }
    for (size_t i = 0; i < ConfigRecord::kCtrlKeyCount; ++i) {
        const size_t o = kOffCtrlKeys + i * kCtrlKeySize;
        CtrlKeyEntry& e = rec.CtrlKeys[i];
        // The signed cast restores -1 for an unassigned key (stored FFFFh).
        e.command = static_cast<int16_t>(Get16(b, o));
        e.text = GetPString(b, o + 2, ConfigRecord::kPathLen);
    }
    for (size_t a = 0; a < ConfigRecord::kArchiverCount; ++a) {
        const size_t o = kOffArchivers + a * kArchiverSize;
        ArchiverEntry& e = rec.Archivers[a];
        for (size_t i = 0; i < ArchiverEntry::kCommandCount; ++i)
            e.commands[i] = GetPString(b, o + i * kArchiverCommandSize, ConfigRecord::kPathLen);
        for (size_t i = 0; i < ArchiverEntry::kModifierCount; ++i)
            e.modifiers[i] =
                GetPString(b, o + kOffArchiverModifiers + i * kArchiverModifierSize, ConfigRecord::kModifierLen);
        e.minimumRamK = Get16(b, o + kOffArchiverRam);
    }
}

}  // namespace wyn
