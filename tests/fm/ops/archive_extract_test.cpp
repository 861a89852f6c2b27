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
#include "fm/ops/archive_extract.h"
#include "fm/ops/archive_member_file.h"
#include "fm/ops/copy_fixture.h"
#include "fm/panels/archive_panel.h"
#include "platform/environment.h"
#include "support/test_paths.h"

namespace wyn::test {
namespace WYN_FILE_LOCAL {

// Adds archive helpers to the copy fixture. Shell builds archives in tmp/src. Show points the left
// panel at an archive and one of its folders and reads the listing. Extract copies the selected
// members to C:\DST, which the tests read back as tmp/dst. Leftovers looks for private ".wyn-"
// names.
struct ArchiveCopy : CopyFixture {
    // Runs a shell command in SRC, where the archives are made.
    void Shell(const std::string& command) const {
        // The command is wrapped in parentheses so a chain of && all runs in src, with its output
        // thrown away. The path is quoted so spaces in it survive.
        const std::string full = "cd '" + tmp.path() + "/src' && (" + command + ") >/dev/null 2>&1";
        ASSERT_EQ(std::system(full.c_str()), 0) << command;
    }
    // The left panel shows the archive's folder dir ("" the root).
    void Show(const std::string& archive, const std::string& dir = "") {
        // Mode, archive name and folder must all be set before ReadArchivePanel reads them. A
        // folder is written in DOS form, such as "DOCS\\".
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
        // rfind with start position 0 only tests whether the name begins with ".wyn-".
        for (const std::string& n : Names(rel))
            if (n.rfind(".wyn-", 0) == 0) return true;
        return false;
    }
};

// The tree holds a nested folder, a long name with spaces, an executable script and a symlink. It
// is packed by the real tar, and the test extracts both the file and the folder shown at the top
// level. The result is then compared with tar's own extraction using diff -r --no-dereference,
// which compares the link as a link and not its target.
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
    // A finished extraction clears the selection.
    EXPECT_EQ(f.left.selectedCount, 0);
    // Everything as tar itself puts it: names, contents, modes, the link.
    f.tmp.MakeDir("bytar");
    ASSERT_EQ(std::system(("cd '" + f.tmp.path() + "/bytar' && tar xzf ../src/t.tgz").c_str()), 0);
    EXPECT_EQ(std::system(("diff -r --no-dereference '" + f.tmp.path() + "/bytar' '" + f.tmp.path() + "/dst'").c_str()), 0);
    struct stat st;
    ASSERT_EQ(stat((f.tmp / "dst/docs/deeper/run.sh").c_str(), &st), 0);
    // 0755 & ~0022 is 0755, so the script keeps its execute bits after the group and other write
    // bits are masked off.
    EXPECT_EQ(st.st_mode & 0777, 0755u & ~0022u);
    EXPECT_FALSE(f.Leftovers("dst/docs"));
}

// Calls ExtractHostMembers directly, without a panel, and records each begin hook. Folders and
// links count as members with size 0, so two files, two folders and one link make 5. The list is
// sorted because the calls follow tar's order within the archive.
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

// Each answer runs in a fresh fixture over an existing dst/note.txt. Exactly one question is
// asked, naming the destination in DOS form. No keeps "old", while Yes and All write the member's
// content. Whatever the answer, no private ".wyn-" file stays behind.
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

// The archive holds a member that climbs with "../", a link with an absolute target, and a link
// that climbs out. Members below those links are appended after them. A last member is appended
// below a link that already existed in the destination. The outside folder must stay empty.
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
    // Appended without -P, after the "was" link was placed in dst.
    f.Shell("cd w && tar -rf ../evil.tar --transform 's,^sub/,was/,' sub/x");
    HostFileSource src;
    ASSERT_EQ(src.Open(f.tmp / "src/evil.tar"), kDosOk);
    std::vector<std::pair<std::string, MemberFailure>> refused;
    ExtractHooks hooks;
    hooks.failed = [&](const std::string& shown, MemberFailure why) {
        refused.emplace_back(shown, why);
        // Returning GoOn records each refusal and lets the later members still be extracted.
        return AfterFailure::GoOn;
    };
    const ExtractResult r = ExtractHostMembers(src, f.tmp / "dst", nullptr, hooks);
    // Refused members do not mark the archive as damaged.
    EXPECT_FALSE(r.damaged);
    EXPECT_TRUE(f.Names("outside").empty());
    // A refusal comes as kDosOk plus a reason (Path for the climbing name, Link for each link that
    // would leave). The member below the pre-existing link fails only with a DOS access error, so
    // that link is not followed.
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

// SafeMemberLevels splits a stored path into levels. It drops a leading "/", empty levels and ".",
// so "./" yields no levels at all. A path that climbs above the root gives nullopt, but names like
// "a..b" and "..c" are ordinary levels.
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
    // The at levels include the link's own name, and the target is resolved from the link's
    // folder. For {"a","b","l"}, "../../y" goes a/b to a to the root to y, which stays inside.
    // "x/../y" is refused even though it would end at a/b/y. An empty target, an absolute one and
    // a bare ".." are refused too.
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

// The 300000 bytes come from a linear congruential sequence, so gzip cannot shrink them much.
// Cutting the archive at 150000 bytes then falls inside the one member's data. The listing still
// shows that member, but the extraction reports damage once and leaves dst empty, with no partial
// file.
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

// XDG_RUNTIME_DIR points at tmp/run, where members are unpacked for viewing. The unpacked file has
// mode 0600 and can be read through UnpackedLineSource. It disappears when the UnpackedMember is
// destroyed, and the ZIP and LZH readers are checked the same way. Nothing remains under run/wyn
// at the end.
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
        // An empty string returned means the member was unpacked.
        ASSERT_EQ(UnpackPanelMember(f.ctx, e, member), "");
        path = member.file.HostPath();
        // The shown name joins the archive name, the DOS folder and the entry's alias.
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
        // The size read through the unpacked file equals the size the panel listed for the member.
        EXPECT_EQ(text.Size().bytes, readme->size);
    }
    EXPECT_TRUE(f.Names("run/wyn").empty());
}

}  // namespace
}  // namespace wyn::test
