/*
 * Stores changes oldest first, each stamped with a rising version; Record may fold typing into the
 * last one, and Pop hands back the newest change for undo.
 */
#include "kit/editor/edit_history.h"

namespace wyn {

uint64_t EditHistory::Record(EditChange c, uint64_t noMergeVersion) {
    if (c.typing && !changes_.empty()) {
        EditChange& last = changes_.back();
        const bool pureInsert = c.removed.Empty() && last.removed.Empty();
        // A merge keeps last.id, so it is refused when that id is the saved version.
        if (last.typing && pureInsert && last.insertedEnd == c.at && last.id != noMergeVersion) {
            last.insertedEnd = c.insertedEnd;
            return last.id;
        }
    }
    c.id = ++next_;
    changes_.push_back(std::move(c));
    if (changes_.size() > kMaxChanges) {
        base_ = changes_.front().id;
        changes_.pop_front();
    }
    return changes_.back().id;
}

EditChange EditHistory::Pop() {
    EditChange c = std::move(changes_.back());
    changes_.pop_back();
    return c;
}

}  // namespace wyn
