// A scratch folder for a program of ours to write into (an archiver unpacking one
// member to be viewed): made new in the per-user runtime folder, open to its owner
// only, and removed with everything in it when the object ends, whatever the
// program left there (links are removed, never followed).
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos_code.h"
#include "platform/fd_io.h"

namespace wyn {

class Environment;

class PrivateTempDir {
public:
    PrivateTempDir() = default;
    ~PrivateTempDir();
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;

    // Makes the folder (mode 0700, never an existing one). Returns a DOS code.
    DosCode Create(const Environment& env);
    // The same inside the host folder parentHost (an archiver extracting for a move
    // into that folder writes there, on the same disk), under a new name that is a
    // valid DOS name of its own, so that DOS paths reach it as it is.
    DosCode CreateIn(const std::string& parentHost);
    // The folder's name in its parent (CreateIn).
    const std::string& Name() const { return name_; }
    int Fd() const { return dirFd_.Get(); }
    const std::string& HostPath() const { return path_; }
    bool Exists() const { return dirFd_.Valid(); }

    // Opens a file the program wrote, by its path relative to the folder ("/" between
    // levels): every level is opened without following a link, and only a regular
    // file is taken. Returns a DOS code (kDosFileNotFound when it is not there,
    // kDosAccessDenied for a link, a folder or a device).
    DosCode OpenRegularFile(std::string_view relativePath, UniqueFd& out) const;

    // Removes the folder and everything in it now (the destructor does it otherwise).
    void Remove();

private:
    UniqueFd dirFd_;
    std::string path_;
    UniqueFd parentFd_;  // CreateIn: the folder it is removed from, by its name
    std::string name_;
};

}  // namespace wyn
