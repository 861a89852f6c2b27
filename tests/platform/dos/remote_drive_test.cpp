// Remote drives in the drive map and in Dos: what an address may be, and that a
// remote drive's files are reached only through its mounter, never through the
// empty folder it will sit on.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/drive_map.h"
#include "platform/dos/drive_mounter.h"
#include "platform/dos/remote_address.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// One row per address text: whether it parses and, if it does, the parts expected back and the
// source string for sshfs. A port that is not written expects 0, and an explicit ":0" is refused.
struct AddressCase {
    const char* text;
    bool valid;
    const char* user;
    const char* host;
    int port;
    const char* path;
    const char* sshfsSource;
};

TEST(RemoteAddress, ParsesWhatSshTakesAndRefusesWhatCouldBecomeAnOption) {
    // The rows cover several rules. The scheme matches in any letter case. "/~/docs/" becomes the
    // relative "docs", with the trailing slash dropped. An IPv6 host loses its brackets in host
    // but keeps them in the sshfs source. A user or host beginning with '-', a space, a newline,
    // "$(", a bad port or a missing host makes the whole text invalid.
    const AddressCase cases[] = {
        {"ssh://ann@nas/srv/share", true, "ann", "nas", 0, "/srv/share", "ann@nas:/srv/share"},
        {"sftp://nas.example.org:2222/", true, "", "nas.example.org", 2222, "/", "nas.example.org:/"},
        {"SSH://build-01", true, "", "build-01", 0, "", "build-01:"},
        {"ssh://ann@nas/~/docs/", true, "ann", "nas", 0, "docs", "ann@nas:docs"},
        {"ssh://ann@nas/~", true, "ann", "nas", 0, "", "ann@nas:"},
        {"ssh://[::1]:22/tmp", true, "", "::1", 22, "/tmp", "[::1]:/tmp"},
        {"ssh://a b@nas/x", false, "", "", 0, "", ""},
        {"ssh://-oProxyCommand=touch@nas/x", false, "", "", 0, "", ""},
        {"ssh://-oProxyCommand=x/y", false, "", "", 0, "", ""},
        {"ssh://nas:0/x", false, "", "", 0, "", ""},
        {"ssh://nas:65536/x", false, "", "", 0, "", ""},
        {"ssh://nas:/x", false, "", "", 0, "", ""},
        {"ssh://nas:22a/x", false, "", "", 0, "", ""},
        {"ssh:///x", false, "", "", 0, "", ""},
        {"ssh://nas/a\nb", false, "", "", 0, "", ""},
        {"ssh://na$(id)s/x", false, "", "", 0, "", ""},
        {"http://nas/x", false, "", "", 0, "", ""},
        {"/home/ann", false, "", "", 0, "", ""},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<RemoteAddress> a = ParseRemoteAddress(c.text);
        // ASSERT ends the test on a mismatch, so a wrongly refused address never reaches the part
        // checks; refused rows skip them at the next line.
        ASSERT_EQ(a.has_value(), c.valid);
        if (!a) continue;
        EXPECT_EQ(a->user, c.user);
        EXPECT_EQ(a->host, c.host);
        EXPECT_EQ(a->port, c.port);
        EXPECT_EQ(a->path, c.path);
        EXPECT_EQ(a->SshfsSource(), c.sshfsSource);
        // The canonical form names the same place again.
        const std::optional<RemoteAddress> again = ParseRemoteAddress(a->Canonical());
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->Canonical(), a->Canonical());
        EXPECT_EQ(again->SshfsSource(), a->SshfsSource());
    }
}

TEST(RemoteAddress, TheDriveMapTakesRemoteEntriesBesideLocalOnes) {
    const std::vector<Dos::Drive> drives =
        DriveMap::Parse("C=/home/ann;r=ssh://ann@nas/srv;S:=sftp://box:2200/~;T=ssh://-x/y;Z=/");
    ASSERT_EQ(drives.size(), 4u);
    EXPECT_EQ(drives[1].letter, 'R');
    // A remote drive has no host folder until mounted. Its address is kept as written, with "~"
    // still present in S's.
    EXPECT_EQ(drives[1].hostRoot, "");
    EXPECT_EQ(drives[1].remote, "ssh://ann@nas/srv");
    EXPECT_EQ(drives[2].letter, 'S');
    EXPECT_EQ(drives[2].remote, "sftp://box:2200/~");
    EXPECT_EQ(drives[3].letter, 'Z');
}

// A mounter that "mounts" on a local folder, counting its calls.
class FolderMounter final : public DriveMounter {
public:
    explicit FolderMounter(std::string folder) : folder_(std::move(folder)) {}
    // Each call is counted and recorded before fail is checked, so a failed mount still shows in
    // calls. On success the fixed folder is handed back through hostRoot.
    DosCode Mount(char letter, const RemoteAddress& address, std::string& hostRoot) override {
        ++calls;
        lastLetter = letter;
        lastHost = address.host;
        if (fail) return kDosNotReady;
        hostRoot = folder_;
        return kDosOk;
    }
    // Public so the test can read the counters and flip fail between Dos calls.
    int calls = 0;
    bool fail = false;
    char lastLetter = 0;
    std::string lastHost;

private:
    std::string folder_;
};

TEST(RemoteDrive, IsMountedOnFirstUseAndNeverTouchedBeforehand) {
    test::TempDir tmp;
    tmp.MakeDir("c");
    tmp.MakeDir("remote");
    tmp.WriteFile("remote/there.txt", "far away");
    // R is given an empty host root and an ssh address; the current folder lies on C.
    Dos dos({{'C', tmp / "c"}, {'R', "", "ssh://ann@nas/srv"}}, tmp / "c");
    EXPECT_EQ(dos.Drives(), (std::vector<char>{'C', 'R'}));
    ASSERT_TRUE(dos.DriveAddress('R').has_value());
    // Display gives user@host without the path. The label "SRV" comes back from the address path
    // without any mount, since no mounter is set yet.
    EXPECT_EQ(dos.DriveAddress('R')->Display(), "ann@nas");
    EXPECT_FALSE(dos.DriveAddress('C').has_value());
    std::string label;
    ASSERT_EQ(dos.VolumeLabel('R', label), kDosOk);
    EXPECT_EQ(label, "SRV");

    // Without a mounter the drive is never ready, and nothing is made anywhere.
    DosFile f;
    // With no mounter, the folder that will later back R is not reachable as any DOS path.
    EXPECT_EQ(dos.Create("R:\\NEW.TXT", 0, f), kDosNotReady);
    EXPECT_FALSE(dos.DriveReady('R'));
    EXPECT_EQ(dos.DriveRoot('R'), "");
    EXPECT_EQ(dos.DosPathOf(tmp / "remote/there.txt"), std::nullopt);

    FolderMounter mounter(tmp / "remote");
    mounter.fail = true;
    dos.SetDriveMounter(&mounter);
    DosDirEntry e;
    // With fail set, this first look-up calls Mount once and passes on kDosNotReady.
    EXPECT_EQ(dos.GetEntry("R:\\THERE.TXT", e), kDosNotReady);
    // A failed mount is not asked again by every look-up (each would ask for a
    // password); picking the drive asks again.
    EXPECT_EQ(dos.GetEntry("R:\\THERE.TXT", e), kDosNotReady);
    EXPECT_EQ(mounter.calls, 1);
    mounter.fail = false;
    // DriveReady asks the mounter again even after a failure. It now succeeds, so calls reaches 2
    // with the letter and host taken from the address.
    EXPECT_TRUE(dos.DriveReady('R'));
    EXPECT_EQ(mounter.calls, 2);
    EXPECT_EQ(mounter.lastLetter, 'R');
    EXPECT_EQ(mounter.lastHost, "nas");

    // there.txt holds "far away", 8 bytes, found by the upper-case DOS name in the mounted folder.
    ASSERT_EQ(dos.GetEntry("R:\\THERE.TXT", e), kDosOk);
    EXPECT_EQ(e.size, 8u);
    ASSERT_EQ(dos.Create("R:\\NEW.TXT", 0, f), kDosOk);
    ASSERT_EQ(f.Write("x", 1), kDosOk);
    ASSERT_EQ(f.Close(), kDosOk);
    EXPECT_EQ(tmp.ReadFile("remote/NEW.TXT"), "x");
    // Once mounted, the host file maps back to R: and keeps its lower-case host name.
    EXPECT_EQ(dos.DosPathOf(tmp / "remote/there.txt"), std::optional<std::string>("R:\\there.txt"));
    EXPECT_EQ(mounter.calls, 2);  // mounted once
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
