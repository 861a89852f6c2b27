// The services a program is built on, made once at start and handed down.
// Tests build the same bundle from headless parts. Services a program does not
// use may stay null.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"

namespace wyn {

class Dos;             // files, directories, drives, processes in DOS terms
class ExtendedMemory;  // emulated XMS
class ExpandedMemory;  // emulated EMS
class HeapInfo;        // heap figures

struct Host {
    Console& console;
    Clock& clock;
    Environment& env;
    Dos* dos = nullptr;
    ExtendedMemory* xms = nullptr;
    ExpandedMemory* ems = nullptr;
    HeapInfo* heap = nullptr;
};

}  // namespace wyn
