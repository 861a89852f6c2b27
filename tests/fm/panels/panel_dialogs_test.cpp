// The sort-key, filter and drive dialogs on a headless screen, and what their
// answers do to the panels.
#include <gtest/gtest.h>

#include <memory>

#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "common/config/session_record.h"
#include "fm/operations/scripted_op_ui.h"
#include "fm/panels/panel_dialogs.h"
#include "fm/operation_support/panel_ops.h"
#include "support/kit_host.h"
#include "platform/dos/dos.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::KitHost;
using test::TempDir;

// Both sort keys start at 1 and both panels are on C:\, with left the active one. Dialogs run on a
// KitHost screen.
struct DialogFixture : ::testing::Test {
    DialogFixture() {
        SetDefaultConfig(config);
        ApplyColours(config, colours);
        config.LeftSortKey = config.RightSortKey = 1;
        left.isLeft = left.active = true;
        left.path = "C:\\";
        right.isLeft = false;
        right.path = "C:\\";
    }
    // Each F1 press records its help topic, so tests can check which topic a dialog asked for.
    HelpCallback Help() {
        return [this](int topic) { topics.push_back(topic); };
    }
    KitHost kh;
    ConfigRecord config;
    ColourTable colours;
    Panel left, right;
    std::vector<int> topics;
};

TEST_F(DialogFixture, SortKeyOfTheRightSide) {
    // Capturing when idle keeps rowsSeen and SeenAt as the dialog looked while it waited for keys,
    // even after it closes.
    kh.CaptureWhenIdle();
    // The two Downs move from Name to the third choice. Once the script runs out the dialog is
    // closed without storing.
    kh.Keys({key::kF1, key::kDown, key::kDown});
    EXPECT_FALSE(SelectSortKey(kh.input, kh.Video(), colours, config, right, Help()));  // Esc after the script
    EXPECT_EQ(topics, std::vector<int>{kHelpSortKey});
    EXPECT_EQ(config.RightSortKey, 1);
    // The box at its place: columns 18..62, rows 7..17 on 25 rows.
    EXPECT_EQ(kh.SeenAt(18, 7).ch, 0xC9);
    EXPECT_EQ(kh.SeenAt(62, 17).ch, 0xBC);
    // rowsSeen counts from 0, so index 6 is row 7, the top border with its title.
    EXPECT_EQ(kh.rowsSeen[6].substr(18, 24), "\xB5 Right Panel Sort Key \xC6");
    EXPECT_EQ(kh.rowsSeen[9].substr(24, 12), "( ) Unsorted");
    EXPECT_EQ(kh.rowsSeen[13].substr(24, 8), "( ) Size");
    EXPECT_EQ(kh.SeenAt(26, 13).ch, 0x07);  // the third choice after two Downs from Name
    EXPECT_NE(kh.rowsSeen[10].substr(47, 8).find("Ok"), std::string::npos);
    EXPECT_NE(kh.rowsSeen[12].substr(47, 8).find("Cancel"), std::string::npos);
    EXPECT_EQ(kh.SeenAt(18, 7).attr, colours.Attr(Colour::FunctionWindow));
    // The screen beneath comes back.
    EXPECT_EQ(kh.Video().Get(18, 7).ch, ' ');
}

TEST_F(DialogFixture, SortKeyAnswers) {
    struct Case {
        const char* what;
        std::vector<uint8_t> keys;
        bool stored;
        uint8_t leftKey;
    };
    // Each case starts at key 1. Two Downs and Enter store 3, Up then the Ok button stores 0, and
    // one Down then Alt-O stores 2. Esc, Alt-C and Cancel store nothing.
    const Case cases[] = {
        {"Enter on the choice", {key::kDown, key::kDown, key::kEnter}, true, 3},
        {"Ok button", {key::kUp, key::kTab, key::kEnter}, true, 0},
        {"Alt-O", {key::kDown, key::AltLetter('o')}, true, 2},
        {"Esc", {key::kDown, key::kEsc}, false, 1},
        {"Alt-C", {key::kDown, key::AltLetter('c')}, false, 1},
        {"Cancel button", {key::kDown, key::kTab, key::kTab, key::kEnter}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KitHost host;
        for (uint8_t k : c.keys) host.Key(k);
        // Both keys are reset before each case, since the case before may have stored one.
        config.LeftSortKey = config.RightSortKey = 1;
        EXPECT_EQ(SelectSortKey(host.input, host.Video(), colours, config, left, Help()), c.stored);
        EXPECT_EQ(config.LeftSortKey, c.leftKey);
        // The left panel is passed in, so the right key must never change.
        EXPECT_EQ(config.RightSortKey, 1);
    }
    Panel info = left;
    info.mode = kPanelInfo;
    // An Info panel gets no sort dialog, and nothing is stored.
    EXPECT_FALSE(SelectSortKey(kh.input, kh.Video(), colours, config, info, Help()));
}

TEST_F(DialogFixture, FilterDialog) {
    config.IncludeMask = "*.*";
    config.ExcludeMask = "";
    kh.CaptureWhenIdle();
    kh.Key(key::kF1);
    EXPECT_FALSE(ChangeFilter(kh.input, kh.Video(), colours, config, Help()));
    EXPECT_EQ(topics, std::vector<int>{kHelpFilter});
    EXPECT_EQ(kh.rowsSeen[7].substr(12, 1), "\xC9");   // columns 13..68, rows 8..16
    EXPECT_EQ(kh.rowsSeen[15].substr(67, 1), "\xBC");
    EXPECT_EQ(kh.rowsSeen[7].substr(13, 22), "\xB5 File Filter Change \xC6");
    EXPECT_EQ(kh.rowsSeen[10].substr(22, 13), "Include Mask:");
    EXPECT_EQ(kh.rowsSeen[11].substr(22, 13), "Exclude Mask:");
    // The include field shows "*.*" padded with spaces to 12 columns.
    EXPECT_EQ(kh.rowsSeen[10].substr(36, 12), "*.*         ");

    KitHost typed;
    // End and three Backspaces clear the three characters of "*.*" before typing. Down moves to
    // the exclude field, which starts empty.
    typed.Keys({key::kEnd, key::kBackspace, key::kBackspace, key::kBackspace});
    typed.Type("*.BAT");
    typed.Key(key::kDown);
    typed.Type("x*.*");
    typed.Key(key::kEnter);
    EXPECT_TRUE(ChangeFilter(typed.input, typed.Video(), colours, config, Help()));
    EXPECT_EQ(config.IncludeMask, "*.BAT");
    EXPECT_EQ(config.ExcludeMask, "x*.*");

    KitHost esc;
    esc.Type("zzz");
    esc.Key(key::kEsc);
    // Esc discards the typed text, so the mask stored by the run before stays.
    EXPECT_FALSE(ChangeFilter(esc.input, esc.Video(), colours, config, Help()));
    EXPECT_EQ(config.IncludeMask, "*.BAT");
}

class DriveDialog : public DialogFixture {
protected:
    // Drives C to H map to their own directories under tmp. D:\WORK holds two files, the Dos
    // starts in C, and the left panel is on E.
    DriveDialog() {
        std::vector<Dos::Drive> drives;
        for (char d : std::string("CDEFGH")) {
            tmp.MakeDir(std::string(1, d));
            drives.push_back({d, tmp / std::string(1, d)});
        }
        tmp.MakeDir("D/WORK");
        tmp.WriteFile("D/WORK/batch.bat", "");
        tmp.WriteFile("D/WORK/notes.txt", "");
        dos = std::make_unique<Dos>(drives, tmp / "C");
        left.path = "E:\\";
    }
    TempDir tmp;
    std::unique_ptr<Dos> dos;
};

TEST_F(DriveDialog, SixDrivesLayoutAndKeys) {
    kh.CaptureWhenIdle();
    kh.Keys({key::kF1, 'q'});  // no drive Q: nothing happens
    EXPECT_EQ(SelectDrive(kh.input, kh.Video(), colours, *dos, left, Help()), std::nullopt);
    EXPECT_EQ(topics, std::vector<int>{kHelpDrive});
    // Six drives: 7 rows high from row 9, five buttons on the first row, one on the second.
    EXPECT_EQ(kh.SeenAt(5, 9).ch, 0xC9);
    EXPECT_EQ(kh.SeenAt(39, 16).ch, 0xBC);
    EXPECT_EQ(kh.rowsSeen[8].substr(6, 16), "\xB9 Select Drive \xCC");
    // Buttons sit every 6 columns from column 7. Each drive's letter and colon start at offset 1
    // of its 4-column slot.
    const char* firstRow = "CDEFG";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(kh.rowsSeen[10].substr(static_cast<size_t>(7 + 6 * i), 4).find(std::string(1, firstRow[i]) + ":"),
                  1u) << i;
    EXPECT_NE(kh.rowsSeen[12].substr(7, 4).find("H:"), std::string::npos);
    // The active panel's drive (E) is highlighted first.
    EXPECT_EQ(kh.SeenAt(21, 11).attr, colours.Attr(Colour::FunctionButtonHilight));

    struct Case {
        std::vector<uint8_t> keys;
        std::optional<char> chosen;
    };
    // Letters pick a drive directly, and Q, with no drive, does nothing until Esc. Enter takes the
    // highlighted E. Four Rights from E pass F, G and H, then wrap to C, and one Left from E gives
    // D.
    const Case cases[] = {
        {{'d'}, 'D'},
        {{'Q', key::kEsc}, std::nullopt},
        {{key::kEnter}, 'E'},
        {{key::AltLetter('h')}, 'H'},
        {{key::kRight, key::kRight, key::kRight, key::kRight, key::kEnter}, 'C'},  // round the ring
        {{key::kLeft, key::kEnter}, 'D'},
    };
    for (const Case& c : cases) {
        KitHost host;
        for (uint8_t k : c.keys) host.Key(k);
        EXPECT_EQ(SelectDrive(host.input, host.Video(), colours, *dos, left, Help()), c.chosen);
    }
    right.mode = kPanelFiles;
    KitHost rightSide;
    rightSide.CaptureWhenIdle();
    SelectDrive(rightSide.input, rightSide.Video(), colours, *dos, right, Help());
    // For the right panel the box sits at columns 36 to 70 instead of 5 to 39.
    EXPECT_EQ(rightSide.SeenAt(36, 9).ch, 0xC9);
    EXPECT_EQ(rightSide.SeenAt(70, 16).ch, 0xBC);
}

TEST_F(DriveDialog, ChosenDriveMovesThePanelOnlyWithChangeDirAllowed) {
    ASSERT_EQ(dos->ChangeDir("D:\\WORK"), kDosOk);
    SessionRecord session;
    bool abortRequested = false;
    test::ScriptedOpUi ui;
    OpContext ctx{*dos, config, session, left, right, abortRequested, ui};
    config.AllowChDir = 0;
    // With AllowChDir 0 the panel stays on E, though a panel repaint is still asked for.
    OpResult c = ChangeDrive(ctx, 'D');
    EXPECT_EQ(left.path, "E:\\");
    EXPECT_TRUE(c.refresh & kRefreshPanels);
    config.AllowChDir = 1;
    ChangeDrive(ctx, 'Q');  // not ready: nothing
    EXPECT_EQ(left.path, "E:\\");
    ChangeDrive(ctx, 'D');
    EXPECT_EQ(left.path, "D:\\WORK\\");
    EXPECT_EQ(left.Count(), 3);
    EXPECT_EQ(dos->CurrentDrive(), 'D');

    // A filter change keeps the cursor on its file when the file stays listed.
    config.IncludeMask = "*.*";
    // The cursor is put on batch.bat, which survives the *.BAT filter, so the re-read keeps it
    // there.
    LocateEntry(left, "batch.bat");
    config.IncludeMask = "*.BAT";
    RereadKeepingCursor(ctx);
    EXPECT_EQ(left.Current()->name, "batch.bat");
    LocateEntry(left, "..");
    config.IncludeMask = "*.*";
    RereadKeepingCursor(ctx);
    LocateEntry(left, "notes.txt");
    config.IncludeMask = "*.BAT";
    // notes.txt is filtered out by *.BAT, so the cursor cannot stay on it and ends at 1.
    RereadKeepingCursor(ctx);
    EXPECT_EQ(left.cursor, 1);
}

}  // namespace
}  // namespace wyn
