// The command table and how keys become commands in each input mode.
#include <gtest/gtest.h>

#include <vector>

#include "common/config/config_record.h"
#include "common/command_table.h"
#include "fm/command_keys.h"
#include "fm/speed_search.h"
#include "fm/wynfm.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Codes 14 and 32 are gaps inside the table, while 73 and -1 lie outside it; all of them read
// "<Unknown Function>", and code 0 stands for an external command.
TEST(CommandTable, DescriptionsAsSetupListsThem) {
    EXPECT_EQ(CommandDescription(0), "<External Command>");
    EXPECT_EQ(CommandDescription(1), "Left Panel Drive Change");
    EXPECT_EQ(CommandDescription(14), "<Unknown Function>");
    EXPECT_EQ(CommandDescription(32), "<Unknown Function>");
    EXPECT_EQ(CommandDescription(33), "Quit WynFM");
    EXPECT_EQ(CommandDescription(54), "Edit the \"dirinfo\" file for the current directory");
    EXPECT_EQ(CommandDescription(72), "Decrypt (unscramble) an encrypted (scrambled) file");
    EXPECT_EQ(CommandDescription(73), "<Unknown Function>");
    EXPECT_EQ(CommandDescription(-1), "<Unknown Function>");
    // Every code from 1 up is assigned except the two gaps, and every code has a description, the
    // gaps included.
    for (int code = 1; code <= kLastCommandCode; ++code) {
        EXPECT_EQ(IsAssignedCommand(code), code != 14 && code != 32) << code;
        EXPECT_NE(CommandDescription(code).empty(), true) << code;
    }
}

// The first list needs the panels shown and the second does not; code 0, the external command, is
// among those that don't.
TEST(CommandTable, CommandsThatNeedThePanelWindow) {
    for (int code : {1, 9, 11, 13, 15, 20, 22, 23, 25, 27, 29, 31, 39, 41, 43, 47, 50, 60, 64, 70})
        EXPECT_TRUE(CommandNeedsPanels(code)) << code;
    for (int code : {0, 10, 14, 21, 24, 28, 32, 33, 34, 38, 40, 44, 46, 48, 49, 61, 63, 71, 72})
        EXPECT_FALSE(CommandNeedsPanels(code)) << code;
}

// Only mode 0 is checked, with the panels both shown and hidden; any key that resolves to a
// command under the default setup must name an assigned code.
TEST(CommandTable, EveryDefaultKeyLeadsToAnAssignedCommand) {
    ConfigRecord config;
    SetDefaultConfig(config);
    for (int shown = 0; shown <= 1; ++shown) {
        for (int key = 0; key <= 255; ++key) {
            const KeyAction act = ResolveKey(static_cast<uint8_t>(key), 0, shown != 0, config);
            if (act.kind != KeyActionKind::Command) continue;
            EXPECT_TRUE(IsAssignedCommand(CommandNumber(act.command))) << "key " << key;
        }
    }
}

// The list shrinks as commands join the program; a code missing from both the
// program and this list would be a key that silently does nothing.
TEST(CommandTable, CommandsTheProgramDoesNotRunYet) {
    // An empty list means every command code has a handler in the program.
    const std::vector<CommandCode> expected = {};
    EXPECT_EQ(WynFm::CommandsNotBuilt(), expected);
}

// Cmd builds an expected command action whose three extra fields are zero; Kind builds a
// non-command action with External as a filler code.
KeyAction Cmd(int code) { return KeyAction{KeyActionKind::Command, static_cast<CommandCode>(code), 0, 0, 0}; }
KeyAction Kind(KeyActionKind k) { return KeyAction{k, CommandCode::External, 0, 0, 0}; }

// One table row: the raw key code, the input mode, whether the panels are shown, the expected
// action and a label for the failure message.
struct KeyCase {
    uint8_t key;
    uint8_t mode;
    bool shown;
    KeyAction want;
    const char* what;
};

TEST(ResolveKey, DefaultBindingsInEveryModeAndShiftState) {
    ConfigRecord config;
    SetDefaultConfig(config);
    using K = KeyActionKind;
    // Mode 0 binds keys; hiding the panels turns Down and Up into the history commands 48 and 49
    // and makes Home and Alt-R do nothing. Unassigned extended keys are typed, an unassigned Ctrl
    // key is ignored, mode 7 hands every key to speed search, modes 2, 3 and 99 turn only Esc into
    // an abort, and modes 5, 6 and 10 ignore everything.
    const KeyCase cases[] = {
        {187, 0, true, Cmd(63), "F1"},
        {212, 0, true, Cmd(63), "Shift-F1"},
        {232, 0, true, Cmd(62), "Alt-F1"},
        {222, 0, true, Cmd(61), "Ctrl-F1"},
        {188, 0, true, Cmd(3), "F2"},
        {189, 0, true, Cmd(4), "F3"},
        {191, 0, true, Cmd(6), "F5"},
        {195, 0, true, Cmd(10), "F9"},
        {223, 0, true, Cmd(18), "Ctrl-F2"},
        {224, 0, true, Cmd(19), "Ctrl-F3"},
        {229, 0, true, Cmd(23), "Ctrl-F8"},
        {233, 0, true, Cmd(1), "Alt-F2"},
        {234, 0, true, Cmd(2), "Alt-F3"},
        {240, 0, true, Cmd(28), "Alt-F9"},
        {213, 0, true, Cmd(2), "Shift-F2"},
        {219, 0, true, Cmd(21), "Shift-F8"},
        {220, 0, true, Cmd(16), "Shift-F9"},
        {196, 0, true, Kind(K::Menu), "F10"},
        {221, 0, true, Kind(K::Menu), "Shift-F10"},
        {231, 0, true, Kind(K::Menu), "Ctrl-F10"},
        {241, 0, true, Kind(K::Menu), "Alt-F10"},
        {208, 0, true, Kind(K::CursorDown), "Down, panels shown"},
        {208, 0, false, Cmd(48), "Down, panels hidden"},
        {200, 0, true, Kind(K::CursorUp), "Up, panels shown"},
        {200, 0, false, Cmd(49), "Up, panels hidden"},
        {209, 0, true, Kind(K::PageDown), "PgDn"},
        {201, 0, true, Kind(K::PageUp), "PgUp"},
        {199, 0, true, Kind(K::CursorHome), "Home"},
        {207, 0, true, Kind(K::CursorEnd), "End"},
        {199, 0, false, Kind(K::Ignore), "Home, panels hidden"},
        {246, 0, true, Cmd(50), "Ctrl-PgDn"},
        {138, 0, true, Cmd(51), "Ctrl-PgUp"},
        {28, 0, true, Cmd(52), "Ctrl-\\"},
        {210, 0, true, Cmd(31), "Ins"},
        {27, 0, true, Cmd(38), "Esc"},
        {13, 0, true, Kind(K::Run), "Enter"},
        {8, 0, true, Kind(K::Edit), "Backspace"},
        {17, 0, true, Cmd(33), "Ctrl-Q"},
        {9, 0, true, Cmd(47), "Tab (Ctrl-I)"},
        {10, 0, true, Cmd(53), "Ctrl-J"},
        {16, 0, true, Cmd(39), "Ctrl-P"},
        {15, 0, false, Cmd(40), "Ctrl-O"},
        {18, 0, true, Cmd(41), "Ctrl-R"},
        {21, 0, true, Cmd(42), "Ctrl-U"},
        {12, 0, true, Cmd(43), "Ctrl-L"},
        {19, 0, true, Cmd(44), "Ctrl-S"},
        {24, 0, true, Cmd(48), "Ctrl-X"},
        {5, 0, true, Cmd(49), "Ctrl-E"},
        {1, 0, true, Kind(K::Ignore), "Ctrl-A, unassigned"},
        {key::AltLetter('R'), 0, true, Kind(K::SpeedSearch), "Alt-R"},
        {248, 0, true, Kind(K::SpeedSearch), "Alt-1"},
        {135, 0, true, Kind(K::SpeedSearch), "Alt-0"},
        {key::AltLetter('R'), 0, false, Kind(K::Ignore), "Alt-R, panels hidden"},
        {'q', 0, true, Kind(K::Edit), "a lower-case letter is typed"},
        {'Q', 0, true, Kind(K::Edit), "an upper-case letter is typed"},
        {139, 0, true, Kind(K::Edit), "F11 is unassigned and typed"},
        {143, 0, true, Kind(K::Edit), "Shift-Tab is unassigned and typed"},
        {27, 7, true, Kind(K::SpeedSearch), "speed search takes every key"},
        {188, 7, true, Kind(K::SpeedSearch), "speed search takes F2 too"},
        {27, 2, true, Kind(K::Abort), "Esc while copying"},
        {27, 3, true, Kind(K::Abort), "Esc while deleting"},
        {27, 99, true, Kind(K::Abort), "Esc in a busy mode"},
        {13, 2, true, Kind(K::Ignore), "Enter while copying"},
        {17, 99, true, Kind(K::Ignore), "Ctrl-Q in a busy mode"},
        {27, 5, true, Kind(K::Ignore), "mode 5"},
        {187, 6, true, Kind(K::Ignore), "mode 6"},
        {'a', 10, true, Kind(K::Ignore), "mode 10"},
    };
    // The label, key and mode go into each failure message, since one loop covers every row.
    for (const KeyCase& c : cases)
        EXPECT_EQ(ResolveKey(c.key, c.mode, c.shown, config), c.want)
            << c.what << " (key " << int(c.key) << ", mode " << int(c.mode) << ")";
}

// A letter typed beyond ASCII comes with the code of its CP437 byte, which may
// be a key's too: it is typed text in every mode that takes typing.
TEST(ResolveKey, TypedLettersAreNeverTheKeyOfTheirCode) {
    ConfigRecord config;
    SetDefaultConfig(config);
    using K = KeyActionKind;
    const struct {
        uint8_t code;
        char32_t typed;
    } letters[] = {{133, U'\u00e0'}, {196, U'\u2500'}, {205, U'\u2550'}, {138, U'\u00e8'}, {148, U'\u00f6'},
                   {187, U'\u2557'}, {'?', U'\u20ac'}};
    for (const auto& l : letters) {
        // When a typed character comes with the code, it wins over any binding of that code: it is
        // text in mode 0 whether or not the panels are shown.
        EXPECT_EQ(ResolveKey(l.code, 0, true, config, l.typed), Kind(K::Edit)) << int(l.code);
        EXPECT_EQ(ResolveKey(l.code, 0, false, config, l.typed), Kind(K::Edit)) << int(l.code);
        // Speed search takes the typed letter as search text, while busy mode 2 and mode 5 still
        // ignore it.
        EXPECT_EQ(ResolveKey(l.code, 7, true, config, l.typed), Kind(K::SpeedSearch)) << int(l.code);
        EXPECT_EQ(ResolveKey(l.code, 2, true, config, l.typed), Kind(K::Ignore)) << int(l.code);
        EXPECT_EQ(ResolveKey(l.code, 5, true, config, l.typed), Kind(K::Ignore)) << int(l.code);
    }
    // A typed character of 0 means no letter came with the key, so 196 resolves as F10 again.
    EXPECT_EQ(ResolveKey(196, 0, true, config, 0), Kind(K::Menu)) << "F10 itself";
}

TEST(ResolveKey, ConfiguredEntries) {
    ConfigRecord config;
    SetDefaultConfig(config);
    // Alt-F6, key code 237 below, is set to run an external command through command 0 and a
    // template.
    FunctionKeyEntry* f6 = config.FunctionKey(6, kKeyWithAlt);
    f6->label = "Edit";
    f6->command = 0;
    f6->externalCommand = "edit @\\!.#";
    FunctionKeyEntry* f7 = config.FunctionKey(7, kKeyWithShift);
    f7->label.clear();
    // Shift-F7, key code 218 below, gets a command but no label, so it resolves to Ignore.
    f7->command = 9;  // a command without a label stays unassigned
    // Ctrl-T is made to insert text; Ctrl-Q gets command -1, which overrides its default Quit
    // (code 33).
    config.CtrlKey('T' - 'A' + 1)->command = 0;
    config.CtrlKey('T' - 'A' + 1)->text = "dir /w";
    config.CtrlKey('Q' - 'A' + 1)->command = -1;

    // The external action carries the function key number and its shift state so the caller can
    // find the template.
    EXPECT_EQ(ResolveKey(237, 0, true, config), (KeyAction{KeyActionKind::ExternalCommand, CommandCode::External, 6, kKeyWithAlt, 0}));
    EXPECT_EQ(ResolveKey(218, 0, true, config), Kind(KeyActionKind::Ignore));
    // The text action carries the Ctrl code, 20 for Ctrl-T, in its last field.
    EXPECT_EQ(ResolveKey(20, 0, true, config), (KeyAction{KeyActionKind::CtrlText, CommandCode::External, 0, 0, 20}));
    EXPECT_EQ(ResolveKey(17, 0, true, config), Kind(KeyActionKind::Ignore));
}

// Each run of Alt letter codes is checked at both ends (144 to 153, 158 to 166, 172 to 178, 248 to
// 255). The codes just outside the runs (143, 154, 167, 179 and 247) and a plain 'R' give 0.
TEST(SpeedSearchKeys, AltKeysCharactersAndEndingKeys) {
    EXPECT_EQ(AltKeyCharacter(144), 'Q');
    EXPECT_EQ(AltKeyCharacter(153), 'P');
    EXPECT_EQ(AltKeyCharacter(158), 'A');
    EXPECT_EQ(AltKeyCharacter(166), 'L');
    EXPECT_EQ(AltKeyCharacter(172), 'Z');
    EXPECT_EQ(AltKeyCharacter(178), 'M');
    EXPECT_EQ(AltKeyCharacter(248), '1');
    EXPECT_EQ(AltKeyCharacter(255), '8');
    EXPECT_EQ(AltKeyCharacter(134), '9');
    EXPECT_EQ(AltKeyCharacter(135), '0');
    EXPECT_EQ(AltKeyCharacter(key::AltLetter('R')), 'R');
    for (uint8_t k : {uint8_t{'R'}, uint8_t{143}, uint8_t{154}, uint8_t{167}, uint8_t{179}, uint8_t{247}})
        EXPECT_EQ(AltKeyCharacter(k), 0) << int(k);

    // Keys in the first set close the search and are then handled as usual; Backspace, the blank,
    // a letter and the other keys in the second set stay inside it.
    for (uint8_t k : {9, 13, 27, 138, 188, 196, 199, 201, 207, 210, 213, 241, 246}) EXPECT_TRUE(EndsSpeedSearch(k)) << k;
    for (uint8_t k : {8, 32, 65, 187, 197, 203, 205, 211, 242, 245}) EXPECT_FALSE(EndsSpeedSearch(k)) << k;

    // Letters, digits and the punctuation in the first set may go into a search key; the blank and
    // the characters in the second set never do.
    for (char c : std::string("!)+9@[]{}AZ.-_")) EXPECT_TRUE(IsSpeedSearchCharacter(static_cast<uint8_t>(c))) << c;
    for (char c : std::string(" *:;<=>?\\|~")) EXPECT_FALSE(IsSpeedSearchCharacter(static_cast<uint8_t>(c))) << c;
}

// The result is a 1-based entry index, with 0 for no match. Matching ignores letter case and takes
// the first entry in list order, so "R" finds readme.txt (2) before report.doc (3).
TEST(SpeedSearchKeys, MatchingAndTopLine) {
    std::vector<FileEntry> e(3);
    e[0].name = "DOS";
    e[1].name = "readme.txt";
    e[2].name = "report.doc";
    EXPECT_EQ(FindSpeedSearchMatch(e, "R"), 2);
    EXPECT_EQ(FindSpeedSearchMatch(e, "REP"), 3);
    EXPECT_EQ(FindSpeedSearchMatch(e, "d"), 1);
    EXPECT_EQ(FindSpeedSearchMatch(e, "REPX"), 0);
    EXPECT_EQ(FindSpeedSearchMatch(e, "DOS.X"), 0) << "a key longer than the name never matches";
    // Worked: (1, 15, 12) gives 15 - 12 + 1 = 4; (5, 3, 12) drops to 3; (1, 12, 12) keeps 1.
    EXPECT_EQ(SpeedSearchTop(5, 3, 12), 3);
    EXPECT_EQ(SpeedSearchTop(1, 12, 12), 1);
    EXPECT_EQ(SpeedSearchTop(1, 15, 12), 4);
}

// With the last argument true, both the host name and the short alias of an entry can match. With
// it false, only the short names are compared.
TEST(SpeedSearchKeys, LongNamesMatchTheHostNameAndTheAlias) {
    std::vector<FileEntry> e(3);
    e[0].name = "myquar~1.txt";
    e[0].hostName = "My Quarterly Report.txt";
    e[1].name = "_rone~1.txt";
    e[1].hostName = "\xC3\x86r\xC3\xB8 notes.txt";  // "Ærø notes.txt"
    e[2].name = "notes.txt";
    EXPECT_EQ(FindSpeedSearchMatch(e, "MY", true), 1);
    EXPECT_EQ(FindSpeedSearchMatch(e, "MY\x20Q", true), 1) << "a blank of the host name";
    EXPECT_EQ(FindSpeedSearchMatch(e, "MYQUAR~", true), 1) << "the alias still finds its file";
    EXPECT_EQ(FindSpeedSearchMatch(e, "\x92R", true), 2) << "a CP437 letter against the UTF-8 host name";
    EXPECT_EQ(FindSpeedSearchMatch(e, "NOTES", true), 3);
    EXPECT_EQ(FindSpeedSearchMatch(e, "MY\x20Q", false), 0) << "the default mode knows only the DOS names";
    EXPECT_EQ(FindSpeedSearchMatch(e, "\x92", false), 0);
}

// Traced from the cases: @ gives the directory without its last backslash, ! the name up to its
// first dot, and # the extension. With no extension the # gives nothing, so "makefile" leaves a
// trailing blank.
TEST(Templates, ExpandNameExtensionAndDirectory) {
    EXPECT_EQ(ExpandTemplate("edit @\\!.#", "C:\\DOC\\", "readme.txt"), "edit C:\\DOC\\readme.txt");
    EXPECT_EQ(ExpandTemplate("x ! #", "C:\\", "makefile"), "x makefile ");
    EXPECT_EQ(ExpandTemplate("pkzip -a @\\!.zip", "C:\\", "a.b.c"), "pkzip -a C:\\a.zip");
    EXPECT_EQ(ExpandTemplate("!#@", "", ""), "");
    const std::string tmpl(300, '!');
    // A template of 300 name marks would expand far past the limit, so the result is cut to 255.
    EXPECT_EQ(ExpandTemplate(tmpl, "C:\\", "ab.c").size(), 255u) << "the result is at most 255 characters";
}

}  // namespace
}  // namespace wyn
