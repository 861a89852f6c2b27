// Putting a panel entry's name into a command template: "!" the name without its
// extension, "#" the extension, "@" the panel's directory. The parts are the host
// name's own (an aliased file's alias would be looked up later as a name of its
// own and could name another file), and the command they make is checked word by
// word so that no part can turn into another file or an option.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wyn {

class Dos;

// The text that replaces each of "!", "#" and "@" (CP437; dir without its trailing "\").
struct TemplateParts {
    std::string base;
    std::string ext;
    std::string dir;
};

struct TemplateExpansion {
    std::string text;
    std::vector<bool> fromName;  // per byte of text: put in for "!" or "#"
    bool unsafe = false;         // a part put in could add shell syntax (see SafeSubstitution)
};

// Replaces "!", "#" and "@" in a template by the parts, marking what came from the name.
TemplateExpansion ExpandTemplateParts(std::string_view tmpl, const TemplateParts& parts);

// The parts of a DOS name ("README.TXT": "README" and "TXT") and a panel directory
// ("C:\DOC\" -> "C:\DOC").
TemplateParts PartsOfDosName(std::string_view directory, std::string_view name);

// The parts of the entry named dosName in the panel directory: for an aliased file its
// host name (in CP437) split at its last point, else its DOS name split at the point.
TemplateParts PartsOfEntry(const Dos& dos, std::string_view directory, std::string_view dosName);

// The command for the entry, or nullopt (refused) when a part holds shell syntax, when a
// word made with a part would be taken for another file's alias, or when a word starts
// with a part that starts with "-" and is no path (a path gets "./" or ".\" in front, so
// no program takes it for an option).
std::optional<std::string> ExpandTemplateForEntry(const Dos& dos, std::string_view tmpl, std::string_view directory,
                                                  std::string_view dosName);

}  // namespace wyn
