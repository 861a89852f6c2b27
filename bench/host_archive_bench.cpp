// Times the archive panel and Copy out of it on a Linux archive, the way the
// program does them: "list ARCHIVE" reads the archive into an archive panel
// (detection, every member, DOS names, the root's entries); "extract ARCHIVE
// DEST" also selects every root entry and copies them into DEST (with the copy
// progress looked at every 50 ms). ARCHIVE's folder is drive C:, DEST drive D:.
// Prints "entries N members-listed".
#include <cstdio>
#include <cstring>
#include <string>

#include "common/config/config_record.h"
#include "common/config/session_record.h"
#include "fm/operations/archive_extract.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/panel.h"
#include "platform/dos/dos.h"
#include "bench_op_ui.h"

namespace {

class NoDialogs final : public wyn::CopyDialogs {
public:
    bool AskDestination(const wyn::DestinationRequest&, std::string&) override { return true; }
    wyn::CopyView* Progress() override { return nullptr; }
    void Close() override {}
};

}  // namespace

int main(int argc, char** argv) {
    const bool extract = argc == 4 && std::strcmp(argv[1], "extract") == 0;
    if (!extract && !(argc == 3 && std::strcmp(argv[1], "list") == 0)) {
        std::fprintf(stderr, "usage: host_archive_bench list ARCHIVE | extract ARCHIVE DEST\n");
        return 2;
    }
    const std::string archive = argv[2];
    const size_t slash = archive.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : archive.substr(0, slash);
    const std::string name = slash == std::string::npos ? archive : archive.substr(slash + 1);
    std::vector<wyn::Dos::Drive> drives{{'C', dir}};
    if (extract) drives.push_back({'D', argv[3]});
    wyn::Dos dos(drives, dir);
    wyn::Panel left, right;
    left.isLeft = left.active = true;
    left.path = "C:\\";
    left.mode = wyn::kPanelArchive;
    wyn::DosDirEntry e;
    if (dos.GetEntry("C:\\" + name, e) != wyn::kDosOk) return 1;
    left.rememberedName = e.name;
    wyn::ReadArchivePanel(dos, left);
    std::printf("entries %d\n", left.Count());
    if (!extract) return left.Count() > 0 ? 0 : 1;

    for (wyn::FileEntry& f : left.entries) {
        f.selected = true;
        ++left.selectedCount;
    }
    wyn::ConfigRecord config;
    wyn::SessionRecord session;
    wyn::SetDefaultConfig(config);
    wyn::SetFreshSession(session);
    bool abort = false;
    BenchOpUi ui;
    wyn::OpContext ctx{dos, config, session, left, right, abort, ui};
    NoDialogs dialogs;
    wyn::ExtractArchiveMembers(ctx, dialogs, "D:\\");
    return 0;
}
