// What every file operation works on: the DOS layer, the settings, the session
// record, the two panels (the active one first), the program-wide abort flag,
// and the screen through OpUi. Operations are free functions over it that
// return an OpResult; they never re-read or redraw the panels themselves.
#pragma once

#include <string>

#include "fm/operation/op_result.h"
#include "fm/operation/op_ui.h"

namespace wyn {

class Dos;
class Environment;
class ExtendedMemory;
class HeapInfo;
struct ConfigRecord;
struct SessionRecord;
struct Panel;

struct OpContext {
    Dos& dos;
    ConfigRecord& config;
    SessionRecord& session;
    Panel& active;
    Panel& other;
    // AbortRequested: set by Esc during a long operation (the key dispatcher),
    // by Cancel at an overwrite question and by the abort question; tested
    // before each next file.
    bool& abortRequested;
    OpUi& ui;
    ExtendedMemory* xms = nullptr;  // null: no extended memory
    HeapInfo* heap = nullptr;       // null: memory is never short
    // The DOS directory of the program (with a trailing "\"). The configuration
    // and the extension file may live elsewhere (see common/config/program_places.h).
    std::string programDir;
    // The program's environment (the PATH the printer spooler is found on; the runtime
    // folder that private lists for other programs go to); null: none.
    const Environment* env = nullptr;
    // The host folder of the running programs (where the archivers' adapter is found).
    std::string programHostDir;
};

}  // namespace wyn
