/*
 * Changes the DOS attributes of the active panel's files. ChangeAttributes picks the selected
 * non-directory entries, or else the file under the cursor, and asks through the supplied asker;
 * AttributesCommand supplies the dialog. It applies the answer with ChangedAttributes, which
 * decides how the chosen bits combine with each file's current ones, and failures go through a
 * FailurePolicy.
 */
#include "fm/operations/attributes_change.h"

#include <optional>
#include <vector>

#include "fm/operations/attributes_change_dialog.h"
#include "fm/panels/panel.h"
#include "fm/operation_support/picked_entry.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/dos/dos.h"

namespace wyn {

// Only the editable bits can change. For one file the editable bits become exactly the chosen
// ones; for several, clear removes the chosen bits, merge adds them, and with neither the editable
// bits are replaced while the rest are kept.
uint8_t ChangedAttributes(uint8_t current, const AttributeChoice& choice, bool several) {
    const uint8_t chosen = choice.bits & kEditableAttributes;
    const uint8_t kept = current & static_cast<uint8_t>(~kEditableAttributes);
    if (!several) return kept | chosen;
    if (choice.clear) return current & static_cast<uint8_t>(~chosen);
    if (choice.merge) return current | chosen;
    return kept | chosen;
}

OpResult ChangeAttributes(OpContext& ctx, const AttributeAsker& ask) {
    Panel& panel = ctx.active;
    const FileEntry* current = panel.Current();
    if (!panel.ListsFiles() || !current) return {};
    const std::string highlighted = current->name;
    std::vector<FileEntry*> targets;
    for (FileEntry& e : panel.entries)
        if (e.selected && !e.IsDirectory()) targets.push_back(&e);
    // Selected directories are ignored; if only directories are selected, the entry under the
    // cursor is used as a single file.
    const bool several = !targets.empty();
    AttributePrompt prompt;
    prompt.several = several;
    if (several) {
        prompt.count = static_cast<int>(targets.size());
    } else {
        if (current->IsDirectory()) return {};
        prompt.name = current->name;
        // If reading the attributes fails, the value from the listing is shown instead.
        if (ctx.dos.GetAttr(panel.path + current->name, prompt.current) != kDosOk) prompt.current = current->attr;
    }
    const std::optional<AttributeChoice> choice = ask(prompt);
    if (!choice) return Refresh(kRefreshPanels);

    if (!several) {
        const FileEntry picked = *current;
        FailurePolicy failures(ctx.ui, ctx.abortRequested, false);
        IgnoreError(failures.Run("Unable to set file attributes.||File Access Denied.", [&] {
            // The file the panel listed, under the name it has now.
            std::string path;
            if (const DosCode rc = PickedPath(ctx.dos, panel, picked, path); rc != kDosOk) return rc;
            return ctx.dos.SetAttr(path, ChangedAttributes(prompt.current, *choice, false));
        }));  // one file: whatever the answer, the operation is over
        return Refresh(kRefreshEverything, highlighted);
    }
    const std::unique_ptr<OpNotice> notice = ctx.ui.ShowBusyNotice(BusyNotice::ChangingAttributes);
    // Cleared so that an earlier request does not end this loop before the first file.
    ctx.abortRequested = false;
    FailurePolicy failures(ctx.ui, ctx.abortRequested, targets.size() > 1);
    for (FileEntry* e : targets) {
        if (ctx.abortRequested) break;
        const FileStep step = failures.Run("Unable to set file attributes|on " + e->name + ".", [&] {
            std::string path;
            if (const DosCode rc = PickedPath(ctx.dos, panel, *e, path); rc != kDosOk) return rc;
            uint8_t attr = 0;
            const DosCode rc = ctx.dos.GetAttr(path, attr);
            // Each file's attributes are read again here, so the bits outside the choice come from
            // the file itself, not from the prompt.
            return rc != kDosOk ? rc : ctx.dos.SetAttr(path, ChangedAttributes(attr, *choice, true));
        });
        // A changed file is done with; one that failed or was skipped keeps its mark.
        if (step == FileStep::Done) panel.Select(*e, false);
        if (step == FileStep::Stop) break;
        if (EscDue(ctx.ui)) ctx.abortRequested = true;
    }
    return Refresh(kRefreshEverything, highlighted);
}

OpResult AttributesCommand(OpContext& ctx) {
    return ChangeAttributes(ctx, [&ctx](const AttributePrompt& p) { return AskAttributes(ctx.ui, p); });
}

}  // namespace wyn
