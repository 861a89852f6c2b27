// What a panel command or a file operation leaves for the program to do once
// it has finished: show a message, re-read the panels (keeping selections and
// positions by name), redraw them or a part of them, put the cursor on a name,
// redraw the prompt, run the file under the cursor. The program applies it in
// one place, so nothing re-reads or redraws by hand.
#pragma once

#include <string>

namespace wyn {

enum OpRefresh : unsigned {
    kRefreshNothing = 0,
    kRefreshReread = 1,   // save the panel state, re-read both panels, restore the state
    kRefreshActive = 2,   // the active panel changed
    kRefreshOther = 4,    // the other panel changed
    kRefreshPanels = kRefreshActive | kRefreshOther,  // redraw both panels as they are
    kRefreshPrompt = 8,   // redraw the prompt and the command line
    kRefreshInfoLine = 16,  // only the cursor line and the info line moved
    kRefreshFrame = 32,     // a panel changed its mode: the separators change
    kRefreshEverything = kRefreshReread | kRefreshPanels | kRefreshPrompt,
};

struct OpResult {
    unsigned refresh = kRefreshNothing;
    // After the re-read, the active panel's cursor goes to this entry (when present).
    std::string locate;
    // For the message box, shown before anything is redrawn ("|" separates lines); empty: none.
    std::string message;
    // Enter on a plain file: the caller runs it.
    bool runFile = false;

    OpResult& operator|=(const OpResult& o) {
        refresh |= o.refresh;
        if (!o.locate.empty()) locate = o.locate;
        if (!o.message.empty()) message = o.message;
        runFile = runFile || o.runFile;
        return *this;
    }
};

inline OpResult Refresh(unsigned what, std::string locate = {}) { return OpResult{what, std::move(locate), {}, false}; }

}  // namespace wyn
