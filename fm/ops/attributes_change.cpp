/*
 * Runs the Change file attribute(s) command: it gathers the files, asks through an injected asker,
 * and applies the answer one file at a time. ChangeAttributes takes the selected non-directory
 * entries, or the highlighted file when none are selected. ChangedAttributes then works from the
 * attributes read at change time, so the bits the dialog does not offer survive. AskAttributes and
 * ShowAttributesNotice draw the dialog and its busy notice in the same frame at the same place on
 * screen.
 */
#include "fm/ops/attributes_change.h"

#include <optional>
#include <vector>

#include "common/config/colour_table.h"
#include "fm/panels/dialog_style.h"
#include "fm/panels/panel.h"
#include "fm/operation/dialog_parts.h"
#include "fm/operation/picked_entry.h"
#include "kit/form.h"
#include "kit/window.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/dos/dos.h"

namespace wyn {

namespace {

constexpr int kLeft = 13, kRight = 68;

int DialogTop(const OpScreen& s) { return s.video.Rows() / 2 - 5; }

WindowStyle Style(const OpScreen& s) { return DialogStyle(s.colours, "Set File Attributes", 14, TitleBrackets::Tee); }

struct Box {
    const char* label;
    int row;  // relative to T
    bool right;
};

}  // namespace

// The notice uses the dialog's frame and position, so it stands where the dialog was.
std::unique_ptr<OpNotice> ShowAttributesNotice(OpScreen& s) {
    const int t = DialogTop(s);
    return ShowNoticeWindow(s, kLeft, t, kRight, t + 10, Style(s), 3, "Changing attributes, please wait...",
                            s.colours.Attr(Colour::FunctionText));
}

// In both layouts the first four form fields follow the order of bits, which is how the result
// loop maps fields 0 to 3 to bits; fields 4 and 5, Merge and Clear, exist only for several files.
std::optional<AttributeChoice> AskAttributes(OpScreen& s, const AttributePrompt& prompt) {
    const int t = DialogTop(s);
    const uint8_t text = s.colours.Attr(Colour::FunctionText);
    Window w(s.video, kLeft, t, kRight, t + 10, Style(s));
    const bool several = prompt.several;
    w.WriteCentred(2, several ? "Setting attributes for " + std::to_string(prompt.count) + " files."
                              : "Setting attributes for \"" + prompt.name + "\".",
                   text);
    // Labels at L+5 and L+25, each box one column after its label.
    const Box oneBoxes[] = {
        {"Read Only:", 5, false}, {"   Hidden:", 6, false}, {"   System:", 5, true}, {"  Archive:", 6, true}};
    const Box severalBoxes[] = {{"Read Only:", 4, false}, {"   Hidden:", 5, false}, {"   System:", 6, false},
                                {"  Archive:", 4, true},  {"    Merge:", 5, true},  {"    Clear:", 6, true}};
    const uint8_t bits[] = {kAttrReadOnly, kAttrHidden, kAttrSystem, kAttrArchive};
    Form form(s.input);
    form.SetColours(DialogColours(s.colours));
    form.SetKeyHook(HelpHook(s.showHelp, kHelpAttributes, true));
    std::vector<int> fields;
    const Box* boxes = several ? severalBoxes : oneBoxes;
    const size_t n = several ? std::size(severalBoxes) : std::size(oneBoxes);
    for (size_t i = 0; i < n; ++i) {
        const int col = kLeft + (boxes[i].right ? 25 : 5);
        w.WriteAt(col, t + boxes[i].row, boxes[i].label, text);
        bool on = false;
        // One file starts with its current bits checked; several files start with every box clear.
        if (i < 4) on = !several && (prompt.current & bits[i]);
        else on = i == 4;  // Merge starts on, Clear off
        fields.push_back(form.AddBool(col + 11, t + boxes[i].row, on, BoolStyle::Boxed));
    }
    AddOkCancel(form, 28, t + 8, 44, t + 8);
    if (!form.Run().accepted) return std::nullopt;
    AttributeChoice c;
    for (size_t i = 0; i < 4; ++i)
        if (form.Bool(fields[i])) c.bits = static_cast<uint8_t>(c.bits | bits[i]);
    if (several) {
        c.merge = form.Bool(fields[4]);
        c.clear = form.Bool(fields[5]);
    }
    return c;
}

// Bits outside the editable set always survive, and only several files use Clear, which wins over
// Merge. Take a file with Read Only and Archive set and only Hidden checked: Merge gives all
// three, Clear leaves Read Only and Archive, and neither gives Hidden alone.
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
    // Only selected files count, and selected directories are passed over; with none left, the
    // highlighted entry is used instead, and it must not be a directory.
    const bool several = !targets.empty();
    AttributePrompt prompt;
    prompt.several = several;
    if (several) {
        prompt.count = static_cast<int>(targets.size());
    } else {
        if (current->IsDirectory()) return {};
        prompt.name = current->name;
        // When the attributes cannot be read, the ones the panel listed stand in.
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
    // Cleared so that an earlier abort does not end this run before its first file.
    ctx.abortRequested = false;
    // The policy gets true only when more than one file is to change.
    FailurePolicy failures(ctx.ui, ctx.abortRequested, targets.size() > 1);
    for (FileEntry* e : targets) {
        if (ctx.abortRequested) break;
        const FileStep step = failures.Run("Unable to set file attributes|on " + e->name + ".", [&] {
            std::string path;
            if (const DosCode rc = PickedPath(ctx.dos, panel, *e, path); rc != kDosOk) return rc;
            uint8_t attr = 0;
            // Each file's attributes are read afresh, so Merge and Clear work on what is on disk
            // now rather than what the panel listed.
            const DosCode rc = ctx.dos.GetAttr(path, attr);
            return rc != kDosOk ? rc : ctx.dos.SetAttr(path, ChangedAttributes(attr, *choice, true));
        });
        // A changed file is done with; one that failed or was skipped keeps its mark.
        if (step == FileStep::Done) panel.Select(*e, false);
        if (step == FileStep::Stop) break;
        ctx.ui.Idle();
        // Esc sets the abort flag, which the next turn of the loop checks before it touches
        // another file.
        if (EscWaiting(ctx.ui)) ctx.abortRequested = true;
    }
    // The refresh keeps the cursor on the name that was highlighted when the command began.
    return Refresh(kRefreshEverything, highlighted);
}

OpResult AttributesCommand(OpContext& ctx) {
    // Binds the command to the UI's own dialog through ctx.ui.
    return ChangeAttributes(ctx, [&ctx](const AttributePrompt& p) { return ctx.ui.AskAttributes(p); });
}

}  // namespace wyn
