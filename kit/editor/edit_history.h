// The undo history: each change remembers what it took out and where what it
// put in ends, so undoing is one more replacement. Typing within a line merges
// into one change; a group of changes made by one command is undone together.
#pragma once

#include <cstdint>
#include <deque>

#include "kit/editor/edit_text.h"

namespace wyn {

struct EditChange {
    TextPos at;          // where the change starts
    TextPos insertedEnd; // where the text it put in ends
    TextPiece removed;   // what it took out
    TextPos cursorBefore;
    uint64_t id = 0;     // the version of the text after the change
    uint64_t group = 0;  // changes of one command share a group
    bool typing = false;
};

class EditHistory {
public:
    static constexpr size_t kMaxChanges = 1000;

    // The version of the text as it stands now (changes each time it changes).
    uint64_t Version() const { return changes_.empty() ? base_ : changes_.back().id; }
    bool Empty() const { return changes_.empty(); }

    // Records a change; returns its version. Typing right after typing on the same
    // line joins the last change unless noMergeVersion (the saved one) would be lost.
    uint64_t Record(EditChange c, uint64_t noMergeVersion);
    // The last change, taken off the history.
    EditChange Pop();
    const EditChange& Last() const { return changes_.back(); }
    uint64_t NewGroup() { return ++groups_; }

private:
    std::deque<EditChange> changes_;
    uint64_t next_ = 0;
    uint64_t base_ = 0;  // the version before the oldest change kept
    uint64_t groups_ = 0;
};

}  // namespace wyn
