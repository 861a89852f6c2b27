/*
 * Turns a DOS command into a host command and runs it. An interpreter run, or an empty command,
 * hands the whole translated text to InterpreterCommand. Otherwise the first word must resolve to
 * a program's host path, and each later blank-separated word becomes one argument: a DOS path as
 * its host path, and anything else converted from CP437. RunDosProgram builds the command and
 * stops on a start failure. When asked for the final directory, it wraps the run in a
 * FinalDirReport that is attached before the run and read after it.
 */
#include "platform/proc/dos_run.h"

#include "platform/proc/command_translate.h"
#include "platform/proc/final_dir.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"
#include "platform/environment.h"

namespace wyn {

HostCommand DosHostCommand(const Dos& dos, const Environment& env, std::string_view command, bool viaInterpreter,
                           std::string_view programHostDir, DosCode& code, const ProgramStandIn& standIn) {
    code = kDosOk;
    HostCommand cmd;
    while (!command.empty() && command.front() == ' ') command.remove_prefix(1);
    if (viaInterpreter || command.empty()) {
        cmd = InterpreterCommand(env, TranslateCommand(dos, command, programHostDir, standIn));
    } else {
        const size_t blank = command.find(' ');
        const auto program = ProgramHostPath(dos, command.substr(0, blank), programHostDir);
        if (!program) {
            code = kDosPathNotFound;
            return cmd;
        }
        cmd.program = *program;
        // No shell is involved: each word of the tail is one argument, DOS paths as host paths.
        std::string_view tail = blank == std::string_view::npos ? std::string_view{} : command.substr(blank);
        size_t pos = 0;
        while (pos < tail.size()) {
            while (pos < tail.size() && tail[pos] == ' ') ++pos;
            size_t end = tail.find(' ', pos);
            if (end == std::string_view::npos) end = tail.size();
            if (end > pos) {
                const std::string_view w = tail.substr(pos, end - pos);
                // A word counts as a path when it has a drive letter that exists and a colon, or
                // any backslash: "C:\X" and "a\b" qualify, "/Y" does not, and "Q:" with no drive Q
                // stays text. When HostPath fails on a path-like word, the word is passed as
                // converted text.
                const bool pathLike = (w.size() >= 2 && w[1] == ':' && dos.DriveExists(w[0])) ||
                                      w.find('\\') != std::string_view::npos;
                const auto host = pathLike ? dos.HostPath(w) : std::nullopt;
                cmd.args.push_back(host ? *host : HostTextFromCp437(w));
            }
            pos = end;
        }
        cmd.env = env.Entries();
    }
    // The working directory is left empty when the current DOS directory has no host path.
    cmd.cwd = dos.HostPath(dos.CurrentDir()).value_or("");
    return cmd;
}

ProgramResult RunDosProgram(Console* console, const Dos& dos, const Environment& env, std::string_view command,
                            bool viaInterpreter, std::string_view programHostDir, const OutputSink& onOutput,
                            std::optional<std::string>* finalHostDir, const ProgramStandIn& standIn) {
    DosCode code = kDosOk;
    HostCommand cmd = DosHostCommand(dos, env, command, viaInterpreter, programHostDir, code, standIn);
    // A start failure returns its code with exit code 0, and nothing is run.
    if (code != kDosOk) return ProgramResult{code, 0};
    if (!finalHostDir) return RunHostProgramMirrored(console, cmd, onOutput);
    // If Attach declines (not a "-c" POSIX shell command), the report file stays empty and Read
    // gives nullopt. The report outlives the run so that Read can see the file before the
    // destructor removes it.
    const FinalDirReport report(env);
    report.Attach(cmd);
    const ProgramResult r = RunHostProgramMirrored(console, cmd, onOutput);
    *finalHostDir = report.Read();
    return r;
}

}  // namespace wyn
