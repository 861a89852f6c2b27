#include "fm/operation/walk_troubles.h"

#include "common/path_in_text.h"
#include "fm/files/entry_reason.h"

namespace wyn {
namespace {

// A directory as a message names it: without its last "\" (a root keeps it).
std::string WithoutLastBackslash(std::string_view dir) {
    std::string d(dir);
    if (d.size() > 3 && d.back() == '\\') d.pop_back();
    return d;
}

}  // namespace

std::function<void(std::string_view, DosCode)> WalkTroubles::Collector() {
    return [this](std::string_view dir, DosCode why) { Add(dir, why); };
}

void WalkTroubles::Add(std::string_view dosDir, DosCode why) {
    // The host's words are read at once: the reason behind a later one replaces them.
    if (count_++ == 0) {
        first_ = WithoutLastBackslash(dosDir);
        reason_ = FailureReasonText(why);
    }
}

std::string WalkTroubles::Text(std::string_view consequence) const {
    const std::string head = count_ == 1 ? "A directory could not be read:"
                                         : std::to_string(count_) + " directories could not be read, first:";
    return head + "|\"" + PathToFit(first_) + "\"|(" + reason_ + ")|" + std::string(consequence);
}

}  // namespace wyn
