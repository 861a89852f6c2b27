// WYNDRIVES is outside text: any value gives drives with upper-case letters,
// absolute roots and no letter twice, and every root is found again; a remote
// drive has a well-formed address and no root until it is mounted.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/dos/drive_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wyn;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<Dos::Drive> parsed = DriveMap::Parse(text);
    const DriveMap map(parsed);
    std::set<char> letters;
    for (char letter : map.Letters()) {
        if (letter < 'A' || letter > 'Z' || !letters.insert(letter).second) std::abort();
        const DriveMap::Drive* d = map.Find(letter);
        if (!d) std::abort();
        if (d->remote) {
            if (!d->root.empty() || d->remote->host.empty() || !ParseRemoteAddress(d->remote->Canonical())) std::abort();
            continue;
        }
        if (d->root.empty() || d->root[0] != '/') std::abort();
        if (d->root.size() > 1 && d->root.back() == '/') std::abort();
        if (!d->cwd.empty()) std::abort();
        const auto where = map.Locate(d->root);
        if (!where || !where->second.empty()) std::abort();
        const DriveMap::Drive* found = map.Find(where->first);
        if (!found || found->root != d->root) std::abort();
    }
    return 0;
}
