// Times the bulk commands on a selection in a large directory, with the
// program's 50 ms progress rate and no screen (both panels, the source and the
// destination, are read before the clock starts, as they are on the screen
// before the key is pressed):
//   delete DIR LIST        Delete (method None) of the files of DIR named in LIST
//   move DIR LIST INTO     Rename/Move of them into the directory INTO
//   copy DIR LIST INTO     Copy of them into INTO
//   copytree DIR INTO      the Copy Tree walk of DIR into INTO
//   movetree DIR INTO      the Move Tree walk of DIR into INTO
//   copyfile FILE INTO     Copy of one file into INTO
// LIST holds host names, one a line. DIR's parent is drive C:, INTO is drive D:
// (so INTO may lie on another file system). Prints "seconds S", what it did and
// "cpu C" (processor seconds of the command alone).
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "common/config/config_record.h"
#include "common/config/session_record.h"
#include "fm/file_services/descriptions.h"
#include "fm/operations/copy_commands.h"
#include "fm/operations/copy_dialog.h"
#include "fm/operations/copy_engine.h"
#include "fm/operations/copy_tree.h"
#include "fm/operations/delete_files.h"
#include "fm/operation_support/op_context.h"
#include "fm/panels/panel.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "bench_cpu.h"
#include "bench_op_ui.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Parent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Base(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string Trimmed(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

class FixedDestination final : public wyn::CopyDialogs {
public:
    explicit FixedDestination(std::string to) : to_(std::move(to)) {}
    bool AskDestination(const wyn::DestinationRequest&, std::string& path) override {
        path = to_;
        return true;
    }
    wyn::CopyView* Progress() override { return nullptr; }
    void Close() override {}

private:
    std::string to_;
};

// The panel over a DOS directory with the entries whose host names are in `pick` selected.
int FillPanel(const wyn::Dos& dos, wyn::Panel& panel, const std::string& dosDir, const std::set<std::string>& pick) {
    panel.path = dosDir.back() == '\\' ? dosDir : dosDir + "\\";
    panel.entries.clear();
    panel.selectedCount = 0;
    wyn::DosFindState st;
    if (dos.FindFirst(panel.path + "*.*", wyn::kAttrDirectory | wyn::kAttrHidden | wyn::kAttrSystem, st) != wyn::kDosOk)
        return 0;
    wyn::DosDirEntry e;
    while (dos.FindNext(st, e) == wyn::kDosOk) {
        wyn::FileEntry fe;
        fe.name = e.name;
        fe.attr = e.attr;
        fe.size = static_cast<int64_t>(e.size);
        // The identity and host name the panel's own listing gives each entry.
        if (e.hostName != fe.name) fe.hostName = e.hostName;
        fe.link = e.symlink;
        fe.device = e.device;
        fe.inode = e.inode;
        fe.selected = pick.count(e.hostName) > 0;
        panel.selectedCount += fe.selected;
        panel.entries.push_back(fe);
    }
    panel.cursor = panel.topIndex = panel.entries.empty() ? 0 : 1;
    return panel.selectedCount;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bulk_bench delete DIR LIST | move|copy DIR LIST INTO | copytree|movetree DIR INTO | "
                             "copyfile FILE INTO\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string source = Trimmed(argv[2]);
    const bool listed = mode == "delete" || mode == "move" || mode == "copy";
    const std::string into = Trimmed(argv[listed ? 4 < argc ? 4 : 3 : 3]);
    std::vector<wyn::Dos::Drive> drives{{'C', Parent(source)}};
    if (mode != "delete") drives.push_back({'D', into});
    wyn::Dos dos(drives, Parent(source));
    dos.SetCacheDir("");
    wyn::ConfigRecord config;
    wyn::SetDefaultConfig(config);
    wyn::SessionRecord session;
    wyn::SetFreshSession(session);
    wyn::Panel left, right;
    left.isLeft = left.active = true;
    right.path = "D:\\";
    bool abort = false;
    BenchOpUi ui;
    wyn::OpContext ctx{dos, config, session, left, right, abort, ui};
    FixedDestination dialogs("D:\\");

    std::set<std::string> pick;
    std::string panelDir = "C:\\" + wyn::DosUpper(*dos.DosPathOf(source)).substr(3);
    if (listed) {
        std::ifstream in(argv[3]);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) pick.insert(line);
    } else {
        pick.insert(Base(source));
        panelDir = "C:\\";
    }
    const int selected = FillPanel(dos, left, panelDir, pick);
    if (selected == 0) return 2;
    // The other panel shows the destination, as it does on the screen when F5 or F6 is pressed.
    if (mode != "delete") FillPanel(dos, right, "D:\\", {});
    if (!listed) {
        // The directory or file itself, highlighted rather than selected.
        for (size_t i = 0; i < left.entries.size(); ++i)
            if (left.entries[i].selected) left.cursor = static_cast<int>(i) + 1;
        for (wyn::FileEntry& e : left.entries) e.selected = false;
        left.selectedCount = 0;
    }

    // Each operation of the program runs inside a description batch.
    wyn::DescriptionBatch descriptions(dos);
    const double cpuStart = CpuSeconds();
    const Clock::time_point start = Clock::now();
    if (mode == "delete") {
        wyn::DeleteFilesCommand(ctx, [](const wyn::DeleteVerification&) { return wyn::DeleteChoice{true, wyn::WipeMethod::None}; },
                                nullptr);
    } else if (mode == "move") {
        wyn::RenameMoveFiles(ctx, dialogs);
    } else if (mode == "copy" || mode == "copyfile") {
        wyn::CopyFiles(ctx, dialogs);
    } else if (mode == "copytree" || mode == "movetree") {
        const wyn::TreeServices tree{[](const std::string&) {}, [](const std::string&) {},
                                     [](const std::string&) { return wyn::TreeCount{}; }, {}};
        wyn::CopyRun run(ctx);
        run.Start();
        wyn::CopyTreeLevel(run, tree, mode == "movetree", dos.ExpandPath(left.path + left.entries[static_cast<size_t>(left.cursor - 1)].name), "D:\\");
    } else {
        return 2;
    }
    wyn::IgnoreError(descriptions.Finish());  // the benchmark's directories have no description files
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("seconds %.3f selected %d cpu %.3f\n", s, selected, CpuSeconds() - cpuStart);
    return 0;
}
