// SetupWyn's dialogs driven by keys: what each leaves in the working record,
// byte for byte at the record's offsets, and the checksum of the file image.
#include <gtest/gtest.h>

#include "common/config/config_image.h"
#include "common/crc32.h"
#include "setup/colour_dialog.h"
#include "setup_dialog_fixture.h"
#include "key_script.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::Patch;
using test::Seq;
using test::Str;

// One scripted dialog run for the DialogKeys suite; its name also names the generated test.
struct DialogCase {
    const char* name;
    int code;  // the menu code that opens the dialog
    std::vector<uint8_t> keys;
    std::vector<Patch> changes;  // on the default record; none: the record stays as it was
    bool refused = false;        // a value was refused with a beep on the way
};

// Offset of a function key's entry: 552 bytes per key from F2 at 264, split into 138 bytes per
// shift state from 1, so FKey(9, 2) = 264 + 7 * 552 + 138 = 4266.
constexpr size_t FKey(int k, int shift) { return 264 + static_cast<size_t>(k - 2) * 552 + static_cast<size_t>(shift - 1) * 138; }
// The archiver entries start 942 bytes apart; offsets such as kArj + 940 are fields inside one
// entry.
constexpr size_t kArc = 8060, kArj = 9002, kLzh = 9944, kZip = 10886;

// The colour bytes run from offset 239, one per element with element 1 at 239, so Down*11 from
// element 1 lands on 239 + 11; reset-all writes every reset value from there.
std::vector<Patch> AllResetColours() {
    return {{239, std::vector<uint8_t>(kColourResetValues.begin(), kColourResetValues.end())}};
}

// Traces: in ArjAddAndRam, 640 is 0x0280 and is stored little-endian as 80h 02h. In
// SaverMinutes70AfterARefusalRefusedToo, 75 is refused, backspace leaves 7 and 0 makes 70, which
// is refused again, then Ctrl-Y clears the field and 42 is kept. In ColourRightMovesForeground,
// element 1's 1Fh becomes 20h: foreground 15 wraps to 0 and the background goes from 1 to 2.
std::vector<DialogCase> Cases() {
    return {
        // Miscellaneous.
        {"MiscNoOnAllowChDir", 100, Seq({"n", "<AltO>"}), {{3, {0}}}},
        {"MiscEnterOnTheLastFieldAccepts", 100, Seq({"<Down>*4", "y", "<Down>", "n", "<Enter>"}), {{6, {1}}, {137, {0}}}},
        {"MiscEnterOnEachFieldMovesOn", 100, Seq({" ", "<Enter>", " ", "<Enter>", " ", "<AltO>"}),
         {{2, {0}}, {3, {0}}, {4, {0}}}},
        {"MiscEscDiscards", 100, Seq({" ", "<Down>", " ", "<Esc>"}), {}},
        {"MiscAltCDiscards", 100, Seq({"n", "<AltC>"}), {}},
        {"MiscCancelButtonDiscards", 100, Seq({"n", "<Up>", "<Enter>"}), {}},
        // Screen saver.
        {"SaverAllThreeFields", 101, Seq({"<CtrlY>", "10", "<Tab>", "<Down>*2", "<Tab>", "saver.exe", "<AltO>"}),
         {{193, {3}}, {194, {10}}, {196, Str("saver.exe")}}},
        {"SaverMinutesZeroIsNever", 101, Seq({"<CtrlY>", "0", "<Enter>", "<AltO>"}), {{194, {0}}}},
        {"SaverMinutes60IsTheMost", 101, Seq({"<CtrlY>", "60", "<AltO>"}), {{194, {60}}}},
        {"SaverMinutes75Refused", 101, Seq({"<CtrlY>", "75", "<AltO>", "<Tab>", "<Esc>"}), {}, true},
        {"SaverMinutes70AfterARefusalRefusedToo", 101,
         Seq({"<CtrlY>", "75", "<AltO>", "\b", "0", "<AltO>", "<CtrlY>", "42", "<AltO>"}), {{194, {42}}}, true},
        {"SaverFallingStone", 101, Seq({"<Tab>", "<Down>", "<AltO>"}), {{193, {2}}}},
        {"SaverEscDiscards", 101, Seq({"<CtrlY>", "9", "<Tab>", "<Down>", "<Esc>"}), {}},
        {"SaverEnterInTheCommandAccepts", 101, Seq({"<Tab>*2", "saver.exe", "<Enter>"}), {{196, Str("saver.exe")}}},
        {"SaverEscWithAChangeAsksYesKeeps", 101, Seq({"<CtrlY>", "9", "<Esc>", "y"}), {{194, {9}}}},
        {"SaverEscWithAChangeAsksNoDrops", 101, Seq({"<CtrlY>", "9", "<Esc>", "n"}), {}},
        {"SaverEscAtTheQuestionGoesBack", 101, Seq({"<CtrlY>", "9", "<Esc>", "<Esc>", "<Tab>", "<Down>", "<Enter>*2"}),
         {{193, {2}}, {194, {9}}}},
        {"SaverYesKeepsOnlyAValidValue", 101, Seq({"<CtrlY>", "75", "<Esc>", "y", "<AltC>"}), {}, true},
        {"SaverEscWithoutAChangeLeaves", 101, Seq({"<Tab>", "<Esc>"}), {}},
        {"MiscEscWithAChangeAsks", 100, Seq({"n", "<Esc>", "y"}), {{3, {0}}}},
        // UnZip.
        {"UnzipPathInCapitals", 106, Seq({" ", "<Tab>", "c:\\out\\files", "<AltO>"}),
         {{7, {0}}, {8, Str("C:\\OUT\\FILES")}}},
        {"UnzipEscDiscards", 106, Seq({"<Tab>", "x", "<Esc>"}), {}},
        // Archivers.
        {"ArjAddAndRam", 202, Seq({"<End>", " -y", "<Tab>*11", "<CtrlY>", "640", "<AltO>"}),
         {{kArj, Str("arj a -y")}, {kArj + 940, {0x80, 0x02}}}},
        {"LzhBestModifier", 203, Seq({"<Tab>*7", "-m5", "<AltO>"}), {{kLzh + 896, Str("-m5")}}},
        {"ZipRam641Refused", 204, Seq({"<Tab>*11", "<CtrlY>", "641", "<AltO>", "<Esc>"}), {}, true},
        {"ArcDeleteCommand", 201, Seq({"<Tab>*6", "<CtrlY>", "pkdel", "<AltO>"}),
         {{kArc + 768, {5, 'p', 'k', 'd', 'e', 'l', 0, 0, 0}}}},
        {"ArcEscDiscards", 201, Seq({"x", "<Esc>"}), {}},
        // Function keys.
        {"KeyLabelTakenOnEnter", 105, Seq({"<F2>", "<CtrlY>", "Disk", "<AltO>", "<Enter>"}),
         {{FKey(2, 1), {4, 'D', 'i', 's', 'k', 0}}}},
        {"KeyEscInOverviewLosesChanges", 105, Seq({"<F2>", "<CtrlY>", "Disk", "<AltO>", "<Esc>"}), {}},
        {"KeyPickExternalCommand", 105,
         Seq({"<CtrlF9>", "<F2>", "<Home>", "<Enter>", "<Tab>", "ls -l", "<AltO>", "<Enter>"}),
         {{FKey(9, 2) + 9, {0}}, {FKey(9, 2) + 10, Str("ls -l")}}},
        {"KeyPickByTyping", 105, Seq({"<ShiftF8>", "<F2>", "Quit", "<Enter>", "<AltO>", "<Enter>"}),
         {{FKey(8, 4) + 9, {33}}}},
        {"KeyEscInPickListKeepsFunction", 105, Seq({"<F2>", "<F2>", "<Down>", "<Esc>", "<AltO>", "<Enter>"}), {}},
        {"KeyAltCDiscardsThatKeyOnly", 105,
         Seq({"<F3>", "<CtrlY>", "X", "<AltC>", "<F4>", "<CtrlY>", "Y", "<AltO>", "<Enter>"}),
         {{FKey(4, 1), {1, 'Y', 0, 0, 0}}}},
        {"KeyCancelButtonDiscards", 105, Seq({"<F5>", "<CtrlY>", "Z", "<Tab>*3", "<Enter>", "<Enter>"}), {}},
        {"KeyLabelStopsAtEight", 105, Seq({"<AltF2>", "<CtrlY>", "ABCDEFGHIJ", "<AltO>", "<Enter>"}),
         {{FKey(2, 3), Str("ABCDEFGH")}}, true},
        // Colours: the grid opens on element 1, "Directory Window" 1Fh.
        {"ColourRightMovesForeground", 104, Seq({"<Right>", "<AltS>"}), {{239, {0x20}}}},
        {"ColourRightWrapsIntoNextBackground", 104, Seq({"<Tab>", "<Down>*11", "<ShiftTab>", "<Right>", "<AltS>"}),
         {{239 + 11, {0x40}}}},
        {"ColourLeftFromBlackOnBlack", 104, Seq({"<Left>*15", "<Up>", "<Left>", "<AltS>"}), {{239, {0xFF}}}},
        {"ColourUpWrapsBackground", 104, Seq({"<Up>*2", "<AltS>"}), {{239, {0xFF}}}},
        {"ColourDownWrapsBackground", 104, Seq({"<Up>*2", "<Down>", "<AltS>"}), {{239, {0x0F}}}},
        {"ColourLastElementThroughEnd", 104, Seq({"<Tab>", "<End>", "<ShiftTab>", "<Right>", "<AltS>"}),
         {{239 + 24, {0xB9}}}},
        {"ColourPageDownThreeElements", 104, Seq({"<Tab>", "<PgDn>", "<ShiftTab>", "<Down>", "<AltS>"}),
         {{239 + 3, {0x23}}}},
        {"ColourResetOneElement", 104, Seq({"<Tab>", "<Down>*4", "<ShiftTab>", "<AltR>", "<AltS>"}),
         {{239 + 4, {0x3E}}}},
        {"ColourResetAllThenSave", 104, Seq({"<AltA>", "<Enter>"}), AllResetColours()},
        {"ColourButtonsWalkWithArrows", 104, Seq({"<Right>", "<Tab>*2", "<Down>", "<Up>", "<Enter>"}), {{239, {0x20}}}},
        {"ColourEscDiscards", 104, Seq({"<Right>", "<Esc>"}), {}},
        {"ColourAltCDiscards", 104, Seq({"<Right>", "<AltC>"}), {}},
        {"ColourCancelButtonDiscards", 104, Seq({"<Right>", "<Tab>*3", "<Enter>"}), {}},
    };
}

// Value-parameterized over Cases(); each case gets a fresh fixture with the default record
// prepared.
class DialogKeys : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogKeys, RecordBytesAndChecksum) {
    const DialogCase& c = GetParam();
    test::SetupDialogFixture f;
    const test::RecordBytes before = f.Bytes();
    const test::RecordBytes expected = test::Patched(before, c.changes);
    // Keys are queued before the dialog opens, and HandleCommand reads them from the console; the
    // fixture set the console to close once its queue runs empty.
    f.Keys(c.keys);
    EXPECT_TRUE(f.app->HandleCommand(c.code));
    // Keys left over would mean the dialog ended before the script did, so the later keys were
    // never exercised.
    EXPECT_EQ(f.console.PendingInput(), 0u) << "every key was taken";
    const test::RecordBytes after = f.Bytes();
    // Compared byte by byte so a failure names the first record offset that differs; ASSERT stops
    // there instead of reporting every byte after it.
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(after[i], expected[i]) << "record offset " << i;
    const std::vector<uint8_t> image = BuildConfigImage(f.app->Working());
    // The image carries a CRC-32 of the record, little-endian in bytes 81 to 84; it is checked
    // against the expected bytes with seed 0, so the image must be built from exactly the patched
    // record.
    const uint32_t crc = Crc32Update(std::span<const uint8_t>(expected), 0);
    EXPECT_EQ(image[81] | image[82] << 8 | image[83] << 16 | static_cast<uint32_t>(image[84]) << 24, crc);
    // A case is refused exactly when at least one beep was heard; a beep in a case not marked
    // refused fails it as well.
    EXPECT_EQ(!f.console.Beeps().empty(), c.refused);
}

// The fourth argument names each generated test after its case, as in
// SetupWyn/DialogKeys.RecordBytesAndChecksum/MiscEscDiscards.
INSTANTIATE_TEST_SUITE_P(SetupWyn, DialogKeys, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DialogCase>& i) { return std::string(i.param.name); });

// A text field narrower than its record field shows the start of a longer
// value and keeps all of it unless the user edits that field.
TEST(SetupWynDialogs, LongStoredValuesSurviveUntouched) {
    test::SetupDialogFixture f;
    const std::string longCommand(100, 'x');
    // The 100-character delete command and the 127-character external command are longer than
    // their dialog fields show.
    f.app->Working().Archivers[kArchiverArc].commands[ArchiverEntry::kDelete] = longCommand;
    f.app->Working().FunctionKey(6, kKeyWithShift)->externalCommand = std::string(127, 'e');
    // Tab moves to the second field and End to its end, then q is appended; the test expects that
    // field to read "pkpak -rq" afterwards.
    f.Keys(Seq({"<Tab>", "<End>", "q", "<AltO>"}));
    f.app->HandleCommand(201);
    // Shift-F2's label gets Z appended at its end, giving "RDriveZ"; Alt-O returns to the key
    // overview and Enter accepts it there.
    f.Keys(Seq({"<ShiftF2>", "<End>", "Z", "<AltO>", "<Enter>"}));
    f.app->HandleCommand(105);
    const ConfigRecord& w = f.app->Working();
    EXPECT_EQ(w.Archivers[kArchiverArc].commands[ArchiverEntry::kAddDirs], "pkpak -rq");
    // Untouched fields keep their whole stored value, even the part past what the dialog shows.
    EXPECT_EQ(w.Archivers[kArchiverArc].commands[ArchiverEntry::kDelete], longCommand);
    EXPECT_EQ(w.FunctionKey(2, kKeyWithShift)->label, "RDriveZ");
    EXPECT_EQ(w.FunctionKey(6, kKeyWithShift)->externalCommand, std::string(127, 'e'));
}

// Reset-all followed by Enter saves the dialog, and the application's live colour table must
// change too, not only the working record.
TEST(SetupWynDialogs, ColourSaveReachesTheLiveTable) {
    test::SetupDialogFixture f;
    f.Keys(Seq({"<AltA>", "<Enter>"}));
    f.app->HandleCommand(104);
    EXPECT_EQ(f.app->Colours().Attr(Colour::FunctionWindow), 0x9F);
    // Attribute FEh splits into foreground 0Eh in the low nibble and background 0Fh in the high
    // nibble.
    EXPECT_EQ(f.app->Colours().Attr(Colour::TreeCdWindow), 0xFE);
    EXPECT_EQ(f.app->Colours().Foreground(Colour::TreeCdWindow), 0x0E);
    EXPECT_EQ(f.app->Colours().Background(Colour::TreeCdWindow), 0x0F);
}

}  // namespace
}  // namespace wyn
