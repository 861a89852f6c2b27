// A scratch file for one look at data that lives elsewhere (an archive member
// unpacked to be viewed): made new in the per-user runtime folder, readable and
// writable by its owner only, and removed when the object ends, whatever happened.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/dos_code.h"
#include "platform/fd_io.h"

namespace wyn {

class Environment;

class PrivateTempFile {
public:
    PrivateTempFile() = default;
    ~PrivateTempFile();
    PrivateTempFile(const PrivateTempFile&) = delete;
    PrivateTempFile& operator=(const PrivateTempFile&) = delete;

    // Makes the file (mode 0600, never an existing one). Returns a DOS code.
    DosCode Create(const Environment& env);
    int Fd() const { return fd_.Get(); }
    const std::string& HostPath() const { return path_; }
    // Free bytes where the file lies (0 when unknown).
    uint64_t FreeSpace() const;

private:
    UniqueFd fd_;
    std::string path_;
};

}  // namespace wyn
