// A scratch file that no other program can see or open: created exclusively in
// a temporary directory and unlinked at once, so it vanishes with its
// descriptor even when the program is killed. Offsets are bytes from its start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos/dos_code.h"
#include "platform/fd_io.h"

namespace wyn {

class Environment;

class TempFile {
public:
    // A new empty file in hostDir; nullopt when none can be made (errorOut gets a DOS code).
    static std::optional<TempFile> Create(const std::string& hostDir, DosCode* errorOut = nullptr);

    TempFile(TempFile&&) noexcept = default;
    TempFile& operator=(TempFile&&) noexcept = default;

    // Result codes are DOS run-time I/O codes: 0 success, 100 when a read ends
    // before length bytes (the file is shorter), 101 when the disk is full.
    [[nodiscard]] DosCode Read(uint64_t offset, void* dst, uint32_t length) const;
    // written gets the number of bytes that reached the file.
    [[nodiscard]] DosCode Write(uint64_t offset, const void* src, uint32_t length, uint32_t& written);
    uint64_t Size() const;

private:
    explicit TempFile(int fd) : fd_(fd) {}
    UniqueFd fd_;
};

// Where scratch files go: TMPDIR when it names a directory by an absolute path, else /tmp.
std::string HostTempDir(const Environment& env);

}  // namespace wyn
