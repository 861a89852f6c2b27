// Commands run on an archive panel through the program: what the panel shows afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "fm/fm_fixture.h"
#include "kit/input.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

constexpr uint8_t kScanEnter = 0x1C;

// An archive panel on the left, the cursor on one member.
struct ArchivePanel : FmFixture {
    ArchivePanel(const std::string& archive, const std::string& member) {
        std::filesystem::copy_file(wyn::TestDataDir() + "/archive/" + archive, dir.path() + "/test.zip");
        EXPECT_FALSE(fm->Start({}).has_value());
        EXPECT_TRUE(PutCursorOn("test.zip"));
        fm->DispatchKey(key::kCtrlPgDn);
        EXPECT_EQ(fm->LeftPanel().mode, kPanelArchive);
        EXPECT_TRUE(PutCursorOn(member));
    }
    bool PutCursorOn(const std::string& name) {
        Panel& a = fm->Active();
        for (int i = 1; i <= a.Count(); ++i)
            if (a.entries[static_cast<size_t>(i - 1)].name == name) {
                a.cursor = i;
                return true;
            }
        return false;
    }
    std::string Cursor() {
        const FileEntry* e = fm->Active().Current();
        return e ? e->name : std::string();
    }
};

TEST(ArchivePanelCommands, ARefusedExtractionKeepsTheCursor) {
    const struct {
        const char* archive;
        const char* member;
    } cases[] = {
        {"basic.zip", "data.bin"},
        // Names longer than a saved panel state holds, alike in their first letters.
        {"longnames.zip", "longname-second-member.txt"},
        {"longnames.zip", "longname-third-member.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        ArchivePanel f(c.archive, c.member);
        f.console.PushText("C:\\NOT-THERE\r");
        f.AnswerBoxes(kScanEnter, 13);
        f.fm->DispatchKey(key::kF5);
        f.StopAnswering();
        EXPECT_NE(f.boxScreen.find("Destination is not a directory."), std::string::npos) << f.boxScreen;
        EXPECT_EQ(f.fm->LeftPanel().mode, kPanelArchive);
        EXPECT_EQ(f.Cursor(), c.member);
    }
}

// Entering an archive on the left, by the archive panel command or by Enter Directory
// on the archive file, re-reads both panels: the right one keeps its place and selection.
TEST(ArchivePanelCommands, EnteringAnArchiveKeepsTheOtherPanelsPlace) {
    for (const CommandCode how : {CommandCode::LeftArchive, CommandCode::EnterDir}) {
        SCOPED_TRACE(static_cast<int>(how));
        FmFixture f;
        std::filesystem::copy_file(wyn::TestDataDir() + "/archive/basic.zip", f.dir.path() + "/test.zip");
        ASSERT_FALSE(f.fm->Start({}).has_value());
        f.fm->ExecuteCommand(CommandCode::RightFiles);  // the right panel a file list too, and active
        ASSERT_EQ(f.fm->RightPanel().mode, kPanelFiles);
        ASSERT_FALSE(f.fm->Active().isLeft);
        Panel& right = f.fm->Active();
        right.cursor = 3;
        right.entries[3].selected = true;
        right.selectedCount = 1;
        const std::string onCursor = right.entries[2].name;
        f.fm->DispatchKey(key::kTab);
        Panel& left = f.fm->Active();
        for (int i = 1; i <= left.Count(); ++i)
            if (left.entries[static_cast<size_t>(i - 1)].name == "test.zip") left.cursor = i;
        f.fm->ExecuteCommand(how);
        ASSERT_EQ(f.fm->LeftPanel().mode, kPanelArchive);
        const Panel& after = f.fm->RightPanel();
        EXPECT_EQ(after.Current()->name, onCursor);
        EXPECT_EQ(after.selectedCount, 1);
        EXPECT_TRUE(after.entries[3].selected);
    }
}

}  // namespace
}  // namespace wyn
