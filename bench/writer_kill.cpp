// The writers of whole files with no screen, as WynFM runs them, for
// writer_kill.sh, which kills them at random moments:
//   writer_kill describe DIR COUNT   sets the descriptions of f0.txt .. f<COUNT-1>.txt
//                                    one by one (each one rewrites DESCRIPT.ION)
//   writer_kill save FILE MIB BYTE   gives FILE MIB MiB of BYTE in one save
//   writer_kill sweep DIR            what the next run does in DIR before it
//                                    writes there: settles what a killed one left
// DIR and FILE are absolute host paths. Exits 0 when all was written.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fm/file_services/descriptions.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_safe_write.h"
#include "platform/dos/dos_temp_names.h"

int main(int argc, char** argv) {
    using namespace wyn;
    const bool describe = argc == 4 && std::strcmp(argv[1], "describe") == 0;
    const bool save = argc == 5 && std::strcmp(argv[1], "save") == 0;
    const bool sweep = argc == 3 && std::strcmp(argv[1], "sweep") == 0;
    if (!describe && !save && !sweep) {
        std::fprintf(stderr, "usage: writer_kill describe DIR COUNT | save FILE MIB BYTE | sweep DIR\n");
        return 2;
    }
    const std::string path = argv[2];
    if (path.empty() || path[0] != '/') {
        std::fprintf(stderr, "writer_kill: the path must be absolute\n");
        return 2;
    }
    if (sweep) {
        Dos dos({{'C', path}}, path);
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        const DosSweepResult found = SweepOwnTemporaries(dos, path, now);
        for (const std::string& name : found.unproven) std::printf("kept %s\n", name.c_str());
        return 0;
    }
    if (describe) {
        Dos dos({{'C', path}}, path);
        const int count = std::atoi(argv[3]);
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            if (SetDescription(dos, "C:\\F" + n + ".TXT", "text " + n) != kDosOk) return 1;
        }
        return 0;
    }
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    Dos dos({{'C', dir}}, dir);
    const std::optional<std::string> dosPath = dos.DosPathOf(path);
    if (!dosPath) return 2;
    const std::string content(static_cast<size_t>(std::atoi(argv[3])) << 20, argv[4][0]);
    return WriteWholeFile(dos, *dosPath, content) == kDosOk ? 0 : 1;
}
