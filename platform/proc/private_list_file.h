// A list of names handed to another program in a file: made new (never an
// existing file taken over) in the per-user runtime folder, readable only by
// its owner, and removed when the object ends, whatever happened meanwhile.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_code.h"

namespace wyn {

class Environment;

class PrivateListFile {
public:
    PrivateListFile() = default;
    ~PrivateListFile();
    PrivateListFile(const PrivateListFile&) = delete;
    PrivateListFile& operator=(const PrivateListFile&) = delete;

    // Makes the file with one line per name (host text, each ended by lineEnd). Returns a
    // DOS code; on failure no file is left behind. A name holding a line end cannot be
    // listed and fails the whole list (kDosInvalidFunction) rather than be split in two.
    DosCode Write(const Environment& env, const std::vector<std::string>& names, std::string_view lineEnd = "\n");
    // Where it is (empty before a successful Write).
    const std::string& HostPath() const { return path_; }

private:
    void Remove();
    std::string path_;
};

}  // namespace wyn
