// The pieces of running a command that are plain rules: which interpreter,
// whether a command can be handed to the resident launcher whole, which typed
// commands the built-in DIR takes, and, for the launcher, how the pending
// program and tail of the session record become a host command.
#pragma once

#include <string>
#include <string_view>

#include "platform/proc/process.h"

namespace wyn {

class Dos;
class Environment;
class SessionFile;
struct SessionRecord;

// The command interpreter: COMSPEC when set, else /bin/sh (as direct runs use it).
std::string InterpreterPath(const Environment& env);

// The tail a hand-off stores: "/c " and the command.
std::string HandOffTail(std::string_view command);
// Whether the interpreter and the tail fit the record's String[127] fields.
bool HandOffFits(std::string_view interpreter, std::string_view command);
// Stores the interpreter and the tail and clears the end flag, so the launcher
// runs the command. A command that does not fit leaves the record untouched
// and gives false: a cut command must never run.
bool StoreHandOff(SessionRecord& s, std::string_view interpreter, std::string_view command);
// Nothing pending, and the launcher may end.
void ClearHandOff(SessionRecord& s);

// A typed command the built-in lister takes: "DIR" in any case, blanks around,
// alone or followed by something that cannot continue a command name
// ("DIR /W", "dir\sub", "DIR*.TXT"); "dirname" or "dirs" are host commands.
bool IsBuiltinDirCommand(std::string_view command);
// .COM, .EXE or .BAT, in any case.
bool HasProgramExtension(std::string_view name);

// Where extended-memory blocks that must outlive a run are kept for one
// session: a folder beside the session file, made by the launcher.
std::string SessionStoreDir(const SessionFile& file);

// The DOS directory commands of a session run in: the active panel's path
// ("" when the record has none).
std::string SessionCurrentDirectory(const SessionRecord& s);
// Makes that directory dos's current drive and directory; false when it is gone.
bool EnterSessionDirectory(Dos& dos, const SessionRecord& s);

// The host command for a pending program and tail, in dos's current
// directory: a "/c" tail runs its command through the interpreter, translated
// as typed commands are (file names become quoted host paths); any other tail
// is split into arguments. An empty program means the interpreter.
HostCommand PendingHostCommand(const Dos& dos, const Environment& env, std::string_view program,
                               std::string_view tail, std::string_view programHostDir);

}  // namespace wyn
