// Times the directory-tree and delete engines on real trees and files, with
// the program's 50 ms progress rate and no screen:
//   scan DIR          ScanTree of DIR as drive C:
//   size DIR          TreeSize of DIR
//   delete DIR        Tree Deletion of DIR with the None method (no questions)
//   wipe FILE METHOD  WipeAndErase of FILE, METHOD quick or dod
//   copy DIR INTO     the Copy Tree walk of DIR into the existing directory
//                     INTO (both on one drive C:, their common parent; an INTO
//                     outside it is drive D:, e.g. a mounted remote folder)
// Prints "seconds S", what was counted and "cpu C" (processor seconds of the job alone).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/config/config_record.h"
#include "common/config/session_record.h"
#include "fm/operations/copy_engine.h"
#include "fm/operations/copy_tree.h"
#include "fm/file_services/descriptions.h"
#include "fm/operation_support/delete_progress.h"
#include "fm/operations/delete_tree.h"
#include "fm/operation_support/op_context.h"
#include "fm/operation_support/tree_cache.h"
#include "fm/operations/tree_size.h"
#include "fm/operation_support/tree_walk.h"
#include "fm/file_services/wipe.h"
#include "fm/panels/panel.h"
#include "platform/dos/dos.h"
#include "bench_cpu.h"
#include "bench_op_ui.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Parent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: tree_bench scan|size|delete DIR | wipe FILE quick|dod | copy DIR INTO\n"
                     "       tree_bench copyfile|movefile FILE INTO   (INTO is drive D:, maybe another file system)\n");
        return 2;
    }
    const std::string mode = argv[1];
    std::string target = argv[2];
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    // The tree (or file) lies directly below drive C:, so its DOS path is short.
    const bool whole = mode == "scan";
    const std::string root = whole ? target : Parent(target);
    const bool oneFile = (mode == "copyfile" || mode == "movefile") && argc > 3;
    std::vector<wyn::Dos::Drive> drives{{'C', root}};
    if (oneFile) drives.push_back({'D', argv[3]});
    std::string treeInto = mode == "copy" && argc > 3 ? argv[3] : "";
    while (treeInto.size() > 1 && treeInto.back() == '/') treeInto.pop_back();
    const bool intoElsewhere = !treeInto.empty() && treeInto.rfind(root + "/", 0) != 0;
    if (intoElsewhere) drives.push_back({'D', treeInto});
    wyn::Dos dos(drives, root);
    dos.SetCacheDir("");
    wyn::ConfigRecord config;
    wyn::SetDefaultConfig(config);
    // The dearer scan: hidden directories left out, so each directory's attributes are read.
    config.ShowHiddenFiles = 0;
    wyn::SessionRecord session;
    wyn::SetFreshSession(session);
    wyn::Panel left, right;
    left.path = right.path = "C:\\";
    bool abort = false;
    BenchOpUi ui;
    wyn::OpContext ctx{dos, config, session, left, right, abort, ui};
    std::string dosPath;
    if (!whole) {
        const auto p = dos.DosPathOf(target);
        if (!p) return 2;
        dosPath = *p;
    }

    const double cpuStart = CpuSeconds();
    const Clock::time_point start = Clock::now();
    std::string counted;
    if (mode == "scan") {
        const wyn::TreeTable t = wyn::ScanTree(ctx, 'C');
        counted = "directories " + std::to_string(t.size());
    } else if (mode == "size") {
        const wyn::TreeSizeTotals t = wyn::TreeSize(ctx, false, dosPath);
        counted = "files " + std::to_string(t.files) + " directories " + std::to_string(t.directories) + " bytes " +
                  std::to_string(t.bytes);
    } else if (mode == "delete") {
        // Each operation of the program runs inside a description batch.
        wyn::DescriptionBatch descriptions(dos);
        wyn::DeleteProgress progress(dos, ui, ctx.abortRequested, 0, wyn::WipeMethod::None, true);
        wyn::TreeCacheEdit edit(dos);
        wyn::DeleteTreeLevel(ctx, progress, dosPath, edit);
        wyn::IgnoreError(descriptions.Finish());  // the benchmark's trees have no description files
        counted = "files " + std::to_string(progress.FilesDone());
    } else if (mode == "copy" && argc > 3) {
        const auto intoDos = intoElsewhere ? std::optional<std::string>("D:\\") : dos.DosPathOf(treeInto);
        if (!intoDos) return 2;
        // As the command runs it once its dialog and Tree Size count are done.
        wyn::TreeServices tree{[](const std::string&) {}, [](const std::string&) {},
                               [](const std::string&) { return wyn::TreeCount{}; }, {}};
        wyn::CopyRun run(ctx);
        run.Start();
        wyn::CopyTreeLevel(run, tree, false, dosPath, *intoDos);
        counted = "files " + std::to_string(run.progress.currentFile);
    } else if (oneFile) {
        // One file copied, or moved (across file systems when D: is on another), as F5 and F6 do it.
        wyn::CopyRun run(ctx);
        run.Start();
        wyn::DosCopyTarget t;
        wyn::DosHostDir into;
        if (run.SetSource(dosPath) != wyn::kDosOk || wyn::ResolveDosDir(dos, "D:\\", into) != wyn::kDosOk ||
            wyn::LocateCopyTarget(dos, into, run.source, true, t) != wyn::kDosOk)
            return 2;
        const wyn::CopyOutcome o = mode == "copyfile" ? wyn::CopyOneFile(run, t, false, true) : wyn::MoveOneFile(run, t);
        counted = "result " + std::to_string(o.end == wyn::CopyEnd::Done ? 0 : wyn::CopyErrorNumber(o));
    } else if (mode == "wipe" && argc > 3) {
        const wyn::WipeMethod m = std::strcmp(argv[3], "dod") == 0 ? wyn::WipeMethod::Dod : wyn::WipeMethod::Quick;
        uint64_t shown = 0;
        const wyn::DosCode rc = wyn::WipeAndErase(dos, dosPath, m, [&](uint64_t done, uint64_t) {
            if (ui.ProgressDue()) shown = done;
        });
        counted = "result " + std::to_string(wyn::DosErrorNumber(rc)) + " shown " + std::to_string(shown);
    } else {
        return 2;
    }
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("seconds %.3f %s cpu %.3f\n", s, counted.c_str(), CpuSeconds() - cpuStart);
    return 0;
}
