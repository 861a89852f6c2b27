// Copy out of, and a look into, archives that libarchive reads: the archive
// panel over a tar made by the real tar, extraction compared with tar's own,
// the overwrite question, and archives crafted to write outside the destination.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "fm/archive/host_extract.h"
#include "fm/archive/member_data.h"
#include "fm/operations/copy_commands.h"
#include "fm/operation_support/panel_ops.h"
#include "platform/ascii_case.h"
#include "platform/fd_io.h"
#include <fcntl.h>
#include "fm/operations/archive_extract.h"
#include "fm/operations/archive_member_file.h"
#include "fm/operations/copy_fixture.h"
#include "fm/panels/archive_panel.h"
#include "platform/environment.h"
#include "support/deep_tree.h"
#include "support/test_paths.h"

namespace wyn::test {
namespace WYN_FILE_LOCAL {

struct ArchiveCopy : CopyFixture {
    // Runs a shell command in SRC, where the archives are made.
    void Shell(const std::string& command) const {
        const std::string full = "cd '" + tmp.path() + "/src' && (" + command + ") >/dev/null 2>&1";
        ASSERT_EQ(std::system(full.c_str()), 0) << command;
    }
    // The left panel shows the archive's folder dir ("" the root).
    void Show(const std::string& archive, const std::string& dir = "") {
        left.mode = kPanelArchive;
        left.rememberedName = archive;
        left.archivePath = dir;
        ReadArchivePanel(dos, left);
    }
    void Extract() {
        ExtractArchiveMembers(ctx, dialogs, "C:\\DST");
    }
    // Whether anything but the expected names is in a folder: no private names left over.
    bool Leftovers(const std::string& rel) const {
        for (const std::string& n : Names(rel))
            if (n.rfind(".wyn-", 0) == 0) return true;
        return false;
    }
};

TEST(ArchiveExtract, MembersAndFoldersComeOutAsTarExtractsThem) {
    ArchiveCopy f;
    f.tmp.MakeDir("src/tree/docs/deeper");
    f.tmp.WriteFile("src/tree/readme.txt", "read me\n");
    f.tmp.WriteFile("src/tree/docs/a very long file name.text", std::string(5000, 'x'));
    f.tmp.WriteFile("src/tree/docs/deeper/run.sh", "#!/bin/sh\n");
    ASSERT_EQ(chmod((f.tmp / "src/tree/docs/deeper/run.sh").c_str(), 0755), 0);
    f.Shell("cd tree && ln -s deeper/run.sh docs/link && tar czf ../t.tgz readme.txt docs");
    f.Show("T.TGZ");
    EXPECT_EQ(f.left.Count(), 2);  // readme.txt and DOCS
    for (FileEntry& e : f.left.entries) {
        e.selected = true;
        ++f.left.selectedCount;
    }
    f.Extract();
    EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front();
    EXPECT_EQ(f.left.selectedCount, 0);
    // Everything as tar itself puts it: names, contents, modes, the link.
    f.tmp.MakeDir("bytar");
    ASSERT_EQ(std::system(("cd '" + f.tmp.path() + "/bytar' && tar xzf ../src/t.tgz").c_str()), 0);
    EXPECT_EQ(std::system(("diff -r --no-dereference '" + f.tmp.path() + "/bytar' '" + f.tmp.path() + "/dst'").c_str()), 0);
    struct stat st;
    ASSERT_EQ(stat((f.tmp / "dst/docs/deeper/run.sh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u & ~0022u);
    EXPECT_FALSE(f.Leftovers("dst/docs"));
}

TEST(ArchiveExtract, EveryMemberCountsInTheProgressFoldersAndLinksToo) {
    ArchiveCopy f;
    f.tmp.MakeDir("src/t/docs/deeper");
    f.tmp.WriteFile("src/t/docs/a.txt", "a");
    f.tmp.WriteFile("src/t/docs/deeper/b.txt", "bb");
    f.Shell("cd t && ln -s docs/a.txt link && tar cf ../t.tar docs link");
    HostFileSource src;
    ASSERT_EQ(src.Open(f.tmp / "src/t.tar"), kDosOk);
    std::vector<std::pair<std::string, int64_t>> begun;
    ExtractHooks hooks;
    hooks.begin = [&](const std::string& shown, int64_t size) {
        begun.emplace_back(shown, size);
        return true;
    };
    const ExtractResult r = ExtractHostMembers(src, f.tmp / "dst", nullptr, hooks);
    EXPECT_EQ(r.files, 5);
    std::sort(begun.begin(), begun.end());
    const std::vector<std::pair<std::string, int64_t>> expected = {
        {"docs", 0}, {"docs/a.txt", 1}, {"docs/deeper", 0}, {"docs/deeper/b.txt", 2}, {"link", 0}};
    EXPECT_EQ(begun, expected);
    EXPECT_EQ(f.tmp.ReadFile("dst/docs/deeper/b.txt"), "bb");
}

TEST(ArchiveExtract, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    const struct {
        OpAnswer answer;
        const char* content;
    } cases[] = {{OpAnswer::No, "old"}, {OpAnswer::Yes, "new\n"}, {OpAnswer::All, "new\n"}};
    for (const auto& c : cases) {
        ArchiveCopy f;
        f.tmp.WriteFile("src/note.txt", "new\n");
        f.Shell("tar cf t.tar note.txt");
        f.tmp.WriteFile("dst/note.txt", "old");
        f.Show("T.TAR");
        f.ui.answers = {c.answer};
        f.Extract();
        ASSERT_EQ(f.ui.questions.size(), 1u);
        EXPECT_EQ(f.ui.questions[0], "C:\\DST\\note.txt|already exists.|Okay to overwrite?");
        EXPECT_EQ(f.tmp.ReadFile("dst/note.txt"), c.content);
        EXPECT_FALSE(f.Leftovers("dst"));
    }
}

TEST(ArchiveExtract, NothingIsWrittenOutsideTheDestination) {
    ArchiveCopy f;
    f.tmp.MakeDir("outside");
    f.tmp.MakeDir("src/w/sub");
    f.tmp.WriteFile("src/w/sub/x", "through a link");
    f.tmp.WriteFile("src/w/up.txt", "up");
    // ../up.txt and a link to /tmp stored as they are (-P), then a member below the link.
    f.Shell("cd w && ln -s '" + f.tmp.path() + "/outside' abs && ln -s ../../outside rel && "
            "tar -P -cf ../evil.tar ../w/up.txt abs rel && "
            "tar -P -rf ../evil.tar --transform 's,^sub/,abs/,' sub/x && "
            "tar -P -rf ../evil.tar --transform 's,^sub/,rel/,' sub/x");
    // A link that was in the destination before: a member below it must not go through it.
    ASSERT_EQ(symlink((f.tmp / "outside").c_str(), (f.tmp / "dst/was").c_str()), 0);
    f.Shell("cd w && tar -rf ../evil.tar --transform 's,^sub/,was/,' sub/x");
    HostFileSource src;
    ASSERT_EQ(src.Open(f.tmp / "src/evil.tar"), kDosOk);
    std::vector<std::pair<std::string, MemberFailure>> refused;
    ExtractHooks hooks;
    hooks.failed = [&](const std::string& shown, MemberFailure why) {
        refused.emplace_back(shown, why);
        return AfterFailure::GoOn;
    };
    const ExtractResult r = ExtractHostMembers(src, f.tmp / "dst", nullptr, hooks);
    EXPECT_FALSE(r.damaged);
    EXPECT_TRUE(f.Names("outside").empty());
    const std::vector<std::pair<std::string, MemberFailure>> expected = {{"../w/up.txt", {kDosOk, Refusal::Path}},
                                                                         {"abs", {kDosOk, Refusal::Link}},
                                                                         {"rel", {kDosOk, Refusal::Link}},
                                                                         {"was/x", {kDosAccessDenied}}};
    EXPECT_EQ(refused, expected);
    // The members below the refused links land in real folders inside.
    EXPECT_EQ(f.tmp.ReadFile("dst/abs/x"), "through a link");
    EXPECT_EQ(f.tmp.ReadFile("dst/rel/x"), "through a link");
    EXPECT_FALSE(f.Leftovers("dst"));
}

TEST(ArchiveExtract, PathAndLinkRules) {
    const struct {
        const char* stored;
        std::optional<std::vector<std::string>> levels;
    } paths[] = {
        {"a/b/c", std::vector<std::string>{"a", "b", "c"}},
        {"/etc/passwd", std::vector<std::string>{"etc", "passwd"}},
        {"./a//b/./", std::vector<std::string>{"a", "b"}},
        {"a/../../b", std::nullopt},
        {"..", std::nullopt},
        {"a..b/..c", std::vector<std::string>{"a..b", "..c"}},
        {"./", std::vector<std::string>{}},
    };
    for (const auto& p : paths) EXPECT_EQ(SafeMemberLevels(p.stored), p.levels) << p.stored;
    const struct {
        std::vector<std::string> at;
        const char* target;
        bool inside;
    } links[] = {
        {{"a", "l"}, "../b", true},        {{"a", "l"}, "../../b", false}, {{"l"}, "./b/c", true},
        {{"l"}, "..", false},              {{"l"}, "/etc", false},         {{"a", "b", "l"}, "x/../y", false},
        {{"a", "b", "l"}, "../../y", true}, {{"l"}, "", false},
    };
    for (const auto& l : links) EXPECT_EQ(LinkStaysInside(l.at, l.target), l.inside) << l.target;
}

TEST(ArchiveExtract, ADamagedArchiveLeavesNoPartOfAFile) {
    ArchiveCopy f;
    std::string noise(300000, '\0');
    uint32_t x = 1;
    for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    f.tmp.WriteFile("src/big.bin", noise);
    f.Shell("tar czf whole.tgz big.bin && head -c 150000 whole.tgz > cut.tgz");
    f.Show("CUT.TGZ");
    ASSERT_EQ(f.left.Count(), 1);
    f.Extract();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0], "The archive is damaged.|Members after the damage|were not extracted.");
    EXPECT_TRUE(f.Names("dst").empty());
}

TEST(ArchiveExtract, AMemberIsUnpackedPrivatelyForTheViewerAndRemovedAfter) {
    ArchiveCopy f;
    f.tmp.MakeDir("run");
    Environment env({"XDG_RUNTIME_DIR=" + f.tmp.path() + "/run"});
    f.ctx.env = &env;
    f.tmp.MakeDir("src/docs");
    f.tmp.WriteFile("src/docs/\xC3\xA9t\xC3\xA9 notes.txt", "summer\n");  // "été notes.txt"
    f.Shell("tar cJf t.txz docs");
    f.Show("T.TXZ", "DOCS\\");
    ASSERT_EQ(f.left.Count(), 1);
    const FileEntry& e = f.left.entries[0];
    EXPECT_EQ(e.name, "\x82t\x82not~1.txt");
    EXPECT_EQ(e.hostName, "\xC3\xA9t\xC3\xA9 notes.txt");
    std::string path;
    {
        UnpackedMember member;
        ASSERT_EQ(UnpackPanelMember(f.ctx, e, member), "");
        path = member.file.HostPath();
        EXPECT_EQ(member.shownName, "T.TXZ:\\DOCS\\" + e.name);
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        UnpackedLineSource text(member);
        uint8_t buf[16];
        size_t got = 0;
        ASSERT_EQ(text.ReadAt(0, buf, sizeof buf, got), kDosOk);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), got), "summer\n");
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    // ZIP and LZH members are unpacked by the same reader.
    for (const char* fixture : {"basic.zip", "level1.lzh"}) {
        SCOPED_TRACE(fixture);
        std::filesystem::copy_file(TestDataDir() + "/archive/" + fixture, f.tmp / (std::string("src/") + fixture));
        f.Show(fixture);
        const FileEntry* readme = nullptr;
        for (const FileEntry& m : f.left.entries)
            if (m.name == "readme.txt" || m.name == "README.TXT") readme = &m;
        ASSERT_NE(readme, nullptr);
        UnpackedMember member;
        ASSERT_EQ(UnpackPanelMember(f.ctx, *readme, member), "");
        UnpackedLineSource text(member);
        EXPECT_EQ(text.Size().bytes, readme->size);
    }
    EXPECT_TRUE(f.Names("run/wyn").empty());
}


// ZIP and LZH members come out under the same rule as the Linux formats, whatever
// the archive stores: no link out, nothing through a link, members in folders.
TEST(ArchiveExtract, ZipAndLzhMembersComeOutUnderTheOneRule) {
    ArchiveCopy f;
    f.tmp.MakeDir("outside");
    // Symbolic links stored as Info-ZIP stores them (the target is the data), one
    // to a folder outside, one climbing out; a file below the first and one of
    // the second's name after them, then an ordinary file.
    f.Shell("python3 -c \"import zipfile,sys\n"
            "z=zipfile.ZipFile('evil.zip','w')\n"
            "def link(n,t):\n"
            "  i=zipfile.ZipInfo(n); i.create_system=3; i.external_attr=0o120777<<16; z.writestr(i,t)\n"
            "link('zl','" + f.tmp.path() + "/outside')\n"
            "link('zf','../outside/victim')\n"
            "z.writestr('zl/through.txt','x')\n"
            "z.writestr('zf','data')\n"
            "z.writestr('ok.txt','ok')\n"
            "z.close()\"");
    f.Show("EVIL.ZIP");
    for (FileEntry& e : f.left.entries) f.left.Select(e, true);
    f.Extract();
    EXPECT_TRUE(f.Names("outside").empty());
    EXPECT_EQ(f.tmp.ReadFile("dst/ok.txt"), "ok");
    EXPECT_EQ(f.tmp.ReadFile("dst/zl/through.txt"), "x");
    EXPECT_EQ(f.tmp.ReadFile("dst/zf"), "data");
    struct stat st;
    ASSERT_EQ(lstat((f.tmp / "dst/zl").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0], "2 members were not extracted,|the first \"zl\":|It is a link out of the destination.");
    EXPECT_FALSE(f.Leftovers("dst"));

    // An LZH member in a folder lands in that folder, as lhasa puts it.
    ArchiveCopy g;
    std::filesystem::copy_file(TestDataDir() + "/archive/level1.lzh", g.tmp / "src/level1.lzh");
    g.Show("LEVEL1.LZH");
    for (FileEntry& e : g.left.entries) g.left.Select(e, true);
    g.Extract();
    EXPECT_TRUE(g.ui.messages.empty()) << g.ui.messages.front();
    g.tmp.MakeDir("bylhasa");
    ASSERT_EQ(std::system(("cd '" + g.tmp.path() + "/bylhasa' && lhasa -xq ../src/level1.lzh >/dev/null").c_str()), 0);
    // lhasa lower-cases a DOS archive's names; they come out here as stored.
    EXPECT_EQ(g.Names("dst"), (std::vector<std::string>{"DATA.BIN", "README.TXT", "SUB"}));
    for (const auto& [ours, theirs] : {std::pair{"DATA.BIN", "data.bin"}, std::pair{"README.TXT", "readme.txt"},
                                       std::pair{"SUB/NOTE.TXT", "sub/note.txt"}})
        EXPECT_EQ(g.tmp.ReadFile(std::string("dst/") + ours), g.tmp.ReadFile(std::string("bylhasa/") + theirs)) << ours;
}


// A ZIP whose member says it holds 100 bytes but unpacks to 4 MiB: viewing and
// extracting both stop near the declared size and call the archive damaged.
TEST(ArchiveExtract, AMemberThatLiesAboutItsSizeStopsAtIt) {
    ArchiveCopy f;
    f.tmp.MakeDir("run");
    Environment env({"XDG_RUNTIME_DIR=" + f.tmp.path() + "/run"});
    f.ctx.env = &env;
    f.Shell("python3 -c \"import zipfile,struct\n"
            "z=zipfile.ZipFile('liar.zip','w',zipfile.ZIP_DEFLATED)\n"
            "z.writestr('big.txt',b'\\0'*(4<<20))\n"
            "z.writestr('small.txt','fine')\n"
            "z.writestr('zeros.bin',bytes(4<<20))\n"
            "z.close()\n"
            "d=bytearray(open('liar.zip','rb').read())\n"
            "i=d.find(b'PK\\1\\2')\n"
            "struct.pack_into('<I',d,i+24,100)\n"
            "struct.pack_into('<I',d,22,100)\n"
            "open('liar.zip','wb').write(d)\"");
    f.Show("LIAR.ZIP");
    const FileEntry* big = nullptr;
    for (const FileEntry& e : f.left.entries)
        if (e.name == "big.txt") big = &e;
    ASSERT_NE(big, nullptr);
    ASSERT_EQ(big->size, 100);
    HostFileSource src;
    ASSERT_EQ(src.Open(f.tmp / "src/liar.zip"), kDosOk);
    test::TempDir sink;
    UniqueFd out(open((sink / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    EXPECT_EQ(UnpackMember(src, {"big.txt"}, out.Get()), kDosBadFormat);
    struct stat st;
    ASSERT_EQ(fstat(out.Get(), &st), 0);
    EXPECT_LE(st.st_size, 100 + kMemberSizeMargin + (1 << 20));
    {
        UnpackedMember member;
        EXPECT_EQ(UnpackPanelMember(f.ctx, *big, member), "The archive is damaged:|\"big.txt\"|cannot be unpacked.");
    }
    EXPECT_TRUE(f.Names("run/wyn").empty());
    // The watch (Esc, on the screen) stops an honest member as it goes.
    UnpackNote note;
    uint64_t told = 0;
    EXPECT_EQ(UnpackMember(src, {"zeros.bin"}, out.Get(), [&](uint64_t, uint64_t declared) {
                  told = declared;
                  return true;
              }, &note), kDosOk);
    EXPECT_TRUE(note.stopped);
    EXPECT_EQ(told, 4u << 20);
    for (FileEntry& e : f.left.entries) f.left.Select(e, true);
    f.Extract();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0], "The archive is damaged.|Members after the damage|were not extracted.");
    EXPECT_FALSE(f.tmp.Exists("dst/big.txt"));
    EXPECT_FALSE(f.Leftovers("dst"));
}

// Hard links, symbolic links and two members of one name, each seen as itself.
TEST(ArchiveExtract, LinksAndSameNamedMembers) {
    ArchiveCopy f;
    f.tmp.MakeDir("run");
    Environment env({"XDG_RUNTIME_DIR=" + f.tmp.path() + "/run"});
    f.ctx.env = &env;
    f.Shell("echo first > a.txt && ln a.txt hard && ln -s a.txt soft && tar cf t.tar a.txt hard soft && "
            "echo second > a.txt && tar rf t.tar a.txt");
    f.Show("T.TAR");
    // What F3 shows for each entry, in the panel's order.
    std::vector<std::string> seen;
    for (const FileEntry& e : f.left.entries) {
        UnpackedMember member;
        const std::string refusal = UnpackPanelMember(f.ctx, e, member);
        if (!refusal.empty()) {
            seen.push_back(e.name + ": " + refusal);
            continue;
        }
        UnpackedLineSource text(member);
        uint8_t buf[32];
        size_t got = 0;
        ASSERT_EQ(text.ReadAt(0, buf, sizeof buf, got), kDosOk);
        seen.push_back(e.name + ": " + std::string(reinterpret_cast<char*>(buf), got));
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"a.txt: first\n", "a.txt: second\n", "hard: first\n",
                                              "soft: \"soft\" is a symbolic link|to \"a.txt\"."}));
    // The hard link alone comes out with its target's data.
    for (FileEntry& e : f.left.entries)
        if (e.name == "hard") f.left.Select(e, true);
    f.Extract();
    EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front();
    EXPECT_EQ(f.tmp.ReadFile("dst/hard"), "first\n");
    // Both of one name: the later wins, after the question.
    for (FileEntry& e : f.left.entries)
        if (e.name == "a.txt") f.left.Select(e, true);
    f.ui.answers = {OpAnswer::Yes};
    f.Extract();
    EXPECT_EQ(f.ui.questions, std::vector<std::string>{"C:\\DST\\a.txt|already exists.|Okay to overwrite?"});
    EXPECT_EQ(f.tmp.ReadFile("dst/a.txt"), "second\n");
}

// Ins marks a folder of an archive panel and F5 extracts it with everything
// below it, for the Linux formats and ZIP alike, as bsdtar extracts it.
TEST(ArchiveExtract, AFolderComesOutWithEverythingBelowIt) {
    for (const char* make : {"tar czf ../t.tgz docs other.txt", "zip -qry ../t.zip docs other.txt"}) {
        SCOPED_TRACE(make);
        ArchiveCopy f;
        f.tmp.MakeDir("src/tree/docs/a/b");
        f.tmp.WriteFile("src/tree/docs/a/b/c.txt", "deep\n");
        f.tmp.WriteFile("src/tree/docs/top.txt", "top\n");
        f.tmp.WriteFile("src/tree/other.txt", "not asked for\n");
        ASSERT_EQ(chmod((f.tmp / "src/tree/docs/a/b/c.txt").c_str(), 0640), 0);
        ASSERT_EQ(chmod((f.tmp / "src/tree/docs/a").c_str(), 0750), 0);
        f.Shell("touch -d 2001-02-03T04:05:06 tree/docs/a tree/docs/a/b");
        f.Shell(std::string("cd tree && ") + make);
        const std::string archive = std::string(make).find("zip") == 0 ? "T.ZIP" : "T.TGZ";
        f.Show(archive);
        ASSERT_TRUE(f.Highlight("DOCS"));
        f.dialogs.destination = "C:\\DST";
        CopyFiles(f.ctx, f.dialogs);
        EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front();
        f.tmp.MakeDir("bytar");
        ASSERT_EQ(std::system(("cd '" + f.tmp.path() + "/bytar' && bsdtar -xf ../src/" + AsciiLower(archive) +
                               " docs").c_str()), 0);
        EXPECT_EQ(std::system(("diff -r '" + f.tmp.path() + "/bytar' '" + f.tmp.path() + "/dst'").c_str()), 0);
        // Files and folders keep their modes, folders their times too.
        for (const char* rel : {"docs/a/b/c.txt", "docs/a", "docs/a/b"}) {
            EXPECT_EQ(f.Stat(std::string("dst/") + rel).st_mode & 0777, f.Stat(std::string("bytar/") + rel).st_mode & 0777) << rel;
            EXPECT_EQ(f.Stat(std::string("dst/") + rel).st_mtime, f.Stat(std::string("bytar/") + rel).st_mtime) << rel;
        }
        EXPECT_FALSE(f.tmp.Exists("dst/other.txt"));
    }
    // Ins marks folders here, not in a file panel; wildcard selection stays with files.
    ArchiveCopy f;
    f.tmp.MakeDir("src/docs");
    f.tmp.WriteFile("src/docs/x.txt", "x");
    f.Shell("tar cf t.tar docs");
    f.Show("T.TAR");
    f.config.AllowFileToggling = 1;
    ASSERT_TRUE(f.Highlight("DOCS"));
    ToggleSelection(f.left, f.config);
    EXPECT_EQ(f.left.selectedCount, 1);
}

// What an archiver left in its private folder is moved in under the same rule:
// no link out, no device or pipe, no set-id bit.
TEST(ArchiveExtract, WhatAnArchiverUnpackedIsMovedInUnderTheRule) {
    ArchiveCopy f;
    f.tmp.MakeDir("from/d");
    f.tmp.WriteFile("from/a", "a");
    f.tmp.WriteFile("from/d/x", "x");
    ASSERT_EQ(chmod((f.tmp / "from/a").c_str(), 04755), 0);
    ASSERT_EQ(symlink("/etc", (f.tmp / "from/out").c_str()), 0);
    ASSERT_EQ(symlink("a", (f.tmp / "from/in").c_str()), 0);
    ASSERT_EQ(mkfifo((f.tmp / "from/p").c_str(), 0600), 0);
    UniqueFd from(open((f.tmp / "from").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::pair<std::string, MemberFailure>> refused;
    ExtractHooks hooks;
    hooks.failed = [&](const std::string& shown, MemberFailure why) {
        refused.emplace_back(shown, why);
        return AfterFailure::GoOn;
    };
    const ExtractResult r = MoveInExtracted(from.Get(), f.tmp / "dst", hooks);
    EXPECT_EQ(r.files, 4);  // a, d, d/x, in
    const std::vector<std::pair<std::string, MemberFailure>> expected = {{"out", {kDosOk, Refusal::Link}},
                                                                         {"p", {kDosOk, Refusal::Type}}};
    EXPECT_EQ(refused, expected);
    EXPECT_EQ(f.Names("dst"), (std::vector<std::string>{"a", "d", "in"}));
    EXPECT_EQ(f.Stat("dst/a").st_mode & 07777, 0755u);
    EXPECT_TRUE(S_ISLNK(f.Stat("dst/in").st_mode));
    EXPECT_EQ(f.tmp.ReadFile("dst/d/x"), "x");
}

// A tree an archiver unpacked deeper than a program would go is moved in to its bottom.
TEST(ArchiveExtract, WhatAnArchiverUnpackedIsMovedInAtAnyDepth) {
    ArchiveCopy f;
    f.tmp.MakeDir("from");
    const test::DeepChain chain(f.tmp / "from", test::kDepthCases[0].depth);
    UniqueFd from(open((f.tmp / "from").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ExtractHooks hooks;
    int failures = 0;
    hooks.failed = [&](const std::string&, MemberFailure) {
        ++failures;
        return AfterFailure::GoOn;
    };
    const ExtractResult r = MoveInExtracted(from.Get(), f.tmp / "dst", hooks);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(r.files, chain.Made() + 1);
    const UniqueFd dst(open((f.tmp / "dst").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    UniqueFd at(dup(dst.Get()));
    for (int i = 0; i < chain.Made() && at.Valid(); ++i) at = UniqueFd(openat(at.Get(), "d", O_RDONLY | O_DIRECTORY));
    ASSERT_TRUE(at.Valid());
    EXPECT_EQ(faccessat(at.Get(), "leaf.txt", F_OK, 0), 0);
    test::DeepChain::Remove(f.tmp / "dst", chain.Made());
}

// ZIP names in UTF-8, however the archiver said so (Info-ZIP's zip without a
// word, Python with flag bit 11, a Unicode path field beside a CP437 name), are
// listed under aliases of their real names, viewed, and extracted under them.
TEST(ArchiveExtract, ZipNamesInUtf8ComeOutAsThemselves) {
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt";         // "日本語.txt"
    const std::string russian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt";  // "Привет.txt"
    const char* makers[] = {
        "zip -q -r t.zip *.txt 'DIR WITH SPACES'",
        "python3 -c \"import zipfile,glob\nz=zipfile.ZipFile('t.zip','w')\n"
        "for n in sorted(glob.glob('*.txt'))+['DIR WITH SPACES/" "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt']: z.write(n)\n"
        "z.close()\"",
        // The stored names in CP437 where they can be ("?" where not), the real ones in the field.
        "python3 -c \"import zipfile,struct,zlib,glob\nz=zipfile.ZipFile('t.zip','w')\n"
        "for n in sorted(glob.glob('*.txt'))+['DIR WITH SPACES/" "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt']:\n"
        "  raw=n.encode('cp437','replace'); u=n.encode()\n"
        "  i=zipfile.ZipInfo(raw.decode('latin1')); i.extra=struct.pack('<HHBI',0x7075,5+len(u),1,zlib.crc32(raw))+u\n"
        "  z.writestr(i,open(n,'rb').read())\n"
        "z.close()\"",
    };
    for (const char* make : makers) {
        SCOPED_TRACE(make);
        ArchiveCopy f;
        f.tmp.MakeDir("run");
        Environment env({"XDG_RUNTIME_DIR=" + f.tmp.path() + "/run"});
        f.ctx.env = &env;
        f.tmp.MakeDir("src/DIR WITH SPACES");
        f.tmp.WriteFile("src/" + japanese, "nihongo\n");
        f.tmp.WriteFile("src/DIR WITH SPACES/" + russian, "privet\n");
        // Python's zipfile writes names that are not ASCII as they are; latin-1 keeps the bytes.
        f.Shell(std::string("export PYTHONIOENCODING=utf-8 LC_ALL=C.UTF-8; ") + make);
        f.Show("T.ZIP");
        const FileEntry* file = nullptr;
        const FileEntry* folder = nullptr;
        for (const FileEntry& e : f.left.entries) (e.IsDirectory() ? folder : file) = &e;
        ASSERT_NE(file, nullptr);
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(file->hostName, japanese);
        EXPECT_EQ(folder->hostName, "DIR WITH SPACES");
        UnpackedMember member;
        ASSERT_EQ(UnpackPanelMember(f.ctx, *file, member), "");
        EXPECT_EQ(UnpackedLineSource(member).Size().bytes, 8);
        for (FileEntry& e : f.left.entries) f.left.Select(e, true);
        f.Extract();
        EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front();
        EXPECT_EQ(f.tmp.ReadFile("dst/" + japanese), "nihongo\n");
        EXPECT_EQ(f.tmp.ReadFile("dst/DIR WITH SPACES/" + russian), "privet\n");
    }
}

// A member at any depth the host allows is entered, viewed and extracted.
TEST(ArchiveExtract, AMemberTwoHundredLevelsDeep) {
    ArchiveCopy f;
    f.tmp.MakeDir("run");
    Environment env({"XDG_RUNTIME_DIR=" + f.tmp.path() + "/run"});
    f.ctx.env = &env;
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "level/";
    f.Shell("mkdir -p " + deep + " && echo bottom > " + deep + "f.txt && tar cf t.tar level");
    f.Show("T.TAR");
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(f.Highlight("LEVEL")) << i;
        const OpResult r = EnterDirectory(f.ctx);
        ASSERT_TRUE(r.message.empty()) << r.message;
    }
    ASSERT_TRUE(f.Highlight("f.txt"));
    // Enter on a member says what can be done with it.
    EXPECT_EQ(EnterDirectory(f.ctx).message, "\"f.txt\" is inside the archive:|F3 shows it, F5 extracts it.");
    const FileEntry& file = *f.left.Current();
    {
        UnpackedMember member;
        ASSERT_EQ(UnpackPanelMember(f.ctx, file, member), "");
        EXPECT_EQ(UnpackedLineSource(member).Size().bytes, 7);
    }
    f.dialogs.destination = "C:\\DST";
    CopyFiles(f.ctx, f.dialogs);
    EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front();
    EXPECT_EQ(f.tmp.ReadFile("dst/f.txt"), "bottom\n");
}

}  // namespace
}  // namespace wyn::test
