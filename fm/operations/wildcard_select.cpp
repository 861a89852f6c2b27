/*
 * Completes a typed wildcard pattern, matches it against each entry of a panel and sets their
 * selection. This serves the Select files via wildcards command, which asks the UI for the pattern
 * and keeps it in the session record.
 */
#include "fm/operations/wildcard_select.h"

#include "common/config/session_record.h"
#include "fm/panels/mask_match.h"
#include "fm/panels/panel.h"
#include "platform/dos/dos_charset.h"

namespace wyn {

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
    // Takes the name by copy, so the added ".*" stays local: with pattern "*.*", the name
    // "MAKEFILE" is matched as "MAKEFILE.*".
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
        // Entries already in the wanted state are skipped, so the count holds only real changes.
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
