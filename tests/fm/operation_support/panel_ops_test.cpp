// The panel model operations over real folders: navigation, selection, archive
// panels and the state kept across re-reads and restarts.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>

#include <filesystem>
#include <memory>

#include "common/config/config_record.h"
#include "common/config/session_record.h"
#include "common/line_file.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/panel_content.h"
#include "fm/operations/scripted_op_ui.h"
#include "fm/operation_support/panel_ops.h"
#include "platform/dos/dos.h"
#include "platform/mem/xms.h"
#include "support/rpm_package.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::TempDir;
using Names = std::vector<std::string>;

// Entry names in panel order.
Names NamesOf(const Panel& p) {
    Names n;
    for (const FileEntry& e : p.entries) n.push_back(e.name);
    return n;
}

Names SelectedOf(const Panel& p) {
    Names n;
    // BuildSelectedList yields 1-based positions, hence the i - 1.
    for (int i : BuildSelectedList(p)) n.push_back(p.entries[static_cast<size_t>(i - 1)].name);
    return n;
}

// Empty when the panel has no current entry.
std::string CursorName(const Panel& p) { return p.Current() ? p.Current()->name : std::string(); }

// C holds DOS, with files a to e and folder UTIL, and WORK, with a text file and sample archives.
// The left panel shows DOS and the right shows WORK, both read with sort key 1.
class PanelOps : public ::testing::Test {
protected:
    PanelOps() {
        tmp.MakeDir("c/DOS/UTIL");
        tmp.MakeDir("c/WORK");
        const char* files[] = {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"};
        // Size 10 * (5 - i) gives a.txt 50 bytes down to e.txt 10, so a size sort reverses the
        // name order.
        for (int i = 0; i < 5; ++i) tmp.WriteFile(std::string("c/DOS/") + files[i], std::string(10 * (5 - i), 'x'));
        tmp.WriteFile("c/WORK/notes.txt", "plain text");
        for (const char* a : {"basic.zip", "basic.arj", "level1.lzh", "basic.arc", "sfx_zip2.exe", "junk.exe"})
            std::filesystem::copy_file(wyn::TestDataDir() + "/archive/" + a, tmp / (std::string("c/WORK/") + a));
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', tmp / "c"}}, tmp / "c");
        // Changing directory and toggling are allowed, and a toggle moves the cursor down.
        config.AllowChDir = config.AllowFileToggling = config.ToggleMovesDown = 1;
        config.IncludeMask = "*.*";
        config.LeftSortKey = config.RightSortKey = 1;
        left.isLeft = left.active = true;
        left.path = "C:\\DOS\\";
        right.left = 32;
        right.isLeft = right.active = false;
        right.path = "C:\\WORK\\";
        ReadPanel(*dos, left, config);
        ReadPanel(*dos, right, config);
    }
    // The context over the two panels (active first), the fixture's memory and session by default.
    OpContext Context(Panel& active, Panel& other, ExtendedMemory* memory, SessionRecord& record) {
        // Every context shares the fixture's Dos, config, abortRequested and UI, so state set by
        // one call is seen by the next.
        return OpContext{*dos, config, record, active, other, abortRequested, ui, memory};
    }
    OpContext Context(Panel& active, Panel& other) { return Context(active, other, &xms, session); }
    OpContext Context() { return Context(left, right); }
    void SelectFiles(Panel& p, const Names& names) {
        for (const std::string& n : names) {
            ASSERT_TRUE(LocateEntry(p, n)) << n;
            // Movement is turned off for each toggle so the cursor stays on the located entry,
            // then turned back on.
            config.ToggleMovesDown = 0;
            ToggleSelection(p, config);
            config.ToggleMovesDown = 1;
        }
    }

    TempDir tmp;
    std::unique_ptr<Dos> dos;
    ConfigRecord config;
    ExtendedMemory xms;
    SessionRecord session;
    Panel left, right;
    bool abortRequested = false;
    test::ScriptedOpUi ui;
};

TEST_F(PanelOps, SelectionAndCursorSurviveASortChange) {
    ASSERT_EQ(NamesOf(left), (Names{"..", "UTIL", "a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}));
    SelectFiles(left, {"b.txt", "d.txt", "e.txt"});
    ASSERT_TRUE(LocateEntry(left, "c.txt"));
    OpContext ctx = Context();
    // Saving uses one extended memory handle and marks the session record as holding saved state.
    SavePanelState(ctx);
    EXPECT_EQ(session.savedStateFlag, SessionRecord::kStateSaved);
    EXPECT_EQ(xms.HandlesInUse(), 1);
    // Key 4 sorts by size, so after the reread the order runs e.txt (10) to a.txt (50).
    config.LeftSortKey = 4;  // by size: e (10) .. a (50)
    RereadPanels(ctx);
    // A reread drops the selection, so only the restore can bring it back.
    EXPECT_EQ(left.selectedCount, 0);
    EXPECT_EQ(RestorePanelState(ctx), unsigned(kRefreshPanels));
    EXPECT_EQ(NamesOf(left), (Names{"..", "UTIL", "e.txt", "d.txt", "c.txt", "b.txt", "a.txt"}));
    // Selection follows names, not positions: b, d and e return in the new order e, d, b.
    EXPECT_EQ(SelectedOf(left), (Names{"e.txt", "d.txt", "b.txt"}));
    EXPECT_EQ(left.selectedCount, 3);
    EXPECT_EQ(CursorName(left), "c.txt");
    // Restoring frees the block and clears the record, so the state cannot be applied twice.
    EXPECT_EQ(session.savedStateFlag, SessionRecord::kNothingSaved);
    EXPECT_EQ(session.savedStateHandle, 0);
    EXPECT_EQ(xms.HandlesInUse(), 0);
}

TEST_F(PanelOps, WithoutExtendedMemoryNothingIsKept) {
    for (bool absent : {true, false}) {
        // Both a missing memory object and one reporting not present must save nothing.
        SCOPED_TRACE(absent ? "no driver object" : "driver switched off");
        SelectFiles(left, {"b.txt"});
        LocateEntry(left, "c.txt");
        xms.SetPresent(false);
        OpContext ctx = Context(left, right, absent ? nullptr : &xms, session);
        SavePanelState(ctx);
        EXPECT_EQ(session.savedStateFlag, SessionRecord::kNothingSaved);
        RereadPanels(ctx);
        EXPECT_EQ(RestorePanelState(ctx), 0u);
        EXPECT_TRUE(SelectedOf(left).empty());
        // With nothing restored, the cursor is back on the first entry.
        EXPECT_EQ(left.cursor, 1);
        // Presence is switched back on so the next round starts with memory available.
        xms.SetPresent(true);
    }
}

TEST_F(PanelOps, StateSurvivesARestartThroughStoredExtendedMemory) {
    SelectFiles(left, {"a.txt", "e.txt"});
    LocateEntry(left, "d.txt");
    SelectFiles(right, {"notes.txt"});
    LocateEntry(right, "junk.exe");
    {
        OpContext ctx = Context(right, left);
        SavePanelState(ctx);  // either order: the left block goes first
    }
    TempDir store;
    // The stored memory and the encoded session record are all that reach the next run.
    ASSERT_EQ(xms.SaveTo(store.path()), kDosOk);
    std::array<uint8_t, SessionRecord::kSize> bytes{};
    EncodeSessionRecord(session, bytes);

    // The next run: fresh memory, fresh record, fresh lists.
    ExtendedMemory xms2;
    ASSERT_EQ(xms2.LoadFrom(store.path()), 0);
    SessionRecord session2;
    DecodeSessionRecord(bytes, session2);
    ASSERT_EQ(session2.savedStateFlag, SessionRecord::kStateSaved);
    // The copies keep their paths and settings, but their lists are freed, as they would be at a
    // fresh start.
    Panel l2 = left, r2 = right;
    FreePanelList(l2);
    FreePanelList(r2);
    OpContext ctx2 = Context(l2, r2, &xms2, session2);
    RereadPanels(ctx2);
    // Both panels get their selections and cursors back from the stored blocks, and the handle is
    // then freed.
    EXPECT_EQ(RestorePanelState(ctx2), unsigned(kRefreshPanels));
    EXPECT_EQ(SelectedOf(l2), (Names{"a.txt", "e.txt"}));
    EXPECT_EQ(CursorName(l2), "d.txt");
    EXPECT_EQ(SelectedOf(r2), (Names{"notes.txt"}));
    EXPECT_EQ(CursorName(r2), "junk.exe");
    EXPECT_EQ(xms2.HandlesInUse(), 0);
    EXPECT_EQ(session2.savedStateFlag, SessionRecord::kNothingSaved);
}

TEST_F(PanelOps, ASecondSaveFreesTheFirstAndAnotherPathIsLeftAlone) {
    OpContext ctx = Context();
    SelectFiles(left, {"a.txt"});
    SavePanelState(ctx);
    // The second save releases the first handle, so only one is still in use.
    SavePanelState(ctx);
    EXPECT_EQ(xms.HandlesInUse(), 1);
    left.path = "C:\\DOS\\UTIL\\";
    RereadPanels(ctx);
    // The left panel now shows another path, so its saved state is not applied. The result is
    // kRefreshOther, and the handle is freed anyway.
    EXPECT_EQ(RestorePanelState(ctx), unsigned(kRefreshOther));
    EXPECT_TRUE(SelectedOf(left).empty());
    EXPECT_EQ(xms.HandlesInUse(), 0);
}

TEST_F(PanelOps, ScrolledPositionsComeBack) {
    tmp.MakeDir("c/MANY");
    // Forty files, so thirty moves down scroll the view past its first row.
    for (int i = 0; i < 40; ++i) tmp.WriteFile("c/MANY/f" + std::to_string(100 + i) + ".dat", "");
    left.path = "C:\\MANY\\";
    OpContext ctx = Context();
    RereadPanels(ctx);
    for (int i = 0; i < 30; ++i) MoveCursor(left, CursorMove::Down);
    const int top = left.topIndex, cursor = left.cursor;
    // A topIndex above 1 shows the list scrolled. Both top and cursor must come back exactly.
    ASSERT_GT(top, 1);
    SavePanelState(ctx);
    RereadPanels(ctx);
    RestorePanelState(ctx);
    EXPECT_EQ(left.topIndex, top);
    EXPECT_EQ(left.cursor, cursor);
}

TEST_F(PanelOps, EscWhileAnArchiveIsReadLeavesTheFilePanel) {
    if (std::system("command -v tar >/dev/null 2>&1") != 0) GTEST_SKIP() << "tar is not installed";
    // The archive is built here with the system tar, which is why the test is skipped where tar is
    // missing.
    ASSERT_EQ(std::system(("cd '" + tmp.path() + "/c/WORK' && tar czf big.tgz notes.txt").c_str()), 0);
    ReadPanel(*dos, right, config);
    std::swap(left, right);
    ASSERT_TRUE(LocateEntry(left, "big.tgz"));
    OpContext ctx = Context();
    int asked = 0;
    // The watch returns true on its very first call, which stops the listing as an Esc would.
    ctx.listingWatch = [&](uint64_t, uint64_t) { return ++asked > 0; };
    const OpResult stopped = EnterDirectory(ctx);
    EXPECT_GT(asked, 0);
    // The stopped entry leaves a file panel on the old path, with the cursor still on the archive
    // and no message.
    EXPECT_EQ(left.mode, kPanelFiles);
    EXPECT_EQ(left.path, "C:\\WORK\\");
    EXPECT_EQ(CursorName(left), "big.tgz");
    EXPECT_TRUE(stopped.message.empty());
    // The stopped reading was not kept: entering again lists the archive.
    ctx.listingWatch = {};
    EnterDirectory(ctx);
    EXPECT_EQ(left.mode, kPanelArchive);
    EXPECT_EQ(NamesOf(left), (Names{"notes.txt"}));
}

TEST_F(PanelOps, DirectoriesUpDownAndRoot) {
    OpContext ctx = Context();
    // LocateEntry matches "util" to UTIL regardless of case.
    ASSERT_TRUE(LocateEntry(left, "util"));
    OpResult c = EnterDirectory(ctx);
    EXPECT_EQ(left.path, "C:\\DOS\\UTIL\\");
    // The panel's path also becomes the Dos current directory, without the trailing backslash.
    EXPECT_EQ(dos->CurrentDir(), "C:\\DOS\\UTIL");
    // An empty folder lists only "..".
    EXPECT_EQ(NamesOf(left), (Names{".."}));
    EXPECT_TRUE(c.refresh & kRefreshPanels);
    // Enter on ".." is ParentDirectory: back on the directory just left.
    c = EnterDirectory(ctx);
    EXPECT_EQ(left.path, "C:\\DOS\\");
    EXPECT_EQ(CursorName(left), "UTIL");
    EXPECT_EQ(dos->CurrentDir(), "C:\\DOS");
    RootDirectory(ctx);
    EXPECT_EQ(left.path, "C:\\");
    EXPECT_EQ(dos->CurrentDir(), "C:\\");
    ParentDirectory(ctx);  // nothing above a root
    EXPECT_EQ(left.path, "C:\\");

    // With directory changes off, Enter on a folder leaves the path alone and asks for no refresh.
    config.AllowChDir = 0;
    LocateEntry(left, "DOS");
    EXPECT_EQ(EnterDirectory(ctx).refresh, 0u);
    EXPECT_EQ(left.path, "C:\\");
}

TEST_F(PanelOps, ParentOfANestedFolder) {
    tmp.MakeDir("c/DOS/UTIL/DEEP");
    left.path = "C:\\DOS\\UTIL\\DEEP\\";
    OpContext ctx = Context();
    RereadPanels(ctx);
    ParentDirectory(ctx);
    EXPECT_EQ(left.path, "C:\\DOS\\UTIL\\");
    EXPECT_EQ(CursorName(left), "DEEP");
}

TEST_F(PanelOps, ToggleSelectionAndLocate) {
    LocateEntry(left, "UTIL");
    OpResult c = ToggleSelection(left, config);  // a directory: only moves down
    EXPECT_EQ(left.selectedCount, 0);
    EXPECT_EQ(CursorName(left), "a.txt");
    EXPECT_TRUE(c.refresh & kRefreshActive);
    // The second toggle selects a.txt (entry 2, after .. and UTIL) and moves on to b.txt.
    c = ToggleSelection(left, config);
    EXPECT_TRUE(left.entries[2].selected);
    EXPECT_EQ(left.selectedCount, 1);
    EXPECT_EQ(c.refresh & kRefreshPanels, unsigned(kRefreshPanels));
    EXPECT_EQ(CursorName(left), "b.txt");
    // After the case-blind locate, toggling a.txt again unselects it and moves down to b.txt. With
    // toggling off, the next toggle changes neither selection nor cursor.
    LocateEntry(left, "A.TXT");
    ToggleSelection(left, config);
    EXPECT_EQ(left.selectedCount, 0);
    config.AllowFileToggling = 0;
    ToggleSelection(left, config);
    EXPECT_EQ(left.selectedCount, 0);
    EXPECT_EQ(CursorName(left), "b.txt");
    // A failed locate leaves the cursor where it was.
    EXPECT_FALSE(LocateEntry(left, "nothere.txt"));
    EXPECT_EQ(CursorName(left), "b.txt");
}

TEST(PanelDirectory, APanelPathBecomesTheCurrentDriveAndDirectory) {
    TempDir tmp;
    tmp.MakeDir("c/SUBC");
    tmp.MakeDir("d/SUBD");
    // The run starts inside C:\SUBC, so the first step changes the drive as well as the directory.
    Dos dos({{'C', tmp / "c"}, {'D', tmp / "d"}}, tmp / "c/SUBC");
    struct Step {
        const char* path;
        const char* current;
    };
    const Step steps[] = {
        {"D:\\SUBD\\", "D:\\SUBD"},
        {"C:\\SUBC\\", "C:\\SUBC"},  // the drive changes with a directory below the root too
        {"D:\\", "D:\\"},
        {"C:\\", "C:\\"},
        {"", "C:\\"},  // no path: nothing changes
    };
    for (const Step& st : steps) {
        ChangeToPanelDirectory(dos, st.path);
        EXPECT_EQ(dos.CurrentDir(), st.current) << st.path;
    }
}

TEST_F(PanelOps, EnterOnAPlainFileRunsIt) {
    LocateEntry(right, "notes.txt");
    OpContext ctx = Context(right, left);
    // Makes the right panel the active one, matching the context's order.
    std::swap(left.active, right.active);
    // A file that is not an archive asks the caller to run it. It also carries the not-an-archive
    // message, which is shown when nothing is run.
    const OpResult c = EnterDirectory(ctx);
    EXPECT_TRUE(c.runFile);
    EXPECT_EQ(c.message, "\"notes.txt\" is not|a known archive type.") << "for Ctrl-PgDn, which runs nothing";
    EXPECT_EQ(right.mode, kPanelFiles);
}

TEST_F(PanelOps, ArchiveListings) {
    struct Case {
        const char* file;
        Names root;
        Names sub;  // empty: no subdirectory to enter
    };
    // Root names come in each archive's own order and case. Only the ZIP and ARJ samples have a
    // SUB level to enter.
    const Case cases[] = {
        {"basic.zip", {"readme.txt", "data.bin", "SUB"}, {"note.txt"}},
        {"sfx_zip2.exe", {"note.txt", "readme.txt"}, {}},
        {"basic.arj", {"readme.txt", "data.bin", "SUB"}, {"note.txt"}},
        {"level1.lzh", {"README.TXT", "DATA.BIN", "NOTE.TXT"}, {}},
        {"basic.arc", {"DATA.BIN", "EMPTY.TXT", "NOTE.TXT", "README.TXT"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Panel p = right;
        p.active = true;
        p.mode = kPanelArchive;
        // An archive panel reads the file named by rememberedName in the panel's path, at
        // archivePath inside it.
        p.rememberedName = c.file;
        p.archivePath.clear();
        ReadPanel(*dos, p, config);
        EXPECT_EQ(NamesOf(p), c.root);
        EXPECT_EQ(p.cursor, 1);
        if (c.sub.empty()) continue;
        p.archivePath = "SUB\\";
        ReadPanel(*dos, p, config);
        EXPECT_EQ(NamesOf(p), c.sub);
    }
}

// A ZIP file cut short before its central directory is listed as damaged, not as empty.
TEST_F(PanelOps, AZipCutShortIsDamaged) {
    const std::string zip = tmp.ReadFile("c/WORK/basic.zip");
    // The file is cut just before the first central directory header: the local entries remain but
    // the index is gone.
    tmp.WriteFile("c/WORK/cut.zip", zip.substr(0, zip.find("PK\x01\x02")));
    EXPECT_EQ(ArchivePanelStatus(*dos, "C:\\WORK\\CUT.ZIP"), ArchiveListStatus::Damaged);
    EXPECT_EQ(ArchivePanelStatus(*dos, "C:\\WORK\\BASIC.ZIP"), ArchiveListStatus::Ok);
}

// Moving between an archive's folders reuses what was read of it, but never once the
// file under that name has changed.
TEST_F(PanelOps, AnArchiveChangedUnderItsNameIsReadAgain) {
    const std::string host = tmp / "c/WORK/basic.zip";
    // mtime is set an hour back and atime is left alone, so the rewrite below gives the file a
    // clearly later time.
    struct timespec longAgo[2] = {{0, UTIME_OMIT}, {0, 0}};
    clock_gettime(CLOCK_REALTIME, &longAgo[1]);
    longAgo[1].tv_sec -= 3600;
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), longAgo, 0), 0);
    Panel p = right;
    p.mode = kPanelArchive;
    p.rememberedName = "basic.zip";
    for (const char* dir : {"", "SUB\\", ""}) {
        p.archivePath = dir;
        ReadPanel(*dos, p, config);
        const Names expected = std::string(dir).empty() ? Names{"readme.txt", "data.bin", "SUB"} : Names{"note.txt"};
        EXPECT_EQ(NamesOf(p), expected);
    }
    // The same archive with one member renamed, written in place.
    std::string bytes = tmp.ReadFile("c/WORK/basic.zip");
    // The replacement has the same length, so the size and every offset stay the same. Every
    // occurrence is replaced, and only the time and the content show the change.
    for (size_t at = bytes.find("SUB/NOTE.TXT"); at != std::string::npos; at = bytes.find("SUB/NOTE.TXT", at))
        bytes.replace(at, 12, "SUB/MOTE.TXT");
    tmp.WriteFile("c/WORK/basic.zip", bytes);
    p.archivePath = "SUB\\";
    ReadPanel(*dos, p, config);
    // The kept listing for SUB is not reused; the renamed member appears.
    EXPECT_EQ(NamesOf(p), (Names{"mote.txt"}));
}

TEST_F(PanelOps, ArchiveEntryFields) {
    Panel p = right;
    p.mode = kPanelArchive;
    p.rememberedName = "basic.zip";
    ReadPanel(*dos, p, config);
    ASSERT_EQ(p.Count(), 3);
    EXPECT_EQ(p.entries[0].size, 80);
    // The date sits in the upper 16 bits: year since 1980 from bit 9, month from bit 5, day from
    // bit 0. Here 41 << 9 | 3 << 5 | 4 gives 21092.
    EXPECT_EQ(p.entries[0].time >> 16, (2021 - 1980) << 9 | 3 << 5 | 4);
    EXPECT_EQ(p.entries[0].description, "first comment");
    EXPECT_EQ(p.entries[2].attr, kAttrDirectory);
    EXPECT_EQ(p.entries[2].size, 0);
    // The archive stores the directory itself ("SUB/"): its time is shown.
    EXPECT_EQ(p.entries[2].time, uint32_t{(2010 - 1980) << 9 | 7 << 5 | 15} << 16 | (12 << 11 | 30 << 5));

    // A directory known only from a member's path has no time.
    p.rememberedName = "basic.arj";
    ReadPanel(*dos, p, config);
    ASSERT_EQ(p.Count(), 3);
    EXPECT_EQ(p.entries[2].name, "SUB");
    EXPECT_EQ(p.entries[2].time, 0u);
    EXPECT_EQ(p.entries[0].description, "first comment") << "without the line end ARJ keeps";

    p.rememberedName = "level1.lzh";
    ReadPanel(*dos, p, config);
    ASSERT_EQ(p.Count(), 3);
    EXPECT_EQ(p.entries[2].description, "SUB");  // LZH shows each member's directory
    EXPECT_EQ(p.entries[0].description, std::nullopt);

    // A missing archive file gives an empty panel with cursor 0.
    p.rememberedName = "missing.zip";
    ReadPanel(*dos, p, config);
    EXPECT_TRUE(p.entries.empty());
    EXPECT_EQ(p.cursor, 0);
}

// ARJ for Unix stores a Unix time and a Unix mode: shown as DOS has them.
TEST_F(PanelOps, ArjFromUnixShowsDosTimesAndAttributes) {
    std::filesystem::copy_file(wyn::TestDataDir() + "/archive/unix.arj", tmp / "c/WORK/unix.arj");
    Panel p = right;
    p.mode = kPanelArchive;
    p.rememberedName = "unix.arj";
    ReadPanel(*dos, p, config);
    ASSERT_EQ(p.Count(), 3);
    struct Want {
        const char* name;
        time_t unixTime;
        uint8_t attr;
    };
    // Times are compared through the local time zone, as the stamp below is built.
    const Want want[] = {{"readme.txt", 1614834368, 0x20}, {"ro.txt", 946684798, 0x01}, {"SUB", 0, kAttrDirectory}};
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].name);
        const FileEntry& e = p.entries[i];
        EXPECT_EQ(e.name, want[i].name);
        EXPECT_EQ(e.attr, want[i].attr);
        if (want[i].unixTime == 0) continue;
        std::tm t{};
        localtime_r(&want[i].unixTime, &t);
        // The time half stores hours from bit 11, minutes from bit 5 and seconds halved, so an odd
        // second rounds down.
        const uint32_t stamp = uint32_t((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday) << 16 |
                               uint32_t(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
        EXPECT_EQ(e.time, stamp);
    }
    EXPECT_EQ(p.entries[0].description, "unix comment");
}

TEST_F(PanelOps, EnteringAndLeavingAnArchive) {
    // The right panel becomes active to match the context, which lists it first.
    std::swap(left.active, right.active);
    Panel& a = right;
    OpContext ctx = Context(a, left);
    ASSERT_TRUE(LocateEntry(a, "basic.zip"));
    OpResult c = EnterDirectory(ctx);
    EXPECT_EQ(a.mode, kPanelArchive);
    EXPECT_EQ(a.rememberedName, "basic.zip");
    EXPECT_EQ(a.path, "C:\\WORK\\");
    // Entering an archive changes the frame, so a frame refresh is asked for.
    EXPECT_TRUE(c.refresh & kRefreshFrame);
    ASSERT_TRUE(LocateEntry(a, "SUB"));
    EnterDirectory(ctx);
    EXPECT_EQ(a.archivePath, "SUB\\");
    EXPECT_EQ(NamesOf(a), (Names{"note.txt"}));
    ParentDirectory(ctx);
    EXPECT_EQ(a.archivePath, "");
    EXPECT_EQ(CursorName(a), "SUB");
    ParentDirectory(ctx);  // at the archive's root: out of it, onto the archive file
    EXPECT_EQ(a.mode, kPanelFiles);
    EXPECT_EQ(CursorName(a), "basic.zip");

    // Root from inside an archive directory goes to the archive's root first.
    LocateEntry(a, "basic.zip");
    EnterArchive(ctx);
    LocateEntry(a, "SUB");
    EnterDirectory(ctx);
    // The first Root goes to the archive's root; the second leaves the archive for its folder.
    RootDirectory(ctx);
    EXPECT_EQ(a.mode, kPanelArchive);
    EXPECT_EQ(a.archivePath, "");
    RootDirectory(ctx);
    EXPECT_EQ(a.mode, kPanelFiles);
    EXPECT_EQ(a.path, "C:\\WORK\\");
}

TEST_F(PanelOps, EnterArchiveMessages) {
    std::swap(left.active, right.active);
    OpContext ctx = Context(right, left);
    // ".." is not an archive, which gives the hint message.
    LocateEntry(right, "..");
    EXPECT_EQ(EnterArchive(ctx).message,
              "A compressed file archive|must be hilighted to display|this type of panel.");
    LocateEntry(right, "notes.txt");
    EXPECT_EQ(EnterArchive(ctx).message, "\"notes.txt\" is not|a known archive type.");
    LocateEntry(right, "junk.exe");
    // junk.exe is refused like a text file, while sfx_zip2.exe opens as a ZIP in the listing test.
    EXPECT_EQ(EnterArchive(ctx).message, "\"junk.exe\" is not|a known archive type.");
    EXPECT_EQ(right.mode, kPanelFiles);
    LocateEntry(right, "level1.lzh");
    EXPECT_TRUE(EnterArchive(ctx).message.empty());
    EXPECT_EQ(right.mode, kPanelArchive);
}

// An RPM opens on its payload's root; one cut short anywhere opens with a word of its
// damage and is left as it was.
TEST_F(PanelOps, AnRpmOpensOnItsPayloadAndACutOneSaysItIsDamaged) {
    if (!test::HaveRpmBuild()) GTEST_SKIP() << "rpmbuild is not installed";
    tmp.MakeDir("pkg/usr/share/hello");
    std::string noise(60000, '\0');
    uint32_t x = 2463534242u;
    // Fills the file with a pseudo-random byte sequence rather than zeros.
    for (char& c : noise) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
    tmp.WriteFile("pkg/usr/share/hello/noise.bin", noise);
    // The helper returns an empty string once the package is built.
    ASSERT_EQ(test::BuildRpm(tmp / "pkg", tmp / "c/WORK/hello.rpm"), "");
    const std::string whole = tmp.ReadFile("c/WORK/hello.rpm");
    std::swap(left.active, right.active);
    OpContext ctx = Context(right, left);
    ReadPanel(*dos, right, config);
    ASSERT_TRUE(LocateEntry(right, "hello.rpm"));
    EXPECT_EQ(EnterArchive(ctx).message, "");
    EXPECT_EQ(NamesOf(right), (Names{"USR"}));
    RootDirectory(ctx);
    for (int percent : {10, 50, 90}) {
        SCOPED_TRACE(std::to_string(percent) + "%");
        // Each round keeps the first 10, 50 or 90 percent of the package's bytes.
        const std::string cut = whole.substr(0, whole.size() * static_cast<size_t>(percent) / 100);
        tmp.WriteFile("c/WORK/cut.rpm", cut);
        ReadPanel(*dos, right, config);
        ASSERT_TRUE(LocateEntry(right, "cut.rpm"));
        EXPECT_EQ(EnterArchive(ctx).message, "\"cut.rpm\" is damaged.|Only the members before the|damage are listed.");
        RootDirectory(ctx);
        EXPECT_EQ(right.mode, kPanelFiles);
        // Opening a damaged package never writes to it.
        EXPECT_EQ(tmp.ReadFile("c/WORK/cut.rpm"), cut);
    }
}

}  // namespace
}  // namespace wyn

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST_F(PanelOps, ContentForInfoAndQuickView) {
    // The free-memory callback's value is passed straight through.
    DosPanelContent content(*dos, [] { return int64_t{12345}; });
    EXPECT_EQ(content.FreeMemory(), 12345);
    int64_t total = 0, free = 0;
    EXPECT_TRUE(content.DriveSpace('C', total, free));
    EXPECT_GT(total, 0);
    // Q is not a mapped drive.
    EXPECT_FALSE(content.DriveSpace('Q', total, free));

    // Without a DirInfo file, the answer is nullopt rather than an empty list.
    EXPECT_EQ(content.DirInfoLines("C:\\WORK\\", 5, {}), std::nullopt);
    tmp.WriteFile("c/WORK/DirInfo", "first\r\nsecond\nthird\rfourth");
    // CR LF, a lone LF and a lone CR each end a line; the count argument caps how many lines are
    // returned.
    EXPECT_EQ(content.DirInfoLines("C:\\WORK\\", 3, {}), (Names{"first", "second", "third"}));
    EXPECT_EQ(content.DirInfoLines("C:\\WORK\\", 9, {}), (Names{"first", "second", "third", "fourth"}));

    // A line keeps the bytes of 255 columns of UTF-8, and no character cut in two.
    std::string wide, marked = "a";
    for (int i = 0; i < 1000; ++i) wide += "\xE6\xBC\xA2";
    for (int i = 0; i < 130; ++i) marked += "\xCC\x81";
    marked += "bc";
    // The trailing \x1A byte adds no fifth line.
    tmp.WriteFile("c/WORK/long.txt", std::string(3000, 'x') + "\r\n\tnext\r\n" + wide + "\r\n" + marked + "\r\n\x1A");
    const Names text = content.TextLines("C:\\WORK\\LONG.TXT", 10, {});
    ASSERT_EQ(text.size(), 4u);
    // The 3000-byte line is cut to exactly kShownLineBytes.
    EXPECT_EQ(text[0], std::string(LineFile::kShownLineBytes, 'x'));
    EXPECT_EQ(text[1], "\tnext");
    // Each repeated unit is three bytes, so the cut rounds down to a multiple of three and never
    // splits one.
    EXPECT_EQ(text[2], wide.substr(0, LineFile::kShownLineBytes / 3 * 3));
    // At 263 bytes, marked still comes back whole.
    EXPECT_EQ(text[3], marked);
    EXPECT_TRUE(content.TextLines("C:\\WORK\\NONE.TXT", 10, {}).empty());
    // A text file is no ZIP, so nullopt is returned.
    EXPECT_EQ(content.ZipLines("C:\\WORK\\NOTES.TXT", 10, {}), std::nullopt);

    const auto zip = content.ZipLines("C:\\WORK\\BASIC.ZIP", 10, {});
    ASSERT_TRUE(zip);
    ASSERT_EQ(zip->size(), 6u);
    EXPECT_EQ((*zip)[0], "File Name      Ratio");
    EXPECT_EQ((*zip)[1], "------------   ------");
    EXPECT_EQ((*zip)[4], "SUB\\            0.00%");  // an empty member saves nothing
    // A limit of 3 cuts the same listing to three lines.
    EXPECT_EQ(content.ZipLines("C:\\WORK\\BASIC.ZIP", 3, {})->size(), 3u);
    EXPECT_EQ(content.ZipLines("C:\\WORK\\BASIC.ZIP", 10, {}), zip);  // again, as kept
    // Another file under the same name is read afresh, not taken from what was kept.
    tmp.WriteFile("c/WORK/basic.zip", "no longer an archive");
    EXPECT_EQ(content.ZipLines("C:\\WORK\\BASIC.ZIP", 10, {}), std::nullopt);
    // The ratio is the share saved: (80 - 33) / 80 = 58.75%. It follows the name padded to 15
    // columns.
    EXPECT_EQ(ZipRatioLine("a.txt", 33, 80), "a.txt          58.75%");
    bool asked = false;
    // A callback returning true stops the read before any line is kept.
    EXPECT_TRUE(content.TextLines("C:\\WORK\\LONG.TXT", 10, [&] { return asked = true; }).empty());
    EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace wyn
