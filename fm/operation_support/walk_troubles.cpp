#include "fm/operation_support/walk_troubles.h"

#include <cerrno>

#include "common/path_in_text.h"
#include "fm/file_services/entry_reason.h"

namespace wyn {
namespace {

// The reason shares its line with the directory; cut to this, it leaves the
// path at least ten characters of a message line.
constexpr size_t kReasonMostChars = 33;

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
    if (reason.size() > kReasonMostChars) reason.resize(kReasonMostChars);
    return head + "|\"" + PathToFit(first_) + "\" (" + reason + ")|" + std::string(consequence);
}

}  // namespace wyn
