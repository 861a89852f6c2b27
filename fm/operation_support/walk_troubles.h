// The directories a walk over a tree could not read or had to leave (no
// access, too many open files, a read error, moved meanwhile), gathered while
// it goes on with the rest and told once at its end, so that what a search or
// a scan leaves out is never left out in silence.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dos/dos_code.h"

namespace wyn {

class WalkTroubles {
public:
    // What the walk is given to tell each one to.
    std::function<void(std::string_view, DosResult)> Collector();
    void Add(std::string_view dosDir, const DosResult& why);
    bool Any() const { return count_ > 0; }
    size_t Count() const { return count_; }
    // The message: how many, the first with its reason, and what that cost
    // (`consequence`, one line of a message box).
    std::string Text(std::string_view consequence) const;

private:
    size_t count_ = 0;
    std::string first_;
    std::string reason_;
};

}  // namespace wyn
