// The archives of other systems, made at test time by the real tools (tar with
// gzip, bzip2, xz and zstd, cpio, 7z, xorriso, dpkg-deb, rpmbuild) and listed through
// libarchive: what tar (or 7z) lists, the archiver name, detection by content,
// aliases for long and UTF-8 names, damaged archives and bombs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fm/archive/archive_detect.h"
#include "fm/archive/host_archive_listing.h"
#include "fm/archive/host_archive_reader.h"
#include "platform/dos/dos.h"
#include "support/rpm_package.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Runs the shell's command -v, which exits with 0 only when the tool is found on the path; its
// output is thrown away.
bool HaveTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and returns its standard output split at newlines, with standard error
// dropped. A popen failure gives an empty list, so a missing tool compares as an empty listing.
std::vector<std::string> RunLines(const std::string& command) {
    std::vector<std::string> lines;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return lines;
    std::string line;
    // Reads byte by byte, so a line of any length is kept whole and no fixed buffer cuts it.
    for (int c; (c = std::fgetc(p)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    // Keeps a last line that has no newline after it, so output that stops without one loses
    // nothing.
    if (!line.empty()) lines.push_back(line);
    pclose(p);
    return lines;
}

// A stored name as tools and readers may both write it: no "./" in front, no "/" behind.
std::string Plain(std::string name) {
    while (name.rfind("./", 0) == 0) name.erase(0, 2);
    while (!name.empty() && name.back() == '/') name.pop_back();
    // For example "./docs/" becomes "docs", and "./" or "." becomes empty. Callers drop empty
    // names, so the archive's root never counts as a member.
    return name == "." ? std::string() : name;
}

// Bytes that do not compress.
std::string Noise(size_t n) {
    // A xorshift generator with a fixed seed, so every call with the same n gives the same bytes.
    // The RPM test relies on this when it compares unpacked data with a second Noise(70000).
    std::string s(n, '\0');
    uint32_t x = 2463534242u;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return s;
}

// A temporary source tree shared by the tests. It holds a nested folder, an empty folder, a name
// with spaces longer than 8.3, a UTF-8 name and a 70000-byte file. Archives are made from src and
// written beside it.
struct Tree {
    test::TempDir dir;
    Tree() {
        dir.MakeDir("src/docs/deeper");
        dir.MakeDir("src/empty");
        dir.WriteFile("src/readme.txt", "read me\n");
        dir.WriteFile("src/docs/a very long file name.text", std::string(3000, 'a'));
        dir.WriteFile("src/docs/\xC3\x9C" "ber.txt", "umlaut\n");  // "Über.txt"
        dir.WriteFile("src/docs/deeper/data.bin", std::string(70000, '\x01'));
    }
    // Runs the command inside src with all output dropped. ASSERT_EQ here returns only from Shell,
    // so the calling test goes on after a failed command and fails on the listing instead.
    void Shell(const std::string& command) const {
        const std::string full = "cd '" + dir.path() + "/src' && (" + command + ") >/dev/null 2>&1";
        ASSERT_EQ(std::system(full.c_str()), 0) << command;
    }
    // A failed open is recorded by EXPECT_EQ, but the listing still runs on the unopened source.
    ArchiveListing List(const std::string& rel) const {
        HostFileSource src;
        EXPECT_EQ(src.Open(dir / rel), kDosOk);
        return ListHostArchive(src);
    }
    // The data of the member stored under `name`, unpacked through the reader.
    std::string MemberData(const std::string& rel, const std::string& name) const {
        // Failures come back as text in parentheses, so a failed comparison in the test shows
        // which step went wrong.
        HostFileSource src;
        std::string data;
        if (src.Open(dir / rel) != kDosOk) return "(cannot open " + rel + ")";
        HostArchiveReader reader;
        if (!reader.Open(src)) return "(no archive)";
        HostArchiveEntry entry;
        while (reader.Next(entry) == HostArchiveStep::Entry)
            if (Plain(entry.name) == name) {
                char buf[4096];
                // Appends the data of each entry whose plain name matches, reading until ReadData
                // returns zero or less.
                for (int64_t got; (got = reader.ReadData(buf, sizeof buf)) > 0;) data.append(buf, static_cast<size_t>(got));
            }
        return data;
    }
    // An unopenable file counts as no archive. Both the path and the open source are passed, and
    // the tests below expect the content to decide.
    ArchiveKind Classify(const std::string& rel) const {
        HostFileSource src;
        if (src.Open(dir / rel) != kDosOk) return kNotArchive;
        return ClassifyArchive(dir / rel, src);
    }
};

// A set, so the comparison ignores order and repeats, and the root drops out through Plain.
std::set<std::string> StoredNames(const ArchiveListing& l) {
    std::set<std::string> names;
    for (const ArchiveMember& m : l.members)
        if (!Plain(m.storedName).empty()) names.insert(Plain(m.storedName));
    return names;
}

TEST(HostArchive, ListsWhatTheToolListsAndNamesTheArchiver) {
    struct Case {
        const char* tool;
        const char* make;   // run in the source folder; the archive lands one level up
        const char* file;
        const char* archiver;
        const char* list;   // the tool's own listing, one name a line ("" : GNU tar's -t)
    };
    // Each case needs only its tool. A case whose tool is missing is reported and passed over, so
    // the rest still run rather than the whole test being skipped.
    const Case cases[] = {
        {"tar", "tar cf ../t.tar .", "t.tar", "Tar", ""},
        {"gzip", "tar czf ../t.tgz .", "t.tgz", "Tar+Gzip", ""},
        {"bzip2", "tar cjf ../t.tar.bz2 .", "t.tar.bz2", "Tar+Bzip2", ""},
        {"xz", "tar cJf ../t.tar.xz .", "t.tar.xz", "Tar+XZ", ""},
        {"zstd", "tar --zstd -cf ../t.tar.zst .", "t.tar.zst", "Tar+Zstd", ""},
        {"cpio", "find . | cpio -o -H newc > ../t.cpio", "t.cpio", "Cpio", "cpio -it --quiet < t.cpio"},
        {"7z", "7z a -bd ../t.7z .", "t.7z", "7-Zip", "7z l -slt t.7z | sed -n 's/^Path = //p' | tail -n +2"},
        {"xorriso", "xorriso -as mkisofs -quiet -R -J -o ../t.iso .", "t.iso", "ISO 9660", "xorriso -indev t.iso -find / 2>/dev/null | tr -d \"'\" | sed 's,^/,,'"},
    };
    Tree t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (!HaveTool(c.tool)) {
            std::printf("[  SKIPPED ] %s: %s is not installed\n", c.file, c.tool);
            continue;
        }
        t.Shell(c.make);
        EXPECT_EQ(t.Classify(c.file), kArchiveHost);
        const ArchiveListing l = t.List(c.file);
        EXPECT_EQ(l.status, ArchiveListStatus::Ok);
        EXPECT_EQ(l.archiverName, c.archiver);
        // An empty list command falls back to tar tf on the archive. The command runs in the
        // folder that holds the archive, one level above src.
        const std::string list = *c.list ? std::string(c.list) : "tar tf " + std::string(c.file);
        std::set<std::string> expected;
        for (const std::string& n : RunLines("cd '" + t.dir.path() + "' && " + list))
            if (!Plain(n).empty()) expected.insert(Plain(n));
        EXPECT_EQ(StoredNames(l), expected);
        // Sizes as the files have them; a directory is one; the root is no member.
        for (const ArchiveMember& m : l.members) {
            // Every member, directories included, must get some DOS path.
            EXPECT_NE(m.DosPath(), "") << m.storedName;
            const std::string name = Plain(m.storedName);
            // 70000 and 8 are the byte counts written by Tree for these two files.
            if (name == "docs/deeper/data.bin") { EXPECT_EQ(m.size, 70000); }
            if (name == "readme.txt") { EXPECT_EQ(m.size, 8); }
            if (name == "docs" || name == "empty") { EXPECT_TRUE(m.directory); }
        }
    }
}

TEST(HostArchive, ADebianPackageAndContentNotNameDecides) {
    // dpkg-deb -c prints each installed path after " ./". The text from the "./" onward is taken
    // and made plain, and the root line "./" becomes empty and is left out.
    if (!HaveTool("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is not installed";
    Tree t;
    t.dir.MakeDir("pkg/DEBIAN");
    t.dir.MakeDir("pkg/usr/share/doc/hello");
    t.dir.WriteFile("pkg/DEBIAN/control",
                    "Package: hello\nVersion: 1.0\nArchitecture: all\nMaintainer: A <a@b.c>\nDescription: test\n");
    t.dir.WriteFile("pkg/usr/share/doc/hello/README", "hi\n");
    t.Shell("dpkg-deb --build --root-owner-group ../pkg ../hello.deb");
    const ArchiveListing deb = t.List("hello.deb");
    EXPECT_EQ(deb.archiverName, "Debian package");
    // The files it installs, as dpkg-deb lists them, and its control files in a folder of their own.
    std::set<std::string> expected{"DEBIAN", "DEBIAN/control"};
    for (const std::string& line : RunLines("dpkg-deb -c '" + t.dir.path() + "/hello.deb'"))
        if (const size_t at = line.find(" ./"); at != std::string::npos && !Plain(line.substr(at + 1)).empty())
            expected.insert(Plain(line.substr(at + 1)));
    std::set<std::string> listed = StoredNames(deb);
    // dpkg-deb adds md5sums on its own, so it is removed before the sets are compared.
    listed.erase("DEBIAN/md5sums");  // written by dpkg-deb beside the control file
    EXPECT_EQ(listed, expected);
    // The package's README is unpacked from inside its data part.
    EXPECT_EQ(t.MemberData("hello.deb", "usr/share/doc/hello/README"), "hi\n");

    // A compressed tar under any name is found by its content.
    t.Shell("tar czf ../archive.dat readme.txt && cp ../archive.dat ../NOTES.TXT");
    // The same gzipped tar under a .dat name and under a .TXT name must both be found as archives.
    EXPECT_EQ(t.Classify("archive.dat"), kArchiveHost);
    EXPECT_EQ(t.Classify("NOTES.TXT"), kArchiveHost);
}

// An RPM opens as the files it installs: its payload, as bsdtar lists it, with the
// data of a member unpacked from inside the compressed payload.
TEST(HostArchive, AnRpmPackageListsItsPayloadAsBsdtarDoes) {
    // Both tools are needed: rpmbuild makes the package, and bsdtar gives the listing to match.
    if (!test::HaveRpmBuild()) GTEST_SKIP() << "rpmbuild is not installed";
    if (!HaveTool("bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
    Tree t;
    t.dir.MakeDir("pkg/usr/share/doc/hello");
    t.dir.MakeDir("pkg/usr/share/hello/deeper");
    t.dir.WriteFile("pkg/usr/share/doc/hello/README", "hi\n");
    t.dir.WriteFile("pkg/usr/share/hello/deeper/data.bin", Noise(70000));
    t.dir.WriteFile("pkg/usr/share/hello/a long name.text", "long\n");
    ASSERT_EQ(test::BuildRpm(t.dir / "pkg", t.dir / "hello.rpm"), "");
    EXPECT_EQ(t.Classify("hello.rpm"), kArchiveHost);
    const ArchiveListing rpm = t.List("hello.rpm");
    EXPECT_EQ(rpm.status, ArchiveListStatus::Ok);
    EXPECT_EQ(rpm.archiverName, "RPM package");
    std::set<std::string> expected;
    for (const std::string& n : RunLines("bsdtar -tf '" + t.dir.path() + "/hello.rpm'"))
        if (!Plain(n).empty()) expected.insert(Plain(n));
    // Stops here if bsdtar listed nothing of the payload, so two empty sets cannot pass as equal.
    ASSERT_TRUE(expected.count("usr/share/hello/deeper/data.bin")) << "bsdtar lists no payload";
    EXPECT_EQ(StoredNames(rpm), expected);
    for (const ArchiveMember& m : rpm.members)
        if (Plain(m.storedName) == "usr/share/hello/deeper/data.bin") { EXPECT_EQ(m.size, 70000); }
    // The file is incompressible noise, so this checks that real compressed payload data is
    // unpacked byte for byte.
    EXPECT_EQ(t.MemberData("hello.rpm", "usr/share/hello/deeper/data.bin"), Noise(70000));
}

TEST(HostArchive, FilesThatAreNoArchives) {
    Tree t;
    t.dir.WriteFile("empty", "");
    t.dir.WriteFile("zeros", std::string(20480, '\0'));
    t.dir.WriteFile("text", "just some text\nover two lines\n");
    t.Shell("gzip -c readme.txt > ../single.gz");
    // An empty file, a run of zeros, plain text and a gzip that holds one plain file must all be
    // taken for no archive.
    for (const char* f : {"empty", "zeros", "text", "single.gz"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(t.Classify(f), kNotArchive);
    }
}

TEST(HostArchive, LongAndUtf8NamesGetAliasesAndKeepTheirStoredNames) {
    Tree t;
    // Two names that differ only in case, so both may map to one DOS name.
    t.dir.WriteFile("src/docs/CASE.TXT", "1");
    t.dir.WriteFile("src/docs/case.txt", "2");
    t.Shell("tar cf ../names.tar docs");
    const ArchiveListing l = t.List("names.tar");
    std::set<std::string> dosPaths;
    for (const ArchiveMember& m : l.members) {
        const std::string name = Plain(m.storedName);
        const std::string dos = m.DosPath();
        dosPaths.insert(dos);
        // The long name with spaces gets an 8.3 alias, while the UTF-8 name is turned into CP437
        // and keeps its form. A directory's DOS path ends in a backslash.
        if (name == "docs/a very long file name.text") { EXPECT_EQ(dos, "docs\\AVERYL~1.TEX"); }
        if (name == "docs/\xC3\x9C" "ber.txt") { EXPECT_EQ(dos, "docs\\\x9A" "ber.txt"); }  // CP437 has the letter
        if (name == "docs/deeper") { EXPECT_EQ(dos, "docs\\deeper\\"); }
        if (name == "docs/deeper/data.bin") { EXPECT_EQ(dos, "docs\\deeper\\data.bin"); }
    }
    // Two stored names one DOS name apart keep two DOS names.
    EXPECT_EQ(dosPaths.count("docs\\CASE.TXT") + dosPaths.count("docs\\case.txt"), 1u);
    // The set has as many paths as there are members only if no two members share a DOS path.
    EXPECT_EQ(dosPaths.size(), l.members.size());
}

TEST(HostArchive, ADamagedArchiveListsWhatCanBeRead) {
    Tree t;
    t.dir.WriteFile("src/noise.bin", Noise(200000));
    // The gzipped tar is cut at half its size with head and stat, so the cut falls inside the
    // compressed stream.
    t.Shell("tar czf ../whole.tgz . && head -c $(( $(stat -c %s ../whole.tgz) / 2 )) ../whole.tgz > ../cut.tgz");
    // Data of the big member cut off: the members before it are listed.
    t.Shell("tar cf ../whole.tar readme.txt docs && head -c 6000 ../whole.tar > ../cut.tar");
    for (const char* f : {"cut.tgz", "cut.tar"}) {
        SCOPED_TRACE(f);
        // A cut archive must still be found by its content, be listed as Damaged, and keep the
        // members read before the cut.
        EXPECT_EQ(t.Classify(f), kArchiveHost);
        const ArchiveListing l = t.List(f);
        EXPECT_EQ(l.status, ArchiveListStatus::Damaged);
        EXPECT_FALSE(l.members.empty());
    }
}

// An archive cut short is named damaged whatever its format and wherever the cut
// falls, never taken for a file of no archive.
TEST(HostArchive, ACutArchiveOfEveryKindIsDamaged) {
    struct Case {
        const char* tool;
        const char* make;
        const char* file;
    };
    // An empty make string marks the RPM case, which is built through BuildRpm in the else branch.
    const Case cases[] = {
        {"rpmbuild", "", "t.rpm"},  // made below through the fixture's builder
        {"7z", "7z a -bd ../t.7z .", "t.7z"},
        {"zstd", "tar --zstd -cf ../t.tar.zst .", "t.tar.zst"},
        {"xz", "tar cJf ../t.tar.xz .", "t.tar.xz"},
        {"bzip2", "tar cjf ../t.tar.bz2 .", "t.tar.bz2"},
        {"dpkg-deb", "mkdir -p ../pkg/DEBIAN ../pkg/usr/share && cp -r docs ../pkg/usr/share/ && "
                     "printf 'Package: t\\nVersion: 1\\nArchitecture: all\\nMaintainer: A <a@b.c>\\nDescription: t\\n' "
                     "> ../pkg/DEBIAN/control && dpkg-deb -Zxz --build --root-owner-group ../pkg ../t.deb",
         "t.deb"},
    };
    Tree t;
    // 200000 bytes of noise keep each archive large and incompressible, so a cut at 10, 50 or 90
    // percent lands inside real data.
    t.dir.WriteFile("src/docs/noise.bin", Noise(200000));
    for (const Case& c : cases) {
        if (!HaveTool(c.tool)) {
            std::printf("[  SKIPPED ] %s: %s is not installed\n", c.file, c.tool);
            continue;
        }
        if (*c.make) {
            t.Shell(c.make);
        } else {
            t.dir.MakeDir("rpmroot/usr/share");
            t.Shell("cp -r docs ../rpmroot/usr/share/");
            ASSERT_EQ(test::BuildRpm(t.dir / "rpmroot", t.dir / c.file), "");
        }
        const std::string whole = t.dir.ReadFile(c.file);
        for (int percent : {10, 50, 90}) {
            SCOPED_TRACE(std::string(c.file) + " cut at " + std::to_string(percent) + "%");
            // The length is rounded down by integer division, for example a 1000-byte file cut at
            // 10 percent keeps 100 bytes.
            t.dir.WriteFile("cut", whole.substr(0, whole.size() * static_cast<size_t>(percent) / 100));
            // ASSERT_EQ, because a cut that is no longer seen as an archive makes the status check
            // meaningless.
            ASSERT_EQ(t.Classify("cut"), kArchiveHost);
            EXPECT_EQ(t.List("cut").status, ArchiveListStatus::Damaged);
        }
    }
}

TEST(HostArchive, BombsAreRefusedBeforeTheyAreListed) {
    Tree t;
    t.dir.MakeDir("src/many");
    // many.tar holds the folder many and its 40 files, 41 entries in all. deep.tar holds a through
    // a/b/c/d/e, five levels.
    for (int i = 0; i < 40; ++i) t.dir.WriteFile("src/many/f" + std::to_string(i), "");
    t.dir.MakeDir("src/a/b/c/d/e");
    t.Shell("tar cf ../many.tar many && tar cf ../deep.tar a");
    struct Case {
        const char* file;
        HostArchiveLimits limits;
    };
    // The first case refuses 41 entries against a first limit of 30, and the last refuses five
    // levels against a limit of 4.
    const Case cases[] = {
        {"many.tar", {30, 1u << 20, 64}},
        {"many.tar", {1000, 200, 64}},  // the names alone are too long
        {"deep.tar", {1000, 1u << 20, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        HostFileSource src;
        ASSERT_EQ(src.Open(t.dir / c.file), kDosOk);
        const ArchiveListing l = ListHostArchive(src, c.limits);
        EXPECT_EQ(l.status, ArchiveListStatus::TooLarge);
        // A refused archive lists nothing at all, not a part of itself.
        EXPECT_TRUE(l.members.empty());
    }
    HostFileSource src;
    ASSERT_EQ(src.Open(t.dir / "many.tar"), kDosOk);
    // With the first limit raised to 41, the same archive lists as Ok, so 41 entries fit exactly.
    EXPECT_EQ(ListHostArchive(src, {41, 1u << 20, 64}).status, ArchiveListStatus::Ok);
}

TEST(HostArchive, AWatchFollowsTheReadingAndCanStopIt) {
    Tree t;
    t.dir.WriteFile("src/noise.bin", Noise(3u << 20));  // a few of the reader's blocks
    t.Shell("tar czf ../big.tgz readme.txt noise.bin docs");
    HostFileSource src;
    ASSERT_EQ(src.Open(t.dir / "big.tgz"), kDosOk);
    std::vector<uint64_t> seen;
    // The watch gets bytes done and the total, and returning false lets the reading go on. The
    // calls must rise in order and end at the file's size.
    const ArchiveListing whole = ListHostArchive(src, {}, [&](uint64_t done, uint64_t total) {
        EXPECT_EQ(total, src.Size());
        seen.push_back(done);
        return false;
    });
    EXPECT_EQ(whole.status, ArchiveListStatus::Ok);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), src.Size());
    // Stopped after the first block: nothing is listed, and it does not pass for damage.
    int calls = 0;
    // Returns true on the second call. Exactly two calls mean the reading stopped at once, and
    // Stopped is kept apart from Damaged.
    const ArchiveListing stopped = ListHostArchive(src, {}, [&](uint64_t, uint64_t) { return ++calls >= 2; });
    EXPECT_EQ(stopped.status, ArchiveListStatus::Stopped);
    EXPECT_TRUE(stopped.members.empty());
    EXPECT_EQ(calls, 2);
}

TEST(HostArchive, PackedSizesAddUpToTheArchive) {
    Tree t;
    t.Shell("tar cf ../p.tar . && xz -c ../p.tar > ../p.tar.xz");
    const ArchiveListing plain = t.List("p.tar");
    const ArchiveListing packed = t.List("p.tar.xz");
    int64_t size = 0, compressed = 0;
    // In a plain tar the packed size of each member equals its size.
    for (const ArchiveMember& m : plain.members) EXPECT_EQ(m.compressedSize, m.size);
    for (const ArchiveMember& m : packed.members) {
        size += m.size;
        compressed += m.compressedSize;
        EXPECT_EQ(m.method, "XZ");
    }
    HostFileSource src;
    ASSERT_EQ(src.Open(t.dir / "p.tar.xz"), kDosOk);
    // The members' packed sizes must add up to the .xz file's size within 8 bytes. The total size
    // must be larger, since the tree's repeated bytes compress.
    EXPECT_NEAR(static_cast<double>(compressed), static_cast<double>(src.Size()), 8.0);
    EXPECT_GT(size, compressed);
}

}  // namespace
}  // namespace wyn
