// Where the programs' own files live on the host. The files shipped with the
// programs lie beside the executable in a build tree and in ../share/wyn once
// installed; helper programs beside it or in ../libexec/wyn. The user's files
// (configuration, extension file, saved session files) go beside the program in
// a writable build tree, and otherwise to the per-user configuration directory.
#pragma once

#include <string>
#include <string_view>

#include "platform/environment.h"

namespace wyn {

// programHostDir/../share/wyn, without the "..".
std::string SharedDataHostDir(std::string_view programHostDir);

// The directory holding a shipped data file: beside the program when it is there,
// else the shared data directory when it is there, else the program directory.
std::string DataHostDir(std::string_view programHostDir, std::string_view fileName);

// A private helper program: beside the program when it is there, else in
// programHostDir/../libexec/wyn (whether or not it exists).
std::string HelperHostPath(std::string_view programHostDir, std::string_view name);

// $XDG_CONFIG_HOME/wyn when that variable holds an absolute path, else
// $HOME/.config/wyn (the password database's home when HOME is unset).
std::string UserConfigHostDir(const Environment& env);

// Whether the process may create files in the directory.
bool HostDirWritable(std::string_view dir);
// Whether the path names a directory (a link to one counts).
bool HostIsDirectory(std::string_view path);
// Whether anything (a link to something) is at the path.
bool HostPathExists(std::string_view path);

// Where the user's files go when WYN does not say: the program directory of a
// build tree (dataFile beside the program) when it is writable, else the
// per-user configuration directory.
std::string ConfigHostDir(const Environment& env, std::string_view programHostDir, std::string_view dataFile);

// Creates the directory and any missing parents (new ones private to the user).
// True when it exists afterwards.
bool MakeHostDirectories(std::string_view dir);

}  // namespace wyn
