// wynarc: the DOS archivers of WynFM's default configuration on Linux. Called as
// pkzip, pkunzip, pkpak or pkunpak (its own name, or the first argument), it runs
// Info-ZIP zip/unzip or arc with the same meaning, and says plainly which Debian
// package to install when the real tool is missing; nothing is started then.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/environment.h"
#include "platform/proc/missing_tool.h"
#include "platform/proc/process.h"
#include "platform/stop_request.h"
#include "tools/wynarc/arc_adapter.h"

namespace {

struct StagingFolder {
    std::string path;
    std::vector<std::string> links;
    bool Make() {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/wynarc-XXXXXX";
        if (!mkdtemp(name.data())) return false;
        path = name;
        return true;
    }
    ~StagingFolder() {
        for (const std::string& l : links) unlink(l.c_str());
        if (!path.empty()) rmdir(path.c_str());
    }
};

}  // namespace

int Run(int argc, char** argv) {
    using namespace wyn;
    std::vector<std::string> args(argv + 1, argv + argc);
    DosArchiver archiver = DosArchiverNamed(argc > 0 ? argv[0] : "");
    if (archiver == DosArchiver::None && !args.empty()) {
        archiver = DosArchiverNamed(args.front());
        args.erase(args.begin());
    }
    if (archiver == DosArchiver::None) {
        std::fprintf(stderr, "usage: wynarc pkzip|pkunzip|pkpak|pkunpak [options] archive [destination] [names|@list]\n");
        return 2;
    }
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    const AdapterPlan plan = PlanArchiverCall(archiver, args, cwd);
    if (!plan.error.empty()) {
        std::fprintf(stderr, "%s\n", plan.error.c_str());
        return 2;
    }
    const Environment env = Environment::FromProcess();
    HostCommand cmd;
    cmd.program = ResolveProgramPath(env, plan.run.tool);
    if (cmd.program.empty()) {
        std::fprintf(stderr, "%s\n", NotInstalledText(plan.run.tool, plan.run.package).c_str());
        return 127;
    }
    cmd.args = plan.run.args;
    // Links of short names for arc, in a private folder that goes when the run is over.
    StagingFolder staging;
    if (!plan.run.staged.empty()) {
        if (!staging.Make()) {
            std::fprintf(stderr, "arc: no room for the short names of the files\n");
            return 2;
        }
        for (const StagedName& s : plan.run.staged) {
            const std::string link = staging.path + "/" + s.shortName;
            if (symlink(s.original.c_str(), link.c_str()) != 0) {
                std::fprintf(stderr, "arc: cannot add %s under a short name\n", s.original.c_str());
                return 2;
            }
            staging.links.push_back(link);
            cmd.args[s.arg] = link;
        }
    }
    cmd.env = env.Entries();
    cmd.cwd = plan.run.cwd.empty() ? cwd : plan.run.cwd;
    std::fflush(stdout);
    const ProgramResult r = RunHostProgram(nullptr, cmd);
    if (r.code != kDosOk) {
        std::fprintf(stderr, "%s could not be started (error %d)\n", plan.run.tool.c_str(), DosErrorNumber(r.code));
        return 126;
    }
    // The tool's warnings are on the screen already; only its verdict is translated.
    const int code = AdapterExitCode(plan.run.tool, r.exitCode);
    if (code == 0)
        for (const std::string& f : plan.run.removeAfter)
            if (unlink(f.c_str()) != 0) std::fprintf(stderr, "%s was archived but could not be removed\n", f.c_str());
    return code;
}

int main(int argc, char** argv) {
    // Stopped while the tool runs: the tool is asked to end and waited for, the
    // staging folder goes, and then the adapter ends by the signal.
    wyn::DeferStopSignals();
    const int code = Run(argc, argv);
    wyn::EndIfStopRequested();
    return code;
}
