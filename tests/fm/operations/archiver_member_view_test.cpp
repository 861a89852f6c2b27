// A look at one ARJ or ARC member: the configured archiver (arj, and arc through
// the adapter) unpacks it into a private folder that is gone afterwards, archives
// made by the real tools at test time; names that could steer the tool are refused
// or handed over as plain names.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fm/operations/archive_member_file.h"
#include "fm/operations/archiver_member_unpack.h"
#include "fm/operations/copy_fixture.h"
#include "fm/panels/archive_panel.h"
#include "platform/environment.h"
#include "support/test_paths.h"

namespace wyn::test {
namespace WYN_FILE_LOCAL {

bool HasTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct ArchiverView : CopyFixture {
    Environment env;
    ArchiverView() {
        tmp.MakeDir("run");
        env = Environment({"XDG_RUNTIME_DIR=" + tmp.path() + "/run", "PATH=" + std::string(std::getenv("PATH"))});
        ctx.env = &env;
        ctx.programHostDir = TestBinaryDir();
    }
    // Makes an archive in SRC with a shell command there.
    void Shell(const std::string& command) const {
        const std::string full = "cd '" + tmp.path() + "/src' && (" + command + ") >/dev/null 2>&1";
        ASSERT_EQ(std::system(full.c_str()), 0) << command;
    }
    void Show(const std::string& archive) {
        left.mode = kPanelArchive;
        left.rememberedName = archive;
        left.archivePath = "";
        ReadArchivePanel(dos, left);
    }
    const FileEntry* Entry(const std::string& name) const {
        for (const FileEntry& e : left.entries)
            if (e.name == name) return &e;
        return nullptr;
    }
    // The member's content as the viewer reads it, or the refusal.
    std::string View(const std::string& name) {
        const FileEntry* e = Entry(name);
        if (!e) return "(not listed)";
        UnpackedMember member;
        if (std::string refusal = UnpackPanelMember(ctx, *e, member); !refusal.empty()) return "refused: " + refusal;
        UnpackedLineSource text(member);
        const int64_t size = text.Size().bytes.value_or(0);
        std::string data(static_cast<size_t>(size < 0 ? 0 : size), '\0');
        size_t got = 0;
        if (text.ReadAt(0, reinterpret_cast<uint8_t*>(data.data()), data.size(), got) != kDosOk) return "(unreadable)";
        data.resize(got);
        return data;
    }
    // Nothing is left in the runtime folder.
    bool RuntimeFolderEmpty() const { return Names("run/wyn").empty(); }
};

TEST(ArchiverMemberView, ArjMembersAreUnpackedByArjAndNothingStaysBehind) {
    if (!HasTool("arj")) GTEST_SKIP() << "arj is not installed";
    ArchiverView f;
    f.tmp.MakeDir("src/docs");
    f.tmp.WriteFile("src/readme.txt", "read me\r\n");
    f.tmp.WriteFile("src/docs/notes.txt", "notes inside a folder\n");
    f.tmp.WriteFile("src/-x", "a name like a switch\n");
    f.Shell("arj a -r t.arj readme.txt docs/notes.txt -- -x");
    f.Show("T.ARJ");
    EXPECT_EQ(f.View("readme.txt"), "read me\r\n");
    EXPECT_EQ(f.View("-x"), "a name like a switch\n");
    f.left.archivePath = "DOCS\\";
    ReadArchivePanel(f.dos, f.left);
    EXPECT_EQ(f.View("notes.txt"), "notes inside a folder\n");
    EXPECT_TRUE(f.RuntimeFolderEmpty());
    EXPECT_TRUE(f.Names("src/docs").size() == 1);  // arj wrote nowhere but its private folder
}

TEST(ArchiverMemberView, ArcMembersAreUnpackedThroughTheAdapter) {
    if (!HasTool("arc")) GTEST_SKIP() << "arc is not installed";
    ArchiverView f;
    f.tmp.WriteFile("src/A.TXT", "first\n");
    f.tmp.WriteFile("src/-X", "dash\n");
    f.Shell("arc a t.arc A.TXT -X");
    f.Show("T.ARC");
    EXPECT_EQ(f.View("A.TXT"), "first\n");
    EXPECT_EQ(f.View("-X"), "dash\n");
    EXPECT_TRUE(f.RuntimeFolderEmpty());
    EXPECT_EQ(f.Names("src").size(), 3u);  // A.TXT, -X and the archive: nothing unpacked there
}

TEST(ArchiverMemberView, AMissingArchiverIsNamedWithItsPackage) {
    ArchiverView f;
    f.tmp.WriteFile("src/a.txt", "a");
    if (!HasTool("arj")) GTEST_SKIP() << "arj is not installed";
    f.Shell("arj a t.arj a.txt");
    f.Show("T.ARJ");
    f.tmp.MakeDir("emptybin");
    Environment bare({"XDG_RUNTIME_DIR=" + f.tmp.path() + "/run", "PATH=" + f.tmp.path() + "/emptybin"});
    f.ctx.env = &bare;
    EXPECT_EQ(f.View("a.txt"), "refused: arj is not installed (Debian package arj)");
    // A command only a shell could run is not run without one.
    f.ctx.env = &f.env;
    f.config.Archivers[kArchiverArj].commands[ArchiverEntry::kExtract] = "arj e; rm -rf ~";
    EXPECT_EQ(f.View("a.txt"), "refused: The decompression command|\"arj e; rm -rf ~\"|cannot be run for viewing.");
    EXPECT_TRUE(f.RuntimeFolderEmpty());
}

TEST(ArchiverMemberView, NamesThatCouldSteerTheToolAreRefused) {
    const ExtractorNaming arj{true, false}, adapter{false, true}, other{};
    const struct {
        const char* name;
        ExtractorNaming naming;
        bool refused;
    } cases[] = {
        {"README.TXT", other, false},   {"DOCS/NOTES.TXT", arj, false}, {"-x", arj, false},
        {"-x", adapter, false},         {"-x", other, true},            {"../x", arj, true},
        {"DOCS\\..\\..\\x", arj, true}, {"/etc/passwd", arj, true},     {"\\x", adapter, true},
        {"C:x", arj, true},             {"*.TXT", arj, true},           {"A?.TXT", adapter, true},
        {"!list", arj, true},           {"@list", adapter, true},       {"", arj, true},
        {"..x", arj, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!MemberNameRefusal(c.name, c.naming).empty(), c.refused) << c.name;
    EXPECT_EQ(MemberNameRefusal("../x", arj), "\"../x\"|leads outside the folder|it would be unpacked to.");
    // The name is one argument of its own, after "--" for arj.
    EXPECT_EQ(MemberExtractionArgs({"arj", "e"}, "/a/T.ARJ", "/run/unpack-1", "-x", arj),
              (std::vector<std::string>{"e", "/a/T.ARJ", "/run/unpack-1/", "--", "-x"}));
    EXPECT_EQ(MemberExtractionArgs({"/bin/wynarc", "pkunpak"}, "/a/T.ARC", "/run/u/", "A B;C", adapter),
              (std::vector<std::string>{"pkunpak", "/a/T.ARC", "/run/u/", "A B;C"}));
    EXPECT_TRUE(NamingOfExtractor({"/usr/bin/arj", "e"}).endsOptionsWithDashes);
    EXPECT_TRUE(NamingOfExtractor({"/x/wynarc", "pkunpak"}).namesAreNeverOptions);
    EXPECT_FALSE(NamingOfExtractor({"/x/wynarc", "pkunzip"}).namesAreNeverOptions);
}

}  // namespace
}  // namespace wyn::test
