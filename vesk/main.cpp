// VESK: the batch command interpreter as a host program. Builds the services
// the interpreter uses over the real host (standard output as a DOS text
// stream, the terminal as the screen and keyboard, the DOS file services, the
// host's command interpreter for EXEC) and runs one invocation.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/archiver_adapter.h"
#include "common/dos_line_source.h"
#include "common/environment_detect.h"
#include "common/line_file.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/dos/dos.h"
#include "platform/proc/dos_run.h"
#include "platform/environment.h"
#include "platform/program_info.h"
#include "platform/stop_request.h"
#include "platform/term/inline_painter.h"
#include "platform/proc/process.h"
#include "platform/term/std_keys.h"
#include "platform/term/std_output.h"
#include "platform/video.h"
#include "vesk/command_tail.h"
#include "vesk/vesk_run.h"

namespace wyn::vesk {
namespace {

// A script read through LineFile: lines end at CR LF, LF or CR and keep 255 characters.
class LineFileScript final : public ScriptLines {
public:
    explicit LineFileScript(std::unique_ptr<LineFile> file) : file_(std::move(file)) {}
    int64_t LineCount() const override { return file_->TotalLines(); }
    int ReadLine(int64_t n, std::string& out) override {
        const int status = file_->GoToLine(n);
        if (status == kLineOk) out = file_->CurrentLine();
        return status;
    }

private:
    std::unique_ptr<LineFile> file_;
};

// "NAME." is DOS's way to name a file without extension: the dot is no part of the name.
std::string WithoutEmptyExtension(std::string_view path) {
    std::string p(path);
    const size_t start = p.find_last_of("\\:") + 1;  // npos + 1 == 0
    const std::string_view last = std::string_view(p).substr(start);
    if (last.size() > 1 && last.back() == '.' && last != "..") p.pop_back();
    return p;
}

// The screen of a run whose standard output is a terminal: what VESK drew, and
// the painter that brings it into the terminal beside the shell's own text.
struct TerminalScreen {
    TerminalScreen(int cols, int rows) : video(InlinePainter::ModelRows(rows)), painter(cols, rows) {
        InlinePainter::MarkUnknown(video);
    }
    VideoModel video;
    InlinePainter painter;
};

int Run(const std::vector<std::string>& args) {
    Environment env = Environment::FromProcess();
    Dos dos(env);
    SystemClock clock;
    StdOutput out(1);
    StdOutput err(2);
    StdKeys keys(0);
    const std::string programDir = ProgramHostDir();

    std::unique_ptr<TerminalScreen> screen;
    if (out.IsTerminal()) {
        int cols = VideoModel::kCols, rows = 25;
        TerminalSize(1, cols, rows);
        screen = std::make_unique<TerminalScreen>(cols, rows);
    }

    VeskServices s;
    s.write = [&out](std::string_view t) { out.WriteText(t); };
    s.writeControl = [&out](std::string_view t) { out.WriteControl(t); };
    s.flush = [&out] { out.Flush(); };
    if (screen) {
        TerminalScreen* ts = screen.get();
        s.screen = &ts->video;
        s.present = [ts, &out](ScreenChange change) {
            std::string bytes;
            ts->painter.Paint(ts->video, change, bytes);
            out.WriteControl(bytes);
            out.Flush();
        };
        s.consoleWrite = [ts, &out](std::string_view t, uint8_t attr) {
            std::string bytes;
            ts->painter.AppendColouredText(t, attr, bytes);
            out.WriteControl(bytes);
            out.Flush();
        };
        s.beep = [&out](int, int) {
            out.WriteControl("\a");
            out.Flush();
        };
    } else {
        // No screen to write on: console messages go where a user still sees them.
        s.consoleWrite = [&err](std::string_view t, uint8_t) {
            err.WriteText(t);
            err.Flush();
        };
    }
    s.keyWaiting = [&keys] { return keys.KeyWaiting(); };
    s.readKey = [&keys] { return keys.ReadKey(); };
    s.holdKeys = [&keys]() -> std::shared_ptr<void> { return std::make_shared<StdKeys::Hold>(keys); };
    s.clock = &clock;
    s.releaseTimeSlice = [&clock] { ReleaseTimeSlice(clock); };

    // The run time's expansion upper-cases the whole path, the name included.
    s.expandPath = [&dos](std::string_view p) { return UpperAscii(dos.ExpandPath(p)); };
    s.exists = [&dos](std::string_view p) {
        DosFindState found;
        return dos.FindFirst(WithoutEmptyExtension(p), 0x3F, found) == kDosOk;
    };
    s.openScript = [&dos](std::string_view path, int& status) -> std::unique_ptr<ScriptLines> {
        LineFileOptions options;
        options.blockSize = 4096;
        std::unique_ptr<LineFile> file = OpenLineFile(dos, WithoutEmptyExtension(path), options);
        if (!file) {
            status = -1;
            return nullptr;
        }
        status = file->Error();
        if (status != kLineOk) return nullptr;
        return std::make_unique<LineFileScript>(std::move(file));
    };

    s.exec = [&dos, &env, &programDir, &out](std::string_view, std::string_view tail) {
        // The tail is "/c command"; the interpreter is COMSPEC or /bin/sh, with host names
        // for DOS paths and every name quoted, so a name never becomes shell syntax.
        std::string_view command = tail;
        if (command.substr(0, 3) == "/c ") command.remove_prefix(3);
        DosCode code = kDosOk;
        HostCommand cmd = DosHostCommand(dos, env, command, true, programDir, code, ArchiverStandIn(programDir));
        if (code != kDosOk) return code;
        // An empty command runs the interpreter and ends, as "/c" with nothing does.
        if (cmd.args.empty()) cmd.args = {"-c", ""};
        const DosCode started = RunHostJob(cmd).code;
        // Stopped meanwhile: the command has ended too, and so does the script, by
        // the same signal, as a shell script would.
        if (StopSignal() != 0) {
            out.Flush();
            EndIfStopRequested();
        }
        return started;
    };
    s.getEnv = [&env](std::string_view name) { return env.Get(name).value_or(""); };

    HostEnvironmentProbe probe;
    s.environmentDescription = EnvironmentText(DetectEnvironment(probe), EnvTextStyle::Vesk);

    VeskRun run(std::move(s));
    const int code = run.Main(DosWordsFromArgs(args));
    out.Flush();
    return code;
}

}  // namespace
}  // namespace wyn::vesk

namespace {

constexpr const char* kUsage =
    "Usage: vesk @FileName [GOTO label]\n"
    "       vesk COMMAND [arguments]\n"
    "       vesk --help | --version\n"
    "\n"
    "VESK, the batch command interpreter of the Kestral Shell: runs one command or\n"
    "a script file (.BCL) with labels, GOTO, GOSUB/RETURN, CHAIN and EXIT, screen\n"
    "commands, timed pauses and EXEC. The switches /DEBUG and /QUIET work as under\n"
    "DOS; \"vesk\" alone lists the commands and \"vesk SHOW COMMAND\" explains one.\n"
    "\n"
    "Screen commands paint straight into the terminal; when standard output is not\n"
    "a terminal they paint nothing. Arguments holding a blank get their double\n"
    "quotes back, as the DOS command line had them.\n"
    "\n"
    "Environment:\n"
    "  WYNDRIVES   the drive map, e.g. C=/home/ann;D=/mnt/usb;Z=/\n"
    "  COMSPEC     the command interpreter of EXEC (default /bin/sh)\n";

}  // namespace

int main(int argc, char** argv) {
    if (std::optional<int> answered = wyn::AnswerInfoOption(argc, argv, "vesk", kUsage)) return *answered;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(wyn::Utf8ToCp437(argv[i]));
    return wyn::vesk::Run(args);
}
