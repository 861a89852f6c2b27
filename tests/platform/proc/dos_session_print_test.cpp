// The launcher's session file, print destinations, the pty child runner and its text filter.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos/dos.h"
#include "platform/environment.h"
#include "platform/dos/print_dest.h"
#include "platform/proc/pty_runner.h"
#include "platform/proc/session_file.h"
#include "platform/term/terminal_text.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::TempDir;

// ParseSessionParameter accepts only "ds:$" followed by exactly four upper-case hex digits. A
// lower-case digit, an upper-case prefix, three or five digits, a missing '$', a non-hex digit and
// the empty string all give nullopt. SessionParameter goes the other way and pads to four digits,
// so 0x00FE becomes "ds:$00FE".
TEST(SessionFile, ParameterNamesAParagraph) {
    EXPECT_EQ(ParseSessionParameter("ds:$1A2B"), 0x1A2B);
    EXPECT_EQ(ParseSessionParameter("ds:$0000"), 0);
    for (const char* bad : {"ds:$1a2b", "DS:$1A2B", "ds:$1A2", "ds:$1A2B3", "ds:1A2B", "ds:$12G4", ""})
        EXPECT_EQ(ParseSessionParameter(bad), std::nullopt) << bad;
    EXPECT_EQ(SessionParameter(0x00FE), "ds:$00FE");
}

// Two SessionFile objects on the same paragraph share bytes only through the file. A change made
// in a.Data() reaches b only after a.Store() and then b.Load(), which is the order the checks
// below follow.
TEST(SessionFile, IsAPrivateSharedRecord) {
    TempDir tmp;
    Environment env({"XDG_RUNTIME_DIR=" + tmp.path()});
    SessionFile a;
    ASSERT_EQ(SessionFile::CreateFresh(env, a), kDosOk);
    ASSERT_TRUE(a.IsOpen());
    EXPECT_EQ(a.Directory(), tmp / "wyn");
    struct stat st {};
    ASSERT_EQ(stat(a.Directory().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(a.FileName().c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 3423);
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(a.Data()[0], 0);

    // A second opener (the launcher, or the next run) sees what the first stored.
    SessionFile b;
    // Opening with false attaches to a record that already exists, found by its paragraph number.
    // Opening with true demands a new one, so the same paragraph then gives kDosFileExists, and a
    // number with no file gives kDosFileNotFound.
    ASSERT_EQ(SessionFile::Open(env, a.Paragraph(), false, b), kDosOk);
    a.Data()[0] = 'W';
    // Index 3422 is the last byte of the 3423-byte record, so the round trip is checked at both
    // ends of the record.
    a.Data()[3422] = 0x5A;
    ASSERT_EQ(a.Store(), kDosOk);
    ASSERT_EQ(b.Load(), kDosOk);
    EXPECT_EQ(b.Data()[0], 'W');
    EXPECT_EQ(b.Data()[3422], 0x5A);
    EXPECT_EQ(SessionFile::Open(env, a.Paragraph(), true, b), kDosFileExists);
    EXPECT_EQ(SessionFile::Open(env, 0x0001, false, b), kDosFileNotFound);

    // A planted link or a file of another size is not used.
    ASSERT_EQ(symlink(a.FileName().c_str(), (tmp / "wyn/session-0002").c_str()), 0);
    // The link points at a valid record of the right size, so the refusal can come only from the
    // file being a link, not from its contents.
    EXPECT_EQ(SessionFile::Open(env, 0x0002, false, b), kDosAccessDenied);
    tmp.WriteFile("wyn/session-0003", "short");
    EXPECT_EQ(SessionFile::Open(env, 0x0003, false, b), kDosBadFormat);
    // Reading the file back shows that the refused open neither truncated nor rewrote the file it
    // rejected.
    EXPECT_EQ(tmp.ReadFile("wyn/session-0003"), "short");

    ASSERT_EQ(a.Remove(), kDosOk);
    // A folder others can enter is refused.
    chmod((tmp / "wyn").c_str(), 0755);
    // Even a create request is refused once the folder's mode lets others in, so no new record is
    // ever placed in such a folder.
    EXPECT_EQ(SessionFile::Open(env, 0x0004, true, b), kDosAccessDenied);
    // So is a link in place of the folder.
    TempDir other;
    other.MakeDir("real");
    chmod((other / "real").c_str(), 0700);
    // The real folder here is 0700, so the only thing wrong is that "wyn" itself is a symbolic
    // link.
    ASSERT_EQ(symlink((other / "real").c_str(), (other / "wyn").c_str()), 0);
    Environment env2({"XDG_RUNTIME_DIR=" + other.path()});
    EXPECT_EQ(SessionFile::Open(env2, 0x0005, true, b), kDosAccessDenied);
}

// A small file that travels with the record replaces the one before whole,
// and no other name in the folder is written or removed on the way.
TEST(SessionFile, ACompanionIsReplacedWholeAndNothingBesideItIsTouched) {
    TempDir tmp;
    Environment env({"XDG_RUNTIME_DIR=" + tmp.path()});
    SessionFile a;
    ASSERT_EQ(SessionFile::CreateFresh(env, a), kDosOk);
    const std::string base = "wyn/" + a.FileName().substr(a.FileName().rfind('/') + 1) + ".dir";
    for (const char* beside : {".new", ".tmp", "~"}) tmp.WriteFile(base + beside, "the user's own");
    ASSERT_EQ(a.WriteCompanion("dir", "first"), kDosOk);
    ASSERT_EQ(a.WriteCompanion("dir", "second, longer"), kDosOk);
    EXPECT_EQ(a.ReadCompanion("dir", 100), "second, longer");
    struct stat st {};
    ASSERT_EQ(stat((tmp / base).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const char* beside : {".new", ".tmp", "~"}) EXPECT_EQ(tmp.ReadFile(base + beside), "the user's own") << beside;
    size_t names = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tmp / "wyn")) ++names;
    EXPECT_EQ(names, 5u) << "the record, its companion and the three files beside it";
    a.RemoveCompanion("dir");
    IgnoreError(a.Remove());  // the folder goes with the test's
}

// Each size tried is shorter than the full 3423-byte record, down to one byte short. Load must
// reject each with kDosBadFormat and leave the in-memory copy at its last good contents. Store
// then writes the whole record again, after which Load succeeds.
TEST(SessionFile, ARecordCutShortByAnotherProgramIsAFailedLoadNotACrash) {
    TempDir tmp;
    Environment env({"XDG_RUNTIME_DIR=" + tmp.path()});
    SessionFile a;
    ASSERT_EQ(SessionFile::CreateFresh(env, a), kDosOk);
    a.Data()[0] = 'W';
    ASSERT_EQ(a.Store(), kDosOk);
    for (const off_t size : {off_t{0}, off_t{100}, off_t{3422}}) {
        ASSERT_EQ(truncate(a.FileName().c_str(), size), 0);
        EXPECT_EQ(a.Load(), kDosBadFormat) << size;
        EXPECT_EQ(a.Data()[0], 'W');  // what was there stays readable
        // Writing it whole again makes it a record once more.
        ASSERT_EQ(a.Store(), kDosOk);
        EXPECT_EQ(a.Load(), kDosOk);
    }
    EXPECT_EQ(a.Remove(), kDosOk);
}

TEST(PrintTarget, SpoolerNullDeviceAndFiles) {
    TempDir tmp;
    tmp.MakeDir("c");
    tmp.MakeDir("bin");
    Dos dos({{'C', tmp / "c"}}, tmp / "c");
    tmp.WriteFile("bin/lpr", "#!/bin/sh\ncat > \"$SPOOL_OUT\"\n");
    chmod((tmp / "bin/lpr").c_str(), 0755);
    Environment env({"PATH=" + (tmp / "bin") + ":/usr/bin:/bin", "SPOOL_OUT=" + (tmp / "spooled")});

    // PRN and the LPT names, in any case and with or without a colon, each start a fresh spooler
    // run that receives the bytes unchanged, CR LF and form feed included.
    for (const char* name : {"PRN", "lpt1:", "LPT3"}) {
        PrintTarget p;
        ASSERT_EQ(p.Open(dos, env, name), kDosOk) << name;
        EXPECT_EQ(p.Write("line\r\n\f", 7), kDosOk);
        EXPECT_EQ(p.Close(), kDosOk);
        EXPECT_EQ(tmp.ReadFile("spooled"), "line\r\n\f") << name;
    }
    {
        // This lpr exits without reading its input. A write of 1 << 20 bytes, more than a pipe
        // usually buffers, therefore meets a closed pipe. Close must report the failure and leave
        // text in Error().
        tmp.WriteFile("bin/lpr", "#!/bin/sh\nexit 1\n");
        PrintTarget p;
        ASSERT_EQ(p.Open(dos, env, "PRN"), kDosOk);
        std::string big(1 << 20, 'x');  // the spooler is gone: an error, never a SIGPIPE
        IgnoreError(p.Write(big.data(), big.size()));  // the write may or may not see it; the close must
        EXPECT_NE(p.Close(), kDosOk);
        EXPECT_FALSE(p.Error().empty());
    }
    {
        PrintTarget p;
        // With PATH holding only the C: folder there is no lpr to find, so Open fails with
        // kDosNotReady and the message names the missing program.
        EXPECT_EQ(p.Open(dos, Environment({"PATH=" + (tmp / "c")}), "PRN"), kDosNotReady);
        EXPECT_NE(p.Error().find("lpr"), std::string::npos);
    }
    {
        PrintTarget p;
        ASSERT_EQ(p.Open(dos, env, "nul"), kDosOk);
        EXPECT_EQ(p.Write("gone", 4), kDosOk);
        EXPECT_EQ(p.Close(), kDosOk);
        // NUL accepts and discards writes successfully, while CON is no print destination and is
        // refused.
        EXPECT_EQ(p.Open(dos, env, "CON"), kDosAccessDenied);
    }
    // The old contents are longer than "new\f". An exact match after each round therefore shows
    // the file was truncated rather than overwritten in place, and the second round shows that a
    // repeat print replaces it again.
    tmp.WriteFile("c/out.prn", "old contents that are longer");
    for (int round = 0; round < 2; ++round) {
        PrintTarget p;
        ASSERT_EQ(p.Open(dos, env, "OUT.PRN"), kDosOk);
        EXPECT_EQ(p.Write("new\f", 4), kDosOk);
        EXPECT_EQ(p.Close(), kDosOk);
        EXPECT_EQ(tmp.ReadFile("c/out.prn"), "new\f");  // each print replaces the file
    }
    {
        PrintTarget p;  // continuing a file, and starting one that is missing
        // The trailing true appends instead of replacing. For a missing file it creates an empty
        // one; size starts at 1 so that the check sees FileSize actually store 0.
        ASSERT_EQ(p.Open(dos, env, "OUT.PRN", true), kDosOk);
        EXPECT_EQ(p.Write("more\f", 5), kDosOk);
        EXPECT_EQ(p.Close(), kDosOk);
        EXPECT_EQ(tmp.ReadFile("c/out.prn"), "new\fmore\f");
        ASSERT_EQ(p.Open(dos, env, "NEW.PRN", true), kDosOk);
        EXPECT_EQ(p.Close(), kDosOk);
        uint64_t size = 1;
        EXPECT_EQ(dos.FileSize("C:\\NEW.PRN", size), kDosOk);
        EXPECT_EQ(size, 0u);
    }
    EXPECT_TRUE(PrintTarget::IsFileName("out.prn"));
    // IsFileName is false for device names, with or without a colon, and for the empty string.
    for (const char* device : {"PRN", "lpt2:", "NUL", "con", ""}) EXPECT_FALSE(PrintTarget::IsFileName(device)) << device;
}

TEST(PtyChild, PaintsOutputForwardsKeysAndReturnsTheExitCode) {
    std::string out;
    bool sent = false;
    const HostCommand cmd{"/bin/sh",
                          {"-c", "echo \"T=$TERM\"; stty size; printf 'ask? '; read x; echo \"got:$x\"; exit 3"},
                          {"PATH=/usr/bin:/bin", "TERM=xterm"},
                          "/"};
    // The child gets a 60-column, 10-row pseudo-terminal. The output callback gathers everything
    // shown. The input callback is asked for keys and returns "abc\r" once, only after the prompt
    // has appeared, and an empty string otherwise.
    ProgramResult r = RunInPty(
        cmd, 60, 10, [&](std::string_view s) { out += s; },
        [&]() -> std::string {
            if (!sent && out.find("ask?") != std::string::npos) {
                sent = true;
                return "abc\r";
            }
            return {};
        });
    EXPECT_EQ(r.code, kDosOk);
    EXPECT_EQ(r.exitCode, 3);
    // The command's environment says TERM=xterm, yet the child must see TERM=dumb. stty size
    // prints rows before columns, hence "10 60".
    EXPECT_NE(out.find("T=dumb"), std::string::npos) << out;
    EXPECT_NE(out.find("10 60"), std::string::npos) << out;
    EXPECT_NE(out.find("got:abc"), std::string::npos) << out;

    // A program that cannot be found is reported through the result code rather than the exit
    // code, and a null input callback is accepted.
    EXPECT_EQ(RunInPty(HostCommand{"/no/such/thing", {}, {}, ""}, 80, 24, [](std::string_view) {}, nullptr).code,
              kDosFileNotFound);
}

TEST(TerminalTextFilter, DropsEscapesAndTurnsUtf8IntoCp437) {
    TerminalTextFilter f;
    // Colour sequences are dropped whole. Title strings are dropped whether they end in BEL or in
    // ESC backslash.
    EXPECT_EQ(f.Feed("\x1b[1;31mred\x1b[0m plain\r\n"), "red plain\r\n");
    EXPECT_EQ(f.Feed("\x1b]0;title\x07x\x1b]2;t\x1b\\y"), "xy");
    // Multi-byte UTF-8 characters come out as single CP437 bytes, and the four-byte character,
    // which has none, becomes '?'.
    EXPECT_EQ(f.Feed("caf\xC3\xA9 \xE2\x94\x80 \xF0\x9F\x98\x80"), "caf\x82 \xC4 ?");
    // Pieces cut in the middle of a sequence or a character.
    EXPECT_EQ(f.Feed("a\x1b["), "a");
    // The filter keeps state between Feed calls. The split CSI is held until its final 'J' and
    // then dropped, and the lead byte left at the end of one piece waits for its continuation byte
    // in the next.
    EXPECT_EQ(f.Feed("2Jb\xC3"), "b");
    EXPECT_EQ(f.Feed("\xA9"), "\x82");
    // Other C0 control bytes are dropped, while tab and backspace pass through.
    EXPECT_EQ(f.Feed("\x01\x0e\tz\x08"), "\tz\x08");
}

}  // namespace
}  // namespace wyn
