// What a file operation leaves for the program to do once it has finished:
// re-read the panels (keeping selections and positions by name), redraw them,
// put the cursor on a name, redraw the prompt. The program applies it in one
// place, so no operation re-reads or redraws by hand.
#pragma once

#include <string>

namespace wyn {

enum OpRefresh : unsigned {
    kRefreshNothing = 0,
    kRefreshReread = 1,        // save the panel state, re-read both panels, restore the state
    kRefreshPanels = 2,        // redraw both panels as they are
    kRefreshPrompt = 4,        // redraw the prompt and the command line
    kRefreshEverything = kRefreshReread | kRefreshPanels | kRefreshPrompt,
};

struct OpResult {
    unsigned refresh = kRefreshNothing;
    // After the re-read, the active panel's cursor goes to this entry (when present).
    std::string locate;

    OpResult& operator|=(const OpResult& o) {
        refresh |= o.refresh;
        if (!o.locate.empty()) locate = o.locate;
        return *this;
    }
};

inline OpResult Refresh(unsigned what, std::string locate = {}) { return OpResult{what, std::move(locate)}; }

}  // namespace wyn
