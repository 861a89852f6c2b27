// The DOS services against real folders under /tmp.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <pwd.h>
#include <unistd.h>

#include <sys/statvfs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <set>

#include "platform/dos/dos.h"
#include "platform/dos/dos_attr.h"
#include "platform/dos/dos_name_walk.h"
#include "platform/dos/drive_map.h"
#include "platform/environment.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::TempDir;

// Fixture for every TEST_F below. Each test gets its own temporary folder with subfolders c and d
// mapped as drives C and D, and a Dos that starts in c, so its current drive is C at the root.
class DosFs : public ::testing::Test {
protected:
    // The two folders must exist before the Dos is built, because they are its drive roots and c
    // is its start directory.
    DosFs() {
        tmp.MakeDir("c");
        tmp.MakeDir("d");
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', tmp / "c"}, {'D', tmp / "d"}}, tmp / "c");
    }
    std::string Xattr(std::string_view rel) const {
        char buf[64];
        const ssize_t n = getxattr((tmp / rel).c_str(), "user.DOSATTRIB", buf, sizeof buf);
        return n < 0 ? std::string("<none>") : std::string(buf, static_cast<size_t>(n));
    }
    // Collects the names a search yields. FindFirst only sets up the state, and each name, the
    // first included, comes from FindNext until it stops answering kDosOk. When FindFirst fails
    // for any reason, even "no more files", the result is empty, so callers cannot tell a missing
    // path from no match.
    std::vector<std::string> Find(std::string_view pattern, uint8_t mask) const {
        DosFindState st;
        std::vector<std::string> names;
        if (dos->FindFirst(pattern, mask, st) != kDosOk) return names;
        DosDirEntry e;
        while (dos->FindNext(st, e) == kDosOk) names.push_back(e.name);
        return names;
    }
    // Declared before dos, so it is built first and destroyed after the Dos that points into it.
    TempDir tmp;
    std::unique_ptr<Dos> dos;
};

TEST_F(DosFs, DrivesCurrentDirectoriesAndStartUpMapping) {
    tmp.MakeDir("c/Projects/long directory name/deep");
    // E's root lies inside C's, and the start directory is below both. It is assigned to E, the
    // drive whose root is the longer matching prefix.
    Dos inner({{'C', tmp / "c"}, {'E', tmp / "c/Projects"}}, tmp / "c/Projects/long directory name/deep");
    EXPECT_EQ(inner.CurrentDrive(), 'E');  // the longest root wins
    // The expected alias keeps the first six letters of "long directory name" with its spaces
    // dropped, in capitals, followed by ~1. DEEP fits 8.3 as it is and is only put in capitals.
    EXPECT_EQ(inner.CurrentDir(), "E:\\LONGDI~1\\DEEP");
    std::string c;
    // C's own current directory stays at its root, because the start directory was assigned to E.
    ASSERT_EQ(inner.GetCurrentDir('C', c), kDosOk);
    EXPECT_EQ(c, "C:\\");

    EXPECT_EQ(dos->CurrentDir(), "C:\\");
    // "projects" finds the host folder "Projects" without regard to case, and CurrentDir reports
    // each level in capitals or as its alias.
    EXPECT_EQ(dos->ChangeDir("projects\\long directory name"), kDosOk);
    EXPECT_EQ(dos->CurrentDir(), "C:\\PROJECTS\\LONGDI~1");
    EXPECT_EQ(dos->ChangeDir(".."), kDosOk);
    EXPECT_EQ(dos->CurrentDir(), "C:\\PROJECTS");
    EXPECT_EQ(dos->ChangeDir("nothere"), kDosPathNotFound);
    // A change of directory on another drive succeeds and sets that drive's current directory; the
    // current drive stays C.
    EXPECT_EQ(dos->ChangeDir("D:\\"), kDosOk);
    EXPECT_EQ(dos->CurrentDrive(), 'C');  // CHDIR never switches drives
    // The letter is accepted in lower case. An unmapped letter gives kDosInvalidDrive.
    EXPECT_EQ(dos->SelectDrive('d'), kDosOk);
    EXPECT_EQ(dos->CurrentDir(), "D:\\");
    EXPECT_EQ(dos->SelectDrive('Q'), kDosInvalidDrive);
    // "C:x" is relative to C's current directory. The last part, which does not exist, keeps the
    // case it was typed in.
    EXPECT_EQ(dos->ExpandPath("C:x"), "C:\\PROJECTS\\x");

    EXPECT_TRUE(dos->DriveReady('C'));
    EXPECT_FALSE(dos->DriveReady('Q'));
    DosDiskSpace ds;
    ASSERT_EQ(dos->DiskSpace('C', ds), kDosOk);
    EXPECT_GT(ds.totalBytes, 0u);
    // The free byte count must equal sector size times sectors per cluster times free clusters, so
    // the figures a DOS program multiplies out agree with freeBytes.
    EXPECT_EQ(static_cast<uint64_t>(ds.bytesPerSector) * ds.sectorsPerCluster * ds.freeClusters, ds.freeBytes);

    // HostPath goes the other way from CurrentDir: every alias is turned back into the real long
    // host name.
    EXPECT_EQ(dos->HostPath("C:\\PROJECTS\\LONGDI~1\\DEEP"), tmp / "c/Projects/long directory name/deep");
    EXPECT_EQ(dos->DosPathOf(tmp / "c/Projects/long directory name"), "C:\\PROJECTS\\LONGDI~1") << "in capitals";
    // x.txt was never written, so DosPathOf also maps a path whose last part does not exist.
    EXPECT_EQ(dos->DosPathOf(tmp / "c/Projects/x.txt"), "C:\\PROJECTS\\x.txt") << "a name keeps its case";
}

// The room a copy has is that of the file system its destination is on, which
// may be another one mounted (here: reached) inside the drive.
TEST_F(DosFs, DiskSpaceAtAsksTheDestinationsOwnFileSystem) {
    // A directory on /dev/shm, which is reached from inside drive C through the symlink made
    // below.
    char shm[] = "/dev/shm/wynspace.XXXXXX";
    if (!mkdtemp(shm)) GTEST_SKIP() << "no /dev/shm here";
    struct statvfs inside {}, root {};
    // True only when both statvfs calls succeed and the file system ids differ. The DOS calls
    // still run first, so the shm directory is removed before any skip.
    const bool other = statvfs(shm, &inside) == 0 && statvfs((tmp / "c").c_str(), &root) == 0 &&
                       inside.f_fsid != root.f_fsid;
    ASSERT_EQ(symlink(shm, (tmp / "c/mnt").c_str()), 0);
    DosDiskSpace at, drive, below;
    ASSERT_EQ(dos->DiskSpace('C', drive), kDosOk);
    ASSERT_EQ(dos->DiskSpaceAt("C:\\MNT", at), kDosOk);
    // NEW\FILE.TXT does not exist. The answer comes from the deepest directory on the path that
    // does exist, here MNT.
    ASSERT_EQ(dos->DiskSpaceAt("C:\\MNT\\NEW\\FILE.TXT", below), kDosOk) << "judged by the directory that is there";
    rmdir(shm);
    if (!other) GTEST_SKIP() << "/dev/shm is on the drive's own file system here";
    // f_blocks counts f_frsize units. The code falls back to f_bsize where f_frsize is reported as
    // zero.
    const uint64_t unit = inside.f_frsize ? inside.f_frsize : inside.f_bsize;
    EXPECT_EQ(at.totalBytes, static_cast<uint64_t>(inside.f_blocks) * unit);
    EXPECT_EQ(below.totalBytes, at.totalBytes);
    // Unlike the drive-wide figure, which is taken from the drive root's own file system.
    EXPECT_NE(at.totalBytes, drive.totalBytes);
    EXPECT_EQ(dos->DiskSpaceAt("Q:\\", at), kDosInvalidDrive);
}

TEST(DosDrives, EnvironmentMapAndHomeWithoutHomeVariable) {
    std::string parsed;
    // Entries are split on ';'. The expected output shows what happens to each kind: letters are
    // put in capitals, a colon after the letter is accepted, and the empty entry, the entry
    // without '=', and the one whose root is relative are all dropped. The remaining entries keep
    // their order.
    for (const auto& d : DriveMap::Parse("C=/home/ann;d=/mnt/usb;;bad;Z:=/;Q=relative"))
        parsed += std::string(1, d.letter) + "=" + d.hostRoot + ";";
    EXPECT_EQ(parsed, "C=/home/ann;D=/mnt/usb;Z=/;");
    // Built from an environment alone, the drives come from WYNDRIVES.
    Dos fromEnv(Environment({"WYNDRIVES=C=/;Z=/"}));
    EXPECT_EQ(fromEnv.Drives(), (std::vector<char>{'C', 'Z'}));
    EXPECT_EQ(fromEnv.DriveRoot('C'), "/");

    // No HOME: C: is the home directory from the password entry.
    Dos noHome(Environment({"PATH=/bin"}));
    const struct passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    char real[PATH_MAX];
    // The root is compared in resolved form. The raw password directory is used when realpath
    // fails.
    const std::string home = realpath(pw->pw_dir, real) ? real : pw->pw_dir;
    EXPECT_EQ(noHome.DriveRoot('C'), home);
    // Z maps to / here as well, with no drive variable set.
    EXPECT_EQ(noHome.DriveRoot('Z'), "/");
}

TEST_F(DosFs, NamesResolveCaseInsensitivelyAndThroughAliases) {
    tmp.MakeDir("c/Docs/long directory");
    tmp.WriteFile("c/Docs/ReadMe.txt", "hello");
    tmp.WriteFile("c/Docs/long directory/a file with spaces.text", "spaced");
    DosFile f;
    size_t got = 0;
    char buf[16];
    // The name is given in capitals but is found as the mixed-case host name ReadMe.txt.
    ASSERT_EQ(dos->Open("C:\\DOCS\\README.TXT", DosOpenMode::Read, f), kDosOk);
    ASSERT_EQ(f.Read(buf, sizeof buf, got), kDosOk);
    EXPECT_EQ(std::string(buf, got), "hello");
    // Forward slashes, a lower-case drive letter and an alias at each level all resolve.
    // AFILEW~1.TEX stands for "a file with spaces.text".
    ASSERT_EQ(dos->Open("c:/docs/longdi~1/AFILEW~1.TEX", DosOpenMode::Read, f), kDosOk);
    ASSERT_EQ(f.Read(buf, sizeof buf, got), kDosOk);
    EXPECT_EQ(std::string(buf, got), "spaced");
    // A missing last part gives kDosFileNotFound. A missing directory on the way, as on the next
    // line, gives kDosPathNotFound.
    EXPECT_EQ(dos->Open("C:\\DOCS\\NOPE.TXT", DosOpenMode::Read, f), kDosFileNotFound);
    EXPECT_EQ(dos->Open("C:\\NOPE\\X.TXT", DosOpenMode::Read, f), kDosPathNotFound);

    // New names keep their case and are cut to 8.3 as DOS cuts them.
    ASSERT_EQ(dos->Create("C:\\DOCS\\newfilename.text", 0, f), kDosOk);
    EXPECT_EQ(f.Close(), kDosOk);
    // "newfilename.text" becomes "newfilen.tex": the base is cut to eight characters, the
    // extension to three, and the case is kept.
    EXPECT_TRUE(tmp.Exists("c/Docs/newfilen.tex"));
    // A ';' makes the name invalid, and that is reported as kDosPathNotFound.
    EXPECT_EQ(dos->Create("C:\\DOCS\\bad;name", 0, f), kDosPathNotFound);
    // readme.TXT matches the existing ReadMe.txt without regard to case, so CreateNew refuses, and
    // the file keeps its contents.
    EXPECT_EQ(dos->CreateNew("C:\\DOCS\\readme.TXT", 0, f), kDosFileExists);
    EXPECT_EQ(tmp.ReadFile("c/Docs/ReadMe.txt"), "hello");
}

TEST_F(DosFs, PrivateFilesAreNewAndForTheOwnerOnly) {
    tmp.WriteFile("c/keep.txt", "mine");
    // With umask 0, any group or other bits CreatePrivate asked for would show up, so 0600 proves
    // the call limits the mode itself.
    const mode_t old = umask(0);  // whatever the umask, nobody else gets in
    DosFile f;
    const DosCode rc = dos->CreatePrivate("C:\\$WC00001.$_$", f);
    // The umask is put back before the ASSERT, which would otherwise return with the umask still
    // at 0.
    umask(old);
    ASSERT_EQ(rc, kDosOk);
    struct stat st {};
    ASSERT_EQ(stat((tmp / "c/$WC00001.$_$").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // An existing file is refused and left untouched. CreatePrivate only makes new files.
    EXPECT_EQ(dos->CreatePrivate("C:\\KEEP.TXT", f), kDosFileExists);
    EXPECT_EQ(tmp.ReadFile("c/keep.txt"), "mine");
}

TEST_F(DosFs, APrivateCopyTakesThePlainPermissionBitsOfTheFileItReplaces) {
    tmp.WriteFile("c/orig.bin", "original");
    tmp.WriteFile("c/other.txt", "someone else's");
    // Returns 0 when stat fails. 07777 keeps the set-id and sticky bits, so their removal can be
    // checked.
    const auto mode = [this](const char* rel) {
        struct stat st {};
        return stat((tmp / rel).c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    struct Case {
        mode_t source;
        bool ownerWrite;
        mode_t expected;
    };
    // Set-id bits never pass on; ownerWrite lifts read-only.
    for (const Case c : {Case{0755, false, 0755}, Case{04750, false, 0750}, Case{0444, true, 0644}, Case{0444, false, 0444}}) {
        SCOPED_TRACE(c.source);
        (void)unlink((tmp / "c/$WC00002.$_$").c_str());
        DosFile f;
        ASSERT_EQ(dos->CreatePrivate("C:\\$WC00002.$_$", f), kDosOk);
        // The source's mode is set after the copy is made, so the copy's mode can only come from
        // TakePermissions.
        ASSERT_EQ(chmod((tmp / "c/orig.bin").c_str(), c.source), 0);
        EXPECT_EQ(dos->TakePermissions("C:\\$WC00002.$_$", "C:\\ORIG.BIN", c.ownerWrite), kDosOk);
        EXPECT_EQ(mode("c/$WC00002.$_$"), c.expected);
        // The source keeps its own mode.
        EXPECT_EQ(mode("c/orig.bin"), c.source);
    }
    // A link put where the copy was is not followed.
    ASSERT_EQ(unlink((tmp / "c/$WC00002.$_$").c_str()), 0);
    ASSERT_EQ(chmod((tmp / "c/other.txt").c_str(), 0600), 0);
    ASSERT_EQ(symlink((tmp / "c/other.txt").c_str(), (tmp / "c/$WC00002.$_$").c_str()), 0);
    ASSERT_EQ(chmod((tmp / "c/orig.bin").c_str(), 0755), 0);
    // With a symlink standing at the copy's name, TakePermissions must fail. Because other.txt
    // stays 0600 rather than becoming 0755, the link was not followed.
    EXPECT_NE(dos->TakePermissions("C:\\$WC00002.$_$", "C:\\ORIG.BIN", true), kDosOk);
    EXPECT_EQ(mode("c/other.txt"), 0600u);
}

TEST_F(DosFs, APrivateCopyTakesTheOwnerAndExtendedAttributesOfTheFileItReplaces) {
    tmp.WriteFile("c/orig.bin", "original");
    const std::string orig = tmp / "c/orig.bin", copy = tmp / "c/$WC00003.$_$";
    // Tells whether this file system stores user attributes. The attribute checks further down run
    // only when it does.
    const bool userXattrs = setxattr(orig.c_str(), "user.note", "kept", 4, 0) == 0;
    if (userXattrs) {
        ASSERT_EQ(setxattr(orig.c_str(), "user.DOSATTRIB", "0x1", 3, 0), 0);
    }
    const bool root = geteuid() == 0;
    if (root) {
        // Only root can give a file to another owner, so the ownership hand-over is checked only
        // as root.
        ASSERT_EQ(chown(orig.c_str(), 65534, 65534), 0);
    }
    DosFile f;
    ASSERT_EQ(dos->CreatePrivate("C:\\$WC00003.$_$", f), kDosOk);
    ASSERT_EQ(dos->TakePermissions("C:\\$WC00003.$_$", "C:\\ORIG.BIN", false), kDosOk);
    struct stat st {};
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u) << "given back to the owner of the file it replaces";
        EXPECT_EQ(st.st_gid, 65534u);
    } else {
        EXPECT_EQ(st.st_uid, geteuid()) << "an ordinary user's copy stays theirs";
    }
    if (userXattrs) {
        char value[16] = {};
        EXPECT_EQ(getxattr(copy.c_str(), "user.note", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
        // A negative result means the copy has no user.DOSATTRIB, although the original had one.
        EXPECT_LT(getxattr(copy.c_str(), "user.DOSATTRIB", value, sizeof value), 0) << "the DOS attributes are the caller's";
    }
}

TEST_F(DosFs, AttributesRoundTripThroughDosAttrib) {
    tmp.WriteFile("c/f.txt", "x");
    tmp.MakeDir("c/dir");
    uint8_t a = 0;
    ASSERT_EQ(dos->GetAttr("f.txt", a), kDosOk);
    // A new file reads as archive only, and nothing is stored for it.
    EXPECT_EQ(a, kAttrArchive);
    EXPECT_EQ(Xattr("c/f.txt"), "<none>");

    for (uint8_t want : {uint8_t(kAttrHidden | kAttrSystem | kAttrArchive), uint8_t(kAttrHidden),
                         uint8_t(kAttrReadOnly | kAttrHidden), uint8_t(kAttrShareable | kAttrArchive),
                         uint8_t(kAttrReadOnly | kAttrArchive), uint8_t(kAttrArchive)}) {
        // Each value is set through one spelling and read back through another. The read-only bit
        // must match a cleared owner write bit on the host file.
        ASSERT_EQ(dos->SetAttr("f.txt", want), kDosOk) << int(want);
        ASSERT_EQ(dos->GetAttr("F.TXT", a), kDosOk);
        EXPECT_EQ(a, want);
        struct stat st {};
        stat((tmp / "c/f.txt").c_str(), &st);
        EXPECT_EQ((st.st_mode & S_IWUSR) == 0, (want & kAttrReadOnly) != 0) << int(want);
    }
    // The loop ends on plain archive, and setting it removes the attribute value that the earlier,
    // hidden or system combinations had stored.
    EXPECT_EQ(Xattr("c/f.txt"), "<none>");  // plain attributes leave nothing behind
    ASSERT_EQ(dos->SetAttr("f.txt", kAttrHidden | kAttrArchive), kDosOk);
    // Hidden cannot be kept in the mode, so it is stored as the attribute byte written in hex text
    // with a 0x prefix.
    EXPECT_EQ(Xattr("c/f.txt"), "0x22");  // Samba's form

    ASSERT_EQ(dos->SetAttr("dir", kAttrDirectory | kAttrHidden | kAttrReadOnly), kDosOk);
    ASSERT_EQ(dos->GetAttr("dir", a), kDosOk);
    // Read-only is not kept for a directory, since its host mode is not changed.
    EXPECT_EQ(a, kAttrDirectory | kAttrHidden);  // a directory's mode is left alone
    // The directory and volume bits cannot be given to a plain file.
    EXPECT_EQ(dos->SetAttr("f.txt", kAttrDirectory), kDosAccessDenied);
    EXPECT_EQ(dos->SetAttr("f.txt", kAttrVolume), kDosAccessDenied);

    // Samba's newer binary form starts with the same hex text.
    EXPECT_EQ(ParseDosAttrib(std::string_view("0x26\0\0\3\0\3\0\0\0", 12)), 0x26);
    // Text that is not hex gives no value rather than zero.
    EXPECT_EQ(ParseDosAttrib("junk"), std::nullopt);

    // Writing to a file marks it for backup again.
    ASSERT_EQ(dos->SetAttr("f.txt", kAttrHidden), kDosOk);
    DosFile f;
    ASSERT_EQ(dos->Open("f.txt", DosOpenMode::Write, f), kDosOk);
    ASSERT_EQ(f.Write("y", 1), kDosOk);
    EXPECT_EQ(f.Close(), kDosOk);
    ASSERT_EQ(dos->GetAttr("f.txt", a), kDosOk);
    EXPECT_EQ(a, kAttrHidden | kAttrArchive);
}

// Without extended attributes, hidden can only come from a leading point in the host name, and
// read-only only from the mode.
TEST_F(DosFs, AttributesFallBackWithoutExtendedAttributes) {
    tmp.WriteFile("c/.profile", "x");
    tmp.WriteFile("c/plain", "x");
    tmp.MakeDir("c/.cache");
    ASSERT_EQ(setxattr((tmp / "c/plain").c_str(), "user.DOSATTRIB", "0x4", 3, 0), 0);
    dos->UseExtendedAttributes(false);
    uint8_t a = 0;
    // The alias of ".profile" drops the point. The leading point is what makes the file hidden.
    ASSERT_EQ(dos->GetAttr("PROFIL~1", a), kDosOk);
    EXPECT_EQ(a, kAttrHidden | kAttrArchive);
    ASSERT_EQ(dos->GetAttr("CACHE~1", a), kDosOk);
    EXPECT_EQ(a, kAttrHidden | kAttrDirectory);
    ASSERT_EQ(dos->GetAttr("plain", a), kDosOk);
    EXPECT_EQ(a, kAttrArchive);  // the stored attribute is not consulted

    // Read-only can be kept through the mode, so it is accepted even without extended attributes.
    EXPECT_EQ(dos->SetAttr("plain", kAttrReadOnly | kAttrArchive), kDosOk);
    ASSERT_EQ(dos->GetAttr("plain", a), kDosOk);
    EXPECT_EQ(a, kAttrReadOnly | kAttrArchive);
    // What cannot be kept is refused, not silently dropped.
    EXPECT_EQ(dos->SetAttr("plain", kAttrHidden | kAttrArchive), kDosAccessDenied);
    ASSERT_EQ(dos->GetAttr("plain", a), kDosOk);
    EXPECT_EQ(a, kAttrReadOnly | kAttrArchive);

    // A refused create leaves the existing file as it was.
    tmp.WriteFile("c/keep.txt", "precious");
    DosFile f;
    // The refusal comes before anything is truncated or made. The next lines check that the old
    // file keeps its contents and that no new file appears.
    EXPECT_EQ(dos->Create("keep.txt", kAttrHidden, f), kDosAccessDenied);
    EXPECT_EQ(tmp.ReadFile("c/keep.txt"), "precious");
    EXPECT_EQ(dos->Create("new.txt", kAttrHidden, f), kDosAccessDenied);
    EXPECT_FALSE(tmp.Exists("c/new.txt"));
}

TEST_F(DosFs, FindHonoursAttributeMasksOverASnapshot) {
    tmp.WriteFile("c/a.txt", "12345");
    tmp.WriteFile("c/b.dat", "");
    tmp.WriteFile("c/.hidden", "");
    tmp.MakeDir("c/sub");
    tmp.WriteFile("c/sub/inner.txt", "");
    ASSERT_EQ(dos->SetAttr("b.dat", kAttrSystem | kAttrArchive), kDosOk);

    // At a drive root: no "." and ".."; the label only with 08h.
    EXPECT_EQ(Find("*.*", 0), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(Find("*.*", kAttrDirectory), (std::vector<std::string>{"a.txt", "sub"}));
    // The hidden ".hidden" is listed under its alias.
    EXPECT_EQ(Find("*.*", kAttrHidden), (std::vector<std::string>{"HIDDEN~1", "a.txt"}));
    EXPECT_EQ(Find("*.*", kAttrSystem), (std::vector<std::string>{"a.txt", "b.dat"}));
    // A mask with every bit set, the volume bit included, gives the label, named after the drive,
    // together with every entry.
    EXPECT_EQ(Find("*.*", 0x3F), (std::vector<std::string>{"C", "HIDDEN~1", "a.txt", "b.dat", "sub"}));
    EXPECT_EQ(Find("*.*", kAttrVolume), (std::vector<std::string>{"C"}));
    // A name without wildcards finds the label only when it is the label's name.
    EXPECT_EQ(Find("A.TXT", 0x3F), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(Find("MISSING.BCL", 0x3F), (std::vector<std::string>{}));
    // The label's name matches without regard to case.
    EXPECT_EQ(Find("c", kAttrVolume), (std::vector<std::string>{"C"}));
    EXPECT_EQ(Find("*.TXT", 0x16), (std::vector<std::string>{"a.txt"}));
    // Naming a directory exactly is not enough; the search also needs the directory bit.
    EXPECT_EQ(Find("SUB", 0), (std::vector<std::string>{}));
    EXPECT_EQ(Find("SUB", kAttrDirectory), (std::vector<std::string>{"sub"}));
    // Below the root: "." and ".." for directory searches; directories report size 0.
    EXPECT_EQ(Find("SUB\\*.*", kAttrDirectory), (std::vector<std::string>{".", "..", "inner.txt"}));
    EXPECT_EQ(Find("SUB\\*.*", 0), (std::vector<std::string>{"inner.txt"}));
    // A directory other than the root has no label.
    EXPECT_EQ(Find("SUB\\*.*", kAttrVolume), (std::vector<std::string>{}));

    DosFindState st;
    // A pattern with no match gives kDosNoMoreFiles. A missing directory gives kDosPathNotFound,
    // as the next line shows.
    EXPECT_EQ(dos->FindFirst("*.zip", 0x16, st), kDosNoMoreFiles);
    EXPECT_EQ(dos->FindFirst("NOWHERE\\*.*", 0x16, st), kDosPathNotFound);
    ASSERT_EQ(dos->FindFirst("*.*", 0x16, st), kDosOk);
    tmp.WriteFile("c/late.txt", "");  // after the snapshot: not seen
    DosDirEntry e;
    std::set<std::string> names;
    while (dos->FindNext(st, e) == kDosOk) {
        names.insert(e.name);
        if (e.name == "a.txt") {
            // Five bytes, from "12345".
            EXPECT_EQ(e.size, 5u);
        }
        if (e.name == "sub") {
            EXPECT_EQ(e.size, 0u);
        }
        // hostName is the real host name. It differs from name only where name is an alias.
        EXPECT_EQ(e.hostName, e.name == "HIDDEN~1" ? ".hidden" : e.name);
    }
    EXPECT_EQ(names.count("late.txt"), 0u);
    // After the end, FindNext keeps answering kDosNoMoreFiles.
    EXPECT_EQ(dos->FindNext(st, e), kDosNoMoreFiles);
}

TEST_F(DosFs, RenameNeverReplaces) {
    tmp.WriteFile("c/a.txt", "A");
    tmp.WriteFile("c/b.txt", "B");
    tmp.WriteFile("c/Lower.txt", "L");
    EXPECT_EQ(dos->Rename("a.txt", "b.txt"), kDosAccessDenied);
    EXPECT_EQ(dos->Rename("a.txt", "B.TXT"), kDosAccessDenied);  // the same DOS name, another spelling
    EXPECT_EQ(tmp.ReadFile("c/a.txt"), "A");
    EXPECT_EQ(tmp.ReadFile("c/b.txt"), "B");
    EXPECT_EQ(dos->Rename("a.txt", "c.txt"), kDosOk);
    EXPECT_EQ(tmp.ReadFile("c/c.txt"), "A");
    // The change of case is allowed even though both spellings are the same DOS name, and
    // afterwards only the new spelling exists on the host.
    EXPECT_EQ(dos->Rename("lower.txt", "LOWER.TXT"), kDosOk);  // a change of case is allowed
    EXPECT_TRUE(tmp.Exists("c/LOWER.TXT"));
    EXPECT_FALSE(tmp.Exists("c/Lower.txt"));
    // A missing source gives kDosFileNotFound.
    EXPECT_EQ(dos->Rename("missing.txt", "x.txt"), kDosFileNotFound);
    // A move to another drive on the same file system is just a rename.
    EXPECT_EQ(dos->Rename("c.txt", "D:\\c.txt"), kDosOk);
    EXPECT_EQ(tmp.ReadFile("d/c.txt"), "A");
}

TEST(DosRename, AcrossFileSystemsGivesNotSameDevice) {
    TempDir tmp;
    struct stat a {}, b {};
    // The test needs /dev/shm to be writable and on a device other than the temporary folder's.
    if (stat("/dev/shm", &b) != 0 || stat(tmp.path().c_str(), &a) != 0 || a.st_dev == b.st_dev ||
        access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system";
    char tmpl[] = "/dev/shm/wyntest.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string other = tmpl;
    tmp.WriteFile("f.txt", "data");
    {
        Dos dos({{'C', tmp.path()}, {'E', other}}, tmp.path());
        // A move across file systems is refused rather than copied, and the file stays where it
        // was.
        EXPECT_EQ(dos.Rename("C:\\f.txt", "E:\\f.txt"), kDosNotSameDevice);
    }
    EXPECT_EQ(tmp.ReadFile("f.txt"), "data");
    rmdir(other.c_str());
}

TEST_F(DosFs, OnlyRegularFilesAreOpenedForData) {
    ASSERT_EQ(mkfifo((tmp / "c/pipe").c_str(), 0600), 0);
    tmp.MakeDir("c/dir");
    DosFile f;
    // A FIFO without a writer would block an open for reading: it must answer at once.
    EXPECT_EQ(dos->Open("pipe", DosOpenMode::Read, f), kDosAccessDenied);
    EXPECT_EQ(dos->Open("pipe", DosOpenMode::Write, f), kDosAccessDenied);
    EXPECT_EQ(dos->Create("pipe", 0, f), kDosAccessDenied);
    // Directories are refused for data as well, whether opened or created.
    EXPECT_EQ(dos->Open("dir", DosOpenMode::Read, f), kDosAccessDenied);
    EXPECT_EQ(dos->Create("dir", 0, f), kDosAccessDenied);
    // After all these refusals, the handle was never left open.
    EXPECT_FALSE(f.IsOpen());
    // Listed, though, as an empty file; and deletable.
    DosDirEntry e;
    // The FIFO is still listed as an entry with size 0 and without the directory bit.
    ASSERT_EQ(dos->GetEntry("pipe", e), kDosOk);
    EXPECT_EQ(e.size, 0u);
    EXPECT_EQ(e.attr & kAttrDirectory, 0);
    // Delete refuses directories. RemoveDir is the call for them.
    EXPECT_EQ(dos->Delete("dir"), kDosAccessDenied);
    EXPECT_EQ(dos->Delete("pipe"), kDosOk);

    // A drive rooted at / reaches /dev, whose device files are refused for reading and for writing
    // alike.
    Dos devices({{'Z', "/"}}, "/");
    EXPECT_EQ(devices.Open("Z:\\dev\\null", DosOpenMode::Read, f), kDosAccessDenied);
    EXPECT_EQ(devices.Open("Z:\\dev\\zero", DosOpenMode::Write, f), kDosAccessDenied);
}

TEST_F(DosFs, FileIoStampsAndDeletion) {
    DosFile f;
    ASSERT_EQ(dos->Create("data.bin", 0, f), kDosOk);
    std::string big(300000, 'x');
    // The bytes i*7, wrapped to char, form a varied pattern rather than one repeated byte.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    ASSERT_EQ(f.Write(big.data(), big.size()), kDosOk);
    int64_t pos = 0;
    // The new position is also given back through the pointer.
    ASSERT_EQ(f.Seek(100, DosSeek::Begin, &pos), kDosOk);
    EXPECT_EQ(pos, 100);
    // The file is cut at the current position, so 100 bytes remain.
    ASSERT_EQ(f.Truncate(), kDosOk);
    EXPECT_EQ(f.Size(), 100);
    // Each of the two packed words holds several shifted fields, so a field that moved or was lost
    // on the way would change the value read back.
    const DosStamp stamp{(30 << 9) | (7 << 5) | 4, (12 << 11) | (30 << 5) | 10};
    ASSERT_EQ(f.SetStamp(stamp), kDosOk);
    ASSERT_EQ(f.Write("more", 4), kDosOk);  // a later write does not lose the stamp
    ASSERT_EQ(f.Close(), kDosOk);
    DosStamp got;
    ASSERT_EQ(dos->GetStamp("DATA.BIN", got), kDosOk);
    EXPECT_EQ(got, stamp);
    uint64_t size = 0;
    ASSERT_EQ(dos->FileSize("data.bin", size), kDosOk);
    // 100 bytes left by the truncation plus 4 written after it.
    EXPECT_EQ(size, 104u);

    ASSERT_EQ(dos->Open("data.bin", DosOpenMode::Read, f), kDosOk);
    char buf[200];
    size_t n = 0;
    ASSERT_EQ(f.Read(buf, sizeof buf, n), kDosOk);
    EXPECT_EQ(n, 104u);  // short only at the end of the file
    // A handle opened for reading refuses writes.
    EXPECT_EQ(f.Write("x", 1), kDosAccessDenied);
    EXPECT_EQ(f.Close(), kDosOk);

    ASSERT_EQ(dos->SetAttr("data.bin", kAttrReadOnly), kDosOk);
    // A read-only file can be neither deleted nor opened for writing until the attribute is
    // cleared.
    EXPECT_EQ(dos->Delete("data.bin"), kDosAccessDenied);
    EXPECT_EQ(dos->Open("data.bin", DosOpenMode::Write, f), kDosAccessDenied);
    ASSERT_EQ(dos->SetAttr("data.bin", kAttrArchive), kDosOk);
    EXPECT_EQ(dos->Delete("data.bin"), kDosOk);
    // A second delete finds nothing.
    EXPECT_EQ(dos->Delete("data.bin"), kDosFileNotFound);

    EXPECT_EQ(dos->MakeDir("newdir"), kDosOk);
    // NEWDIR is the same DOS name as newdir, which already exists.
    EXPECT_EQ(dos->MakeDir("NEWDIR"), kDosAccessDenied);
    ASSERT_EQ(dos->ChangeDir("newdir"), kDosOk);
    // Refused even when the current directory is named by a full path.
    EXPECT_EQ(dos->RemoveDir("C:\\NEWDIR"), kDosRemoveCurrentDir);
    ASSERT_EQ(dos->ChangeDir("\\"), kDosOk);
    EXPECT_EQ(dos->RemoveDir("newdir"), kDosOk);
}

TEST_F(DosFs, RecordLocksKeepOtherProcessesOff) {
    tmp.WriteFile("c/shared.dat", std::string(100, 'a'));
    DosFile f;
    ASSERT_EQ(dos->Open("shared.dat", DosOpenMode::ReadWrite, f), kDosOk);
    ASSERT_EQ(f.Lock(0, 50), kDosOk);
    // Runs a lock attempt in a forked child that opens its own handle. The child's exit code is
    // the DOS error number, or 99 if the open fails, and the function returns -1 when the child
    // did not exit normally. _exit leaves without running the copied process's exit handlers or
    // flushing its inherited buffers.
    auto childLock = [&](uint64_t off, uint64_t len) {
        const pid_t pid = fork();
        if (pid == 0) {
            DosFile g;
            if (dos->Open("shared.dat", DosOpenMode::ReadWrite, g) != kDosOk) _exit(99);
            _exit(DosErrorNumber(g.Lock(off, len)));
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(childLock(10, 5), DosErrorNumber(kDosLockViolation));
    // Bytes 50 to 59 only touch the locked range 0 to 49 and do not overlap it, so the lock is
    // granted.
    EXPECT_EQ(childLock(50, 10), DosErrorNumber(kDosOk));
    ASSERT_EQ(f.Unlock(0, 50), kDosOk);
    // Once unlocked, the range the child was refused before is granted.
    EXPECT_EQ(childLock(10, 5), DosErrorNumber(kDosOk));
}

TEST_F(DosFs, WalkerNeverFollowsLinksIntoDirectories) {
    tmp.MakeDir("outside/secret");
    tmp.WriteFile("outside/secret/file.txt", "");
    tmp.MakeDir("c/tree/a/b");
    tmp.WriteFile("c/tree/a/b/leaf.txt", "");
    tmp.WriteFile("c/tree/top.txt", "");
    // A link inside the tree to a directory outside it.
    ASSERT_EQ(symlink((tmp / "outside").c_str(), (tmp / "c/tree/a/link").c_str()), 0);
    std::vector<std::string> visits;
    std::vector<std::string> entered;  // the directories the walk is in, to name the one it leaves
    // The last callback runs once the walk has finished a directory's contents. The two empty
    // arguments leave the other options at their defaults.
    const DosCode rc = WalkDosNames(
        *dos, "C:\\TREE",
        [&](const DosNameEntry& e) {
            // e.dir already ends in a backslash.
            const std::string path = std::string(e.dir) + std::string(e.name);
            visits.push_back(path + (e.link ? " (link)" : ""));
            // Only directories the walk enters are pushed, so each "after" call pops the one it
            // leaves. The link gets no "after" call.
            if (e.directory && !e.link) entered.push_back(path);
            return WalkStep::Continue;
        },
        {}, {}, [&](int, std::string_view) {
            visits.push_back("after " + entered.back());
            entered.pop_back();
        });
    EXPECT_EQ(rc, kDosOk);
    const std::vector<std::string> want = {
        // Each directory the walk goes into is in capitals in the paths below it.
        "C:\\TREE\\a",         "C:\\TREE\\A\\b",      "C:\\TREE\\A\\B\\leaf.txt", "after C:\\TREE\\A\\b",
        "C:\\TREE\\A\\link (link)", "after C:\\TREE\\a", "C:\\TREE\\top.txt"};
    EXPECT_EQ(visits, want);
    // Deleting the link removes the link only.
    EXPECT_EQ(dos->Delete("C:\\TREE\\A\\LINK"), kDosOk);
    EXPECT_TRUE(tmp.Exists("outside/secret/file.txt"));

    // Stop ends the walk at once; SkipDir does not enter.
    visits.clear();
    // SkipDir is returned for every directory, so only the top level is visited.
    IgnoreError(WalkDosNames(*dos, "C:\\TREE", [&](const DosNameEntry& e) {
        visits.push_back(std::string(e.dir) + std::string(e.name));
        return e.directory ? WalkStep::SkipDir : WalkStep::Continue;
    }));  // the visits are what is checked
    EXPECT_EQ(visits, (std::vector<std::string>{"C:\\TREE\\a", "C:\\TREE\\top.txt"}));
}

TEST(DosWalk, DoesNotCrossIntoAnotherFileSystem) {
    struct stat root {}, proc {};
    if (stat("/", &root) != 0 || stat("/proc", &proc) != 0 || root.st_dev == proc.st_dev)
        GTEST_SKIP() << "no mount point to test with";
    Dos dos({{'Z', "/"}}, "/");
    bool sawProc = false, enteredProc = false;
    IgnoreError(WalkDosNames(dos, "Z:\\", [&](const DosNameEntry& e) {
        // Depth 0 is the top level of the walk.
        if (e.depth == 0 && e.hostName == "proc") sawProc = true;
        if (e.dir.starts_with("Z:\\PROC\\")) enteredProc = true;
        // Only the top level is needed here.
        return e.depth == 0 && e.hostName == "proc" ? WalkStep::Continue : WalkStep::SkipDir;
    }));  // the visits are what is checked
    EXPECT_TRUE(sawProc);
    EXPECT_FALSE(enteredProc);
    // The listing the walk reads marks it as the mount point it is.
    std::vector<DosDirEntry> top;
    // Lists the host directory directly, marking each entry that sits on another file system.
    ASSERT_EQ(ListDosNames("/", top), kDosOk);
    const auto listed = std::find_if(top.begin(), top.end(), [](const DosDirEntry& e) { return e.hostName == "proc"; });
    ASSERT_NE(listed, top.end());
    EXPECT_TRUE(listed->mountPoint);
}

// Sets a host entry's modification time an hour (or more) back: a directory that has not
// changed lately, whose names the DOS layer keeps between look-ups.
void AgeEntry(const std::string& hostPath, int hoursBack = 1) {
    // UTIME_OMIT leaves the access time as it is. Only the modification time is moved back.
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec -= 3600 * hoursBack;
    ASSERT_EQ(utimensat(AT_FDCWD, hostPath.c_str(), times, 0), 0);
}

TEST_F(DosFs, ChangesByOtherProcessesAreSeenByTheNextLookup) {
    tmp.MakeDir("c/work");
    tmp.WriteFile("c/work/first long name.txt", "1");
    tmp.WriteFile("c/work/keep.txt", "k");
    AgeEntry(tmp / "c/work");
    DosDirEntry e;
    // Both names are looked up while the directory is old, so the DOS layer keeps them.
    ASSERT_EQ(dos->GetEntry("WORK\\FIRSTL~1.TXT", e), kDosOk);
    ASSERT_EQ(dos->GetEntry("WORK\\KEEP.TXT", e), kDosOk);

    // A plain rename(2), the directory's time then put back where it was: only the
    // change time tells, and it is enough.
    struct stat before {};
    ASSERT_EQ(stat((tmp / "c/work").c_str(), &before), 0);
    ASSERT_EQ(rename((tmp / "c/work/first long name.txt").c_str(), (tmp / "c/work/second long name.txt").c_str()), 0);
    // The modification time is put back after the rename, but the change time still moves, and the
    // next lookup sees the new name.
    const struct timespec restore[2] = {{0, UTIME_OMIT}, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, (tmp / "c/work").c_str(), restore, 0), 0);
    EXPECT_EQ(dos->GetEntry("WORK\\FIRSTL~1.TXT", e), kDosFileNotFound);
    ASSERT_EQ(dos->GetEntry("WORK\\SECOND~1.TXT", e), kDosOk);
    EXPECT_EQ(e.hostName, "second long name.txt");

    // Created and removed by another process.
    AgeEntry(tmp / "c/work", 2);
    ASSERT_EQ(dos->GetEntry("WORK\\KEEP.TXT", e), kDosOk);
    tmp.WriteFile("c/work/other.txt", "o");
    ASSERT_EQ(unlink((tmp / "c/work/keep.txt").c_str()), 0);
    EXPECT_EQ(dos->GetEntry("WORK\\OTHER.TXT", e), kDosOk);
    EXPECT_EQ(dos->GetEntry("WORK\\KEEP.TXT", e), kDosFileNotFound);
    // The search shows the same outside changes as the lookups do.
    EXPECT_EQ(Find("WORK\\*.*", 0), (std::vector<std::string>{"other.txt", "SECOND~1.TXT"}));

    // The directory itself replaced by another of the same name.
    AgeEntry(tmp / "c/work", 3);
    ASSERT_EQ(dos->GetEntry("WORK\\OTHER.TXT", e), kDosOk);
    // The old directory is moved away and a new one made under its name. Names from the old one
    // must not be found.
    ASSERT_EQ(rename((tmp / "c/work").c_str(), (tmp / "c/old").c_str()), 0);
    tmp.MakeDir("c/work");
    tmp.WriteFile("c/work/fresh.txt", "f");
    EXPECT_EQ(dos->GetEntry("WORK\\OTHER.TXT", e), kDosFileNotFound);
    EXPECT_EQ(dos->GetEntry("WORK\\FRESH.TXT", e), kDosOk);
}

TEST_F(DosFs, ChangesMadeThroughTheDosLayerAreSeenAtOnce) {
    tmp.MakeDir("c/work");
    tmp.WriteFile("c/work/a long name.txt", "a");
    AgeEntry(tmp / "c/work");
    DosDirEntry e;
    ASSERT_EQ(dos->GetEntry("WORK\\ALONGN~1.TXT", e), kDosOk);

    DosFile f;
    // Each change made through the Dos is seen by the next lookup, although the directory was aged
    // first.
    ASSERT_EQ(dos->CreateNew("WORK\\NEW.TXT", 0, f), kDosOk);
    EXPECT_EQ(f.Close(), kDosOk);
    EXPECT_EQ(dos->GetEntry("WORK\\NEW.TXT", e), kDosOk);
    ASSERT_EQ(dos->Rename("WORK\\NEW.TXT", "WORK\\RENAMED.TXT"), kDosOk);
    EXPECT_EQ(dos->GetEntry("WORK\\NEW.TXT", e), kDosFileNotFound);
    EXPECT_EQ(dos->GetEntry("WORK\\RENAMED.TXT", e), kDosOk);
    ASSERT_EQ(dos->MakeDir("WORK\\SUB"), kDosOk);
    EXPECT_EQ(Find("WORK\\*.*", kAttrDirectory),
              (std::vector<std::string>{".", "..", "RENAMED.TXT", "SUB", "ALONGN~1.TXT"}));
    ASSERT_EQ(dos->Rename("WORK\\SUB", "WORK\\MOVED"), kDosOk);
    ASSERT_EQ(dos->CreateNew("WORK\\MOVED\\IN.TXT", 0, f), kDosOk);
    EXPECT_EQ(f.Close(), kDosOk);
    // The old directory name no longer resolves after the rename.
    EXPECT_EQ(dos->GetEntry("WORK\\SUB\\IN.TXT", e), kDosPathNotFound);
    ASSERT_EQ(dos->Delete("WORK\\MOVED\\IN.TXT"), kDosOk);
    ASSERT_EQ(dos->RemoveDir("WORK\\MOVED"), kDosOk);
    ASSERT_EQ(dos->Delete("WORK\\ALONGN~1.TXT"), kDosOk);
    EXPECT_EQ(Find("WORK\\*.*", kAttrDirectory), (std::vector<std::string>{".", "..", "RENAMED.TXT"}));
}

TEST_F(DosFs, FindReadsEachEntryWhenItComesToIt) {
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) tmp.WriteFile(std::string("c/") + n, n);
    DosFindState st;
    ASSERT_EQ(dos->FindFirst("*.TXT", 0, st), kDosOk);
    DosDirEntry e;
    ASSERT_EQ(dos->FindNext(st, e), kDosOk);
    EXPECT_EQ(e.name, "a.txt");
    // Gone before the walk reached it: left out rather than reported with stale figures.
    ASSERT_EQ(unlink((tmp / "c/b.txt").c_str()), 0);
    // The file is rewritten with six bytes after FindFirst. Its size is read when FindNext reaches
    // it, so the new size is reported.
    tmp.WriteFile("c/c.txt", "longer");
    ASSERT_EQ(dos->FindNext(st, e), kDosOk);
    EXPECT_EQ(e.name, "c.txt");
    EXPECT_EQ(e.size, 6u);
    EXPECT_EQ(dos->FindNext(st, e), kDosNoMoreFiles);
    // Nothing but hidden entries: find first says so.
    tmp.MakeDir("c/quiet");
    tmp.WriteFile("c/quiet/.one", "");
    // With mask 0, a directory holding only a hidden file answers kDosNoMoreFiles at once.
    EXPECT_EQ(dos->FindFirst("QUIET\\*.*", 0, st), kDosNoMoreFiles);
}

}  // namespace
}  // namespace wyn
