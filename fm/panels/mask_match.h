// Wildcard matching of DOS names: the name part and the extension are matched
// separately; "?" matches one character, "*" any run; letter case is ignored.
#pragma once

#include <string>
#include <string_view>

namespace wyn {

// Matches one part (name or extension) against its pattern.
bool WildcardPartMatches(std::string_view pattern, std::string_view part);
// Matches a file name (no directory) against a mask such as "*.TXT" or "READ*.*".
// "*.*" matches every name, also one without an extension; an empty mask matches nothing.
bool MaskMatches(std::string_view mask, std::string_view name);
// Matches a whole name against a pattern, point included: "*" may run across
// the point, so "*.*" needs a point in the name while "READ*" matches both
// README and READ.ME. Either side may hold wildcards; when one side is used up
// the rest of the other must be "*" only. Letter case is ignored.
bool WildcardMatch(std::string_view name, std::string_view pattern);
// A pattern of host text (UTF-8) that host names are matched against as
// WildcardMatch matches a name without wildcards, a character at a time: "?" is
// one character of the name, "*" any run, and a "*" or "?" in the name is only
// itself. ASCII letters match in either case, as DOS folds no other. Made once
// for the many names of a panel or a walk; an ASCII name costs no decoding.
class HostNamePattern {
public:
    explicit HostNamePattern(std::string_view pattern);
    bool Matches(std::string_view hostName) const;

private:
    std::string bytes_;
    bool ascii_;
    std::u32string chars_;
    mutable std::u32string name_;  // the name being matched, kept for its room
};
// Splits "NAME.EXT" at its last point into name and extension (without the point).
void SplitNameExt(std::string_view file, std::string_view& name, std::string_view& ext);

}  // namespace wyn
