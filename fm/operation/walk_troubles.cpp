#include "fm/operation/walk_troubles.h"

#include <cerrno>

#include "common/ui/dialogs.h"
#include "fm/files/entry_reason.h"

namespace wyn {
namespace {

// A message box holds three lines of 48 characters: the directory shares one with its reason.
constexpr size_t kTroubleLineWidth = 48;
constexpr size_t kTroubleShortestPath = 10;

// A directory as a message names it: without its last "\" (a root keeps it).
std::string WithoutLastBackslash(std::string_view dir) {
    std::string d(dir);
    if (d.size() > 3 && d.back() == '\\') d.pop_back();
    return d;
}

}  // namespace

std::function<void(std::string_view, DosResult)> WalkTroubles::Collector() {
    return [this](std::string_view dir, const DosResult& why) { Add(dir, why); };
}

void WalkTroubles::Add(std::string_view dosDir, const DosResult& why) {
    if (count_++ == 0) {
        first_ = WithoutLastBackslash(dosDir);
        // What failed here is reading a directory, whatever the device said.
        reason_ = why.hostErrno == EIO ? "Read error" : FailureReasonText(why);
    }
}

std::string WalkTroubles::Text(std::string_view consequence) const {
    const std::string head = count_ == 1 ? "A directory could not be read:"
                                         : std::to_string(count_) + " directories could not be read, first:";
    std::string reason = reason_;
    // Quotes, a space and brackets: 5 characters besides the path and the reason.
    if (reason.size() + 5 + kTroubleShortestPath > kTroubleLineWidth) reason.resize(kTroubleLineWidth - 5 - kTroubleShortestPath);
    const int pathWidth = static_cast<int>(kTroubleLineWidth - 5 - reason.size());
    return head + "|\"" + ShortenPath(first_, pathWidth) + "\" (" + reason + ")|" + std::string(consequence);
}

}  // namespace wyn
