#include "fm/operations/wildcard_select.h"

#include "common/config/colour_table.h"
#include "common/config/session_record.h"
#include "fm/panels/dialog_style.h"
#include "fm/panels/mask_match.h"
#include "fm/panels/name_field.h"
#include "fm/panels/panel.h"
#include "kit/form.h"
#include "kit/window.h"
#include "platform/dos/dos_charset.h"

namespace wyn {

WildcardRequest AskWildcardSelection(OpScreen& screen, std::string_view lastPattern) {
    Window box(screen.video, 20, 10, 60, 16, DialogStyle(screen.colours, "Wildcard Selection", 21, TitleBrackets::Tee));
    box.WriteAt(26, 12, "File Pattern: ", screen.colours.Attr(Colour::FunctionText));
    Form form(screen.input);
    form.SetColours(DialogColours(screen.colours));
    form.SetKeyHook(HelpHook(screen.showHelp, kHelpWildcardSelection, true));
    // In the Long names mode a pattern of host names, shown up to the frame.
    const bool longNames = screen.longNames;
    const int patternField =
        form.AddText(41, 12, NameFieldStart(lastPattern, longNames), NameFieldOptions({12, 12, 18}, longNames));
    ButtonOptions select;
    select.hot = 'S';
    form.AddButton(23, 14, "Select", select);
    ButtonOptions deselect;
    deselect.hot = 'D';
    const int deselectButton = form.AddButton(35, 14, "DeSelect", deselect);
    ButtonOptions cancel;
    cancel.hot = 'C';
    cancel.role = ButtonRole::Cancel;
    form.AddButton(47, 14, "Cancel", cancel);

    const FormResult r = form.Run();
    WildcardRequest request;
    if (!r.accepted) return request;
    request.pattern = NameFromField(form.Text(patternField), longNames);
    // Enter in the pattern field selects, as the first button would.
    request.choice = r.button == deselectButton ? WildcardChoice::Deselect : WildcardChoice::Select;
    return request;
}

std::string CompleteWildcardPattern(std::string_view typed) {
    std::string pattern(typed);
    if (pattern.find('.') == std::string::npos) pattern += ".*";
    return pattern;
}

int SelectByWildcard(Panel& panel, std::string_view pattern, bool select) {
    std::string_view patternName, patternExt;
    SplitNameExt(pattern, patternName, patternExt);
    const bool anyExtension = patternExt.empty() || patternExt == "*";
    int changed = 0;
    auto matches = [&](std::string name) {
        if (anyExtension && name.find('.') == std::string::npos) name += ".*";
        return WildcardMatch(name, pattern);
    };
    // A host name without a point ends in one, which "*" of the extension matches.
    const HostNamePattern hostPattern(panel.longNames ? HostTextFromCp437(pattern) : std::string());
    auto hostMatches = [&](std::string name) {
        if (anyExtension && name.find('.') == std::string::npos) name += '.';
        return hostPattern.Matches(name);
    };
    for (FileEntry& e : panel.entries) {
        if (!e.Selectable() || e.selected == select) continue;
        const bool hit = matches(e.name) || (panel.longNames && e.hostName && hostMatches(*e.hostName));
        if (!hit) continue;
        panel.Select(e, select);
        ++changed;
    }
    return changed;
}

OpResult SelectFilesByWildcard(OpContext& ctx) {
    if (!ctx.active.IsListMode()) return {};
    const WildcardRequest request = ctx.ui.AskWildcard(ctx.session.wildcardPattern);
    if (request.choice == WildcardChoice::Cancel) return {};
    if (request.pattern.empty()) return Refresh(kRefreshPanels);
    const std::string pattern = CompleteWildcardPattern(request.pattern);
    // The record holds 12 characters: a completed pattern that would not fit is
    // kept as typed, which completes to the same pattern next time.
    ctx.session.wildcardPattern = pattern.size() <= SessionRecord::kSearchLen ? pattern : request.pattern;
    SelectByWildcard(ctx.active, pattern, request.choice == WildcardChoice::Select);
    return Refresh(kRefreshPanels);
}

}  // namespace wyn
