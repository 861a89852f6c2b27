#include "fm/operations/describe_files.h"

#include <vector>

#include "fm/file_services/descriptions.h"
#include "fm/operations/describe_files_dialog.h"
#include "fm/panels/panel.h"
#include "fm/operation_support/picked_entry.h"
#include "fm/operation_support/op_ui.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/dos/dos.h"

namespace wyn {

OpResult DescribeFiles(OpContext& ctx, const DescribeAsker& ask) {
    Panel& panel = ctx.active;
    FileEntry* current = panel.Current();
    if (!panel.ListsFiles() || !current) return {};
    std::vector<FileEntry*> targets;
    DescribePrompt prompt;
    if (panel.selectedCount > 0) {
        for (FileEntry& e : panel.entries)
            if (e.selected) targets.push_back(&e);
        prompt.prompt = "Describe " + std::to_string(targets.size()) + " files:";
    } else {
        if (current->name == "..") return {};
        targets.push_back(current);
        prompt.prompt = "Describe \"" + current->name + "\":";
        prompt.initial = current->description.value_or("");
        // An entry present with nothing after its name reads as one blank: offer an empty field.
        if (prompt.initial == " ") prompt.initial.clear();
    }
    const std::optional<std::string> typed = ask(prompt);
    if (!typed) return Refresh(kRefreshPanels);
    // Blanks alone describe nothing: the entry would read back empty.
    const std::string text = DescriptionText("x " + *typed) == " " ? std::string() : *typed;
    if (text.empty() && ctx.ui.AskYesNo("Clear descriptions from files?", OpAnswer::No) != OpAnswer::Yes)
        return Refresh(kRefreshPanels);

    const std::unique_ptr<OpNotice> notice = ctx.ui.ShowBusyNotice(BusyNotice::DescribingFiles);
    const bool several = panel.selectedCount > 0;
    FailurePolicy failures(ctx.ui, ctx.abortRequested, targets.size() > 1);
    for (FileEntry* e : targets) {
        // Asked at once: the user believes the text is stored, and nothing else
        // would tell. A file left out keeps its old description and its mark.
        const FileStep step = failures.Run("Unable to store the description|of " + e->name + ".",
                                           [&] {
                                               std::string path;
                                               if (const DosCode rc = PickedPath(ctx.dos, panel, *e, path); rc != kDosOk)
                                                   return rc;
                                               return SetDescription(ctx.dos, path, text);
                                           });
        if (step == FileStep::Stop) break;
        if (step != FileStep::Done) continue;
        if (text.empty()) e->description.reset();
        else e->description = DescriptionText("x " + text);
        if (several) panel.Select(*e, false);
    }
    ctx.abortRequested = false;  // a Stop ends this command only
    return Refresh(kRefreshEverything);
}

OpResult DescribeCommand(OpContext& ctx) {
    return DescribeFiles(ctx, [&ctx](const DescribePrompt& p) { return AskDescription(ctx.ui, p); });
}

}  // namespace wyn
