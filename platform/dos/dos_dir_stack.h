// The directories a walk that acts on a tree has entered, from its start down
// to the deepest. The tree operations keep their place on it instead of
// recursing, so a tree as deep as the host allows costs no stack, and only the
// deepest few directories are held open, so it costs a bounded number of
// descriptors: one above them is opened again through ".." of its child (and
// checked to be the very directory entered) when the walk comes back to it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace wyn {

class DosDirStack {
public:
    // How many directories of one walk are open at once, whatever its depth
    // (a walk that holds two trees, a copy's source and target, halves it).
    static constexpr size_t kOpenBudget = 16;

    DosDirStack() = default;
    explicit DosDirStack(size_t openBudget) : budget_(openBudget < 2 ? 2 : openBudget) {}

    // Enters dir: the walk's start, or a directory opened from the deepest one.
    void Push(DosDirHandle dir);
    // Leaves the deepest directory. kDosOk when the one above it (if any) is
    // open again; kDosEntryReplaced when it is no longer the directory entered
    // (moved or swapped meanwhile), or the host's reason it cannot be opened.
    // Either way it is the deepest now, to be left in turn.
    [[nodiscard]] DosCode Pop();

    DosDirHandle& Top() { return dirs_.back(); }
    const DosDirHandle& Top() const { return dirs_.back(); }
    bool Empty() const { return dirs_.empty(); }
    size_t Size() const { return dirs_.size(); }
    // How many of its directories are open now (never more than the budget).
    size_t OpenCount() const;

private:
    // Directory k opened again from the start by the names entered, each step
    // checked to be the directory entered there; -1 when any is no longer.
    int ReopenByNames(size_t k) const;

    size_t budget_ = kOpenBudget;
    std::vector<DosDirHandle> dirs_;
    std::vector<std::string> names_;  // each one's host name in the one above ("" for the start)
    size_t firstOpen_ = 0;           // those above it have let go of their descriptor and paths
};

}  // namespace wyn
