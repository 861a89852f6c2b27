// The launcher takes its command from a session record another process wrote:
// whatever the record holds, the command it builds names a program, and one
// holding a byte exec would cut an argument at never starts.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "common/config/session_record.h"
#include "fm/shell/run_handoff.h"
#include "platform/dos/dos.h"
#include "platform/environment.h"
#include "platform/proc/child_exec.h"
#include "platform/proc/process.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wyn;
    static const std::string dir = [] {
        char tmpl[] = "/tmp/wyn-fuzz-pending-XXXXXX";
        const char* made = mkdtemp(tmpl);
        return std::string(made ? made : "/tmp");
    }();
    static Dos dos({{'C', dir}, {'Z', "/"}}, dir);
    static const Environment env({"COMSPEC=/bin/sh", "PATH=/usr/bin:/bin"});

    std::vector<uint8_t> raw(SessionRecord::kSize, 0);
    for (size_t i = 0; i < raw.size() && i < size; ++i) raw[i] = data[i];
    SessionRecord rec;
    DecodeSessionRecord(std::span<const uint8_t, SessionRecord::kSize>(raw.data(), raw.size()), rec);
    const HostCommand cmd = PendingHostCommand(dos, env, rec.pendingProgram, rec.pendingTail, dir);
    if (cmd.program.empty()) std::abort();
    // A NUL would cut an argument short at exec: such a command must never start.
    bool nul = cmd.program.find('\0') != std::string::npos;
    for (const std::string& a : cmd.args) nul = nul || a.find('\0') != std::string::npos;
    if (nul) {
        DosCode code = kDosOk;
        const ChildExec exec(cmd, code);
        if (code == kDosOk) std::abort();
    }
    (void)SessionCurrentDirectory(rec);
    return 0;
}
