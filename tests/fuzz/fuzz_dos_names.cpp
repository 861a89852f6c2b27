// Host names are outside bytes: the alias table must give every name one DOS
// name that DOS accepts, no two the same, and the same table for the same names
// in any order.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wyn;
    // One host name a line; a directory never holds "", "." or ".." or a "/".
    std::vector<std::string> names;
    std::set<std::string> seen;
    std::string cur;
    auto take = [&] {
        if (!cur.empty() && cur != "." && cur != ".." && cur.find('/') == std::string::npos && seen.insert(cur).second)
            names.push_back(cur);
        cur.clear();
    };
    for (size_t i = 0; i < size && names.size() < 200; ++i) {
        if (data[i] == '\n') take();
        else cur += static_cast<char>(data[i]);
    }
    take();

    const DosNameTable table(names);
    if (table.Entries().size() != names.size()) std::abort();
    std::set<std::string> dosNames;
    for (const DosNameTable::Entry& e : table.Entries()) {
        if (!IsValidDosName(e.dos)) std::abort();
        if (!dosNames.insert(DosUpper(e.dos)).second) std::abort();  // two host names, one DOS name
        if (table.FindDos(e.dos) != &e || table.FindHost(e.host) != &e) std::abort();
    }
    // The same names in another order give the same table.
    std::vector<std::string> reversed(names.rbegin(), names.rend());
    const DosNameTable again(reversed);
    for (const DosNameTable::Entry& e : again.Entries())
        if (const DosNameTable::Entry* first = table.FindHost(e.host); !first || first->dos != e.dos) std::abort();
    return 0;
}
