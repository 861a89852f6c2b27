// wynlaunch: the resident launcher for Linux. It keeps WynFM's session record
// in a session file, starts WynFM ("wynfm ds:$XXXX", beside this program) on it,
// and whenever WynFM ends leaving a command behind (end flag 0) runs that
// command in WynFM's current directory and starts WynFM again on the same
// record, so WynFM comes back with its panels, selection and history. The
// command runs on the DOS screen WynFM left beside the record, and what it
// writes is recorded there for WynFM's next start; where its interpreter ends
// is WynFM's next current directory. It ends
// when WynFM ends with the end flag set (a normal quit) or fails, and removes
// the session file and its store.
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "common/byte_fields.h"
#include "common/config/session_record.h"
#include "fm/shell/directory_commands.h"
#include "fm/shell/dos_screen_feed.h"
#include "fm/shell/run_handoff.h"
#include "fm/shell/session_screen.h"
#include "fm/shell/window_painter.h"
#include "platform/dos/dos.h"
#include "platform/environment.h"
#include "platform/program_info.h"
#include "platform/mem/host_memory.h"
#include "platform/proc/final_dir.h"
#include "platform/proc/mirrored_run.h"
#include "platform/proc/process.h"
#include "platform/proc/session_file.h"
#include "platform/mem/xms.h"
#include "platform/term/user_screen.h"
#include "platform/video.h"

namespace {

using namespace wyn;

constexpr size_t kFreeMemoryOffset = 3;

// A hang-up, termination or interrupt ends the cycle once the running child has ended
// (the child gets the terminal's own signal itself), so the session file is removed.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

void CatchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = RequestStop;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

std::span<uint8_t, SessionRecord::kSize> Bytes(SessionFile& f) {
    return std::span<uint8_t, SessionRecord::kSize>(f.Data(), SessionRecord::kSize);
}

// The figure the Info panel shows as free memory, written at the launcher's field.
void PutFreeMemory(SessionFile& f) {
    const uint64_t avail = HostAvailableMemory();
    Put32(std::span<uint8_t>(f.Data(), SessionRecord::kSize), kFreeMemoryOffset,
          static_cast<uint32_t>(avail > 0xFFFFFFFFu ? 0xFFFFFFFFu : avail));
}

// The session's own store of extended memory: made empty at the start, removed at the end.
bool PrepareStore(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (!fs::create_directory(dir, ec)) return false;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    return !ec;
}

void RemoveStore(const std::string& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// Runs a handed command on the DOS screen WynFM kept: shown while it runs, with the
// command's output recorded on it for WynFM's next start; the directory the
// interpreter ends in becomes the current one, as under DOS.
void RunPending(const SessionFile& file, Dos& dos, const Environment& env, HostCommand cmd) {
    const std::optional<std::string> kept = LoadDosScreenBytes(file);
    VideoModel screen(kept ? DosScreenRows(*kept) : 25);
    if (kept) DecodeDosScreen(*kept, screen);
    WindowPainter painter(screen, 0, 0, VideoModel::kCols - 1, screen.Rows() - 1, 0x07);
    painter.TakeScreenCursor();
    if (kept) ShowUserScreenOnStdout(screen);
    DosScreenFeed feed(painter);
    const FinalDirReport report(env);
    report.Attach(cmd);
    const ProgramResult run = RunHostProgramMirrored(nullptr, cmd, [&feed](std::string_view b) { feed.Feed(b); });
    if (run.code != kDosOk)
        std::fprintf(stderr, "wynlaunch: cannot run %s (DOS error %d).\n", cmd.program.c_str(), DosErrorNumber(run.code));
    if (painter.Col() != 0) painter.Write("\r\n");
    SaveDosScreen(file, screen);
    if (const std::optional<std::string> ended = report.Read()) EnterHostDirectory(dos, *ended);
}

int Launch(const Environment& env) {
    SessionFile file;
    if (const DosCode rc = SessionFile::CreateFresh(env, file); rc != kDosOk) {
        std::fprintf(stderr, "wynlaunch: cannot create a session record (DOS error %d).\n", DosErrorNumber(rc));
        return 1;
    }
    SessionRecord rec;
    SetFreshSession(rec);
    EncodeSessionRecord(rec, Bytes(file));
    PutFreeMemory(file);
    const std::string store = SessionStoreDir(file);
    if (const DosCode rc = file.Store(); rc != kDosOk) {
        std::fprintf(stderr, "wynlaunch: cannot write the session record (DOS error %d).\n", DosErrorNumber(rc));
        IgnoreError(file.Remove());  // already failing: a half-made record is only tidied away
        return 1;
    }
    if (!PrepareStore(store))
        std::fprintf(stderr, "wynlaunch: no store for the panel selection; it is not kept across commands.\n");

    const std::string programDir = ProgramHostDir();
    const std::string wynfm = programDir + "/wynfm";
    const std::string param = SessionParameter(file.Paragraph());
    std::string cwd;  // WynFM's host directory: ours at first, then where its commands ran
    int exitCode = 0;
    for (;;) {
        const ProgramResult fm = RunHostProgram(nullptr, HostCommand{wynfm, {param}, env.Entries(), cwd});
        if (fm.code != kDosOk) {
            std::fprintf(stderr, "wynlaunch: cannot start %s (DOS error %d).\n", wynfm.c_str(), DosErrorNumber(fm.code));
            exitCode = 1;
            break;
        }
        // A record cut short or overwritten by someone else holds no command to trust: the cycle ends.
        if (file.Load() != kDosOk || !HasSessionSignature(std::span<const uint8_t>(file.Data(), SessionFile::Size()))) {
            std::fprintf(stderr, "wynlaunch: the session record was damaged; ending.\n");
            break;
        }
        DecodeSessionRecord(std::span<const uint8_t, SessionRecord::kSize>(file.Data(), SessionRecord::kSize), rec);
        if (stopRequested) break;
        if (fm.exitCode != 0) {
            exitCode = fm.exitCode;
            break;
        }
        const bool pending = !rec.pendingProgram.empty() || !rec.pendingTail.empty();
        if (rec.launcherMayEnd != 0 || (!pending && rec.restartAfterQuit == 0)) break;

        // Taken before it runs, so nothing can ever run twice.
        const std::string program = rec.pendingProgram, tail = rec.pendingTail;
        rec.pendingProgram.clear();
        rec.pendingTail.clear();
        EncodeSessionRecord(rec, Bytes(file));
        PutFreeMemory(file);
        if (file.Store() != kDosOk) {
            // Run only what could be taken off the record.
            std::fprintf(stderr, "wynlaunch: cannot write the session record; ending.\n");
            break;
        }

        Dos dos(env);
        // Where the user saw the prompt: the full directory WynFM left beside the record,
        // else the record's own (which always fits it then).
        const std::optional<std::string> hostDir = LoadCurrentHostDir(file);
        if (!hostDir || !EnterHostDirectory(dos, *hostDir)) EnterSessionDirectory(dos, rec);
        if (pending) RunPending(file, dos, env, PendingHostCommand(dos, env, program, tail, programDir));
        if (stopRequested) break;
        cwd = dos.HostPath(dos.CurrentDir()).value_or("");
    }
    RemoveStore(store);
    RemoveSessionCompanions(file);
    if (const DosCode rc = file.Remove(); rc != kDosOk)
        std::fprintf(stderr, "wynlaunch: cannot remove the session record (DOS error %d).\n", DosErrorNumber(rc));
    return exitCode;
}

}  // namespace

constexpr const char* kUsage =
    "Usage: wynlaunch\n"
    "       wynlaunch --help | --version\n"
    "\n"
    "The resident launcher of the Kestral Shell: runs WynFM (wynfm beside this\n"
    "program) on a session record it keeps, runs each command WynFM hands over on\n"
    "the DOS screen, and starts WynFM again, which comes back with its panels,\n"
    "selection and history, until WynFM is quit.\n"
    "\n"
    "The session record lives in the per-user runtime directory\n"
    "($XDG_RUNTIME_DIR, else a private directory under /tmp) and is removed at the end.\n"
    "WynFM's environment variables (WYNDRIVES, WYN, COMSPEC, WYNLASTDIR) reach it\n"
    "unchanged; see wynfm --help.\n";

int main(int argc, char** argv) {
    if (std::optional<int> answered = wyn::AnswerInfoOption(argc, argv, "wynlaunch", kUsage)) return *answered;
    if (argc != 1) {
        std::fprintf(stderr, "Usage: wynlaunch\n  Runs WynFM and the commands it hands over, until WynFM is quit.\n");
        return 2;
    }
    CatchStopSignals();
    return Launch(wyn::Environment::FromProcess());
}
