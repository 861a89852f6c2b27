// What every panel command and file operation works on: the DOS layer, the
// settings, the session record, the two panels (the active one first), the
// program-wide abort flag, the screen through OpUi, and what reading a panel
// needs. Commands and operations are free functions over it that return an
// OpResult; operations never re-read or redraw the panels themselves.
#pragma once

#include <functional>
#include <string>

#include "fm/archive/archive_read_watch.h"
#include "fm/operation_support/op_result.h"
#include "fm/operation_support/op_ui.h"

namespace wyn {

class Dos;
class Environment;
class ExtendedMemory;
class HeapInfo;
struct ConfigRecord;
struct SessionRecord;
struct Panel;
struct SavedStateMemo;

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
    // Asked while a directory is listed and its descriptions are read: true (Esc)
    // ends the listing with what it has, or leaves the rest of the descriptions out.
    std::function<bool()> stop = {};
    // The selections a re-read of this run gives back in full; null: only what
    // the extended-memory block holds is restored.
    SavedStateMemo* memo = nullptr;
    // Follows the reading of an archive entered (a large compressed one takes a while):
    // shows how far it got; true (Esc) stops it and the file panel stays.
    ArchiveReadWatch listingWatch = {};
};

}  // namespace wyn
