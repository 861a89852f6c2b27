// WYNFM.EXT is outside bytes: any text parses into at most 100 entries with
// three-character keys, and expanding an entry for any name either refuses the
// name or puts in only characters a command line cannot take as syntax.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fm/shell/associations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wyn;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    // A NUL splits the file from the name the entries are expanded for.
    const size_t nul = all.find('\0');
    const std::string_view text = all.substr(0, nul);
    const std::string_view name = nul == std::string_view::npos ? "readme.txt" : all.substr(nul + 1, 12);

    AssociationTable table;
    size_t warnings = 0;
    table.Parse(text, [&](std::string_view) { ++warnings; });
    if (table.Count() > kMaxAssociations) std::abort();
    for (const std::string& e : table.Entries()) {
        if (e.size() < 3) std::abort();
        if (!table.Find(e.substr(0, 3))) std::abort();
        const std::string_view command = std::string_view(e).substr(3);
        const AssociationResult r = ExpandAssociation(command, name, "C:\\DOCS\\");
        if (r.status != AssociationStatus::Command) continue;
        // ExpandAssociation splits the name at its first point.
        const size_t dot = name.find('.');
        const std::string_view base = name.substr(0, dot);
        const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
        if (command.find('!') != std::string_view::npos && !SafeSubstitution(base)) std::abort();
        if (command.find('#') != std::string_view::npos && !SafeSubstitution(ext)) std::abort();
    }
    return 0;
}
