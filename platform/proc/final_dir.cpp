#include "platform/proc/final_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/proc/command_translate.h"
#include "platform/proc/session_file.h"

namespace wyn {
namespace {

// Interpreters that take "trap ... EXIT" as POSIX says.
bool IsPosixShell(std::string_view program) {
    const size_t slash = program.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? program : program.substr(slash + 1);
    for (std::string_view shell : {"sh", "bash", "dash", "ash", "ksh", "mksh", "zsh", "yash", "posh"})
        if (name == shell) return true;
    return false;
}

constexpr size_t kMaxReport = 65536;

}  // namespace

FinalDirReport::FinalDirReport(const Environment& env) {
    std::string dir;
    if (UniqueFd dirFd; OpenSessionDirectory(env, dirFd, &dir) != kDosOk) return;
    std::string name = dir + "/cwd-XXXXXX";
    if (!UniqueFd(mkstemp(name.data())).Valid()) return;
    path_ = name;
}

FinalDirReport::~FinalDirReport() {
    if (!path_.empty()) unlink(path_.c_str());
}

bool FinalDirReport::Attach(HostCommand& cmd) const {
    if (path_.empty() || cmd.args.size() != 2 || cmd.args[0] != "-c" || !IsPosixShell(cmd.program)) return false;
    // The exit trap keeps the command's own exit status. Quoted whole, it ends before the
    // command's text begins, which stays on the first line for the shell's messages.
    const std::string report = "pwd > " + ShellQuote(path_) + " 2>/dev/null";
    cmd.args[1] = "trap " + ShellQuote(report) + " EXIT; " + cmd.args[1];
    return true;
}

std::optional<std::string> FinalDirReport::Read() const {
    if (path_.empty()) return std::nullopt;
    const UniqueFd fd(open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid()) return std::nullopt;
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd.Get(), buf, sizeof buf)) > 0 && text.size() < kMaxReport) text.append(buf, static_cast<size_t>(n));
    if (text.empty() || text.back() != '\n' || text[0] != '/') return std::nullopt;
    text.pop_back();
    return text;
}

}  // namespace wyn
