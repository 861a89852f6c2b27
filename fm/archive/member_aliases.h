// DOS names for members whose stored names are host names (long, UTF-8, any
// case): every directory level of an archive gets the same name table a host
// directory gets, so a member shows as itself when it is a valid 8.3 name and
// as a stable alias such as LONGFI~1.TXT otherwise.
#pragma once

#include <string_view>
#include <vector>

#include "fm/archive/archive_members.h"

namespace wyn {

// The levels of a stored path: "/" between them, empty and "." levels dropped.
std::vector<std::string_view> MemberPathLevels(std::string_view stored);

// Sets every member's aliasedPath: its stored path with "." and empty levels
// (and a leading "/") dropped, each level replaced by its DOS name, "\" between
// levels and after a directory. Two members that name the same path get the same
// DOS path. A ".." level has no DOS name of its own and is shown as "__".
void AliasMemberPaths(std::vector<ArchiveMember>& members);

}  // namespace wyn
