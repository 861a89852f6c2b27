#include "fm/operations/archiver_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/config/colour_table.h"
#include "common/config/session_record.h"
#include "common/ui/dialogs.h"
#include "fm/operations/archive_delete.h"
#include "fm/operations/copy_archive.h"
#include "fm/operations/delete_dialog.h"
#include "fm/operations/scripted_op_ui.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/panel.h"
#include "fm/shell/run_window.h"
#include "support/kit_host.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "support/screen_lines.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using Names = std::vector<std::string>;

// Runs what the operations hand it with the real run window (so the real
// archivers and the adapter beside the programs do the work), or records the
// command lines and answers from a script when `real` is off. Either way a key
// waits for "Press any key to continue." once the run is over.
class RunUi : public test::ScriptedOpUi {
public:
    RunUi(test::KitHost& kh, Dos& dos, Environment& env) : kh_(kh), dos_(dos), env_(env) {}
    bool real = true;
    WindowRun scripted;
    Names commands;
    std::vector<std::string> screens;  // the run window as it was when the archiver ended
    Names lists;  // the list file each command was given, as it was then

    WindowRun RunInWindow(std::string_view command, int x1, int y1, int x2, int y2, uint8_t attr) override {
        commands.emplace_back(command);
        if (const size_t at = command.find_last_of("@!"); at != std::string_view::npos) {
            std::string list;
            if (FILE* in = std::fopen(std::string(command.substr(at + 1)).c_str(), "rb")) {
                char buf[4096];
                size_t n;
                while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) list.append(buf, n);
                std::fclose(in);
            }
            lists.push_back(list);
        }
        WindowRun r = scripted;
        if (real)
            r = wyn::RunInWindow(kh_.console, dos_, env_, TestBinaryDir(),
                                 RunWindowRequest{command, true, x1, y1, x2, y2, attr});
        std::string seen;
        for (int row = 1; row <= kh_.Video().Rows(); ++row) seen += kh_.Video().RowText(row) + "\n";
        screens.push_back(seen);
        kh_.Key(' ');
        return r;
    }

private:
    test::KitHost& kh_;
    Dos& dos_;
    Environment& env_;
};

struct ArchiverFixture {
    ArchiverFixture() {
        SetDefaultConfig(config);
        SetFreshSession(session);
        active.isLeft = active.active = true;
        active.path = other.path = "C:\\";
        ApplyColours(config, colours);
        env = Environment::FromProcess();
        runDir.MakeDir("run");
        env.Set("XDG_RUNTIME_DIR", runDir / "run");
        ctx.env = &env;
        kh.console.SetCloseWhenEmpty(false);
        ui.screen = &screen;
    }
    test::TempDir tmp;
    test::TempDir runDir;
    test::KitHost kh;
    Dos dos{{{'C', tmp.path()}}, tmp.path()};
    Environment env;
    ConfigRecord config;
    SessionRecord session;
    Panel active, other;
    bool abortRequested = false;
    ColourTable colours;
    Dialogs dialogs{kh.input, colours};
    OpScreen screen{kh.input, kh.Video(), dialogs, colours, {}};
    RunUi ui{kh, dos, env};
    OpContext ctx{dos, config, session, active, other, abortRequested, ui};

    // A shell command in the drive's folder; its output.
    std::string Shell(const std::string& command) const {
        const std::string full = "cd '" + tmp.path() + "' && (" + command + ") 2>&1";
        std::string out;
        if (FILE* p = popen(full.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            pclose(p);
        }
        return out;
    }
    // A file panel on C:\ with these host files, the given ones selected.
    void FilePanel(const Names& hostNames, const Names& selected) {
        active.mode = kPanelFiles;
        active.entries.clear();
        active.selectedCount = 0;
        for (const std::string& h : hostNames) {
            DosDirEntry d;
            ASSERT_EQ(dos.GetEntry("C:\\" + h, d), kDosOk) << h;
            FileEntry e;
            e.name = d.name;
            e.attr = d.attr;
            e.selected = std::find(selected.begin(), selected.end(), h) != selected.end();
            active.selectedCount += e.selected;
            active.entries.push_back(e);
        }
        active.cursor = active.topIndex = 1;
    }
    // An archive panel over C:\archive at its directory dir, these members selected.
    void ArchivePanel(const std::string& archive, const std::string& dir, const Names& selected) {
        active.mode = kPanelArchive;
        active.rememberedName = archive;
        active.archivePath = dir;
        ReadArchivePanel(dos, active);
        for (FileEntry& e : active.entries)
            if (std::find(selected.begin(), selected.end(), e.name) != selected.end()) {
                e.selected = true;
                ++active.selectedCount;
            }
    }
};

bool HasTool(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(ArchiverCommandLine, DefaultConfigurationLines) {
    ConfigRecord c;
    SetDefaultConfig(c);
    const auto& zip = c.Archivers[kArchiverZip];
    const auto& arj = c.Archivers[kArchiverArj];
    const auto& arc = c.Archivers[kArchiverArc];
    const auto& lzh = c.Archivers[kArchiverLzh];
    const std::string l = "/run/wyn/packlist-1";
    struct Case {
        std::string command, archive, dest, modifier, want;
    };
    const Case cases[] = {
        {zip.commands[ArchiverEntry::kAdd], "C:\\NEW.ZIP", "", zip.modifiers[3], "pkzip C:\\NEW.ZIP @" + l},
        {zip.commands[ArchiverEntry::kExtract], "C:\\A.ZIP", "C:\\OUT\\", zip.modifiers[3],
         "pkunzip C:\\A.ZIP C:\\OUT\\ @" + l},
        {zip.commands[ArchiverEntry::kDelete], "C:\\A.ZIP", "", zip.modifiers[3], "pkzip -d C:\\A.ZIP @" + l},
        {arj.commands[ArchiverEntry::kAdd], "C:\\A.ARJ", "", arj.modifiers[3], "arj a C:\\A.ARJ !" + l},
        {arj.commands[ArchiverEntry::kExtract], "C:\\A.ARJ", "D:\\", arj.modifiers[3], "arj e C:\\A.ARJ D:\\ !" + l},
        {arj.commands[ArchiverEntry::kDelete], "C:\\A.ARJ", "", arj.modifiers[3], "arj d C:\\A.ARJ !" + l},
        {arc.commands[ArchiverEntry::kAdd], "C:\\A.ARC", "", arc.modifiers[3], "pkpak C:\\A.ARC @" + l},
        {arc.commands[ArchiverEntry::kExtract], "C:\\A.ARC", "C:\\X\\", arc.modifiers[3],
         "pkunpak C:\\A.ARC C:\\X\\ @" + l},
        {arc.commands[ArchiverEntry::kDelete], "C:\\A.ARC", "", arc.modifiers[3], "pkpak -d C:\\A.ARC @" + l},
        // The LZH add command keeps its trailing blank: no second one is added.
        {lzh.commands[ArchiverEntry::kAdd], "C:\\A.LZH", "", lzh.modifiers[3], "lha C:\\A.LZH @" + l},
        {"pkzip -m ", "C:\\A.ZIP", "", "@", "pkzip -m C:\\A.ZIP @" + l},
    };
    for (const Case& cs : cases)
        EXPECT_EQ(ArchiverCommandLine(cs.command, cs.archive, cs.dest, cs.modifier, l), cs.want) << cs.command;
    EXPECT_EQ(ArchiverCommandLine("pkzip", "C:\\A.ZIP", "", "", ""), "pkzip C:\\A.ZIP ");
}

TEST(ArchiverCommands, ArchiverByKind) {
    EXPECT_EQ(ArchiverOf(kArchiveArc), kArchiverArc);
    EXPECT_EQ(ArchiverOf(kArchiveArcSfx), kArchiverArc);
    EXPECT_EQ(ArchiverOf(kArchiveArcAtImageEnd), kArchiverArc);
    EXPECT_EQ(ArchiverOf(kArchiveZip), kArchiverZip);
    EXPECT_EQ(ArchiverOf(kArchiveZipAtImageEnd), kArchiverZip);
    EXPECT_EQ(ArchiverOf(kArchiveArj), kArchiverArj);
    for (ArchiveKind k : {kNotArchive, kArchiveLzh, kExeWithAppendedData}) EXPECT_FALSE(ArchiverOf(k)) << int(k);
}

TEST(ArchiverCommands, RefusalsRunNothingAndWriteNoList) {
    ArchiverFixture f;
    f.tmp.WriteFile("a.txt", "a");
    f.tmp.WriteFile("level1.lzh", f.Shell("cat '" + TestDataDir() + "/archive/level1.lzh'"));
    f.tmp.MakeDir("OUT");
    f.FilePanel({"a.txt"}, {"a.txt"});
    CompressToArchive(f.ctx, "C:\\NEW.TXT");
    CompressToArchive(f.ctx, "C:\\LEVEL1.LZH");
    f.ArchivePanel("LEVEL1.LZH", "", {});
    ExtractFromArchive(f.ctx, "C:\\LEVEL1.LZH", "C:\\OUT");
    ExtractFromArchive(f.ctx, "C:\\LEVEL1.LZH", "C:\\A.TXT");
    DeleteFromArchive(f.ctx);
    f.active.rememberedName = "GONE.ZIP";
    DeleteFromArchive(f.ctx);
    EXPECT_EQ(f.ui.messages, (Names{"Unable to determine|destination archive type.",
                                    "Archive type not|supported for compression.",
                                    "Archive type not|supported for decompression.",
                                    "Unable to decompress files.||Destination is not a directory.",
                                    "Archive type not|supported for compression.",
                                    "Archive file not found.||Name: C:\\GONE.ZIP"}));
    EXPECT_TRUE(f.ui.commands.empty());
    EXPECT_EQ(f.Shell("ls -A '" + f.runDir.path() + "/run/wyn' 2>/dev/null"), "");
}

TEST(ArchiverCommands, PackListNamesAndSelectionMarks) {
    ArchiverFixture f;
    f.tmp.WriteFile("verylongname.text", "v");
    f.tmp.WriteFile("with space.txt", "w");
    f.tmp.WriteFile("plain.txt", "p");
    f.FilePanel({"plain.txt", "verylongname.text", "with space.txt"}, {"verylongname.text", "with space.txt"});
    // Host names, so long names and aliases reach the archiver as the files are called.
    EXPECT_EQ(WritePackList(f.ctx), (Names{"verylongname.text", "with space.txt"}));
    // The marks stay until an archiver has done its work with the list.
    EXPECT_EQ(f.active.selectedCount, 2);
    // Nothing selected: the entry under the cursor.
    f.active.ClearSelection();
    f.active.cursor = 1;
    EXPECT_EQ(WritePackList(f.ctx), Names{"plain.txt"});

    // Members below the archive's root by their stored names; a directory by what it holds.
    f.Shell("mkdir -p DOCS/OLD && echo r > DOCS/OLD/README.TXT && echo n > DOCS/OLD/NOTE.TXT && "
            "echo t > DOCS/TOP.TXT && zip -q -X -r tree.zip DOCS");
    f.ArchivePanel("TREE.ZIP", "DOCS\\OLD\\", {"readme.txt"});
    EXPECT_EQ(WritePackList(f.ctx), Names{"DOCS/OLD/README.TXT"});
    f.ArchivePanel("TREE.ZIP", "DOCS\\", {"OLD"});
    Names below = WritePackList(f.ctx);
    std::sort(below.begin(), below.end());
    EXPECT_EQ(below, (Names{"DOCS/OLD/", "DOCS/OLD/NOTE.TXT", "DOCS/OLD/README.TXT"}));
}

TEST(ArchiverCommands, RunWindowTitleCommandLineAndFailureText) {
    ArchiverFixture f;
    f.ui.real = false;
    f.ui.scripted = WindowRun{.code = kDosOk, .exitCode = 12};
    f.tmp.WriteFile("a.txt", "a");
    f.FilePanel({"a.txt"}, {});
    f.kh.FillPattern();
    const auto before = f.kh.Snapshot();
    EXPECT_EQ(CompressToArchive(f.ctx, "C:\\NEW.ZIP").refresh, static_cast<unsigned>(kRefreshEverything));
    ASSERT_EQ(f.ui.commands.size(), 1u);
    const std::string& cmd = f.ui.commands[0];
    ASSERT_EQ(cmd.rfind("pkzip C:\\NEW.ZIP @" + f.runDir.path() + "/run/wyn/packlist-", 0), 0u) << cmd;
    const Names rows = test::ScreenLines(f.ui.screens[0]);
    std::string title = std::string(25, ' ') + "Executing Compression Program";
    title.resize(80, ' ');
    EXPECT_EQ(rows[0], title);
    EXPECT_EQ(rows[1].substr(0, 14 + cmd.size()), "Command Line: " + cmd);
    EXPECT_EQ(rows[2], std::string(80, ' '));
    // The archiver's own exit code counts: a failed run is not reported as done.
    EXPECT_EQ(f.ui.failures,
              Names{"An error occured|while executing compressor.|Return Code: 12|The archiver reported a failure"});
    EXPECT_FALSE(f.ui.failuresOfferedSkipAll[0]) << "one hand-off";
    // The list was there while the archiver ran, and is gone afterwards.
    EXPECT_EQ(f.Shell("ls -A '" + f.runDir.path() + "/run/wyn'"), "");
    EXPECT_EQ(f.kh.Snapshot(), before);
}

TEST(ArchiverCommands, RetryRunsTheArchiverAgainWithItsList) {
    ArchiverFixture f;
    f.ui.real = false;
    f.ui.scripted = WindowRun{.code = kDosOk, .exitCode = 12};
    f.ui.failAnswers = {FailAnswer::Retry, FailAnswer::Stop};
    f.tmp.WriteFile("a.txt", "a");
    f.FilePanel({"a.txt"}, {});
    CompressToArchive(f.ctx, "C:\\NEW.ZIP");
    ASSERT_EQ(f.ui.commands.size(), 2u);
    EXPECT_EQ(f.ui.commands[1], f.ui.commands[0]);
    EXPECT_EQ(f.ui.failures.size(), 2u);
    EXPECT_EQ(f.Shell("ls -A '" + f.runDir.path() + "/run/wyn'"), "");
}

TEST(ArchiverCommands, WithoutAResponseModifierNothingRuns) {
    ArchiverFixture f;
    f.ui.real = false;
    f.config.Archivers[kArchiverZip].modifiers[ArchiverEntry::kResponse].clear();
    f.tmp.WriteFile("a.txt", "a");
    f.FilePanel({"a.txt"}, {"a.txt"});
    f.kh.CaptureWhenIdle();
    CompressToArchive(f.ctx, "C:\\NEW.ZIP");
    EXPECT_TRUE(f.ui.commands.empty());
    ASSERT_FALSE(f.kh.rowsSeen.empty());
    EXPECT_EQ(f.kh.rowsSeen[0].substr(25, 29), "Executing Compression Program");
    EXPECT_EQ(f.kh.rowsSeen[1].substr(0, 26), "Press any key to continue.");
    EXPECT_EQ(f.kh.SeenAt(1, 1).attr, 0x70);
}

}  // namespace
}  // namespace wyn

namespace wyn {
namespace WYN_FILE_LOCAL {

// The real tools: the adapter (built beside the programs) for ZIP and ARC, arj itself.
struct Format {
    const char* ext;
    const char* tool;
    const char* list;  // a listing command for the archive
};
const Format kFormats[] = {{"ZIP", "zip", "unzip -l"}, {"ARJ", "arj", "arj l"}, {"ARC", "arc", "arc l"}};

TEST(ArchiverEndToEnd, CompressTwoSelectedFilesIntoANewArchive) {
    for (const Format& fmt : kFormats) {
        SCOPED_TRACE(fmt.ext);
        if (!HasTool(fmt.tool)) GTEST_SKIP() << fmt.tool << " is not installed";
        ArchiverFixture f;
        f.tmp.WriteFile("verylongname.text", "long name\n");
        f.tmp.WriteFile("with space.txt", "blank\n");
        f.tmp.WriteFile("left.txt", "left out\n");
        f.FilePanel({"left.txt", "verylongname.text", "with space.txt"}, {"verylongname.text", "with space.txt"});
        const std::string archive = std::string("C:\\NEW.") + fmt.ext;
        CompressToArchive(f.ctx, archive);
        EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages[0] << "\n" << f.ui.screens.at(0);
        const std::string listing = f.Shell(std::string(fmt.list) + " NEW." + fmt.ext);
        // ARC keeps 8 + 3 characters: the files go in under short names.
        const bool arc = std::string(fmt.ext) == "ARC";
        EXPECT_NE(listing.find(arc ? "WITHSP~1.TXT" : "with space.txt"), std::string::npos) << listing;
        EXPECT_NE(listing.find(arc ? "VERYLO~1.TEX" : "verylongname.text"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("left.txt"), std::string::npos) << listing;
        EXPECT_EQ(f.Shell("ls -A '" + f.runDir.path() + "/run/wyn'"), "");
    }
}

// An ARC archive of stored members written byte by byte, so that any name can be
// in it; members is a Python sequence of (name, data) byte pairs.
void MakeArc(ArchiverFixture& f, const std::string& file, const std::string& members) {
    f.Shell("python3 -c \"import struct\n"
            "def crc(d):\n"
            "  c=0\n"
            "  for b in d:\n"
            "    c^=b\n"
            "    for _ in range(8): c=(c>>1)^0xA001 if c&1 else c>>1\n"
            "  return c\n"
            "out=b''\n"
            "for name,data in (" + members + ",):\n"
            "  out+=b'\\x1a\\x02'+name.ljust(13,b'\\0')+struct.pack('<IHHHI',len(data),0x5021,0,crc(data),len(data))+data\n"
            "open('" + file + "','wb').write(out+b'\\x1a\\x00')\"");
}

// A.<ext> made by the format's own archiver from ONE.TXT, TWO.BIN and THREE.TXT in SRC.
std::string MakeThreeMemberArchive(ArchiverFixture& f, const Format& fmt) {
    const std::string a = std::string("A.") + fmt.ext;
    f.tmp.MakeDir("SRC");
    f.tmp.WriteFile("SRC/ONE.TXT", "first member\r\n");
    f.tmp.WriteFile("SRC/TWO.BIN", std::string("\x00\x01\x02\xFF binary", 11));
    f.tmp.WriteFile("SRC/THREE.TXT", "stays in\n");
    const std::string make = fmt.tool == std::string("zip")   ? "zip -q -j ../"
                             : fmt.tool == std::string("arj") ? "arj a -y ../"
                                                              : "arc a ../";
    f.Shell("cd SRC && " + make + a + " ONE.TXT TWO.BIN THREE.TXT");
    return a;
}

// ARJ and ARC members are unpacked by their archivers into a private folder in
// the destination and moved in from there under the rule every archive follows.
TEST(ArchiverEndToEnd, ArjAndArcMembersAreMovedInUnderTheOneRule) {
    for (const Format& fmt : kFormats) {
        if (std::string(fmt.tool) == "zip") continue;
        SCOPED_TRACE(fmt.ext);
        if (!HasTool(fmt.tool)) GTEST_SKIP() << fmt.tool << " is not installed";
        ArchiverFixture f;
        const std::string a = MakeThreeMemberArchive(f, fmt);
        f.tmp.MakeDir("OUT");
        f.tmp.WriteFile("OUT/ONE.TXT", "was there");
        f.ArchivePanel(a, "", {"one.txt", "two.bin", "ONE.TXT", "TWO.BIN"});
        ASSERT_EQ(f.active.selectedCount, 2);
        f.ui.answers = {OpAnswer::No};
        CopyOutOfArchive(f.ctx, f.ui.copyDialogs, "C:\\OUT");
        EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front();
        EXPECT_EQ(f.ui.questions, Names{"C:\\OUT\\ONE.TXT|already exists.|Okay to overwrite?"});
        EXPECT_EQ(f.tmp.ReadFile("OUT/ONE.TXT"), "was there");
        EXPECT_EQ(f.tmp.ReadFile("OUT/TWO.BIN"), std::string("\x00\x01\x02\xFF binary", 11));
        EXPECT_EQ(f.Shell("ls -A OUT"), "ONE.TXT\nTWO.BIN\n");
    }
    // A name an archiver would take for other members is not handed over.
    if (!HasTool("arc")) GTEST_SKIP() << "arc is not installed";
    ArchiverFixture f;
    MakeArc(f, "WILD.ARC", "(b'*',b'all'),(b'GOOD.TXT',b'in'),(b'BAD.TXT',b'not asked for')");
    f.tmp.MakeDir("OUT");
    f.ArchivePanel("WILD.ARC", "", {"*", "GOOD.TXT"});
    ASSERT_EQ(f.active.selectedCount, 2);
    CopyOutOfArchive(f.ctx, f.ui.copyDialogs, "C:\\OUT");
    EXPECT_EQ(f.Shell("ls -A OUT"), "GOOD.TXT\n");
    EXPECT_EQ(f.ui.messages, Names{"\"*\" was not extracted.|The archiver would misread its name."});
}

TEST(ArchiverEndToEnd, ExtractSelectedMembersAndDeleteOne) {
    for (const Format& fmt : kFormats) {
        SCOPED_TRACE(fmt.ext);
        if (!HasTool(fmt.tool)) GTEST_SKIP() << fmt.tool << " is not installed";
        ArchiverFixture f;
        const std::string a = MakeThreeMemberArchive(f, fmt);
        f.tmp.MakeDir("OUT DIR");
        f.ArchivePanel(a, "", {"one.txt", "two.bin", "ONE.TXT", "TWO.BIN"});
        ASSERT_EQ(f.active.selectedCount, 2);
        DosDirEntry out;
        ASSERT_EQ(f.dos.GetEntry("C:\\OUT DIR", out), kDosOk);
        ExtractFromArchive(f.ctx, "C:\\" + a, "C:\\" + out.name);
        EXPECT_TRUE(f.ui.messages.empty()) << f.ui.screens.at(0);
        EXPECT_EQ(f.tmp.ReadFile("OUT DIR/ONE.TXT"), "first member\r\n");
        EXPECT_EQ(f.tmp.ReadFile("OUT DIR/TWO.BIN"), std::string("\x00\x01\x02\xFF binary", 11));
        EXPECT_FALSE(f.tmp.Exists("OUT DIR/THREE.TXT"));

        f.ArchivePanel(a, "", {});
        for (FileEntry& e : f.active.entries)
            if (e.name == "two.bin" || e.name == "TWO.BIN") f.active.cursor = static_cast<int>(&e - &f.active.entries[0]) + 1;
        DeleteFromArchive(f.ctx);
        EXPECT_TRUE(f.ui.messages.empty()) << f.ui.screens.at(1);
        f.ArchivePanel(a, "", {});
        Names left;
        for (const FileEntry& e : f.active.entries) left.push_back(AsciiUpper(e.name));
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (Names{"ONE.TXT", "THREE.TXT"}));
    }
}

// Whether the adapter runs the tool (ZIP) or the configuration names it itself (ARJ),
// the window names the package to install.
TEST(ArchiverEndToEnd, AMissingToolIsNamedAndNothingChanges) {
    struct Case {
        const char* archive;
        const char* line;
    };
    const Case cases[] = {{"NEW.ZIP", "zip is not installed (Debian package zip)"},
                          {"NEW.ARJ", "arj is not installed (Debian package arj)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        ArchiverFixture f;
        // A PATH with the shell's tools but no archiver.
        f.runDir.MakeDir("bin");
        for (const char* tool : {"sh", "rm", "cat"})
            f.Shell("ln -s \"$(command -v " + std::string(tool) + ")\" '" + f.runDir.path() + "/bin/" + tool + "'");
        f.env.Set("PATH", f.runDir / "bin");
        f.tmp.WriteFile("a.txt", "a");
        f.FilePanel({"a.txt"}, {"a.txt"});
        f.kh.CaptureWhenIdle();
        CompressToArchive(f.ctx, std::string("C:\\") + c.archive);
        // The window when the adapter's run ended, or while "Press any key to continue."
        // waits when nothing could be started.
        std::string seen = f.ui.screens.empty() ? "" : f.ui.screens[0];
        for (const std::string& row : f.kh.rowsSeen) seen += row + "\n";
        EXPECT_NE(seen.find(c.line), std::string::npos) << seen;
        ASSERT_EQ(f.ui.failures.size(), 1u);
        EXPECT_EQ(f.ui.failures[0].rfind("An error occured|while executing compressor.|Return Code: 127|", 0), 0u)
            << f.ui.failures[0];
        EXPECT_FALSE(f.tmp.Exists(c.archive));
        EXPECT_TRUE(f.tmp.Exists("a.txt"));
    }
}

}  // namespace
}  // namespace wyn

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(ArchiveDelete, BothQuestionsThenTheArchiversDelete) {
    ArchiverFixture f;
    f.ui.real = false;
    f.Shell("echo a > A.TXT && echo b > B.TXT && echo c > C.TXT && zip -q -X three.zip A.TXT B.TXT C.TXT");
    f.ArchivePanel("THREE.ZIP", "", {"a.txt", "c.txt"});
    std::vector<DeleteVerification> asked;
    auto verify = [&](const DeleteVerification& v) {
        asked.push_back(v);
        return DeleteChoice{true, WipeMethod::None};
    };
    // No to the second question: nothing runs.
    f.ui.answers = {OpAnswer::No};
    DeleteArchiveMembersCommand(f.ctx, verify);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].count, 2);
    EXPECT_EQ(asked[0].fromLine, "from archive C:\\THREE.ZIP.");
    EXPECT_FALSE(asked[0].wipeMethods);
    EXPECT_EQ(f.ui.questions, Names{"About to delete 2 files from|C:\\THREE.ZIP.|Are you sure?"});
    EXPECT_TRUE(f.ui.commands.empty());

    f.ui.answers = {OpAnswer::Yes};
    DeleteArchiveMembersCommand(f.ctx, verify);
    ASSERT_EQ(f.ui.commands.size(), 1u);
    EXPECT_EQ(f.ui.commands[0].rfind("pkzip -d C:\\THREE.ZIP @", 0), 0u) << f.ui.commands[0];

    // One member, under the cursor.
    f.ArchivePanel("THREE.ZIP", "", {});
    f.active.cursor = 2;
    f.ui.answers = {OpAnswer::Yes};
    DeleteArchiveMembersCommand(f.ctx, verify);
    EXPECT_EQ(f.ui.questions.back(), "About to delete \"b.txt\" from archive|C:\\THREE.ZIP.|Are you sure?");
}

TEST(ArchiveDelete, TheVerificationOffersNoWipeMethods) {
    ArchiverFixture f;
    f.kh.CaptureWhenIdle();
    DeleteVerification v{2, "from archive C:\\A.ZIP."};
    v.wipeMethods = false;
    EXPECT_FALSE(AskDeletion(f.screen, v, false).accepted);
    ASSERT_FALSE(f.kh.rowsSeen.empty());
    EXPECT_EQ(f.kh.rowsSeen[10].substr(9, 24), "from archive C:\\A.ZIP.  ");
    for (const std::string& row : f.kh.rowsSeen) {
        EXPECT_EQ(row.find("Wipe Method"), std::string::npos);
        EXPECT_EQ(row.find("( ) Quick"), std::string::npos);
    }
}


// A member whose name holds a line break cannot be a line of the archiver's list:
// it is left out and named, and the others are extracted all the same.
TEST(ArchiverCommands, AMemberTheListCannotHoldIsLeftOutAndNamed) {
    ArchiverFixture f;
    f.ui.real = false;
    // An ARC archive of two stored members, the first named "A<LF>B".
    MakeArc(f, "TWO.ARC", "(b'A\\nB',b'first'),(b'OK.TXT',b'second')");
    f.tmp.MakeDir("OUT");
    f.ArchivePanel("TWO.ARC", "", {});
    ASSERT_EQ(f.active.Count(), 2);
    for (FileEntry& e : f.active.entries) f.active.Select(e, true);
    ExtractFromArchive(f.ctx, "C:\\TWO.ARC", "C:\\OUT");
    ASSERT_EQ(f.ui.commands.size(), 1u);
    ASSERT_EQ(f.ui.lists.size(), 1u);
    EXPECT_EQ(f.ui.lists[0].rfind("OK.TXT", 0), 0u);
    EXPECT_EQ(f.ui.lists[0].find('B'), std::string::npos) << f.ui.lists[0];
    EXPECT_EQ(f.ui.messages, Names{"\"A\x14" "B\" was left out:|its name holds a line break,|which the archiver's list cannot."});
    // Only the member handed over is done: the one left out keeps its mark.
    EXPECT_EQ(f.active.selectedCount, 1);
}

TEST(ArchiveDelete, AnArchiveNothingHereCanChangeIsRefusedBeforeAnyQuestion) {
    ArchiverFixture f;
    f.tmp.WriteFile("level1.lzh", f.Shell("cat '" + TestDataDir() + "/archive/level1.lzh'"));
    f.Shell("echo a > a.txt && tar cf t.tar a.txt");
    int asked = 0;
    auto verify = [&](const DeleteVerification&) {
        ++asked;
        return DeleteChoice{true, WipeMethod::None};
    };
    for (const char* archive : {"LEVEL1.LZH", "T.TAR"}) {
        f.ArchivePanel(archive, "", {});
        f.ui.answers = {OpAnswer::Yes};
        DeleteArchiveMembersCommand(f.ctx, verify);
    }
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(f.ui.questions.empty());
    EXPECT_EQ(f.ui.messages, (Names{"Archive type not|supported for compression.", "Archive type not|supported for compression."}));
    EXPECT_TRUE(f.ui.commands.empty());
}

// ZIP members libarchive cannot unpack (encrypted here; the first PKZIP's methods
// too) go to the archiver, which asks the password in its window, by way of the
// private folder.
TEST(ArchiverCommands, ZipMembersOnlyTheArchiverUnpacksGoToIt) {
    ArchiverFixture f;
    f.ui.real = false;
    f.Shell("echo a > A.TXT && zip -q -P secret ENC.ZIP A.TXT");
    f.tmp.MakeDir("OUT");
    f.ArchivePanel("ENC.ZIP", "", {"a.txt"});
    ASSERT_EQ(f.active.selectedCount, 1);
    CopyOutOfArchive(f.ctx, f.ui.copyDialogs, "C:\\OUT");
    ASSERT_EQ(f.ui.commands.size(), 1u);
    EXPECT_EQ(f.ui.commands[0].rfind("pkunzip C:\\ENC.ZIP C:\\OUT\\WYN", 0), 0u) << f.ui.commands[0];
    EXPECT_EQ(f.Shell("ls -A OUT"), "");
}

}  // namespace
}  // namespace wyn
