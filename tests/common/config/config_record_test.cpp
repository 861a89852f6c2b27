/*
 * Tests the fixed-size binary record inside WYNFM.CFG and the colour table. Default values are
 * checked at their byte offsets against a table of expected rows, and the gaps between them are
 * checked to be zero. A record with every field set away from its default checks that encoding and
 * decoding round-trip and that full strings don't spill into their neighbours. Overlong strings
 * and 0xFF length bytes are checked to be cut to each field's capacity, and the colour tests cover
 * labels, defaults, and the TreeCD entries whose foreground and background are set apart.
 */
#include "common/config/config_record.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/config/colour_table.h"
#include "common/config/config_image.h"
#include "common/crc32.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using Record = std::array<uint8_t, ConfigRecord::kSize>;

// Encodes into a zero-initialised array of the record's size.
Record Encode(const ConfigRecord& rec) {
    Record b{};
    EncodeConfigRecord(rec, b);
    return b;
}

ConfigRecord Defaults() {
    ConfigRecord rec;
    SetDefaultConfig(rec);
    return rec;
}

// A String[n] as it lies in the record: length byte, then the text.
std::string PStr(std::string_view s) { return std::string(1, static_cast<char>(s.size())) + std::string(s); }
// A little-endian 16-bit value as two bytes, e.g. 250 gives 0xFA 0x00 and 0xFFFF gives 0xFF 0xFF.
std::string Word(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Byte(uint8_t v) { return std::string(1, static_cast<char>(v)); }

// One expected run of bytes at a record offset, with a field name for the failure message.
struct FieldRow {
    size_t offset;  // in the record
    std::string bytes;
    const char* what;
};

// Defaults at their record offsets, straight from the file format's tables.
const std::vector<FieldRow>& DefaultRows() {
    // Offsets follow from field sizes: a String[n] takes n+1 bytes, so UnzipOutputPath at 8 ends
    // at 136. A function-key entry is a 9-byte label, a command byte and a 128-byte external
    // command, 138 bytes; four per key make 552, and F2..F9 end at 264 + 8 × 552 = 4680. There, 26
    // Ctrl entries of a word and 128 text bytes (130 each) run to 8060. Each archiver has 7
    // commands of 128 bytes, four 11-byte modifiers from 896 and the RAM word at 940: 942 bytes,
    // so 8060 + 942 = 9002.
    static const std::vector<FieldRow> rows = {
        {0, Byte(1), "LeftSortKey"},
        {1, Byte(1), "RightSortKey"},
        {2, Byte(1), "AllowFileToggling"},
        {3, Byte(1), "AllowChDir"},
        {4, Byte(1), "ShowHiddenFiles"},
        {5, Byte(1), "ToggleMovesDown"},
        {6, Byte(0), "DeleteDefaultsToYes"},
        {7, Byte(1), "UnzipWithDirectories"},
        {8, Byte(0), "UnzipOutputPath"},
        {136, Byte(1), "reserved 136"},
        {137, Byte(1), "UseBuiltinDir"},
        {138, Byte(1), "reserved 138"},
        {139, Byte(2), "EncryptWipeMethod"},
        {140, Byte(1), "reserved 140"},
        {141, PStr("*.*"), "IncludeMask"},
        {154, Byte(0), "ExcludeMask"},
        {167, PStr("*.*"), "SpareIncludeMask"},
        {180, Byte(0), "SpareExcludeMask"},
        {193, Byte(1), "SaverType"},
        {194, Byte(5), "SaverMinutes"},
        {195, Byte(60), "SaverSnakeLength"},
        {196, Byte(0), "SaverCommand"},
        {237, Byte(0), "TallScreenFlag"},
        {238, Byte(2), "PanelSize"},
        {239,
         "\x1F\x17\x4F\x13\x0F\x0E\x1E\x1F\x4F\x4E\x3E\x3F\x3E\x30\x4F\x4E\x1F\x38\x30\x0F\x0E\x9F\x9F\xB0\xB8",
         "Colours"},
        // Function keys: 264 + (k - 2) * 552 + (s - 1) * 138; command at +9.
        {264, PStr("Drive"), "F2 label"},
        {264 + 9, Byte(3), "F2 command"},
        {264 + 138, PStr("Sort"), "Ctrl-F2 label"},
        {264 + 138 + 9, Byte(18), "Ctrl-F2 command"},
        {264 + 552 + 414, PStr("Print"), "Shift-F3 label"},
        {264 + 552 + 414 + 9, Byte(11), "Shift-F3 command"},
        {264 + 2 * 552 + 138, PStr("Edit New"), "Ctrl-F4 label (8 characters)"},
        {264 + 3 * 552 + 276, PStr("TreeCopy"), "Alt-F5 label"},
        {264 + 3 * 552 + 276 + 9, Byte(25), "Alt-F5 command"},
        {264 + 4 * 552 + 414, std::string(10, '\0'), "Shift-F6 unassigned"},
        {264 + 5 * 552 + 414, std::string(10, '\0'), "Shift-F7 unassigned"},
        {264 + 6 * 552 + 414, PStr("History"), "Shift-F8 label"},
        {264 + 7 * 552 + 276, PStr("EGA/VGA"), "Alt-F9 label"},
        {264 + 7 * 552 + 414, PStr("Size"), "Shift-F9 label"},
        {264 + 7 * 552 + 414 + 9, Byte(16), "Shift-F9 command"},
        // Ctrl keys: 4680 + (n - 1) * 130, signed word.
        {4680, Word(0xFFFF), "Ctrl-A unassigned"},
        {4680 + 4 * 130, Word(49), "Ctrl-E"},
        {4680 + 7 * 130, Word(0xFFFF), "Ctrl-H unassigned"},
        {4680 + 8 * 130, Word(47), "Ctrl-I"},
        {4680 + 9 * 130, Word(53), "Ctrl-J"},
        {4680 + 11 * 130, Word(43), "Ctrl-L"},
        {4680 + 14 * 130, Word(40), "Ctrl-O"},
        {4680 + 15 * 130, Word(39), "Ctrl-P"},
        {4680 + 16 * 130, Word(33), "Ctrl-Q"},
        {4680 + 17 * 130, Word(41), "Ctrl-R"},
        {4680 + 18 * 130, Word(44), "Ctrl-S"},
        {4680 + 20 * 130, Word(42), "Ctrl-U"},
        {4680 + 23 * 130, Word(48), "Ctrl-X"},
        {4680 + 25 * 130, Word(0xFFFF) + Byte(0), "Ctrl-Z unassigned"},
        // Archivers: ARC 8060, ARJ 9002, LZH 9944, ZIP 10886.
        {8060, PStr("pkpak"), "ARC add"},
        {8060 + 3 * 128, PStr("pkpak -r -m"), "ARC move w/dirs"},
        {8060 + 896, Byte(0), "ARC best"},
        {8060 + 929, PStr("@"), "ARC response"},
        {8060 + 940, Word(0), "ARC RAM"},
        {9002, PStr("arj a"), "ARJ add"},
        {9002 + 5 * 128, PStr("arj x"), "ARJ extract w/dirs"},
        {9002 + 896, PStr("-m4"), "ARJ best"},
        {9002 + 907, PStr("-m1"), "ARJ fastest"},
        {9002 + 918, Byte(0), "ARJ auto"},
        {9002 + 929, PStr("!"), "ARJ response"},
        {9002 + 940, Word(250), "ARJ RAM"},
        {9944, PStr("lha "), "LZH add keeps its blank"},
        {9944 + 6 * 128, PStr("lha d"), "LZH delete"},
        {9944 + 940, Word(200), "LZH RAM"},
        {10886, PStr("pkzip"), "ZIP add"},
        {10886 + 128, PStr("pkzip -P"), "ZIP add w/dirs"},
        {10886 + 4 * 128, PStr("pkunzip"), "ZIP extract"},
        {10886 + 896, PStr("-ex"), "ZIP best"},
        {10886 + 907, PStr("-es"), "ZIP fastest"},
        {10886 + 918, PStr("-en"), "ZIP auto"},
        {10886 + 929, PStr("@"), "ZIP response"},
        {10886 + 940, Word(150), "ZIP RAM"},
    };
    return rows;
}

TEST(ConfigRecordDefaults, FieldsAtTheirOffsets) {
    // Each row is compared as a string at its offset, so a failure names the field and where it
    // lies.
    const Record b = Encode(Defaults());
    for (const FieldRow& row : DefaultRows()) {
        std::string got(reinterpret_cast<const char*>(b.data() + row.offset), row.bytes.size());
        EXPECT_EQ(got, row.bytes) << row.what << " at " << row.offset;
    }
}

TEST(ConfigRecordDefaults, BytesBeyondStringsAndUnusedEntriesAreZero) {
    const Record b = Encode(Defaults());
    // Returns the first non-zero index in [from, to), or to when all are zero, so a failure shows
    // where stray bytes begin.
    auto zeroFrom = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (b[i] != 0) return i;
        return to;
    };
    EXPECT_EQ(zeroFrom(8, 136), 136u) << "UnzipOutputPath";
    // IncludeMask "*.*" uses 141..144, so 145 up to ExcludeMask at 154 must be zero.
    EXPECT_EQ(zeroFrom(141 + 4, 154), 154u) << "IncludeMask tail";
    EXPECT_EQ(zeroFrom(196, 237), 237u) << "SaverCommand";
    // "Drive" fills 264..269, leaving 270..272 before the command byte at 273.
    EXPECT_EQ(zeroFrom(264 + 6, 264 + 9), 264u + 9) << "F2 label tail";
    EXPECT_EQ(zeroFrom(264 + 10, 264 + 138), 264u + 138) << "F2 external command";
    // Ctrl-A's word is 4680..4681; its text length and characters after it are all zero.
    EXPECT_EQ(zeroFrom(4680 + 2, 4680 + 130), 4680u + 130) << "Ctrl-A text";
    EXPECT_EQ(zeroFrom(9944 + 5, 9944 + 128), 9944u + 128) << "LZH add tail";
}

TEST(ConfigRecordDefaults, SetDefaultConfigClearsEverythingElse) {
    // Fields are set away from their defaults first, to show SetDefaultConfig resets every field
    // and not only those with a non-zero default.
    ConfigRecord rec;
    rec.UnzipOutputPath = "C:\\OUT";
    rec.SaverCommand = "saver";
    rec.FunctionKeys[5].externalCommand = "x";
    rec.CtrlKeys[0].text = "dir";
    SetDefaultConfig(rec);
    EXPECT_EQ(rec, Defaults());
    EXPECT_EQ(rec.SpareIncludeMask, "*.*");
    EXPECT_EQ(rec.FunctionKey(6, kKeyWithShift)->label, "");
    EXPECT_EQ(rec.CtrlKey(26)->command, -1);
    // FunctionKey rejects 1 and 10, and CtrlKey rejects 0 and 27, with nullptr.
    EXPECT_EQ(rec.FunctionKey(1, kKeyAlone), nullptr);
    EXPECT_EQ(rec.FunctionKey(10, kKeyAlone), nullptr);
    EXPECT_EQ(rec.CtrlKey(0), nullptr);
    EXPECT_EQ(rec.CtrlKey(27), nullptr);
}

// Every field away from its default, several strings at full capacity (127 U's, a 12-character
// exclude mask, 10-character modifiers), so a lost field or a shifted offset shows in the round
// trip.
ConfigRecord Distinctive() {
    ConfigRecord rec;
    rec.LeftSortKey = 4;
    rec.RightSortKey = 3;
    rec.AllowFileToggling = 0;
    rec.AllowChDir = 0;
    rec.ShowHiddenFiles = 0;
    rec.ToggleMovesDown = 0;
    rec.DeleteDefaultsToYes = 1;
    rec.UnzipWithDirectories = 0;
    rec.UnzipOutputPath = std::string(127, 'U');
    rec.reserved136 = 7;
    rec.UseBuiltinDir = 0;
    rec.reserved138 = 8;
    rec.EncryptWipeMethod = 3;
    rec.reserved140 = 9;
    rec.IncludeMask = "*.TXT";
    rec.ExcludeMask = "*.BAK";
    rec.SpareIncludeMask = "A*.*";
    rec.SpareExcludeMask = "123456789012";
    rec.SaverType = 3;
    rec.SaverMinutes = 60;
    rec.SaverSnakeLength = 33;
    rec.SaverCommand = "C:\\SAVER.EXE /x";
    rec.TallScreenFlag = 1;
    rec.PanelSize = 3;
    for (size_t i = 0; i < 25; ++i) rec.Colours[i] = static_cast<uint8_t>(0x80 + i);
    for (size_t i = 0; i < rec.FunctionKeys.size(); ++i) {
        rec.FunctionKeys[i].label = "K" + std::to_string(i);
        rec.FunctionKeys[i].command = static_cast<uint8_t>(i);
        rec.FunctionKeys[i].externalCommand = "run " + std::to_string(i) + " !.!";
    }
    for (size_t i = 0; i < rec.CtrlKeys.size(); ++i) {
        // Gives -3 for i = 0 and 24997 for i = 25, so negative values and values wider than a byte
        // both pass through the signed word.
        rec.CtrlKeys[i].command = static_cast<int16_t>(i * 1000 - 3);
        rec.CtrlKeys[i].text = "ctrl " + std::to_string(i);
    }
    for (size_t a = 0; a < 4; ++a) {
        for (size_t i = 0; i < ArchiverEntry::kCommandCount; ++i)
            rec.Archivers[a].commands[i] = "cmd" + std::to_string(a * 10 + i);
        for (size_t i = 0; i < ArchiverEntry::kModifierCount; ++i)
            rec.Archivers[a].modifiers[i] = std::string(10, static_cast<char>('a' + i));
        // 640, 639, 638 and 637 for the four archivers; ARJ's 639 is checked below.
        rec.Archivers[a].minimumRamK = static_cast<uint16_t>(640 - a);
    }
    return rec;
}

TEST(ConfigRecordCodec, RoundTripsEveryField) {
    // Decoding gives back the same record and re-encoding the same bytes, so nothing written is
    // lost on the way back.
    for (const ConfigRecord& rec : {Defaults(), Distinctive()}) {
        const Record b = Encode(rec);
        ConfigRecord back;
        DecodeConfigRecord(b, back);
        EXPECT_EQ(back, rec);
        EXPECT_EQ(Encode(back), b);
    }
}

TEST(ConfigRecordCodec, NeighboursOfAFullFieldStayIntact) {
    // Full-length strings must not spill into the next field.
    const ConfigRecord rec = Distinctive();
    const Record b = Encode(rec);
    // Full fields carry their capacity in the length byte (127 at 8, 12 at 180), while the bytes
    // right after them (reserved136 = 7, SaverType = 3) keep their own values.
    EXPECT_EQ(b[8], 127);
    EXPECT_EQ(b[136], 7);
    EXPECT_EQ(b[180], 12);
    EXPECT_EQ(b[193], 3);
    // Second archiver's modifiers end right before its RAM word.
    EXPECT_EQ(b[9002 + 929], 10);
    // 929 is the last 11-byte modifier slot, holding 10 characters; 940..941 read as a
    // little-endian word give 640 - 1.
    EXPECT_EQ(b[9002 + 940] | (b[9002 + 941] << 8), 639);
}

TEST(ConfigRecordCodec, OverlongStringsAreCutToTheirField) {
    ConfigRecord rec = Defaults();
    // 40 M's are cut to 12 and the 12-letter label to 8 without touching ExcludeMask or the F2
    // command byte; Ctrl-A's 300 characters get length 127 at 4682.
    rec.IncludeMask = std::string(40, 'M');
    rec.FunctionKeys[0].label = "TooLongLabel";
    rec.CtrlKeys[0].text = std::string(300, 'c');
    const Record b = Encode(rec);
    EXPECT_EQ(b[141], 12);
    EXPECT_EQ(b[154], 0) << "ExcludeMask untouched";
    EXPECT_EQ(b[264], 8);
    EXPECT_EQ(b[264 + 9], 3) << "F2 command untouched";
    EXPECT_EQ(b[4682], 127);
    ConfigRecord back;
    DecodeConfigRecord(b, back);
    EXPECT_EQ(back.IncludeMask, std::string(12, 'M'));
    EXPECT_EQ(back.FunctionKeys[0].label, "TooLongL");
}

TEST(ConfigRecordCodec, HostileLengthBytesAreClampedToTheirFields) {
    Record b;
    // Every length byte reads 255; decoding cuts each string to its field's capacity, and the
    // plain bytes and words decode as 0xFF and 0xFFFF, which is -1 for the signed Ctrl command.
    b.fill(0xFF);
    ConfigRecord rec;
    DecodeConfigRecord(b, rec);
    EXPECT_EQ(rec.UnzipOutputPath.size(), 127u);
    EXPECT_EQ(rec.IncludeMask.size(), 12u);
    EXPECT_EQ(rec.SaverCommand.size(), 40u);
    for (const FunctionKeyEntry& e : rec.FunctionKeys) {
        EXPECT_EQ(e.label.size(), 8u);
        EXPECT_EQ(e.externalCommand.size(), 127u);
        EXPECT_EQ(e.command, 0xFF);
    }
    for (const CtrlKeyEntry& e : rec.CtrlKeys) {
        EXPECT_EQ(e.command, -1);
        EXPECT_EQ(e.text.size(), 127u);
    }
    for (const ArchiverEntry& e : rec.Archivers) {
        for (const std::string& m : e.modifiers) EXPECT_EQ(m.size(), 10u);
        EXPECT_EQ(e.minimumRamK, 0xFFFF);
    }
    // Written back, every length byte holds its field's capacity.
    const Record again = Encode(rec);
    // Capacities: 127 for UnzipOutputPath, 8 for the F2 label, 10 for the ARC best modifier.
    EXPECT_EQ(again[8], 127);
    EXPECT_EQ(again[264], 8);
    EXPECT_EQ(again[8060 + 896], 10);
}

TEST(ColourTable, LabelsInTableOrder) {
    EXPECT_EQ(ColourLabel(0), "Directory Window");
    EXPECT_EQ(ColourLabel(Colour::DirectoryButtonHilight), "Directory Button Hilight");
    EXPECT_EQ(ColourLabel(Colour::TreeCdHyprText), "TreeCD HyprText");
    EXPECT_EQ(ColourLabel(Colour::TreeCdHilightBar), "TreeCD Hilight Bar");
    EXPECT_EQ(ColourLabel(Colour::StatusBar), "Status Bar");
    EXPECT_EQ(ColourLabel(24), "Subfunction Button Hilight");
    // Index 25, one past the 25 colours, and -1 both give an empty label.
    EXPECT_EQ(ColourLabel(25), "");
    EXPECT_EQ(ColourLabel(-1), "");
}

TEST(ColourTable, StartsWithTheDefaultColours) {
    ColourTable t;
    const ConfigRecord d = Defaults();
    // A new table already holds the default record's 25 colours in index order.
    for (int i = 0; i < kColourCount; ++i) EXPECT_EQ(t.Attr(static_cast<Colour>(i)), d.Colours[i]) << i;
}

TEST(ColourTable, TreeCdColoursSplitAndCombine) {
    ConfigRecord rec = Defaults();
    // Index 13 is TreeCD Text; 0x5A splits into background 5 (high nibble) and foreground 0x0A
    // (low nibble).
    rec.Colours[13] = 0x5A;  // TreeCD Text
    ColourTable t;
    ApplyColours(rec, t);
    EXPECT_EQ(t.Foreground(Colour::TreeCdText), 0x0A);
    EXPECT_EQ(t.Background(Colour::TreeCdText), 0x05);
    t.SetForeground(Colour::TreeCdText, 0x1E);  // cut to its nibble
    t.SetBackground(Colour::TreeCdWindow, 7);
    t.SetBackground(Colour::StatusBar, 2);
    t.SetAttr(Colour::MessageText, 0x71);
    // Written back, TreeCD Text is background 5 with foreground E (0x5E), TreeCD Window's default
    // 0x3E with background 7 is 0x7E, Status Bar's 0x1F with background 2 is 0x2F, and Message
    // Text (index 9) takes 0x71 whole.
    CaptureColours(t, rec);
    EXPECT_EQ(rec.Colours[13], 0x5E);
    EXPECT_EQ(rec.Colours[12], 0x7E);
    EXPECT_EQ(rec.Colours[16], 0x2F);
    EXPECT_EQ(rec.Colours[9], 0x71);
    EXPECT_EQ(t[Colour::TreeCdWindow], 0x7E);
}

}  // namespace
}  // namespace wyn
