/*
 * Tests the wynarc adapter, which takes command lines written for the DOS archivers PKZIP,
 * PKUNZIP, PKPAK and PKUNPAK and turns them into calls to the host's zip, unzip and arc. The pure
 * tests get an archiver kind from DosArchiverNamed and hand it, the DOS-style arguments and a
 * working directory to PlanArchiverCall. They then check the AdapterPlan it returns: either an
 * error text, or a run with tool, arguments, working directory, staged short-name links and files
 * to remove afterwards. The WynArcTools tests run the built binary through a shell in a temporary
 * folder against the installed tools, and skip when those are absent.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "tools/wynarc/arc_adapter.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using Args = std::vector<std::string>;

// A name is matched on its last path component, ignoring case and an optional .exe. Anything else
// gives None, including the empty string and near names such as pkzip2.
TEST(WynArc, ArchiverNames) {
    EXPECT_EQ(DosArchiverNamed("pkzip"), DosArchiver::PkZip);
    EXPECT_EQ(DosArchiverNamed("/usr/libexec/wyn/PKZIP.EXE"), DosArchiver::PkZip);
    EXPECT_EQ(DosArchiverNamed("PkUnZip"), DosArchiver::PkUnzip);
    EXPECT_EQ(DosArchiverNamed("pkpak.exe"), DosArchiver::PkPak);
    EXPECT_EQ(DosArchiverNamed("PKUNPAK"), DosArchiver::PkUnpak);
    for (const char* other : {"wynarc", "zip", "pkzip2", "arj", ""}) EXPECT_EQ(DosArchiverNamed(other), DosArchiver::None);
}

TEST(WynArc, OptionsBecomeTheToolsOwn) {
    test::TempDir t;
    t.MakeDir("out");
    // The list file has CRLF endings and a blank last line. The cases show the CR and the blank
    // line dropped, and "-x" taken as a file name rather than an option.
    t.WriteFile("list", "-x\r\nwith space.txt\r\n\r\n");
    const std::string d = t.path();
    struct Case {
        DosArchiver a;
        Args args;
        std::string tool;
        Args want;
    };
    // Read from the rows: every zip call starts with -nw, the archive is made absolute against d,
    // and "--" ends the options so a listed "-x" stays a file. Without -P, pkzip adds -j. -ex, -en
    // and -es become -9, -6 and -1. A bare "a" becomes a.zip for zip and a.arc for arc. pkzip -v
    // goes to unzip -v. For unzip, wildcard characters in member names are bracketed so they match
    // literally ("a*b?[c]" becomes "a[*]b[?][[]c]"), and pkunzip -d drops the -j.
    const Case cases[] = {
        {DosArchiver::PkZip, {"new.zip", "@list"}, "zip", {"-nw", "-j", d + "/new.zip", "--", "-x", "with space.txt"}},
        {DosArchiver::PkZip, {"-P", "-m", "-ex", "a", "f"}, "zip", {"-nw", "-m", "-9", d + "/a.zip", "--", "f"}},
        {DosArchiver::PkZip, {"-r", "-P", "-es", "a.zip", "f"}, "zip", {"-nw", "-r", "-1", d + "/a.zip", "--", "f"}},
        {DosArchiver::PkZip, {"-en", "a.zip", "f"}, "zip", {"-nw", "-j", "-6", d + "/a.zip", "--", "f"}},
        {DosArchiver::PkZip, {"-d", "a.zip", "@list"}, "zip", {"-nw", "-d", d + "/a.zip", "--", "-x", "with space.txt"}},
        {DosArchiver::PkZip, {"-v", "a.zip"}, "unzip", {"-v", d + "/a.zip"}},
        {DosArchiver::PkUnzip, {"a.zip", "out/", "@list"}, "unzip",
         {"-C", "-j", "-d", d + "/out", d + "/a.zip", "[-]x", "with space.txt"}},
        {DosArchiver::PkUnzip, {"-d", "-o", "a.zip", "out", "a*b?[c]"}, "unzip",
         {"-C", "-o", "-d", d + "/out", d + "/a.zip", "a[*]b[?][[]c]"}},
        {DosArchiver::PkUnzip, {"a.zip"}, "unzip", {"-C", "-j", d + "/a.zip"}},
        {DosArchiver::PkPak, {"a.arc", "NOTE.TXT"}, "arc", {"a", d + "/a.arc", d + "/NOTE.TXT"}},
        {DosArchiver::PkPak, {"-m", "a", "NOTE.TXT"}, "arc", {"m", d + "/a.arc", d + "/NOTE.TXT"}},
        {DosArchiver::PkPak, {"-d", "a.arc", "@list"}, "arc", {"d", d + "/a.arc", "-x", "with space.txt"}},
        {DosArchiver::PkUnpak, {"a.arc", "out\\", "NOTE.TXT"}, "arc", {"x", d + "/a.arc", "NOTE.TXT"}},
    };
    for (const Case& c : cases) {
        const AdapterPlan plan = PlanArchiverCall(c.a, c.args, d);
        // Several rows share their first and last arguments, but the pair still tells a failing
        // row apart in the trace.
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        EXPECT_EQ(plan.error, "");
        EXPECT_EQ(plan.run.tool, c.tool);
        EXPECT_EQ(plan.run.args, c.want);
    }
    // arc extracts where it runs: in the destination.
    EXPECT_EQ(PlanArchiverCall(DosArchiver::PkUnpak, {"a.arc", "out/"}, d).run.cwd, d + "/out");
    // A name arc would not take goes in through a link of a short name; a move then
    // adds and removes the files itself.
    const AdapterPlan staged = PlanArchiverCall(DosArchiver::PkPak, {"-m", "a.arc", "verylongname.text", "OK.TXT"}, d);
    // Only verylongname.text fails FitsArcName, so exactly one link is staged. Its short name
    // takes the first six letters, upper-cased, then ~1 and the extension cut to three. The move
    // is planned as an add ("a"), and both originals, including OK.TXT, are listed for removal
    // afterwards.
    ASSERT_EQ(staged.run.staged.size(), 1u);
    EXPECT_EQ(staged.run.staged[0].shortName, "VERYLO~1.TEX");
    EXPECT_EQ(staged.run.args[0], "a");
    EXPECT_EQ(staged.run.removeAfter, (Args{d + "/verylongname.text", d + "/OK.TXT"}));
}

// Each failing call yields only an error text, prefixed with the lower-case archiver name. The
// list file is named without its "@", and a destination is reported as an absolute path.
TEST(WynArc, CallsThatCannotBeMadeSaySo) {
    test::TempDir t;
    t.WriteFile("plain", "x");
    struct Case {
        DosArchiver a;
        Args args;
        std::string error;
    };
    const Case cases[] = {
        {DosArchiver::PkZip, {"-q", "a.zip", "f"}, "pkzip: option -q is not supported"},
        {DosArchiver::PkZip, {"-ez", "a.zip", "f"}, "pkzip: option -ez is not supported"},
        {DosArchiver::PkZip, {"a.zip"}, "pkzip: no files named"},
        {DosArchiver::PkZip, {"-m"}, "pkzip: no archive named"},
        {DosArchiver::PkUnzip, {"-m", "a.zip"}, "pkunzip: option -m is not supported"},
        {DosArchiver::PkZip, {"a.zip", "@missing"}, "pkzip: cannot read the list file missing"},
        {DosArchiver::PkUnpak, {"a.arc", "nodir/"}, "pkunpak: the destination " + t.path() + "/nodir is not a directory"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlanArchiverCall(c.a, c.args, t.path()).error, c.error);
}

// From the cases, a name fits when its base has at most eight characters and it has at most one
// dot, no leading dot, no space and an extension of at most three. Lower case ("readme") still
// fits. ArcShortName drops blanks and a leading dot, upper-cases, and cuts the base so that "~n"
// fits in eight characters. For example, ("x.html", 12) gives X~12.HTM with the extension cut to
// HTM.
TEST(WynArc, ShortNamesForArc) {
    EXPECT_TRUE(FitsArcName("NOTE.TXT"));
    EXPECT_TRUE(FitsArcName("-x"));
    EXPECT_TRUE(FitsArcName("readme"));
    for (const char* n : {"verylongname.text", "with space.txt", "a.b.c", ".profile", "ninechars", "x.html"})
        EXPECT_FALSE(FitsArcName(n)) << n;
    EXPECT_EQ(ArcShortName("with space.txt", 1), "WITHSP~1.TXT");
    EXPECT_EQ(ArcShortName(".profile", 2), "PROFIL~2");
    EXPECT_EQ(ArcShortName("x.html", 12), "X~12.HTM");
}

// What a shell command writes (both streams); its exit code in *rc.
std::string Output(const std::string& command, int* rc = nullptr) {
    std::string out;
    // Callers add 2>&1 themselves; popen only reads the command's standard output.
    FILE* p = popen(command.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    // A child ended by a signal reports -1 rather than an exit code.
    if (rc) *rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// The built adapter against the real tools, in a folder of its own.
struct AdapterRun {
    // The tmp folder must exist before any Run, since Run points TMPDIR at it.
    AdapterRun() { t.MakeDir("tmp"); }
    test::TempDir t;
    // A non-empty path replaces PATH entirely, which is how a test hides the tools. Standard input
    // is /dev/null, so no tool prompt can wait for input.
    std::string Run(const std::string& call, int* rc = nullptr, const std::string& path = "") const {
        // Its own TMPDIR, so the links made for arc can be seen to go.
        const std::string env = "TMPDIR='" + t.path() + "/tmp' " + (path.empty() ? "" : "PATH='" + path + "' ");
        return Output("cd '" + t.path() + "' && " + env + "'" + TestBinaryDir() + "/wynarc' " + call + " </dev/null 2>&1",
                      rc);
    }
    std::string Shell(const std::string& command) const { return Output("cd '" + t.path() + "' && (" + command + ") 2>&1"); }
};

// Uses the shell's "command -v"; a zero exit means the tool is on PATH.
bool HasTool(const char* tool) { return std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) == 0; }

TEST(WynArcTools, ZipCreateExtractDeleteAndMove) {
    if (!HasTool("zip") || !HasTool("unzip")) GTEST_SKIP() << "zip/unzip not installed";
    AdapterRun a;
    a.t.WriteFile("-x", "dash\n");
    a.t.WriteFile("with space.txt", "blank\n");
    // A name with shell substitution in it must reach zip as a literal name. No file named PWNED
    // may appear anywhere in this test.
    a.t.WriteFile("$(touch PWNED).txt", "dollar\n");
    a.t.WriteFile("list", "-x\nwith space.txt\n$(touch PWNED).txt\n");
    int rc = -1;
    a.Run("pkzip new.zip @list", &rc);
    EXPECT_EQ(rc, 0);
    const std::string listing = a.Shell("unzip -Z1 new.zip");
    // zip stores the members in the order of the list, names unchanged.
    EXPECT_EQ(listing, "-x\nwith space.txt\n$(touch PWNED).txt\n");
    a.t.MakeDir("out dir");
    a.t.WriteFile("two", "-x\r\nwith space.txt\r\n");
    // The destination has a blank and the list has CRLF endings; only the two listed members may
    // come out.
    a.Run("pkunzip new.zip 'out dir/' @two", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(a.t.ReadFile("out dir/-x"), "dash\n");
    EXPECT_EQ(a.t.ReadFile("out dir/with space.txt"), "blank\n");
    EXPECT_FALSE(a.t.Exists("out dir/$(touch PWNED).txt"));
    a.t.WriteFile("one", "-x\n");
    a.Run("pkzip -d new.zip @one", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(a.Shell("unzip -Z1 new.zip"), "with space.txt\n$(touch PWNED).txt\n");
    // A move removes the files once they are in.
    a.Run("pkzip -m moved.zip -x", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(a.t.Exists("-x"));
    EXPECT_EQ(a.Shell("unzip -Z1 moved.zip"), "-x\n");
    // A member that is not there: the tool's failure is the adapter's.
    a.Run("pkunzip new.zip 'out dir' nosuch.txt", &rc);
    EXPECT_NE(rc, 0);
    EXPECT_FALSE(a.t.Exists("PWNED"));
}

// Only unzip's warning code 1 becomes 0; zip's and arc's 1, and every other code, pass through
// unchanged.
TEST(WynArc, OnlyUnzipsWarningsCountAsSuccess) {
    struct Case {
        const char* tool;
        int toolCode, adapterCode;
    };
    const Case cases[] = {
        {"unzip", 0, 0}, {"unzip", 1, 0}, {"unzip", 2, 2}, {"unzip", 11, 11},
        {"zip", 1, 1},   {"zip", 12, 12}, {"arc", 1, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(AdapterExitCode(c.tool, c.toolCode), c.adapterCode) << c.tool << " " << c.toolCode;
}

// A self-extracting archive is a program with a ZIP after it: unzip warns about the
// bytes before the archive, extracts everything and ends with 1.
TEST(WynArcTools, ASelfExtractingZipExtractsWithItsWarningShown) {
    if (!HasTool("zip") || !HasTool("unzip")) GTEST_SKIP() << "zip/unzip not installed";
    AdapterRun a;
    a.t.WriteFile("inside.txt", "payload\n");
    // Prepends arbitrary bytes to a plain zip, so unzip has to skip a prefix before the archive.
    a.Shell("zip -q plain.zip inside.txt && (printf 'MZ stub of a program'; cat plain.zip) > sfx.exe && rm inside.txt");
    a.t.MakeDir("out");
    int rc = -1;
    const std::string shown = a.Run("pkunzip sfx.exe out/", &rc);
    // unzip itself ends with 1 here; the adapter maps it to 0.
    EXPECT_EQ(rc, 0) << shown;
    // The warning text is still passed through to the output.
    EXPECT_NE(shown.find("extra bytes"), std::string::npos) << shown;
    EXPECT_EQ(a.t.ReadFile("out/inside.txt"), "payload\n");
}

TEST(WynArcTools, ArcCreateExtractDeleteAndMove) {
    if (!HasTool("arc")) GTEST_SKIP() << "arc not installed";
    AdapterRun a;
    a.t.WriteFile("NOTE.TXT", "note\r\n");
    a.t.WriteFile("-x", "dash\n");
    a.t.WriteFile("verylongname.text", "long\n");
    a.t.WriteFile("list", "NOTE.TXT\n-x\nverylongname.text\n");
    int rc = -1;
    a.Run("pkpak new.arc @list", &rc);
    EXPECT_EQ(rc, 0);
    const std::string listing = a.Shell("arc l new.arc");
    // The long name goes in under its staged short name, VERYLO~1.TEX.
    for (const char* n : {"NOTE.TXT", "-x", "VERYLO~1.TEX"}) EXPECT_NE(listing.find(n), std::string::npos) << listing;
    a.t.MakeDir("out");
    a.t.WriteFile("two", "NOTE.TXT\r\nVERYLO~1.TEX\r\n");
    a.Run("pkunpak new.arc out/ @two", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(a.t.ReadFile("out/NOTE.TXT"), "note\r\n");
    EXPECT_EQ(a.t.ReadFile("out/VERYLO~1.TEX"), "long\n");
    a.Run("pkpak -d new.arc -x", &rc);
    EXPECT_EQ(rc, 0);
    // The trailing blank keeps the check from matching "-x" inside another listed name.
    EXPECT_EQ(a.Shell("arc l new.arc").find("-x "), std::string::npos);
    // A move through short names removes the files itself, and only after arc succeeded.
    a.t.WriteFile("another long name.txt", "moved\n");
    // "moved" has no extension, so the archive becomes moved.arc.
    a.Run("pkpak -m moved 'another long name.txt'", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(a.t.Exists("another long name.txt"));
    EXPECT_NE(a.Shell("arc l moved.arc").find("ANOTHE~1.TXT"), std::string::npos);
    // An empty tmp folder shows that the staging links were removed.
    EXPECT_EQ(a.Shell("ls -A tmp"), "");
}

TEST(WynArcTools, AMissingToolIsNamedWithItsPackage) {
    AdapterRun a;
    a.t.WriteFile("f", "f");
    a.t.MakeDir("empty");
    struct Case {
        std::string call, line;
    };
    const Case cases[] = {
        {"pkzip a.zip f", "zip is not installed (Debian package zip)\n"},
        {"pkunzip a.zip", "unzip is not installed (Debian package unzip)\n"},
        {"pkpak a.arc f", "arc is not installed (Debian package arc)\n"},
        {"pkunpak a.arc", "arc is not installed (Debian package arc)\n"},
    };
    for (const Case& c : cases) {
        int rc = 0;
        // PATH holds only an empty folder, so no tool is found. The message names the tool, the
        // exit is non-zero, and nothing is created or removed.
        EXPECT_EQ(a.Run(c.call, &rc, a.t / "empty"), c.line);
        EXPECT_NE(rc, 0);
    }
    EXPECT_TRUE(a.t.Exists("f"));
    EXPECT_FALSE(a.t.Exists("a.zip"));
}

}  // namespace
}  // namespace wyn
